#!/usr/bin/env python3
"""Evaluation of the garbled-text repair on texts the letter-pair models never saw.

Builds the evaluation set from bench/garble/sources (see README.md): every source is split into
a development half (the first) and a test half (the second); the thresholds of the repair were
tuned on the development half only. From a half it cuts clean UTF-8 pieces at character
boundaries (64, 256, 1024 and 8192 bytes, measured before garbling), garbles them with Python's
own codecs and Windows' rule for undefined bytes (independent of the C++ code under test), and
runs build/bin/bench_garble_eval over them. Reports:
  - garbled pieces (Russian, Ukrainian, Bulgarian; 200 per chain, size and language unless the
    text has too few pieces the chain can garble exactly): share restored exactly;
  - clean pieces (the same languages, English, German, Spanish, Italian, French, Portuguese,
    CP866 box drawing, mixed Russian and Western text, program code with Russian comments;
    three times as many per category and size as garbled ones per chain): share changed;
  - mixed texts (clean line runs and garbled line runs of at least 64 bytes): share restored
    exactly; lossy garbling: share left unchanged.

Usage: bench/garble/evaluate.py [--build build] [--split test|dev] [--per N] [--clean-per N]
                                [--set name=value ...]
"""
import argparse
import base64
import codecs
import collections
import os
import random
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))

CODECS = {65001: 'utf-8', 1251: 'cp1251', 1252: 'cp1252', 866: 'cp866', 20866: 'koi8_r', 21866: 'koi8_u',
          28591: 'latin_1', 28595: 'iso8859_5', 10007: 'mac_cyrillic'}
NAMES = {65001: 'UTF-8', 20866: 'KOI8-R', 21866: 'KOI8-U', 28591: 'Latin-1', 28595: 'ISO-8859-5',
         10007: 'MacCyrillic'}
SIZES = [64, 256, 1024, 8192]
LANGUAGES = ['ru', 'uk', 'bg']
WESTERN = ['de', 'es', 'it', 'fr', 'pt']
CLEAN = ['ru', 'uk', 'bg', 'en'] + WESTERN + ['box', 'mixed', 'code']


def name(cp):
    return NAMES.get(cp, 'CP%d' % cp)


def chain_label(chain):
    return ','.join('%s>%s' % (name(a), name(r)) for a, r in chain)


def chains_for(lang):
    koi = 21866 if lang == 'uk' else 20866
    u1251, u1252 = (65001, 1251), (65001, 1252)
    singles = [[u1251], [(koi, 1251)], [(1251, koi)], [(1251, 866)], [(1251, 28591)], [u1252]]
    doubles = [[u1251, u1251], [u1252, u1252], [(koi, 1251), u1251], [(1251, koi), u1251],
               [(1251, 866), u1251], [(1251, 28591), u1252], [(koi, 1251), (koi, 1251)],
               [(1251, koi), (1251, koi)]]
    return singles + doubles


# ---- Windows' conversions: a byte the code page leaves undefined reads as the C1 control of
# ---- the same value, and that control writes back to the byte.

def _undefined(cp):
    out = set()
    for b in range(256):
        try:
            bytes([b]).decode(CODECS[cp])
        except UnicodeDecodeError:
            out.add(b)
    return out


UNDEFINED = {cp: _undefined(cp) for cp in CODECS if cp != 65001}


def win_encode(text, cp):
    if cp == 65001:
        return text.encode('utf-8')
    out = bytearray()
    for part in text:
        try:
            out += part.encode(CODECS[cp])
        except UnicodeEncodeError:
            o = ord(part)
            if 0x80 <= o <= 0x9F and o in UNDEFINED[cp]:
                out.append(o)
            else:
                raise
    return bytes(out)


def win_decode(data, cp):
    if cp == 65001:
        return data.decode('utf-8')
    return data.decode(CODECS[cp], errors='c1-rule')


def _c1_rule(error):
    bad = error.object[error.start:error.end]
    if all(0x80 <= b <= 0x9F for b in bad):
        return ''.join(chr(b) for b in bad), error.end
    raise error


codecs.register_error('c1-rule', _c1_rule)


