#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times quorvane-merge end to end against other ways of merging the same files.

    bench/bench_merge.py [--build build] [--runs 2] [--keep DIR]

Cases: 50 files x 2 sheets x 200 rows x 10 columns, and 5 files x 100,000 x 10, all .xlsx,
written once by build/bench/make_inputs through a headless office. For each case, in one run:
  quorvane-merge -j 1 and -j 2 (output .xlsx),
  LibreOffice's own `soffice --headless --convert-to csv` of the same files: the floor, one
    office loading every file once (its profile has started before, as a user's has),
  pandas (read_excel + concat + to_excel, values only) when python3-pandas and
    python3-openpyxl are installed,
  SheetJS (npm `xlsx`: read, stack the rows, write) when node finds the module (NODE_PATH,
    or bench/node_modules after `npm install xlsx` there).
A third case times --match-headers on 50 files (2 sheets x 200 x 10, .ods) whose header
rows name the same ten columns in shuffled orders, against the plain merge of the same files
(target: at most 1.5 times), both with one office.
Each figure is the best of --runs runs; peak memory is the largest sum of the resident memory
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


def timed(command, env=None):
    """Seconds and peak memory (MB) of one run; None when the command failed."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=env)
    peak = [0]

    def sample():
        while process.poll() is None:
            peak[0] = max(peak[0], tree_rss_kb(process.pid))
            time.sleep(0.02)

    sampler = threading.Thread(target=sample)
    sampler.start()
    _, err = process.communicate()
    seconds = time.monotonic() - start
    sampler.join()
    if process.returncode not in (0,):
        sys.stderr.write(f'{command[0]} failed ({process.returncode}): {err.decode()[-500:]}\n')
        return None
    return seconds, peak[0] / 1024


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(HERE, '..', 'build'))
    parser.add_argument('--runs', type=int, default=2)
    parser.add_argument('--keep', help='folder for the generated inputs (kept between runs)')
    parser.add_argument('--cases', default='small,large,headers',
                        help='which cases to run (default: small,large,headers)')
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

    cases = [('50 x 2 sheets x 200 x 10', 'small', 50, 2, 200, 10),
             ('5 x 100,000 x 10', 'large', 5, 1, 100000, 10)]
    print(f'quorvane-merge against the office floor and other tools; best of {args.runs}, '
          f'{os.cpu_count()} cores')
    chosen = args.cases.split(',')
    for title, name, files, sheets, rows, columns in cases:
        if name not in chosen:
            continue
        folder = os.path.join(work, name)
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

        figures = []
        for jobs in (1, 2):
            figures.append((f'quorvane-merge -j {jobs}', best(
                [merge, '-j', str(jobs), '--force', '-o', os.path.join(out, 'merged.xlsx')] +
                inputs, args.runs, clean)))
        figures.append(('soffice --convert-to csv (floor)', best(
            ['soffice', profile_arg, '--headless', '--convert-to', 'csv', '--outdir', out] +
            inputs, args.runs, clean)))
        if have_pandas:
            figures.append(('pandas', best([sys.executable, '-c', PANDAS,
                                            os.path.join(out, 'pandas.xlsx')] + inputs,
                                           args.runs, clean)))
        else:
            figures.append(('pandas (not installed)', None))
        if have_sheetjs:
            figures.append(('SheetJS', best(['node', '-e', SHEETJS, '--',
                                             os.path.join(out, 'sheetjs.xlsx')] + inputs,
                                            args.runs, clean, node_env)))
        else:
            figures.append(('SheetJS (no node or no xlsx module)', None))

        print(f'\n{title} (.xlsx in, .xlsx out)')
        single = figures[0][1][0] if figures[0][1] else None
        for label, figure in figures:
            if figure is None:
                print(f'  {label:36} {"-":>8}')
                continue
            seconds, megabytes = figure
            ratio = f'{seconds / single:5.2f} of -j 1' if single else ''
            print(f'  {label:36} {seconds:7.2f} s  {megabytes:7.0f} MB peak  {ratio}')
        named = dict(figures)
        j1, j2 = named.get('quorvane-merge -j 1'), named.get('quorvane-merge -j 2')
        pandas, sheetjs = named.get('pandas'), named.get('SheetJS')
        if j1 and j2:
            print(f'  target -j 2 <= 0.6 of -j 1: {j2[0] / j1[0]:.2f}')
        if name == 'small' and j1 and pandas:
            print(f'  target -j 1 faster than pandas: {j1[0]:.2f} s against {pandas[0]:.2f} s')
        if name == 'small' and j2 and sheetjs:
            print(f'  target -j 2 faster than SheetJS: {j2[0]:.2f} s against {sheetjs[0]:.2f} s')
        if name == 'large' and j1 and pandas:
            print(f'  target at least 4 times faster than pandas: {pandas[0] / j1[0]:.1f} times '
                  f'(-j 1), {pandas[0] / (j2 or j1)[0]:.1f} times (-j 2)')
    if 'headers' in chosen:
        shuffled(work, make_inputs, merge, args.runs)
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


if __name__ == '__main__':
    main()
