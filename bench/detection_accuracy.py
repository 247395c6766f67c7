#!/usr/bin/env python3
"""Detection accuracy of tessaron-recode against enca and uchardet.

Measuring corpus (never used for training): Russian fortunes (fortunes-ru) and the Russian,
Ukrainian and Bulgarian message catalogues that the installed Debian packages ship, cut on
word boundaries into pieces of about 64, 256, 1024 and 8192 characters and stored in CP1251,
CP866, KOI8-R (KOI8-U for Ukrainian), ISO-8859-5, Mac Cyrillic, UTF-8 and UTF-16LE. An answer
counts as right when the file decodes with it to exactly the original text (so ASCII answers
for pure-ASCII pieces, or Mac Cyrillic for 1251 text without the letters where they differ,
are right).

Two more forms of each single-byte piece test patterns that used to mislead detection: "cr",
the piece with CR alone as line end (a Macintosh line end on text that is not Macintosh
Cyrillic, except for the Mac Cyrillic file itself), and "plus", the piece after "C++-" (the
"+-" that starts UTF-7 text). The plain pieces ("lf") give the headline figures.

The peers come from Debian's packages enca and uchardet (with fortunes-ru for the corpus): the
script installs the missing ones with apt-get before it measures (--no-install skips that), so
every run measures the peers of the same Debian release.

Usage: bench/detection_accuracy.py --recode build/bin/tessaron-recode [--multicode data/MultiCode.ini]
"""
import argparse
import glob
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tools'))
import encoding_corpus as ec  # noqa: E402

PACKAGES = ['enca', 'uchardet', 'fortunes-ru']
SIZES = [64, 256, 1024, 8192]
PIECES = {64: 60, 256: 60, 1024: 40, 8192: 15}
LANGUAGES = [('ru', 1049, 'russian'), ('uk', 1058, 'ukrainian'), ('bg', 1026, 'bulgarian')]


def encodings_for(lang):
    koi = 21866 if lang == 'uk' else 20866
    return [1251, 866, koi, 28595, 10007, 65001, 1200]


SINGLE_BYTE = {1251, 866, 20866, 21866, 28595, 10007}
VARIANTS = ['lf', 'cr', 'plus']


def variant_text(piece, variant):
    if variant == 'cr':
        return piece.replace('\r\n', '\n').replace('\n', '\r')
    if variant == 'plus':
        return 'C++-' + piece
    return piece


