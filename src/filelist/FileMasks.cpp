#include "filelist/FileMasks.h"

namespace tessaron::filelist {

namespace {

// "*" over `text` with one back-track point; `element(p, c, length)` tells whether the pattern
// element at p matches the character c and how many pattern characters it takes.
template <typename Element>
bool starMatch(const QString& pattern, const QString& text, Element element)
{
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        qsizetype length = 1;
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && element(p, text[t], length)) {
            p += length;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The desktop's wildcards: "?" one character, anything else itself.
bool wildcardMatch(const QString& pattern, const QString& text)
{
    return starMatch(pattern, text, [&pattern](qsizetype p, QChar c, qsizetype& length) {
        length = 1;
        return pattern[p] == QLatin1Char('?') || pattern[p] == c;
    });
}

// One element of a path pattern at `p`: how many pattern characters it takes, and whether
// `c` matches it. A "[" without its "]" is a plain character.
bool elementMatches(const QString& pattern, qsizetype p, QChar c, qsizetype& length)
{
    const QChar first = pattern[p];
    if (first == QLatin1Char('?')) {
        length = 1;
        return true;
    }
    if (first == QLatin1Char('#')) {
        length = 1;
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (first == QLatin1Char('[')) {
        const qsizetype close = pattern.indexOf(QLatin1Char(']'), p + 1);
        if (close > p) {
            length = close - p + 1;
            qsizetype i = p + 1;
            bool negate = false;
            if (i < close && pattern[i] == QLatin1Char('!')) {
                negate = true;
                ++i;
            }
            bool in = false;
            for (; i < close; ++i) {
                if (i + 2 < close && pattern[i + 1] == QLatin1Char('-')) {
                    if (c >= pattern[i] && c <= pattern[i + 2])
                        in = true;
                    i += 2;
                } else if (pattern[i] == c) {
                    in = true;
                }
            }
            return in != negate;
        }
    }
    length = 1;
    return first == c;
}

}  // namespace

QStringList SplitMasks(const QString& masks)
{
    QStringList result;
    for (const QString& part : masks.split(QLatin1Char(';'))) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty())
            result << mask;
    }
    return result;
}

bool FolderMaskMatches(const QString& mask, const QString& name)
{
    const QString m = mask.toCaseFolded();
    const QString n = name.toCaseFolded();
    if (wildcardMatch(m, n))
        return true;
    // As in the desktop's search, "x.*" also finds "x" without any extension, and "x." finds
    // "x" alone.
    if (!n.contains(QLatin1Char('.'))) {
        if (m.endsWith(QLatin1String(".*")))
            return wildcardMatch(m.chopped(2), n);
        if (m.endsWith(QLatin1Char('.')))
            return wildcardMatch(m.chopped(1), n);
    }
    return false;
}

bool PathPatternMatches(const QString& pattern, const QString& path)
{
    const QString pat = pattern.toLower();
    return starMatch(pat, path.toLower(),
                     [&pat](qsizetype p, QChar c, qsizetype& length) { return elementMatches(pat, p, c, length); });
}

}  // namespace tessaron::filelist
