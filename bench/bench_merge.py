#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times quorvane-merge end to end against other ways of merging the same files.

    bench/bench_merge.py [--build build] [--runs 2] [--keep DIR]

Cases: 50 files x 2 sheets x 200 rows x 10 columns, and 5 files x 100,000 x 10, all .xlsx,
written once by build/bench/make_inputs through a headless office. For each case, in one run:
  quorvane-merge by default (cold and warm, and cold with its offices unboxed), -j 1, -j 2
    and -j 1 --no-proof (output .xlsx),
  LibreOffice's own `soffice --headless --convert-to csv` of the same files: the floor, one
    office loading every file once (its profile has started before, as a user's has),
  pandas (read_excel + concat + to_excel, values only) when python3-pandas and
    python3-openpyxl are installed,
  SheetJS (npm `xlsx`: read, stack the rows, write) when node finds the module (NODE_PATH,
    or bench/node_modules after `npm install xlsx` there).
A sheets case merges the small case's files with --layout sheets (100 result sheets),
against Gnumeric's `ssconvert --merge-to` when gnumeric is installed and pandas writing a
sheet each. A last case times --match-headers on 50 files (2 sheets x 200 x 10, .ods) whose header
rows name the same ten columns in shuffled orders, against the plain merge of the same files
(target: at most 1.5 times), both with one office. The rows case (not run unless named in
--cases) merges two files of 600,000 rows x 10 columns, past the 1,048,576 rows of a sheet,
with one office: to .xlsx and .csv, against one of the files alone (what one block needs)
and the office floor.
Each figure is the median of --runs rounds, every variant run once a round in turn; the
default runs cold (--no-warm, in a temporary folder of its own, so that it never ends the
warm runs' office) and warm (just after another run); the targets are printed against each figure they could be read against. Peak memory is the largest sum of the resident memory
of the command and every process below it, sampled every 20 ms.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))

PANDAS = r"""
import sys, pandas as pd
frames = []
for path in sys.argv[2:]:
    for frame in pd.read_excel(path, sheet_name=None, header=None).values():
        frames.append(frame)
pd.concat(frames, ignore_index=True).to_excel(sys.argv[1], header=False, index=False)
"""

# The sheets layout as pandas does it: every sheet of every file a sheet of its own.
PANDAS_SHEETS = r"""
import os, sys, pandas as pd
with pd.ExcelWriter(sys.argv[1]) as writer:
    for path in sys.argv[2:]:
        stem = os.path.splitext(os.path.basename(path))[0]
        for name, frame in pd.read_excel(path, sheet_name=None, header=None).items():
            frame.to_excel(writer, sheet_name=f'{stem} - {name}'[:31], header=False, index=False)
"""

SHEETJS = r"""
const XLSX = require('xlsx');
// node -e SCRIPT -- OUT INPUT...: the arguments follow node's own path.
const [out, ...inputs] = process.argv.slice(1);
const rows = [];
for (const path of inputs) {
  const book = XLSX.readFile(path, {cellNF: true});
  for (const name of book.SheetNames)
    for (const row of XLSX.utils.sheet_to_json(book.Sheets[name], {header: 1, raw: true}))
      rows.push(row);
}
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), 'Sheet1');
XLSX.writeFile(book, out);
"""


def tree_rss_kb(root):
    """Resident memory of a process and every process below it, in kB."""
    children = {}
    rss = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                stat = f.read()
            with open(f'/proc/{entry}/statm') as f:
                pages = int(f.read().split()[1])
        except OSError:
            continue
        parent = int(stat[stat.rindex(')') + 2:].split()[1])
        children.setdefault(parent, []).append(int(entry))
        rss[int(entry)] = pages * os.sysconf('SC_PAGE_SIZE') // 1024
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        total += rss.get(pid, 0)
        todo.extend(children.get(pid, []))
    return total


def own_rss_kb(pid):
    """Resident memory of the process alone, in kB."""
    try:
        with open(f'/proc/{pid}/statm') as f:
            return int(f.read().split()[1]) * os.sysconf('SC_PAGE_SIZE') // 1024
    except OSError:
        return 0


