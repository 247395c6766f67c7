#!/usr/bin/env python3
"""Regenerates data/MultiCode.ini and the letter-pair models data/<lang>.bigram.

Training texts: the Russian and Ukrainian manual pages of Debian's manpages-ru and manpages-uk
(only the pages of those packages, not those other packages put into the same folders) and the
word lists of the Bulgarian, Belarusian, Serbian and Kazakh hunspell dictionaries. The detection
lines (characteristic bytes of each code page) come from the letter frequencies of those texts
in each code page; ScanLen, ScanCount and whether a group uses its model are chosen by measuring
detection on held-out training text with the built tessaron-recode.

The corpus is pinned below: each package's version and a SHA-256 of exactly what the script
reads from it. The script installs the pinned versions when they are missing (apt-get, as root
or through sudo; --no-install skips that) and stops when anything differs, so that the same
sources give the shipped files byte for byte on any machine.
--print-pins prints the pins of the installed packages (to renew them deliberately).

Usage: tools/make-encoding-data.py --recode build/bin/tessaron-recode [--out data]
"""
import argparse
import gzip
import hashlib
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import encoding_corpus as ec  # noqa: E402

LANGUAGES = {
    'ru': dict(alphabet='абвгдеёжзийклмнопрстуфхцчшщъыьэюя', package='manpages-ru', man='/usr/share/man/ru'),
    'uk': dict(alphabet='абвгґдеєжзиіїйклмнопрстуфхцчшщьюя', package='manpages-uk', man='/usr/share/man/uk'),
    'be': dict(alphabet='абвгдеёжзійклмнопрстуўфхцчшыьэюя', package='hunspell-be', dic='/usr/share/hunspell/be_BY.dic'),
    'bg': dict(alphabet='абвгдежзийклмнопрстуфхцчшщъьюя', package='hunspell-bg', dic='/usr/share/hunspell/bg_BG.dic'),
    'sr': dict(alphabet='абвгдђежзијклљмнњопрстћуфхцчџш', package='hunspell-sr', dic='/usr/share/hunspell/sr_RS.dic'),
    'kk': dict(alphabet='аәбвгғдеёжзийкқлмнңоөпрстуұүфхһцчшщъыіьэюя', package='hunspell-kk',
               dic='/usr/share/hunspell/kk_KZ.dic'),
}

# The pinned corpus: package -> (Debian version, number of files read, SHA-256 of their names
# and uncompressed contents in reading order). Debian 12.
PINS = {
    'manpages-ru': ('4.18.1-1', 244, '99c4d4cc4721d2908141d0f5a6ea75fba48bc0c2c7186279ff853b25fd5c4bca'),
    'manpages-uk': ('4.18.1-1', 228, '2771b01732762c9613e83658894c24e3efc3827eb2ddbe15b25a970c2f5b1ac9'),
    'hunspell-be': ('0.53-3.1', 1, '73a395622ffb79835bb5312141fcf2ecd9b7578a90019bf55f6a4ee5827f7bc5'),
    'hunspell-bg': ('1:7.5.0-1', 1, '4a4c7a56ded9e18468703a0384f13f93fdbf7ca38f7f0176908571c3c044fa27'),
    'hunspell-sr': ('1:7.5.0-1', 1, 'a062d2a327a7987d4d2bc85eb40d228333d9eefc66be1d902cfe4e2c539c0b0e'),
    'hunspell-kk': ('1.1-3', 1, '2e29363b8aa5f7e06f290344c1a8f422444e5dc97e04c409b6d73dbccf31a581'),
}

# Locale sections: language, locale ids, extra numbered code pages, and the code pages whose
# rows take part in counting (in table order: WIN, DOS, MAC, then numbered).
GROUPS = [
    ('ru', [1049], [20866, 28595, 21866], [1251, 866, 10007, 20866, 28595]),
    ('uk', [1058], [21866, 20866, 28595, 10007], [1251, 866, 21866, 28595, 10007]),
    ('be', [1059], [28595, 21866, 20866], [1251, 866, 10007, 28595]),
    ('bg', [1026], [20866, 28595], [1251, 866, 10007, 20866, 28595]),
    ('sr', [3098, 10266, 7194], [28595, 866], [1251, 855, 10007, 28595]),
    ('kk', [1087], [28595], [1251, 866, 10007]),
]

CP_NAMES = [(20866, 'KOI8-R'), (21866, 'KOI8-U'), (28595, 'ISO-8859-5'), (28591, 'ISO-8859-1'),
            (28592, 'ISO-8859-2'), (28605, 'ISO-8859-15'), (10017, 'MAC-UA'), (20127, 'ASCII')]

SCAN_COUNTS = [4, 8, 12, 16]
# Detection is given the first 4096 bytes of a file (the editor's first block, which
# tessaron-recode reads too): a longer ScanLen would change nothing.
SCAN_LENGTHS = [400, 1024, 4096]
VALIDATION_SIZES = [64, 256, 1024, 4096]


