#!/usr/bin/env python3
"""Regenerates data/latin.bigram, the letter-pair model of Western European text.

The garbled-text repair needs to know that é, ü, ñ and ß read well in a Latin word, so that
"Café" is never "repaired" into "Cafй". The model is made the same way as the Cyrillic ones
(make_model of tools/make-encoding-data.py): its alphabet is the Latin letters above ASCII that
Western European languages use (ASCII letters share class 0, as in every model), trained on 90 %
of the German, French, Spanish, Italian, Brazilian Portuguese and Dutch manual pages Debian
ships (manpages-de, -fr, -es, -it, -pt-br, -nl), the same amount of text from each. Same
packages, same output bytes.

Usage: tools/make-latin-model.py [--out data] [--no-install]
"""
import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import encoding_corpus as ec  # noqa: E402

_spec = importlib.util.spec_from_file_location('make_encoding_data', os.path.join(HERE, 'make-encoding-data.py'))
med = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(med)

LANGUAGES = ['de', 'fr', 'es', 'it', 'pt_BR', 'nl']
PACKAGES = ['manpages-de', 'manpages-fr', 'manpages-es', 'manpages-it', 'manpages-pt-br', 'manpages-nl']
ALPHABET = 'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿßœšž'
# Characters of running text taken from each language's pages.
PER_LANGUAGE = 3_000_000


def ensure_packages():
    med.PACKAGES = PACKAGES
    med.ensure_packages()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(HERE, '..', 'data'))
    parser.add_argument('--no-install', action='store_true', help='do not install missing packages')
    args = parser.parse_args()
    if not args.no_install:
        ensure_packages()
    parts = []
    for lang in LANGUAGES:
        text = ec.man_corpus('/usr/share/man/%s' % lang)[:PER_LANGUAGE]
        train, _heldout = med.split_training(text)
        parts.append(train)
        print('%s: %d training characters' % (lang, len(train)), file=sys.stderr)
    med.LANGUAGES['latin'] = dict(alphabet=ALPHABET)
    model = med.make_model('latin', '\n'.join(parts), False)
    with open(os.path.join(os.path.abspath(args.out), 'latin.bigram'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(model)


if __name__ == '__main__':
    main()