def garble(text, chain):
    """None when a step is not exact."""
    try:
        for actual, read_as in chain:
            text = win_decode(win_encode(text, actual), read_as)
        return text
    except (UnicodeEncodeError, UnicodeDecodeError):
        return None


# Typographic signs a code page may lack, as a writer in that code page would type them.
PLAIN = str.maketrans({'«': '"', '»': '"', '“': '"', '”': '"', '„': '"', '‘': "'", '’': "'", '‚': "'",
                       '—': '-', '–': '-', '…': '...', '№': 'N', '\u00a0': ' ', '•': '*', '°': 'o'})


def fit(text, cp):
    try:
        win_encode(text, cp)
        return text
    except UnicodeEncodeError:
        return text.translate(PLAIN)


# ---- pieces

def load(name_):
    with open(os.path.join(HERE, 'sources', name_ + '.txt'), encoding='utf-8') as f:
        return f.read()


def halves(text):
    middle = text.find('\n', len(text) // 2)
    return {'dev': text[:middle + 1], 'test': text[middle + 1:]}


def utf8len(ch):
    o = ord(ch)
    return 1 if o < 0x80 else 2 if o < 0x800 else 3 if o < 0x10000 else 4


def piece(text, size, rng):
    """A piece of at most `size` UTF-8 bytes (and more than size - 4) starting at a random character."""
    start = rng.randrange(0, max(1, len(text) - size))
    total = 0
    end = start
    while end < len(text) and total + utf8len(text[end]) <= size:
        total += utf8len(text[end])
        end += 1
    return text[start:end] if total > size - 4 else None


def box_text(words, size, rng):
    """CP866-style pseudographics around Russian words: framed tables (single, double and mixed
    lines), shaded bars and progress bars, block art, and lists with CP866's bullets."""
    lines = []
    total = 0
    while total < size * 2:
        kind = rng.randrange(7)
        width = rng.randrange(8, 20)
        if kind in (0, 3):
            if kind == 0:
                h, v, corners = ('─', '│', '┌┐└┘├┤┬┴┼') if rng.random() < 0.5 else ('═', '║', '╔╗╚╝╠╣╦╩╬')
            else:
                h, v, corners = ('═', '│', '╒╕╘╛╞╡╤╧╪') if rng.random() < 0.5 else ('─', '║', '╓╖╙╜╟╢╥╨╫')
            cols = rng.randrange(2, 4)
            top = corners[0] + corners[6].join([h * width] * cols) + corners[1]
            mid = corners[4] + corners[8].join([h * width] * cols) + corners[5]
            bottom = corners[2] + corners[7].join([h * width] * cols) + corners[3]
            lines.append(top)
            for r in range(rng.randrange(1, 5)):
                cells = [(' ' + rng.choice(words))[:width].ljust(width) for _ in range(cols)]
                lines.append(v + v.join(cells) + v)
                if r == 0:
                    lines.append(mid)
            lines.append(bottom)
        elif kind == 1:
            word = rng.choice(words)
            lines.append(word.ljust(14) + rng.choice('█▓▒░') * rng.randrange(1, 30) + ' %d%%' % rng.randrange(100))
        elif kind == 2:
            lines.append(rng.choice('░▒▓') * width)
            lines.append(' ' + ' '.join(rng.choice(words) for _ in range(rng.randrange(2, 6))))
        elif kind == 4:
            done = rng.randrange(0, 24)
            full, empty = rng.choice([('▓', '░'), ('█', '░'), ('█', ' '), ('■', '∙'), ('▒', '░')])
            bar = full * done + empty * (24 - done)
            word = rng.choice(words)
            lines.append(rng.choice([word + ': ' + bar, word + bar, '[' + bar + '] ' + word, word + ' ' + bar])
                         + ' %d%%' % (done * 100 // 24))
        elif kind == 5:
            for _ in range(rng.randrange(2, 5)):
                lines.append(''.join(rng.choice('▄▀█▌▐  ') for _ in range(width * 2)) + ' ' + rng.choice(words))
        else:
            bullet = rng.choice(['■ ', '∙ ', '· ', '√ ', '° ', '¤ ', '№ %d ' % rng.randrange(1, 50)])
            for _ in range(rng.randrange(2, 6)):
                lines.append(bullet + ' '.join(rng.choice(words) for _ in range(rng.randrange(1, 5))))
        total = sum(len(line.encode()) + 1 for line in lines)
    return '\n'.join(lines) + '\n'


def mixed_clean_text(ru, western, rng):
    """Russian lines and Western European lines, and Russian sentences quoting Western phrases."""
    ru_lines = [line for line in ru.splitlines() if len(line) > 30]
    we_lines = [line for w in western for line in w.splitlines() if len(line) > 30]
    out = []
    for _ in range(400):
        r = rng.random()
        if r < 0.4:
            out.append(rng.choice(ru_lines))
        elif r < 0.7:
            out.append(rng.choice(we_lines))
        else:
            words = rng.choice(we_lines).split()
            quote = ' '.join(words[:rng.randrange(2, 6)])
            line = rng.choice(ru_lines)
            cut = line.find(' ', len(line) // 2)
            out.append(line[:cut] + ' «' + quote + '» ' + line[cut + 1:] if cut > 0 else line)
    return '\n'.join(out)


def code_text(code, ru, rng):
    """Python code with Russian comments and messages put in."""
    sentences = [s.strip() for s in ru.replace('\n', ' ').split('.') if 20 < len(s.strip()) < 90]
    out = []
    for line in code.splitlines():
        out.append(line)
        if rng.random() < 0.15:
            indent = line[:len(line) - len(line.lstrip())]
            if rng.random() < 0.5:
                out.append(indent + '# ' + rng.choice(sentences))
            else:
                out.append(indent + 'print("%s")' % rng.choice(sentences).replace('"', "'"))
    return '\n'.join(out)


def make_set(split, per, seed, clean_per):
    rng = random.Random('garble-%s-%d' % (split, seed))
    texts = {n: halves(load(n))[split] for n in ['ru', 'uk', 'bg', 'en'] + WESTERN + ['code']}
    if split == 'dev':
        # more program code, with signs and box drawing, that only the development half holds
        texts['code'] += load('code-dev')
    records = []  # (id, group, input, expected, kind, label, size)

    def add(kind, label, size, group, inp, expected):
        records.append(('%s/%d' % (kind, len(records)), group, inp, expected, kind, label, size))

    # garbled pieces
    counts = {}
    for lang in LANGUAGES:
        for chain in chains_for(lang):
            first = chain[0][0]
            for size in SIZES:
                got = 0
                for _ in range(per * 40):
                    if got == per:
                        break
                    p = piece(texts[lang], size, rng)
                    if p is None or not any(ord(c) >= 0x80 for c in p):
                        continue
                    p = fit(p, first)
                    g = garble(p, chain)
                    if g is None or g == p:
                        continue
                    add('garbled', chain_label(chain), size, lang, g, p)
                    got += 1
                counts[(lang, chain_label(chain), size)] = got

    # lossy garbling: UTF-8 read by programs without Windows' rule for undefined bytes
    for lang in LANGUAGES:
        for size in SIZES:
            got = 0
            for _ in range(per * 40):
                if got == per // 2:
                    break
                p = piece(texts[lang], size, rng)
                if p is None:
                    continue
                raw = p.encode('utf-8')
                if rng.random() < 0.5:
                    g = raw.decode('cp1252', errors='replace')  # U+FFFD for 81 8D 8F 90 9D
                    lost = g.count('\ufffd') - p.count('\ufffd')
                else:
                    g = raw.decode('cp1251', errors='replace')  # '?' for 98
                    lost = g.count('\ufffd') - p.count('\ufffd')
                    g = g.replace('\ufffd', '?')
                if lost <= 0:
                    continue
                add('lossy', 'lossy', size, lang, g, p)
                got += 1

    # clean pieces
    words = [w for w in texts['ru'].split() if w.isalpha() and len(w) > 3]
    western = [texts[n] for n in WESTERN]
    mixed = mixed_clean_text(texts['ru'], western + [texts['en']], rng)
    code = code_text(texts['code'], texts['ru'], rng)
    for category in CLEAN:
        for size in SIZES:
            got = 0
            for _ in range(clean_per * 40):
                if got == clean_per:
                    break
                if category == 'box':
                    p = piece(box_text(words, size, rng), size, rng)
                elif category == 'mixed':
                    p = piece(mixed, size, rng)
                elif category == 'code':
                    p = piece(code, size, rng)
                else:
                    p = piece(texts[category], size, rng)
                if p is None or (category in LANGUAGES + ['box', 'mixed', 'code'] and not any(ord(c) >= 0x80 for c in p)):
                    continue
                group = category if category in LANGUAGES else 'ru'
                add('clean', category, size, group, p, p)
                got += 1

    # mixed texts: clean line runs and garbled line runs of at least 64 bytes
    for lang in LANGUAGES:
        lines = [line for line in texts[lang].splitlines() if len(line) >= 20 and any(ord(c) >= 0x400 for c in line)]
        chains = chains_for(lang)[:6] + chains_for(lang)[6:8]
        got = 0
        for _ in range(per * 40):
            if got == per:
                break
            chain = rng.choice(chains)
            start = rng.randrange(0, len(lines) - 60)
            pos = start
            runs_in, runs_out = [], []
            garbled_turn = rng.random() < 0.5
            ok = True
            for _run in range(rng.randrange(3, 7)):
                run = []
                while sum(len(x.encode()) + 1 for x in run) < 64 or (len(run) < rng.randrange(1, 5)):
                    run.append(lines[pos])
                    pos += 1
                text = '\n'.join(run) + '\n'
                if garbled_turn:
                    text = fit(text, chain[0][0])
                    g = garble(text, chain)
                    if g is None:
                        ok = False
                        break
                    runs_in.append(g)
                else:
                    runs_in.append(text)
                runs_out.append(text)
                garbled_turn = not garbled_turn
            if not ok:
                continue
            add('mixed', chain_label(chain), 0, lang, ''.join(runs_in), ''.join(runs_out))
            got += 1
    return records, counts


def run(records, build, settings):
    binary = os.path.join(build, 'bin', 'bench_garble_eval')
    command = [binary, '--data', os.path.join(ROOT, 'data')]
    for s in settings:
        key, _eq, value = s.partition('=')
        command += ['--' + key, value]
    with tempfile.TemporaryFile() as feed:
        for rid, group, inp, expected, *_rest in records:
            feed.write(('%s\t%s\t%s\t%s\n' % (rid, group, base64.b64encode(inp.encode('utf-8', 'surrogatepass')).decode(),
                                              base64.b64encode(expected.encode('utf-8', 'surrogatepass')).decode())).encode())
        feed.seek(0)
        out = subprocess.run(command, stdin=feed, stdout=subprocess.PIPE, check=True).stdout.decode()
    results = {}
    for line in out.splitlines():
        rid, outcome, exact, chain, micros = line.split('\t')
        results[rid] = (outcome, exact == '1', chain, int(micros))
    return results


def pct(good, total):
    return '%5.1f %%' % (100.0 * good / total) if total else '    -  '


def report(records, counts, results, split):
    print('# Garbled-text repair, %s half\n' % split)
    by = collections.defaultdict(lambda: [0, 0])
    by_lang = collections.defaultdict(lambda: [0, 0])
    wrong_chain = 0
    for rid, group, _inp, _exp, kind, label, size in records:
        if kind != 'garbled':
            continue
        outcome, exact, chain, _us = results[rid]
        by[(label, size)][0] += exact
        by[(label, size)][1] += 1
        by_lang[group][0] += exact
        by_lang[group][1] += 1
        wrong_chain += exact and chain != label
    labels = []
    for rid, group, _i, _e, kind, label, size in records:
        if kind == 'garbled' and label not in labels:
            labels.append(label)
    print('Garbled pieces restored exactly (pieces of ru + uk + bg):\n')
    print('| chain | ' + ' | '.join('%d B' % s for s in SIZES) + ' |')
    print('|---|' + '---|' * len(SIZES))
    total = [0, 0]
    for label in sorted(set(labels), key=labels.index):
        cells = []
        for s in SIZES:
            g, n = by[(label, s)]
            total[0] += g
            total[1] += n
            cells.append('%s (%d)' % (pct(g, n).strip(), n))
        print('| %s | %s |' % (label.replace(',', ', then '), ' | '.join(cells)))
    print('\nAll garbled pieces: %s of %d; by language: %s.' % (
        pct(*total).strip(), total[1], ', '.join('%s %s' % (k, pct(*v).strip()) for k, v in sorted(by_lang.items()))))
    if wrong_chain:
        print('(%d restored pieces were credited to an equivalent chain with another name.)' % wrong_chain)

    print('\nClean pieces changed (must be 0):\n')
    print('| text | ' + ' | '.join('%d B' % s for s in SIZES) + ' |')
    print('|---|' + '---|' * len(SIZES))
    changed_total = [0, 0]
    examples = []
    for category in CLEAN:
        cells = []
        for s in SIZES:
            ids = [r for r in records if r[4] == 'clean' and r[5] == category and r[6] == s]
            changed = [r for r in ids if results[r[0]][0] == 'repaired']
            examples += changed[:2]
            changed_total[0] += len(changed)
            changed_total[1] += len(ids)
            cells.append('%d of %d' % (len(changed), len(ids)))
        print('| %s | %s |' % (category, ' | '.join(cells)))
    print('\nAll clean pieces: %d changed of %d.' % tuple(changed_total))

    mixed = [r for r in records if r[4] == 'mixed']
    good = sum(results[r[0]][1] for r in mixed)
    print('\nMixed texts (clean and garbled line runs of at least 64 bytes) restored exactly: %s of %d.' % (
        pct(good, len(mixed)).strip(), len(mixed)))
    lossy = [r for r in records if r[4] == 'lossy']
    kept = sum(results[r[0]][0] != 'repaired' for r in lossy)
    print('Lossy garbling left unchanged ("nothing to repair"): %s of %d.' % (pct(kept, len(lossy)).strip(), len(lossy)))
    times = collections.defaultdict(list)
    for r in records:
        if r[4] in ('garbled', 'clean'):
            times[r[6]].append(results[r[0]][3])
    print('Median time per piece: ' + ', '.join('%d B %d µs' % (s, statistics.median(times[s])) for s in SIZES if times[s]) + '.')
    short = [k for k, v in counts.items() if v < 200]
    if short:
        print('\nFewer than 200 exact garblings (the text has too few pieces the chain can garble exactly): ' +
              ', '.join('%s %s %d B: %d' % (k[0], k[1], k[2], counts[k]) for k in sorted(short)) + '.')
    failures = [r for r in records if r[4] == 'garbled' and not results[r[0]][1]]
    return examples, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build'))
    parser.add_argument('--split', default='test', choices=['dev', 'test'])
    parser.add_argument('--per', type=int, default=200, help='pieces per chain, size and language')
    parser.add_argument('--clean-per', type=int, default=0,
                        help='clean pieces per category and size (default: three times --per)')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--set', action='append', default=[], help='a tuning option of bench_garble_eval')
    parser.add_argument('--show', type=int, default=0, help='print this many failures of each kind')
    parser.add_argument('--only', default='', help='show only failures of this chain or category')
    parser.add_argument('--dump', default='', help='write the inputs of the failures shown into this folder')
    args = parser.parse_args()
    records, counts = make_set(args.split, args.per, args.seed, args.clean_per or 3 * args.per)
    results = run(records, args.build, args.set)
    examples, failures = report(records, counts, results, args.split)
    examples = [r for r in examples if args.only in r[5]][:args.show]
    failures = [r for r in failures if args.only in r[5]][:args.show]
    for r in examples:
        print('\nCHANGED clean %s %d B (%s): %r' % (r[5], r[6], results[r[0]][2], r[2][:300]))
    for r in failures:
        print('\nMISSED %s %d B %s -> %s %s: %r' % (r[5], r[6], r[1], results[r[0]][0], results[r[0]][2], r[2][:200]))
    if args.dump:
        os.makedirs(args.dump, exist_ok=True)
        for r in examples + failures:
            with open(os.path.join(args.dump, r[0].replace('/', '-') + '.txt'), 'w', encoding='utf-8',
                      errors='surrogatepass') as f:
                f.write(r[2])


if __name__ == '__main__':
    main()
