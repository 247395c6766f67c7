#include "editor/WrapPieces.h"

namespace tessaron::editor {

namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Characters whose width does not depend on their neighbours in the fonts the editor uses:
// no joining, no combining, no right-to-left order.
bool simpleCharacter(char32_t c)
{
    if (c < 0x0300)  // Latin-1, Latin Extended, IPA, spacing modifiers; not the soft hyphen
        return c != 0x00AD;
    return (c >= 0x0370 && c <= 0x0482)      // Greek, Cyrillic up to the combining titlo
           || (c >= 0x048A && c <= 0x052F)   // Cyrillic, Cyrillic Supplement
           || (c >= 0x0531 && c <= 0x058A)   // Armenian
           || (c >= 0x2000 && c <= 0x200A)   // spaces
           || (c >= 0x2010 && c <= 0x2027)   // dashes, quotes, bullets, ellipsis
           || (c >= 0x202F && c <= 0x205F)   // per mille, primes, ... (no joiners or bidi marks)
           || (c >= 0x2070 && c <= 0x20C0)   // super- and subscripts, currency signs
           || (c >= 0x2100 && c <= 0x21FF);  // letterlike symbols (№), number forms, arrows
}

bool blank(unsigned char b) { return b == ' ' || b == '\t'; }

// The length in bytes of the UTF-8 character at s[i] when it may be measured apart from its
// neighbours; 0 when it may not (other scripts, or bytes that are not UTF-8).
size_t simpleCharacterLength(const unsigned char* s, size_t i, size_t n)
{
    const unsigned char b = s[i];
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF && i + 1 < n && continuation(s[i + 1]))
        return simpleCharacter(char32_t((b & 0x1F) << 6 | (s[i + 1] & 0x3F))) ? 2 : 0;
    if (b == 0xE2 && i + 2 < n && continuation(s[i + 1]) && continuation(s[i + 2]))
        return simpleCharacter(char32_t((b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F))) ? 3 : 0;
    return 0;
}

}  // namespace

bool measurableInPieces(std::string_view line)
{
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    const size_t n = line.size();
    for (size_t i = 0; i < n;) {
        const size_t len = simpleCharacterLength(s, i, n);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

void markMeasuringPieces(std::string_view text, char* styles)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t lineStart = 0;
    while (lineStart < n) {
        // One pass per line: mark pieces while checking the characters; a character that must
        // be shaped with its neighbours sends the whole line back to one style.
        // A blank run is one piece; a word starts with a piece of kPieceStyle, and a new piece
        // of the other word style follows every kCharactersPerPiece letters.
        char style = kPieceStyle;
        int inPiece = 0;
        bool previousBlank = true;
        bool measurable = true;
        size_t i = lineStart;
        while (i < n && s[i] != '\n') {
            const size_t len = simpleCharacterLength(s, i, n);
            if (len == 0) {
                measurable = false;
                break;
            }
            if (blank(s[i])) {
                style = kPieceBlankStyle;
                previousBlank = true;
            } else {
                if (previousBlank) {
                    style = kPieceStyle;
                    inPiece = 0;
                } else if (inPiece == kCharactersPerPiece) {
                    style = style == kPieceStyle ? kPieceTwinStyle : kPieceStyle;
                    inPiece = 0;
                }
                ++inPiece;
                previousBlank = false;
            }
            styles[i] = style;
            if (len > 1) {
                styles[i + 1] = style;
                if (len > 2)
                    styles[i + 2] = style;
            }
            i += len;
        }
        if (!measurable) {
            while (i < n && s[i] != '\n')
                ++i;
            for (size_t k = lineStart; k < i; ++k)
                styles[k] = kPieceStyle;
        }
        if (i < n) {
            styles[i] = style;  // the line break
            ++i;
        }
        lineStart = i;
    }
}

}  // namespace tessaron::editor