def timed(command, env=None):
    """Seconds, peak memory (MB) of the command and every process below it, and peak memory
    of the command alone, of one run; None when the command failed."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=env)
    peak = [0, 0]

    def sample():
        while process.poll() is None:
            peak[0] = max(peak[0], tree_rss_kb(process.pid))
            peak[1] = max(peak[1], own_rss_kb(process.pid))
            time.sleep(0.02)

    sampler = threading.Thread(target=sample)
    sampler.start()
    _, err = process.communicate()
    seconds = time.monotonic() - start
    sampler.join()
    if process.returncode not in (0,):
        sys.stderr.write(f'{command[0]} failed ({process.returncode}): {err.decode()[-500:]}\n')
        return None
    return seconds, peak[0] / 1024, peak[1] / 1024


def best(command, runs, before=None, env=None):
    results = []
    for _ in range(runs):
        if before:
            before()
        result = timed(command, env)
        if result is None:
            return None
        results.append(result)
    return min(r[0] for r in results), max(r[1] for r in results)


def medians(variants, rounds):
    """Median seconds and largest peak (MB) of each variant over the rounds; a variant is
    (label, command, what to do before it, its environment or None)."""
    results = {label: [] for label, _, _, _ in variants}
    for _ in range(rounds):
        for label, command, before, env in variants:
            if results[label] is None:
                continue
            before()
            result = timed(command, env)
            if result is None:
                results[label] = None
            else:
                results[label].append(result)
    figures = {}
    for label, runs in results.items():
        if runs:
            seconds = sorted(r[0] for r in runs)
            figures[label] = (seconds[len(seconds) // 2] if len(seconds) % 2 else
                              (seconds[len(seconds) // 2 - 1] + seconds[len(seconds) // 2]) / 2,
                              max(r[1] for r in runs), max(r[2] for r in runs))
    return figures


def targets(name, figures, cells):
    """Each target against every figure it could be read against; `cells`: how many the
    case merges."""
    def seconds(label):
        figure = figures.get(label)
        return figure[0] if figure else None

    cold, warm = seconds('quorvane-merge (default), cold'), seconds('quorvane-merge (default), warm')
    ssconvert = seconds('ssconvert --merge-to')
    j1, j2 = seconds('quorvane-merge -j 1, cold'), seconds('quorvane-merge -j 2, cold')
    bare, floor = seconds('quorvane-merge -j 1 --no-proof, cold'), seconds(
        'soffice --convert-to csv (floor)')
    pandas = seconds('pandas')

    def say(text, value, bound, below=True):
        if value is None:
            return
        met = value <= bound if below else value >= bound
        print(f'  target {text}: {value:.2f} ({"met" if met else "NOT met"})')

    if j1 and bare:
        say('the proof costs at most 10 % (-j 1 over --no-proof) <= 1.10', j1 / bare, 1.10)
        # The run's own memory, without its offices: what the proof holds on this side.
        held = (figures['quorvane-merge -j 1, cold'][2] -
                figures['quorvane-merge -j 1 --no-proof, cold'][2]) * 1024 * 1024 / cells
        print(f'  the proof holds {held:.1f} bytes a merged cell (-j 1 over --no-proof, '
              'the run\'s own peak)')
        if cells >= 1_000_000:
            say('the proof holds at most about 16 bytes a cell', held, 16.0)
    unboxed = seconds('quorvane-merge (default), cold, unboxed')
    if cold and unboxed:
        say("the offices' box costs a few per cent at most (boxed over unboxed) <= 1.05",
            cold / unboxed, 1.05)
    if floor and cold:
        print(f'  the default against the office floor: {cold / floor:.2f} cold, '
              f'{(warm or cold) / floor:.2f} warm')
        say('the default at most 1.3 of the office floor (cold)', cold / floor, 1.3)
        if warm:
            say('the default at most 1.3 of the office floor (warm)', warm / floor, 1.3)
    if name == 'sheets' and ssconvert:
        say('faster than ssconvert --merge-to, cold (ratio <= 1)', cold / ssconvert, 1.0)
        if warm:
            say('faster than ssconvert --merge-to, warm (ratio <= 1)', warm / ssconvert, 1.0)
    if name == 'small':
        if pandas:
            say('default faster than pandas, cold (ratio <= 1)', cold / pandas, 1.0)
            say('default faster than pandas, warm (ratio <= 1)', warm / pandas, 1.0)
        if warm and cold:
            say('warm <= 0.8 of cold', warm / cold, 0.8)
        if j1 and j2:
            say('-j 2 <= 0.75 of -j 1', j2 / j1, 0.75)
    if name == 'large':
        if j1:
            say('default <= 1.0 of -j 1 (cold)', cold / j1, 1.0)
            say('default <= 1.0 of -j 1 (warm default)', warm / j1, 1.0)
        if pandas:
            say('default at least 4 times faster than pandas', pandas / cold, 4.0, below=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(HERE, '..', 'build'))
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--keep', help='folder for the generated inputs (kept between runs)')
    parser.add_argument('--cases', default='small,large,sheets,headers',
                        help='which cases to run (default: small,large,sheets,headers)')
    args = parser.parse_args()
    merge = os.path.join(args.build, 'bin', 'quorvane-merge')
    make_inputs = os.path.join(args.build, 'bench', 'make_inputs')
    work = args.keep or tempfile.mkdtemp(prefix='bench_merge-')
    os.makedirs(work, exist_ok=True)

    have_pandas = subprocess.run([sys.executable, '-c', 'import pandas, openpyxl'],
                                 capture_output=True).returncode == 0
    node_env = dict(os.environ)
    node_env['NODE_PATH'] = os.pathsep.join(
        p for p in [os.environ.get('NODE_PATH', ''), os.path.join(HERE, 'node_modules')] if p)
    have_sheetjs = shutil.which('node') is not None and subprocess.run(
        ['node', '-e', 'require("xlsx")'], env=node_env, capture_output=True).returncode == 0

    # The floor's office starts on a profile that has started before, as a user's has.
    profile = os.path.join(work, 'convert-profile')
    profile_arg = '-env:UserInstallation=file://' + profile
    version = subprocess.run(['soffice', '--version'], capture_output=True, text=True).stdout
    version = '.'.join(version.split()[1].split('.')[:2]) if version else ''
    os.makedirs(os.path.join(profile, 'user'), exist_ok=True)
    settings = os.path.join(profile, 'user', 'registrymodifications.xcu')
    if version and not os.path.exists(settings):
        with open(settings, 'w') as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<oor:items xmlns:oor='
                    '"http://openoffice.org/2001/registry" xmlns:xs='
                    '"http://www.w3.org/2001/XMLSchema" xmlns:xsi='
                    '"http://www.w3.org/2001/XMLSchema-instance">\n<item oor:path='
                    '"/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" '
                    f'oor:op="fuse"><value>{version}</value></prop></item>\n</oor:items>\n')

    cases = [('50 x 2 sheets x 200 x 10', 'small', 50, 2, 200, 10, []),
             ('5 x 100,000 x 10', 'large', 5, 1, 100000, 10, []),
             ('50 x 2 sheets x 200 x 10, --layout sheets (100 result sheets)', 'sheets', 50, 2,
              200, 10, ['--layout', 'sheets'])]
    have_ssconvert = shutil.which('ssconvert') is not None
    print(f'quorvane-merge against the office floor and other tools; median of {args.runs}, '
          f'{len(os.sched_getaffinity(0))} of the machine\'s {os.cpu_count()} cores '
          '(taskset -c 0,1 bench/bench_merge.py measures on two)')
    chosen = args.cases.split(',')
    for title, name, files, sheets, rows, columns, layout in cases:
        if name not in chosen:
            continue
        # The sheets layout merges the small case's files.
        folder = os.path.join(work, 'small' if name == 'sheets' else name)
        if not os.path.isdir(folder) or len(os.listdir(folder)) != files:
            shutil.rmtree(folder, ignore_errors=True)
            subprocess.run([make_inputs, folder, str(files), str(sheets), str(rows),
                            str(columns), 'xlsx'], check=True)
        inputs = sorted(os.path.join(folder, f) for f in os.listdir(folder))
        out = os.path.join(work, 'out-' + name)
        os.makedirs(out, exist_ok=True)
        subprocess.run(['soffice', profile_arg, '--headless', '--convert-to', 'csv', '--outdir',
                        out, inputs[0]], capture_output=True)

        def clean():
            for entry in os.listdir(out):
                os.remove(os.path.join(out, entry))

        merged = os.path.join(out, 'merged.xlsx')

        def run(*options):
            return [merge, *layout, *options, '--force', '-o', merged] + inputs

        def warm_up():
            # A warm office left by a run just before, as a user's next run finds it.
            clean()
            subprocess.run(run(), capture_output=True)

        # Every variant once per round, in turn, so that a slow moment of the machine
        # touches them all alike; the figure is the median of the rounds. A cold run
        # (--no-warm) ends the idle warm office of its temporary folder, so cold runs have a
        # folder of their own: the warm runs find the office the run before them left.
        cold = dict(os.environ, TMPDIR=os.path.join(work, 'cold-tmp'))
        os.makedirs(cold['TMPDIR'], mode=0o700, exist_ok=True)
        # The same cold run with its offices out of their boxes, as where bubblewrap cannot
        # make one: what the box costs.
        unboxed = dict(cold, QUORVANE_FAULT_AT='sandbox')
        variants = [('quorvane-merge (default), cold', run('--no-warm'), clean, cold),
                    ('quorvane-merge (default), cold, unboxed', run('--no-warm'), clean, unboxed),
                    ('quorvane-merge (default), warm', run(), warm_up, None),
                    ('quorvane-merge -j 1, cold', run('--no-warm', '-j', '1'), clean, cold),
                    ('quorvane-merge -j 2, cold', run('--no-warm', '-j', '2'), clean, cold),
                    ('quorvane-merge -j 1 --no-proof, cold',
                     run('--no-warm', '-j', '1', '--no-proof'), clean, cold),
                    ('soffice --convert-to csv (floor)',
                     ['soffice', profile_arg, '--headless', '--convert-to', 'csv', '--outdir',
                      out] + inputs, clean, None)]
        if have_pandas:
            variants.append(('pandas', [sys.executable, '-c',
                                        PANDAS_SHEETS if name == 'sheets' else PANDAS,
                                        os.path.join(out, 'pandas.xlsx')] + inputs, clean, None))
        if have_sheetjs and name != 'sheets':
            variants.append(('SheetJS', ['node', '-e', SHEETJS, '--',
                                         os.path.join(out, 'sheetjs.xlsx')] + inputs, clean,
                             node_env))
        if have_ssconvert and name == 'sheets':
            variants.append(('ssconvert --merge-to', ['ssconvert', '--merge-to',
                                                      os.path.join(out, 'ssconvert.xlsx')] +
                             inputs, clean, None))
        figures = medians(variants, args.runs)
        # The warm office of these runs is not left behind.
        subprocess.run([merge, '--no-warm', '--force', '-o', os.path.join(out, 'end.csv'),
                        inputs[0]], capture_output=True)

        print(f'\n{title} (.xlsx in, .xlsx out; office {version})')
        single = figures.get('quorvane-merge -j 1, cold')
        for label, _, _, _ in variants:
            figure = figures.get(label)
            if figure is None:
                print(f'  {label:40} {"-":>8}')
                continue
            seconds, megabytes = figure[:2]
            ratio = f'{seconds / single[0]:5.2f} of -j 1' if single else ''
            print(f'  {label:40} {seconds:7.2f} s  {megabytes:7.0f} MB peak  {ratio}')
        if not have_pandas:
            print(f'  {"pandas (not installed)":40} {"-":>8}')
        if not have_sheetjs and name != 'sheets':
            print(f'  {"SheetJS (no node or no xlsx module)":40} {"-":>8}')
        if not have_ssconvert and name == 'sheets':
            print(f'  {"ssconvert (gnumeric not installed)":40} {"-":>8}')
        targets(name, figures, files * sheets * rows * columns)
    if 'headers' in chosen:
        shuffled(work, make_inputs, merge, args.runs)
    if 'rows' in chosen:
        past_one_sheet(work, make_inputs, merge, args.runs, profile_arg)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


def shuffled(work, make_inputs, merge, runs):
    folder = os.path.join(work, 'shuffled')
    if not os.path.isdir(folder) or len(os.listdir(folder)) != 50:
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([make_inputs, folder, '50', '2', '200', '10', 'ods', 'shuffled'], check=True)
    inputs = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    output = os.path.join(work, 'shuffled-merged.ods')
    plain = best([merge, '-j', '1', '--force', '-o', output] + inputs, runs)
    matched = best([merge, '-j', '1', '--match-headers', '--force', '-o', output] + inputs, runs)
    print('\n50 x 2 sheets x 200 x 10, ten columns in shuffled orders (.ods in, .ods out)')
    if plain and matched:
        print(f'  {"quorvane-merge -j 1":36} {plain[0]:7.2f} s  {plain[1]:7.0f} MB peak')
        print(f'  {"quorvane-merge -j 1 --match-headers":36} {matched[0]:7.2f} s  '
              f'{matched[1]:7.0f} MB peak')
        print(f'  target --match-headers <= 1.5 of the plain merge: {matched[0] / plain[0]:.2f}')


def past_one_sheet(work, make_inputs, merge, runs, profile_arg):
    folder = os.path.join(work, 'rows')
    if not os.path.isdir(folder) or len(os.listdir(folder)) != 2:
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([make_inputs, folder, '2', '1', '600000', '10', 'xlsx'], check=True)
    inputs = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    out = os.path.join(work, 'out-rows')
    os.makedirs(out, exist_ok=True)

    def clean():
        for entry in os.listdir(out):
            os.remove(os.path.join(out, entry))

    def run(output, *options, files=inputs):
        return [merge, '--no-warm', '-j', '1', '--header-rows', '1', *options, '--force', '-o',
                os.path.join(out, output)] + files

    variants = [('one file alone (one block), .xlsx', run('one.xlsx', files=inputs[:1]), clean,
                 None),
                ('both, .xlsx', run('both.xlsx'), clean, None),
                ('both, .csv', run('both.csv'), clean, None),
                ('both, .xlsx --no-proof', run('bare.xlsx', '--no-proof'), clean, None),
                ('soffice --convert-to csv (floor)',
                 ['soffice', profile_arg, '--headless', '--convert-to', 'csv', '--outdir', out] +
                 inputs, clean, None)]
    figures = medians(variants, runs)
    print('\n2 x 600,000 x 10 (.xlsx in), past one sheet\'s 1,048,576 rows, one office')
    for label, _, _, _ in variants:
        figure = figures.get(label)
        if figure:
            print(f'  {label:40} {figure[0]:7.2f} s  {figure[1]:7.0f} MB peak  '
                  f'{figure[2]:7.0f} MB its own')
    one, both = figures.get(variants[0][0]), figures.get('both, .xlsx')
    bare, floor = figures.get('both, .xlsx --no-proof'), figures.get(
        'soffice --convert-to csv (floor)')
    if one and both:
        # The office holds the whole result document, as the user asked; the run's own
        # memory is what must not grow with the blocks.
        for text, ratio in (('the run\'s own peak', both[2] / one[2]),
                            ('the peak with its office', both[1] / one[1])):
            print(f'  target memory bounded by what one block needs ({text} over one file\'s) '
                  f'<= 1.25: {ratio:.2f} ({"met" if ratio <= 1.25 else "NOT met"})')
    if both and bare:
        held = (both[2] - bare[2]) * 1024 * 1024 / 12e6
        print(f'  the proof\'s time (over --no-proof): {both[0] / bare[0]:.2f}, its memory '
              f'{held:.1f} bytes a cell (the run\'s own peak)')
        print(f'  target the proof holds at most about 16 bytes a cell: {held:.1f} '
              f'({"met" if held <= 16 else "NOT met"})')
    if both and floor:
        print(f'  against the office floor: {both[0] / floor[0]:.2f}')


if __name__ == '__main__':
    main()
