# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for quorvane-merge: its options, and for -o the names it can save to.
_quorvane_merge()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local name
    COMPREPLY=()
    case $prev in
        -o|--output)
            compopt -o filenames 2>/dev/null
            while IFS= read -r name; do
                case ${name,,} in
                    *.ods|*.xlsx|*.xls|*.fods|*.csv) COMPREPLY+=("$name") ;;
                    *) [[ -d $name ]] && COMPREPLY+=("$name") ;;
                esac
            done < <(compgen -f -- "$cur")
            return
            ;;
        --report)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --ext)
            mapfile -t COMPREPLY < <(compgen -W 'ods xlsx xls xlsm fods csv tsv txt' -- "$cur")
            return
            ;;
        --layout)
            mapfile -t COMPREPLY < <(compgen -W 'stack sheets by-name' -- "$cur")
            return
            ;;
        --header-row)
            mapfile -t COMPREPLY < <(compgen -W 'auto' -- "$cur")
            return
            ;;
        --sort)
            mapfile -t COMPREPLY < <(compgen -W 'natural name modified none' -- "$cur")
            return
            ;;
        --csv-dates)
            mapfile -t COMPREPLY < <(compgen -W 'dmy mdy ymd' -- "$cur")
            return
            ;;
        --csv-decimal)
            mapfile -t COMPREPLY < <(compgen -W ', .' -- "$cur")
            return
            ;;
        --header-rows|--skip-footer|--sheet|--sheet-index|--text-columns|--timeout|--memory-limit|-j|--jobs)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-o --output --ext --sort --force --report --header-rows --header-row --skip-footer --drop-blank-rows --distinct
            --source-column --match-headers --ignore-case --sheet --sheet-index
            --skip-hidden-sheets --values --layout --csv-dates --csv-decimal --text-columns --timeout --memory-limit -j --jobs --no-warm --no-proof -h --help
            -v --version' -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _quorvane_merge quorvane-merge
