#!/usr/bin/env python3
"""Rebuilds bench/garble/sources/*.txt, the texts of the garbled-text evaluation, from the Debian
packages they come from (see README.md beside this script for the packages and their licences).

None of these texts trains a letter-pair model: the Cyrillic models learn from manpages-ru,
manpages-uk and hunspell word lists, the Latin model from the German, French, Spanish, Italian,
Portuguese and Dutch manual pages.

Usage: bench/garble/extract_sources.py [NAME ...]   (downloads the packages with apt-get download;
       NAME: only these sources, e.g. fr pt)
"""
import glob
import html.parser
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import encoding_corpus as ec  # noqa: E402

PACKAGES = {'ru': ['doublecmd-help-ru'], 'uk': ['doublecmd-help-uk', 'postgresql-15'], 'bg': ['fortunes-bg'],
            'en': ['fortunes-min'], 'de': ['fortunes-de'], 'es': ['fortunes-es'], 'it': ['fortunes-it'],
            'fr': ['aptitude-doc-fr'], 'pt': ['fortunes-br'],
            'code': [], 'code-dev': ['python3-rich', 'python3-tabulate']}
WESTERN = ('de', 'es', 'it', 'fr', 'pt')
LIMIT = 260_000  # characters of each source at most
WESTERN_LIMIT = 120_000  # the Western European texts serve only the clean checks
# Program code: this repository's own Python tools (as they were when the set was cut).
CODE_FILES = ['tools/make-encoding-data.py', 'tools/make-latin-model.py', 'tools/encoding_corpus.py',
              'bench/detection_accuracy.py', 'bench/garble/evaluate.py',
              'tests/fixtures/codepages/make_codepage_reference.py']
# More program code for the development half only (evaluate.py appends it there; the test half
# stays as it was): code that prints tables, bars and trees with box drawing, and this folder's
# own samples with signs, units, currencies, arrows and Western European comments.
CODE_DEV_FILES = ['usr/lib/python3/dist-packages/tabulate.py', 'usr/lib/python3/dist-packages/rich/box.py',
                  'usr/lib/python3/dist-packages/rich/tree.py', 'usr/lib/python3/dist-packages/rich/bar.py',
                  'usr/lib/python3/dist-packages/rich/progress_bar.py']
OWN_CODE_DEV = ['code/console_report.cpp', 'code/kassenbon.py']


class HtmlText(html.parser.HTMLParser):
    BLOCKS = {'p', 'br', 'li', 'h1', 'h2', 'h3', 'h4', 'tr', 'div', 'pre', 'dt', 'dd', 'td', 'th', 'table'}

    def __init__(self):
        super().__init__()
        self.out = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'style'):
            self.skip += 1
        if tag in self.BLOCKS:
            self.out.append('\n')

    def handle_endtag(self, tag):
        if tag in ('script', 'style'):
            self.skip -= 1
        if tag in self.BLOCKS:
            self.out.append('\n')

    def handle_data(self, data):
        if not self.skip:
            self.out.append(data)


def cyrillic_share(line):
    letters = [c for c in line if c.isalpha()]
    return sum(1 for c in letters if '\u0400' <= c <= '\u04ff') / max(1, len(letters))


def html_paragraphs(files, cyrillic=True):
    """Lines of running text of the pages (mostly Cyrillic ones unless `cyrillic` is false),
    blank lines between pages."""
    out = []
    for name in files:
        parser = HtmlText()
        with open(name, encoding='utf-8', errors='replace') as f:
            parser.feed(f.read())
        for line in ''.join(parser.out).splitlines():
            line = re.sub(r'\s+', ' ', line).strip()
            if len(line) >= 20 and (not cyrillic or cyrillic_share(line) >= 0.6):
                out.append(line)
        out.append('')
    return '\n'.join(out)


def fortunes(files):
    texts = []
    for name in sorted(files):
        if name.endswith('.dat') or os.path.isdir(name):
            continue
        with open(name, 'rb') as f:
            raw = f.read()
        try:
            text = raw.decode('utf-8')
        except UnicodeDecodeError:
            text = raw.decode('latin-1')
        texts.append(re.sub(r'(?m)^%\s*$', '', text))
    return '\n'.join(texts)


def cut(text, limit=LIMIT):
    if len(text) <= limit:
        return text
    end = text.rfind('\n', 0, limit)
    return text[:end if end > 0 else limit] + '\n'


def main():
    names = sys.argv[1:] or list(PACKAGES)
    unknown = [n for n in names if n not in PACKAGES]
    if unknown:
        sys.exit('unknown source: ' + ', '.join(unknown))
    work = tempfile.mkdtemp(prefix='tessaron-garble-sources-')
    os.chmod(work, 0o755)
    packages = sorted({p for n in names for p in PACKAGES[n]})
    if packages:
        subprocess.run(["apt-get", "download"] + packages, cwd=work, check=True, stdout=subprocess.DEVNULL)
    root = os.path.join(work, 'root')
    for deb in glob.glob(os.path.join(work, '*.deb')):
        subprocess.run(['dpkg-deb', '-x', deb, root], check=True)
    doc = os.path.join(root, 'usr/share/doublecmd/doc')
    mo = os.path.join(root, 'usr/share/locale/uk/LC_MESSAGES/postgres-15.mo')
    games = os.path.join(root, 'usr/share/games/fortunes')
    sources = {
        'ru': lambda: html_paragraphs(sorted(glob.glob(os.path.join(doc, 'ru', '*.html')))),
        'uk': lambda: html_paragraphs(sorted(glob.glob(os.path.join(doc, 'uk', '*.html'))))
              + '\n\n' + '\n'.join(s for s in ec.mo_strings(mo) if len(s) >= 40 and cyrillic_share(s) >= 0.6),
        'bg': lambda: fortunes(glob.glob(os.path.join(games, 'bg', '*'))),
        'en': lambda: fortunes([os.path.join(games, n) for n in ('fortunes', 'literature', 'riddles')]),
        'de': lambda: fortunes(glob.glob(os.path.join(games, 'de', '*'))),
        'es': lambda: fortunes(glob.glob(os.path.join(games, 'es', '*.fortunes'))),
        'it': lambda: fortunes(glob.glob(os.path.join(games, 'it', '*'))),
        'fr': lambda: html_paragraphs(sorted(glob.glob(os.path.join(root, 'usr/share/doc/aptitude/html/fr/*.html'))),
                                      cyrillic=False),
        'pt': lambda: fortunes([os.path.join(games, 'brasil')]),
        'code': lambda: '\n'.join(open(os.path.join(HERE, '..', '..', n), encoding='utf-8').read()
                                  for n in CODE_FILES),
        'code-dev': lambda: '\n'.join([open(os.path.join(root, n), encoding='utf-8').read() for n in CODE_DEV_FILES]
                                      + [open(os.path.join(HERE, n), encoding='utf-8').read() for n in OWN_CODE_DEV]),
    }
    os.makedirs(os.path.join(HERE, 'sources'), exist_ok=True)
    for name in names:
        text = cut(re.sub(r'\n{3,}', '\n\n', sources[name]()), WESTERN_LIMIT if name in WESTERN else LIMIT)
        with open(os.path.join(HERE, 'sources', name + '.txt'), 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
        print('%s: %d characters' % (name, len(text)), file=sys.stderr)
    subprocess.run(['rm', '-rf', work])


if __name__ == '__main__':
    main()