def installed_version(package):
    r = subprocess.run(['dpkg-query', '-W', '-f=${Status}\t${Version}', package], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    status, _tab, version = r.stdout.partition('\t')
    return version if 'install ok installed' in status else None


def ensure_packages():
    missing = ['%s=%s' % (p, pin[0]) for p, pin in PINS.items() if installed_version(p) is None]
    if missing:
        sudo = [] if os.geteuid() == 0 else ['sudo']
        subprocess.run(sudo + ['apt-get', 'install', '-y', '-q', '--no-install-recommends'] + missing, check=True)


def corpus_files(lang):
    """The files the script reads for a language, in reading order: the manual pages the
    language's package installs into its folder, or its dictionary."""
    source = LANGUAGES[lang]
    if 'dic' in source:
        return [source['dic']]
    r = subprocess.run(['dpkg-query', '-L', source['package']], stdout=subprocess.PIPE, check=True, text=True)
    prefix = source['man'] + '/'
    return sorted(p for p in r.stdout.splitlines() if p.startswith(prefix) and p.endswith('.gz') and os.path.isfile(p))


def corpus_pin(lang):
    files = corpus_files(lang)
    digest = hashlib.sha256()
    for path in files:
        opener = gzip.open if path.endswith('.gz') else open
        with opener(path, 'rb') as f:
            data = f.read()
        digest.update(path.encode() + b'\0' + str(len(data)).encode() + b'\0' + data)
    return installed_version(LANGUAGES[lang]['package']), len(files), digest.hexdigest()


def check_pins():
    wrong = []
    for lang, source in LANGUAGES.items():
        got = corpus_pin(lang)
        want = PINS[source['package']]
        if got != want:
            wrong.append('%s: pinned version %s, %d files, %s; found %s, %d files, %s'
                         % (source['package'], want[0], want[1], want[2][:16], got[0], got[1], got[2][:16]))
    return wrong


def training_text(lang):
    source = LANGUAGES[lang]
    if 'man' in source:
        return ec.man_corpus_of(corpus_files(lang)), False
    words = ec.hunspell_words(source['dic'])
    return ' '.join(words), True


def split_training(text):
    """90 % for training, the last 10 % held out for choosing the settings."""
    cut = int(len(text) * 0.9)
    return text[:cut], text[cut:]


def letter_class(alphabet):
    index = {ch: i + 1 for i, ch in enumerate(alphabet)}

    def cls(ch):
        return index.get(ch.lower(), 0)
    return cls


def make_model(lang, text, word_list):
    alphabet = LANGUAGES[lang]['alphabet']
    cls = letter_class(alphabet)
    n = len(alphabet) + 1
    counts = [[0] * n for _ in range(n)]
    previous = 0
    for ch in text:
        c = cls(ch)
        counts[previous][c] += 1
        previous = c
    if word_list:
        # A word list has one separator between words; running text has runs of them.
        total = sum(counts[0])
        counts[0][0] = total // 3
    lines = ['tessaron-bigram 1', 'language %s' % lang, 'alphabet %s' % alphabet,
             'symbol -500', 'junk -1000', 'case -400']
    for row in counts:
        total = sum(row) + 0.5 * n
        lines.append(' '.join(str(max(-2000, round(100 * math.log((c + 0.5) / total)))) for c in row))
    return '\n'.join(lines) + '\n'


def byte_frequencies(text, codepage):
    data = text.encode(ec.CODECS[codepage], errors='ignore')
    freq = [0] * 256
    for b in data:
        freq[b] += 1
    total = max(1, sum(freq[128:]))
    return [f / total for f in freq]


def detection_lines(text, codepages, scan_count):
    """Characteristic bytes per code page, in table order: frequent in that code page, rare
    where another code page reads the same byte as a different character; a byte listed by an
    earlier row counts for that row only, so it is not listed again."""
    freqs = {cp: byte_frequencies(text, cp) for cp in codepages}
    chars = {cp: bytes(range(256)).decode(ec.CODECS[cp], errors='replace') for cp in codepages}
    listed = set()
    lines = {}
    for cp in codepages:
        scored = []
        for b in range(128, 256):
            if b in listed:
                continue
            rival = max([freqs[d][b] for d in codepages if d != cp and chars[d][b] != chars[cp][b]] or [0])
            score = freqs[cp][b] - rival
            if score > 0:
                scored.append((-score, b))
        chosen = [b for _s, b in sorted(scored)[:scan_count]]
        listed.update(chosen)
        lines[cp] = chosen
    return lines


def write_multicode(path, settings):
    """settings: list of (lcids, extra, lines, scan_len, scan_count, model_file or None)."""
    out = ['; Code pages of the language groups and their detection lines.',
           '; Made by tools/make-encoding-data.py; edit that script, not this file.',
           '', '[CP_Names]']
    out += ['%d=%s' % (cp, name) for cp, name in CP_NAMES]
    for lcids, extra, lines, scan_len, scan_count, model in settings:
        for lcid in lcids:
            out += ['', '[%d]' % lcid]
            out += ['%d=%d' % (k, cp) for k, cp in enumerate(extra)]
            out += ['ScanLen=%d' % scan_len, 'ScanCount=%d' % scan_count]
            if model:
                out.append('ScanModel=%s' % model)
            for cp, chosen in lines.items():
                out.append('%d=%s' % (cp, ';'.join(['1'] + [str(b) for b in chosen])))
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


def validation_set(lang, heldout, codepages, folder, rng):
    files = []
    for size in VALIDATION_SIZES:
        for i, piece in enumerate(ec.pieces(heldout, size, 40, rng)):
            for cp in codepages:
                data = piece.encode(ec.CODECS[cp], errors='replace')
                name = os.path.join(folder, '%s-%d-%d-%d.txt' % (lang, size, i, cp))
                with open(name, 'wb') as f:
                    f.write(data)
                files.append((name, ec.CODECS[cp], data.decode(ec.CODECS[cp])))
    return files


def accuracy(recode, files, lcid, multicode):
    answers = ec.tessaron_answers(recode, [f for f, _c, _t in files], lcid, multicode)
    good = 0
    for name, _codec, truth in files:
        with open(name, 'rb') as f:
            data = f.read()
        good += ec.decodes_same(data, answers.get(name), truth)
    return good / max(1, len(files))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--recode', required=True, help='the built tessaron-recode')
    parser.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data'))
    parser.add_argument('--no-install', action='store_true', help='do not install missing packages')
    parser.add_argument('--print-pins', action='store_true', help='print the pins of the installed corpus and stop')
    args = parser.parse_args()
    if args.print_pins:
        for lang, source in LANGUAGES.items():
            print("    '%s': ('%s', %d, '%s')," % ((source['package'],) + corpus_pin(lang)))
        return 0
    if not args.no_install:
        ensure_packages()
    wrong = check_pins()
    if wrong:
        print('The training corpus differs from the pinned one, so the output would too:\n  ' + '\n  '.join(wrong),
              file=sys.stderr)
        return 1
    recode = os.path.abspath(args.recode)
    work = tempfile.mkdtemp(prefix='tessaron-encoding-data-')
    env_locale = {'LC_ALL': 'ru_RU.UTF-8'}
    os.environ.update(env_locale)
    try:
        texts = {}
        for lang in LANGUAGES:
            text, word_list = training_text(lang)
            if word_list:
                words = text.split(' ')
                random.Random(lang).shuffle(words)
                text = ' '.join(words)
            train, heldout = split_training(text)
            texts[lang] = (train, heldout, word_list)
            with open(os.path.join(work, '%s.bigram' % lang), 'w', encoding='utf-8', newline='\n') as f:
                f.write(make_model(lang, train, word_list))
            print('%s: %d training characters, %d held out' % (lang, len(train), len(heldout)), file=sys.stderr)

        chosen = []
        for lang, lcids, extra, counted in GROUPS:
            train, heldout, _wl = texts[lang]
            rng = random.Random('validation-' + lang)
            folder = os.path.join(work, 'validation-' + lang)
            os.makedirs(folder)
            files = validation_set(lang, heldout, counted, folder, rng)
            best = None
            for scan_count in SCAN_COUNTS:
                lines = detection_lines(train, counted, scan_count)
                for scan_len in SCAN_LENGTHS:
                    for model in (None, '%s.bigram' % lang):
                        ini = os.path.join(work, 'MultiCode.ini')
                        write_multicode(ini, [(lcids[:1], extra, lines, scan_len, scan_count, model)])
                        score = accuracy(recode, files, lcids[0], ini)
                        print('%s ScanCount=%d ScanLen=%d model=%s: %.4f' % (lang, scan_count, scan_len, bool(model), score),
                              file=sys.stderr)
                        # ties keep the earlier (smaller, model-less) choice
                        if best is None or score > best[0] + 1e-9:
                            best = (score, scan_count, scan_len, model, lines)
            score, scan_count, scan_len, model, lines = best
            print('%s: chose ScanCount=%d ScanLen=%d model=%s (%.4f)' % (lang, scan_count, scan_len, model, score),
                  file=sys.stderr)
            chosen.append((lcids, extra, lines, scan_len, scan_count, model))

        out = os.path.abspath(args.out)
        os.makedirs(out, exist_ok=True)
        write_multicode(os.path.join(out, 'MultiCode.ini'), chosen)
        for lang in LANGUAGES:
            if any(c[5] == '%s.bigram' % lang for c in chosen):
                shutil.copy(os.path.join(work, '%s.bigram' % lang), os.path.join(out, '%s.bigram' % lang))
            elif os.path.exists(os.path.join(out, '%s.bigram' % lang)):
                os.remove(os.path.join(out, '%s.bigram' % lang))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
