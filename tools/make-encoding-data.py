#!/usr/bin/env python3
"""Regenerates data/MultiCode.ini and the letter-pair models data/<lang>.bigram.

Training texts: the Russian and Ukrainian manual pages Debian ships (manpages-ru,
manpages-uk) and the word lists of the Bulgarian, Belarusian, Serbian and Kazakh hunspell
dictionaries. The detection lines (characteristic bytes of each code page) come from the
letter frequencies of those texts in each code page; ScanLen, ScanCount and whether a group
uses its model are chosen by measuring detection on held-out training text with the built
tessaron-recode. Same packages, same output bytes.

Usage: tools/make-encoding-data.py --recode build/bin/tessaron-recode [--out data]
"""
import argparse
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import encoding_corpus as ec  # noqa: E402

PACKAGES = ['manpages-ru', 'manpages-uk', 'hunspell-bg', 'hunspell-be', 'hunspell-sr', 'hunspell-kk']

LANGUAGES = {
    'ru': dict(alphabet='абвгдеёжзийклмнопрстуфхцчшщъыьэюя', man='/usr/share/man/ru'),
    'uk': dict(alphabet='абвгґдеєжзиіїйклмнопрстуфхцчшщьюя', man='/usr/share/man/uk'),
    'be': dict(alphabet='абвгдеёжзійклмнопрстуўфхцчшыьэюя', dic='/usr/share/hunspell/be_BY.dic'),
    'bg': dict(alphabet='абвгдежзийклмнопрстуфхцчшщъьюя', dic='/usr/share/hunspell/bg_BG.dic'),
    'sr': dict(alphabet='абвгдђежзијклљмнњопрстћуфхцчџш', dic='/usr/share/hunspell/sr_RS.dic'),
    'kk': dict(alphabet='аәбвгғдеёжзийкқлмнңоөпрстуұүфхһцчшщъыіьэюя', dic='/usr/share/hunspell/kk_KZ.dic'),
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
SCAN_LENGTHS = [400, 1024, 4096, 8192]
VALIDATION_SIZES = [64, 256, 1024, 4096]


def ensure_packages():
    missing = [p for p in PACKAGES
               if subprocess.run(['dpkg-query', '-W', '-f=${Status}', p], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL).stdout.decode().find('install ok installed') < 0]
    if missing:
        sudo = [] if os.geteuid() == 0 else ['sudo']
        subprocess.run(sudo + ['apt-get', 'install', '-y', '-q', '--no-install-recommends'] + missing, check=True)


def training_text(lang):
    source = LANGUAGES[lang]
    if 'man' in source:
        return ec.man_corpus(source['man']), False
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
    args = parser.parse_args()
    if not args.no_install:
        ensure_packages()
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
        write_multicode(os.path.join(out, 'MultiCode.ini'), chosen)
        for lang in LANGUAGES:
            if any(c[5] == '%s.bigram' % lang for c in chosen):
                shutil.copy(os.path.join(work, '%s.bigram' % lang), os.path.join(out, '%s.bigram' % lang))
            elif os.path.exists(os.path.join(out, '%s.bigram' % lang)):
                os.remove(os.path.join(out, '%s.bigram' % lang))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