def ensure_packages():
    missing = [p for p in PACKAGES
               if b'install ok installed' not in subprocess.run(['dpkg-query', '-W', '-f=${Status}', p],
                                                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout]
    if missing:
        sudo = [] if os.geteuid() == 0 else ['sudo']
        subprocess.run(sudo + ['apt-get', 'install', '-y', '-q', '--no-install-recommends'] + missing, check=True)


def corpus_text(lang):
    parts = []
    if lang == 'ru':
        parts.append(ec.fortune_text('/usr/share/games/fortunes/ru'))
    for mo in sorted(glob.glob('/usr/share/locale/%s/LC_MESSAGES/*.mo' % lang)):
        parts.append('\n'.join(ec.mo_strings(mo)))
    return '\n'.join(parts)


def peer_answers(command, files, parse):
    answers = {}
    for line in ec.run_lines(command, files):
        name, _sep, value = line.rpartition(': ')
        if name:
            answers[name] = parse(value.strip())
    return answers


def enca_codec(value):
    v = value.lower()
    names = {'cp1251': 'cp1251', 'ibm866': 'cp866', 'koi8-r': 'koi8_r', 'koi8-u': 'koi8_u', 'iso-8859-5': 'iso8859_5',
             'maccyrillic': 'mac_cyrillic', 'utf-8': 'utf-8', 'ascii': 'ascii', 'ucs-2le': 'utf-16-le',
             'utf-16le': 'utf-16-le', 'cp1125': 'cp1125', 'koi8-ru': 'koi8_u', 'ibm855': 'cp855',
             'ucs-2': 'utf-16-le'}  # enca cannot tell the byte order without a mark: given the benefit of the doubt
    return names.get(v, ec.PEER_NAMES.get(v))


def uchardet_codec(value):
    return ec.PEER_NAMES.get(value.lower())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--recode', required=True)
    parser.add_argument('--multicode', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data',
                                                             'MultiCode.ini'))
    parser.add_argument('--no-install', action='store_true')
    parser.add_argument('--keep', help='keep the corpus in this folder')
    args = parser.parse_args()
    if not args.no_install:
        ensure_packages()
    os.environ['LC_ALL'] = 'ru_RU.UTF-8'
    work = args.keep or tempfile.mkdtemp(prefix='tessaron-detect-bench-')
    os.makedirs(work, exist_ok=True)
    # The same configuration without the letter-pair models: the byte counting alone.
    counting_ini = os.path.join(work, 'MultiCode-counting.ini')
    with open(args.multicode, encoding='utf-8') as src, open(counting_ini, 'w', encoding='utf-8') as dst:
        dst.writelines(line for line in src if not line.lower().startswith('scanmodel='))
    results = {}  # (tool, size) -> [right, total]
    per_encoding = {}  # (tool, codepage) -> [right, total]
    per_variant = {}  # (tool, variant, codepage or 'all') -> [right, total], single-byte files only
    try:
        for lang, lcid, enca_lang in LANGUAGES:
            text = corpus_text(lang)
            rng = random.Random('measure-' + lang)
            files = []
            for size in SIZES:
                for i, piece in enumerate(ec.pieces(text, size, PIECES[size], rng)):
                    for cp in encodings_for(lang):
                        for variant in VARIANTS:
                            if variant != 'lf' and cp not in SINGLE_BYTE:
                                continue
                            data = variant_text(piece, variant).encode(ec.CODECS[cp], errors='replace')
                            name = os.path.join(work, '%s.%d.%03d.%d.%s.txt' % (lang, size, i, cp, variant))
                            with open(name, 'wb') as f:
                                f.write(data)
                            files.append((name, size, cp, variant, data.decode(ec.CODECS[cp])))
            names = [f[0] for f in files]
            answers = {
                'tessaron': ec.tessaron_answers(os.path.abspath(args.recode), names, lcid, os.path.abspath(args.multicode)),
                'counting': ec.tessaron_answers(os.path.abspath(args.recode), names, lcid, counting_ini),
                'enca': peer_answers(['enca', '-L', enca_lang, '-i'], names, enca_codec),
                'uchardet': peer_answers(['uchardet'], names, uchardet_codec),
            }
            for tool, got in answers.items():
                for name, size, cp, variant, truth in files:
                    with open(name, 'rb') as f:
                        data = f.read()
                    right = ec.decodes_same(data, got.get(name), truth)
                    if variant != 'lf':
                        keys = (((tool, variant, cp), per_variant), ((tool, variant, 'all'), per_variant))
                    else:
                        keys = (((tool, size), results), ((tool, 'all'), results), ((tool, cp), per_encoding),
                                ((tool, lang), per_encoding))
                        if cp in SINGLE_BYTE:
                            keys += (((tool, 'lf', cp), per_variant), ((tool, 'lf', 'all'), per_variant))
                    for key, table in keys:
                        cell = table.setdefault(key, [0, 0])
                        cell[0] += right
                        cell[1] += 1
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    tools = ['tessaron', 'enca', 'uchardet', 'counting']

    def pct(cell):
        return 100.0 * cell[0] / max(1, cell[1])

    print('Detection accuracy, % of files decoded right (ratio = tessaron / better peer;')
    print('"counting" = tessaron with the models switched off, byte counting alone)')
    print('%-10s %9s %9s %9s %7s %9s %6s' % ('size', 'tessaron', 'enca', 'uchardet', 'ratio', 'counting', 'files'))
    for size in SIZES + ['all']:
        values = [pct(results[(t, size)]) for t in tools]
        best_peer = max(values[1:3])
        print('%-10s %8.2f%% %8.2f%% %8.2f%% %7.3f %8.2f%% %6d' % (
            size, values[0], values[1], values[2], values[0] / best_peer if best_peer else 0, values[3],
            results[('tessaron', size)][1]))
    print()
    print('%-10s %9s %9s %9s %9s' % ('encoding', *tools))
    for key in [1251, 866, 20866, 21866, 28595, 10007, 65001, 1200, 'ru', 'uk', 'bg']:
        if ('tessaron', key) in per_encoding:
            print('%-10s %8.2f%% %8.2f%% %8.2f%% %8.2f%%' % (key, *[pct(per_encoding[(t, key)]) for t in tools]))
    print()
    print('Single-byte files by line end and prefix (lf = as above; cr = CR line ends; plus = "C++-" first)')
    print('%-14s %9s %9s %9s %9s %6s' % ('form', *tools, 'files'))
    for variant in VARIANTS:
        for key in ['all', 1251, 866, 20866, 21866, 28595, 10007]:
            if ('tessaron', variant, key) in per_variant:
                print('%-14s %8.2f%% %8.2f%% %8.2f%% %8.2f%% %6d' % (
                    '%s %s' % (variant, key), *[pct(per_variant[(t, variant, key)]) for t in tools],
                    per_variant[('tessaron', variant, key)][1]))


if __name__ == '__main__':
    main()
