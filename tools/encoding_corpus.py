"""Shared helpers of the encoding data generator and the detection benchmark: the code pages
and their Python codecs, text extraction from the files Debian ships, cutting texts into
pieces, writing them in each code page, and scoring answers by decoded-text equality."""
import gzip
import os
import re
import subprocess

# Windows code page number -> Python codec.
CODECS = {
    1250: 'cp1250', 1251: 'cp1251', 1252: 'cp1252', 866: 'cp866', 855: 'cp855', 437: 'cp437',
    850: 'cp850', 852: 'cp852', 10007: 'mac_cyrillic', 10000: 'mac_roman', 20866: 'koi8_r',
    21866: 'koi8_u', 28595: 'iso8859_5', 28591: 'latin_1', 65001: 'utf-8', 1200: 'utf-16-le',
    65000: 'utf-7',
}

# Names the peers print -> Python codec (None: no single answer).
PEER_NAMES = {
    'ascii': 'ascii', 'us-ascii': 'ascii', '7bit': 'ascii', 'utf-8': 'utf-8', 'utf8': 'utf-8',
    'utf-16': 'utf-16-le', 'utf-16le': 'utf-16-le', 'ucs-2le': 'utf-16-le', 'utf-16be': 'utf-16-be',
    'windows-1251': 'cp1251', 'cp1251': 'cp1251', 'ibm866': 'cp866', 'cp866': 'cp866',
    'koi8-r': 'koi8_r', 'koi8r': 'koi8_r', 'koi8-u': 'koi8_u', 'koi8u': 'koi8_u', 'iso-8859-5': 'iso8859_5',
    'iso8859-5': 'iso8859_5', 'mac-cyrillic': 'mac_cyrillic', 'maccyrillic': 'mac_cyrillic',
    'x-mac-cyrillic': 'mac_cyrillic', 'ibm855': 'cp855', 'cp855': 'cp855', 'windows-1252': 'cp1252',
    'iso-8859-1': 'latin_1', 'windows-1250': 'cp1250', 'iso-8859-2': 'iso8859_2', 'iso-8859-15': 'iso8859_15',
    'koi8-ru': 'koi8_u', 'cp1125': 'cp1125', 'maccyr': 'mac_cyrillic', 'mac-ukrainian': 'mac_cyrillic',
}

TROFF_ESCAPE = re.compile(r'\\(?:f[BIRP1-4]|f\(..|f\[[^\]]*\]|s[-+]?\d|\(..|\[[^\]]*\]|\*.|[-&e|^ ~0c])')


def man_page_text(path):
    """The running text of a groff manual page: requests and escapes dropped."""
    with gzip.open(path, 'rb') as f:
        raw = f.read()
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError:
        return ''
    lines = []
    for line in text.splitlines():
        if line.startswith(('.', "'", '\\"')):
            # keep the words of .SH/.B/.I lines
            parts = line.split(None, 1)
            if len(parts) == 2 and parts[0] in ('.SH', '.SS', '.B', '.I', '.BR', '.IR', '.IP', '.TP'):
                line = parts[1]
            else:
                continue
        line = TROFF_ESCAPE.sub('', line).replace('\\', '')
        lines.append(line.strip('"'))
    return '\n'.join(lines)


def man_corpus_of(paths):
    """The running text of the given manual pages, in the order given."""
    return '\n'.join(man_page_text(p) for p in paths)


def hunspell_words(dic_path):
    with open(dic_path, 'rb') as f:
        raw = f.read().decode('utf-8-sig', errors='replace')
    words = []
    for i, line in enumerate(raw.splitlines()):
        if i == 0 or not line.strip():
            continue
        word = line.split('/')[0].split('\t')[0].strip()
        if word:
            words.append(word)
    return words


def mo_strings(path):
    """The translated strings of a compiled message catalogue."""
    import struct
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 28:
        return []
    magic = struct.unpack('<I', data[:4])[0]
    endian = '<' if magic == 0x950412de else '>'
    _magic, _rev, count, _orig, trans = struct.unpack(endian + '5I', data[:20])
    out = []
    for i in range(1, count):  # entry 0 is the header
        length, offset = struct.unpack(endian + '2I', data[trans + 8 * i: trans + 8 * i + 8])
        for s in data[offset: offset + length].split(b'\0'):
            try:
                out.append(s.decode('utf-8'))
            except UnicodeDecodeError:
                pass
    return out


def fortune_text(folder):
    texts = []
    for name in sorted(os.listdir(folder)):
        if name.endswith('.u8'):
            with open(os.path.join(folder, name), 'rb') as f:
                texts.append(f.read().decode('utf-8', errors='ignore').replace('\n%\n', '\n\n'))
    return '\n'.join(texts)


def pieces(text, size, count, rng):
    """`count` pieces of about `size` characters, cut on character and word boundaries, from
    places spread over the text."""
    out = []
    if len(text) < size * 2:
        return out
    for _ in range(count * 3):
        start = rng.randrange(0, len(text) - size)
        # start after a blank, end at a blank
        blank = text.find(' ', start, start + 40)
        if blank >= 0:
            start = blank + 1
        piece = text[start:start + size]
        cut = piece.rfind(' ', size - 40)
        if cut > size // 2:
            piece = piece[:cut]
        if sum(1 for ch in piece if ord(ch) >= 0x400) < max(3, len(piece) // 20):
            continue  # pieces with hardly any Cyrillic say nothing about the code page
        out.append(piece)
        if len(out) == count:
            break
    return out


def decodes_same(data, codec, truth_text):
    if codec is None:
        return False
    try:
        return data.decode(codec) == truth_text
    except (UnicodeDecodeError, LookupError):
        return False


def run_lines(command, files, chunk=500):
    """Runs command + files in chunks; yields its output lines."""
    for i in range(0, len(files), chunk):
        result = subprocess.run(command + files[i:i + chunk], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for line in result.stdout.decode('utf-8', errors='replace').splitlines():
            yield line


def tessaron_answers(recode, files, group, multicode=None):
    command = [recode, 'detect', '--group', str(group)]
    if multicode:
        command += ['--multicode', multicode]
    answers = {}
    for line in run_lines(command, files):
        parts = line.split('\t')
        if len(parts) >= 3:
            cp = parts[0]
            answers[parts[2]] = 'rtf' if cp == 'rtf' else CODECS.get(int(cp), 'cp%s' % cp)
    return answers
