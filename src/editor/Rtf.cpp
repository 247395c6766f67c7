/*
 * Reads RTF bytes into an RtfDocument (text, format runs, one alignment per paragraph, default
 * format) and writes such a document back as RTF. The Reader walks the input once with a stack of
 * group states: '{' pushes a copy of the top state and '}' pops it, control words change the top
 * state's format or destination, and text bytes wait in a buffer decoded with the current font's
 * code page before any format or group change. Font and colour tables fill maps that later \f, \cf
 * and \highlight look up, and a HYPERLINK instruction marks the next field result as link text.
 * The writer first collects every font and colour the runs use, then writes the tables, then each
 * run's format changes and characters, wrapping link runs in field groups.
 */
#include "editor/Rtf.h"

#include "codepages/CodePageConverter.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace tessaron::editor {

namespace {

// ---- Reader -------------------------------------------------------------------------------

enum class Destination { Text, FontTable, FontEntry, ColorTable, Skip, FieldInstruction, FieldResult };

struct GroupState {
    CharFormat format;
    int fontIndex = -1;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    bool linkResult = false;  // inside the result of a HYPERLINK field
};

struct RtfFontEntry {
    QString name;
    int charset = 0;
    bool hasCharset = false;
};

// Braces past this depth are only counted, not pushed, and their closing braces only uncount, so
// the text inside them stays in the outer group.
constexpr int kMaxGroupDepth = 4096;   // deeper groups are read as text of the outer group
// Font table entries beyond this many are dropped.
constexpr int kMaxFonts = 65536;

class Reader {
public:
    // The fallback code page decodes text until \ansicpg, \mac, \pc, \pca or a font charset picks
    // another.
    Reader(QByteArrayView in, int fallbackCodePage) : in_(in), ansiCodePage_(fallbackCodePage) {}

    RtfReadResult run()
    {
        RtfReadResult result;
        size_t start = 0;
        while (start < size_t(in_.size()) && isBlank(in_[start]))
            ++start;
        // Input that does not start with "{\rtf" after blanks yields isRtf false and an empty
        // document.
        if (!looksLikeRtf(in_)) {
            result.isRtf = false;
            return result;
        }
        result.isRtf = true;
        pos_ = start;
        int depthOverflow = 0;
        bool ended = false;
        while (pos_ < size_t(in_.size()) && !ended) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                if (int(stack_.size()) >= kMaxGroupDepth) {
                    ++depthOverflow;
                    continue;
                }
                // Pending bytes are decoded before the push so they keep the outer group's format.
                flushBytes();
                if (stack_.empty()) {
                    // The outermost group starts from the defaults; no font is known yet, so its
                    // face is empty until \f is read.
                    stack_.push_back(GroupState{});
                    stack_.back().format = defaultFormat();
                } else {
                    stack_.push_back(stack_.back());
                }
                // A pending fallback count or \* mark does not carry into a new group.
                pendingSkip_ = 0;
                starPending_ = false;
            } else if (c == '}') {
                ++pos_;
                if (depthOverflow > 0) {
                    --depthOverflow;
                    continue;
                }
                closeGroup();
                // Closing the outermost group ends reading; any bytes after it are ignored.
                if (stack_.empty())
                    ended = true;
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                textByte(static_cast<unsigned char>(c));
            }
        }
        flushBytes();
        // complete is false when the input ran out before the outermost group closed.
        result.complete = ended;
        // The alignment of the last paragraph, so the list holds one entry per \par or \line plus
        // one.
        doc_.alignments.push_back(alignment_);
        // The last paragraph break of a rich-edit text is its final \par; keep the text as read.
        doc_.defaultFormat = defaultFormat();
        result.document = std::move(doc_);
        result.skippedWords = skipped_;
        return result;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    GroupState& top() { return stack_.back(); }

    // 240 twips is the 12-point size that \fs24 also gives.
    CharFormat defaultFormat() const
    {
        CharFormat f;
        f.heightTwips = 240;
        auto it = fonts_.find(defaultFont_);
        if (it != fonts_.end()) {
            f.face = it->name;
            f.charset = it->charset;
        }
        return f;
    }

    // The code page comes from the group's font, or the \deff font when the group set none; a font
    // without a charset, or with one that maps to no code page (0), leaves the ANSI code page.
    int currentCodePage() const
    {
        if (stack_.empty())
            return ansiCodePage_;
        auto it = fonts_.find(stack_.back().fontIndex < 0 ? defaultFont_ : stack_.back().fontIndex);
        if (it != fonts_.end() && it->hasCharset) {
            const int cp = codePageOfCharset(it->charset);
            if (cp != 0)
                return cp;
        }
        return ansiCodePage_;
    }

    void closeGroup()
    {
        // Bytes read before '}' are decoded with the closing group's format, before it is lost.
        flushBytes();
        if (stack_.empty())
            return;
        const GroupState closing = stack_.back();
        stack_.pop_back();
        // A font entry ends when its own group closes, even without the ';' that usually ends it;
        // finishFontEntry does nothing when no entry is open.
        if (closing.destination == Destination::FontEntry && !stack_.empty()
            && stack_.back().destination != Destination::FontEntry)
            finishFontEntry();
        if (closing.destination == Destination::FieldInstruction && !stack_.empty()
            && stack_.back().destination != Destination::FieldInstruction) {
            // The instruction is complete only when its outermost group closes; a HYPERLINK
            // instruction makes the next \fldrslt a link.
            const QString inst = fieldInstruction_.trimmed();
            pendingLink_ = inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive);
            fieldInstruction_.clear();
        }
        pendingSkip_ = 0;
    }

    // Reads "\word[-]N[ ]" or a control symbol; pos_ is just past the backslash.
    void controlWord()
    {
        if (pos_ >= size_t(in_.size()))
            return;
        const char c = in_[pos_];
        if (!isAlpha(c)) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const size_t wordStart = pos_;
        // Words are cut at 32 letters and the rest of the letters are skipped; no known word is
        // that long, so an overlong word only counts as skipped.
        while (pos_ < size_t(in_.size()) && isAlpha(in_[pos_]) && pos_ - wordStart < 32)
            ++pos_;
        while (pos_ < size_t(in_.size()) && isAlpha(in_[pos_]))  // overlong word: skip the rest
            ++pos_;
        const QByteArrayView word = in_.sliced(wordStart, std::min<size_t>(pos_ - wordStart, 32));
        bool hasParam = false;
        bool negative = false;
        int64_t value = 0;
        // A '-' is a sign only when a digit follows; otherwise it stays in the input.
        if (pos_ < size_t(in_.size()) && in_[pos_] == '-' && pos_ + 1 < size_t(in_.size())
            && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < size_t(in_.size()) && isDigit(in_[pos_])) {
            // Only the first ten digits count, so the value stays within int64; "\fs99999999999"
            // reads 9999999999 and is then clamped to 2147483647.
            if (digits < 10)
                value = value * 10 + (in_[pos_] - '0');
            ++digits;
            ++pos_;
            hasParam = true;
        }
        // One space after a control word is its delimiter, not text.
        if (pos_ < size_t(in_.size()) && in_[pos_] == ' ')
            ++pos_;
        value = std::clamp<int64_t>(negative ? -value : value, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
        applyWord(word, hasParam, int(value));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\': case '{': case '}':
            textByte(static_cast<unsigned char>(c));
            break;
        // \'hh adds one byte to the pending bytes, so consecutive escaped bytes of a multibyte
        // code page are decoded together; a malformed escape is only counted as skipped.
        case '\'': {
            if (pos_ + 2 <= size_t(in_.size())) {
                const int hi = hexValue(in_[pos_]), lo = hexValue(in_[pos_ + 1]);
                if (hi >= 0 && lo >= 0) {
                    pos_ += 2;
                    textByte(static_cast<unsigned char>(hi * 16 + lo));
                    break;
                }
            }
            ++skipped_;
            break;
        }
        // \~ is a no-break space and \_ a non-breaking hyphen.
        case '~': textChar(QChar(0x00A0)); break;
        case '_': textChar(QChar(0x2011)); break;
        case '-': consumeSkip(); break;  // optional hyphen
        case '*':
            // Whether the marked group is skipped is decided by the next control word in
            // applyWord.
            starPending_ = true;
            break;
        // A backslash before a line break acts as \par.
        case '\r': case '\n': paragraph(); break;
        case '\t': textChar(QChar('\t')); break;
        default: ++skipped_; break;
        }
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    static bool isSkippedDestination(QByteArrayView w)
    {
        // Destinations whose whole group is dropped: metadata, pictures, objects, headers,
        // footers, footnotes, bookmarks and tables the editor does not use.
        static const char* const kSkip[] = {
            "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr",
            "headerf", "footerl", "footerr", "footerf", "footnote", "xe", "tc", "bkmkstart",
            "bkmkend", "themedata", "colorschememapping", "latentstyles", "datastore", "listtable",
            "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "mmathPr", "pntext", "pntxta",
            "pntxtb", "filetbl", "revtbl", "userprops", "nonshppict", "shp", "shpinst", "author",
            "operator", "title", "subject", "keywords", "comment", "doccomm", "template", "fldrslt0",
            "blipuid", "wgrffmtfilter", "pgdsctbl", "listtext", "mhtmltag", "htmltag", "atnid",
            "atnauthor", "annotation", "panose", "falt", "fname",
        };
        for (const char* s : kSkip)
            if (w == QByteArrayView(s))
                return true;
        return false;
    }

    void applyWord(QByteArrayView w, bool hasParam, int value)
    {
        GroupState& g = top();
        // A word without a parameter or with a nonzero one switches on: \b sets bold, \b0 clears
        // it.
        const bool on = !hasParam || value != 0;
        // After \* only the field, font table and colour table destinations are read; any other
        // marked word skips the rest of its group.
        if (starPending_) {
            starPending_ = false;
            if (g.destination != Destination::Skip && w != "fldinst" && w != "fldrslt" && w != "fonttbl"
                && w != "colortbl") {
                flushBytes();
                g.destination = Destination::Skip;
                return;
            }
        }
        if (g.destination == Destination::Skip) {
            // Inside a skipped destination only \bin would matter (binary data).
            if (w == "bin" && hasParam && value > 0)
                pos_ = std::min(size_t(in_.size()), pos_ + size_t(value));
            return;
        }
        if (w == "u") {
            flushBytes();
            const int unit = value < 0 ? value + 65536 : value;
            if (g.destination == Destination::FontEntry)
                fontName_.append(QChar(char16_t(unit & 0xFFFF)));
            else if (g.destination == Destination::FieldInstruction)
                fieldInstruction_.append(QChar(char16_t(unit & 0xFFFF)));
            else if (isTextDestination(g.destination))
                appendText(QString(QChar(char16_t(unit & 0xFFFF))));
            // The next unicodeSkip units (bytes, control symbols or words) are the fallback for
            // readers without Unicode and are dropped.
            pendingSkip_ = std::max(0, g.unicodeSkip);
            return;
        }
        if (consumeSkip())
            return;
        // These words set only the ANSI code page that decodes text; \rtf and \ansi keep the
        // current one.
        if (w == "rtf" || w == "ansi" || w == "mac" || w == "pc" || w == "pca") {
            if (w == "mac") ansiCodePage_ = 10000;
            if (w == "pc") ansiCodePage_ = 437;
            if (w == "pca") ansiCodePage_ = 850;
            return;
        }
        if (w == "ansicpg") {
            // A \ansicpg naming a code page the converter lacks is ignored and the current one
            // stays.
            if (hasParam && value > 0 && codepages::isCodePageAvailable(value))
                ansiCodePage_ = value;
            return;
        }
        if (w == "deff") { defaultFont_ = value; return; }
        if (w == "fonttbl") { flushBytes(); g.destination = Destination::FontTable; return; }
        if (w == "colortbl") {
            flushBytes();
            g.destination = Destination::ColorTable;
            colorRed_ = colorGreen_ = colorBlue_ = -1;
            return;
        }
        // \field opens nothing itself; its \fldinst and \fldrslt groups do the work.
        if (w == "field") return;
        if (w == "fldinst") { flushBytes(); g.destination = Destination::FieldInstruction; fieldInstruction_.clear(); return; }
        if (w == "fldrslt") {
            flushBytes();
            g.destination = Destination::FieldResult;
            // The link flag is taken from the preceding instruction and cleared, so a later field
            // result without HYPERLINK is plain text; nested groups of the result inherit it.
            g.linkResult = pendingLink_;
            pendingLink_ = false;
            g.format.link = g.linkResult;
            return;
        }
        if (isSkippedDestination(w)) { flushBytes(); g.destination = Destination::Skip; return; }

        // In the font table \f opens a new entry and closes the previous one even when no ';'
        // ended it; \fcharset sets the entry's charset, and other words are ignored.
        if (g.destination == Destination::FontTable || g.destination == Destination::FontEntry) {
            if (w == "f") {
                finishFontEntry();
                g.destination = Destination::FontEntry;
                currentFont_ = value;
                fontName_.clear();
                fontCharset_ = 0;
                fontHasCharset_ = false;
            } else if (w == "fcharset") {
                fontCharset_ = value;
                fontHasCharset_ = true;
            }
            return;
        }
        if (g.destination == Destination::ColorTable) {
            if (w == "red") colorRed_ = std::clamp(value, 0, 255);
            else if (w == "green") colorGreen_ = std::clamp(value, 0, 255);
            else if (w == "blue") colorBlue_ = std::clamp(value, 0, 255);
            return;
        }
        // Words inside a field instruction do not format text; only its characters matter.
        if (g.destination == Destination::FieldInstruction)
            return;

        // Character and paragraph formatting, text destinations.
        if (w == "par" || w == "line") { paragraph(); return; }
        if (w == "tab") { textChar(QChar('\t')); return; }
        if (w == "emdash") { textChar(QChar(0x2014)); return; }
        if (w == "endash") { textChar(QChar(0x2013)); return; }
        if (w == "bullet") { textChar(QChar(0x2022)); return; }
        if (w == "lquote") { textChar(QChar(0x2018)); return; }
        if (w == "rquote") { textChar(QChar(0x2019)); return; }
        if (w == "ldblquote") { textChar(QChar(0x201C)); return; }
        if (w == "rdblquote") { textChar(QChar(0x201D)); return; }
        if (w == "uc") { g.unicodeSkip = std::clamp(value, 0, 16); return; }
        if (w == "bin") {
            if (hasParam && value > 0)
                pos_ = std::min(size_t(in_.size()), pos_ + size_t(value));
            return;
        }

        // Pending bytes are decoded with the old format before this word changes it.
        flushBytes();
        if (w == "b") g.format.bold = on;
        else if (w == "i") g.format.italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw") g.format.underline = on;
        else if (w == "ulnone") g.format.underline = false;
        else if (w == "strike") g.format.strike = on;
        else if (w == "fs") { if (hasParam && value > 0) g.format.heightTwips = std::min(value, 32767) * 10; }
        else if (w == "f") {
            g.fontIndex = value;
            auto it = fonts_.find(value);
            if (it != fonts_.end()) {
                g.format.face = it->name;
                g.format.charset = it->charset;
            }
        } else if (w == "cf") {
            setColor(g.format.color, g.format.autoColor, value);
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            setColor(g.format.backColor, g.format.autoBackColor, value);
        } else if (w == "plain") {
            // \plain resets the format to the defaults but keeps the link flag, so formatting
            // inside a field result stays part of the link.
            const bool link = g.format.link;
            g.format = defaultFormat();
            g.format.link = link;
            g.fontIndex = -1;
        } else if (w == "pard") {
            alignment_ = ParagraphAlignment::Left;
        } else if (w == "ql") alignment_ = ParagraphAlignment::Left;
        else if (w == "qr") alignment_ = ParagraphAlignment::Right;
        else if (w == "qc") alignment_ = ParagraphAlignment::Center;
        else if (w == "qj") alignment_ = ParagraphAlignment::Justify;
        else ++skipped_;
    }

    // An index of 0, one outside the table or an automatic entry gives an automatic colour; an
    // in-range automatic entry still copies its stored value.
    void setColor(OleColor& color, bool& isAuto, int index)
    {
        if (index <= 0 || size_t(index) >= colors_.size() || colors_[size_t(index)].second) {
            isAuto = true;
            color = 0;
            if (index > 0 && size_t(index) < colors_.size())
                color = colors_[size_t(index)].first;
            return;
        }
        isAuto = false;
        color = colors_[size_t(index)].first;
    }

    bool consumeSkip()
    {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return true;
        }
        return false;
    }

    static bool isTextDestination(Destination d)
    {
        return d == Destination::Text || d == Destination::FieldResult;
    }

    void textByte(unsigned char b)
    {
        GroupState& g = top();
        if (g.destination == Destination::Skip)
            return;
        if (consumeSkip())
            return;
        // ';' ends a colour entry; an entry with no component, like the leading ';' of "{\colortbl
        // ;", is automatic, which makes entry 0 automatic.
        if (g.destination == Destination::ColorTable) {
            if (b == ';') {
                if (colorRed_ < 0 && colorGreen_ < 0 && colorBlue_ < 0)
                    colors_.emplace_back(0, true);
                else
                    colors_.emplace_back(oleRgb(uint32_t(std::max(colorRed_, 0)), uint32_t(std::max(colorGreen_, 0)),
                                                uint32_t(std::max(colorBlue_, 0))), false);
                colorRed_ = colorGreen_ = colorBlue_ = -1;
            }
            return;
        }
        // Font name bytes are kept raw and decoded when the entry ends, once its charset is known.
        if (g.destination == Destination::FontTable || g.destination == Destination::FontEntry) {
            if (b == ';') {
                finishFontEntry();
                return;
            }
            fontBytes_.append(char(b));
            return;
        }
        // Instruction bytes are taken one by one as Latin-1 characters, without a code page.
        if (g.destination == Destination::FieldInstruction) {
            fieldInstruction_.append(QChar(b));
            return;
        }
        // Text bytes wait until a format or group change, a break or a symbol flushes them.
        pendingBytes_.append(char(b));
    }

    void textChar(QChar c)
    {
        // Decoding the pending bytes first keeps the text in order.
        if (consumeSkip())
            return;
        flushBytes();
        if (isTextDestination(top().destination))
            appendText(QString(c));
    }

    void finishFontEntry()
    {
        // The smallest int marks that no font entry is open.
        if (currentFont_ == std::numeric_limits<int>::min())
            return;
        if (fonts_.size() < kMaxFonts) {
            RtfFontEntry e;
            const int cp = fontHasCharset_ && codePageOfCharset(fontCharset_) ? codePageOfCharset(fontCharset_) : ansiCodePage_;
            e.name = (fontName_ + codepages::decode(cp, fontBytes_)).trimmed();
            e.charset = fontCharset_;
            e.hasCharset = fontHasCharset_;
            // A repeated font index replaces the earlier entry.
            fonts_.insert(currentFont_, e);
        }
        currentFont_ = std::numeric_limits<int>::min();
        fontName_.clear();
        fontBytes_.clear();
        fontHasCharset_ = false;
        fontCharset_ = 0;
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty() || stack_.empty())
            return;
        const QString text = codepages::decode(currentCodePage(), pendingBytes_);
        pendingBytes_.clear();
        appendText(text);
    }

    void appendText(const QString& text)
    {
        if (text.isEmpty())
            return;
        appendRun(doc_, text, top().format);
    }

    void paragraph()
    {
        flushBytes();
        if (!isTextDestination(top().destination))
            return;
        // The break takes the run's format without the link flag, so a break never becomes link
        // text.
        CharFormat f = top().format;
        f.link = false;
        appendRun(doc_, QStringLiteral("\n"), f);
        doc_.alignments.push_back(alignment_);
    }

    QByteArrayView in_;
    size_t pos_ = 0;
    int ansiCodePage_;
    int defaultFont_ = 0;
    std::vector<GroupState> stack_;
    QHash<int, RtfFontEntry> fonts_;
    std::vector<std::pair<OleColor, bool>> colors_;  // colour, automatic
    int colorRed_ = -1, colorGreen_ = -1, colorBlue_ = -1;
    int currentFont_ = std::numeric_limits<int>::min();
    QString fontName_;
    QByteArray fontBytes_;
    int fontCharset_ = 0;
    bool fontHasCharset_ = false;
    QString fieldInstruction_;
    bool pendingLink_ = false;
    bool starPending_ = false;  // "\\*": the group is skipped unless its destination is known
    QByteArray pendingBytes_;
    int pendingSkip_ = 0;
    int64_t skipped_ = 0;
    ParagraphAlignment alignment_ = ParagraphAlignment::Left;
    RtfDocument doc_;
};

// ---- Writer -------------------------------------------------------------------------------

struct FontKey {
    QString face;
    int charset;
    bool operator==(const FontKey&) const = default;
};

// Writes "\word" and the decimal value without a delimiter: ("fs", 24) gives "\fs24"; callers add
// the space or another word.
void appendNumberWord(QByteArray& out, const char* word, int64_t value)
{
    out += '\\';
    out += word;
    out += QByteArray::number(qlonglong(value));
}

}  // namespace

// Leading blanks are allowed; the next five bytes must be "{\rtf".
bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith(QByteArrayView("{\\rtf"));
}

RtfReadResult readRtf(QByteArrayView rtf, int fallbackCodePage)
{
    Reader reader(rtf, fallbackCodePage);
    return reader.run();
}

// Text with the same format as the last run extends that run, so adjacent runs always differ in
// format; starts and lengths count UTF-16 units.
void appendRun(RtfDocument& document, const QString& text, const CharFormat& format)
{
    if (text.isEmpty())
        return;
    if (!document.runs.empty() && document.runs.back().format == format) {
        document.runs.back().length += text.size();
    } else {
        document.runs.push_back(FormatRun{document.text.size(), text.size(), format});
    }
    document.text += text;
}

RtfDocument plainDocument(const QString& text, const CharFormat& format)
{
    RtfDocument d;
    d.defaultFormat = format;
    appendRun(d, text, format);
    return d;
}

QByteArray writeRtf(const RtfDocument& document, int codePage)
{
    // Both tables are filled before any header is written, because \fonttbl and \colortbl come
    // first; font 0 is the default format's font, matching \deff0.
    std::vector<FontKey> fonts;
    std::vector<OleColor> colors;  // index 0 is "auto"
    auto fontIndex = [&](const CharFormat& f) {
        const FontKey key{f.face, f.charset};
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == key)
                return int(i);
        fonts.push_back(key);
        return int(fonts.size() - 1);
    };
    // Colour indices start at 1, because the table's first entry is the automatic one, written as
    // a lone ';'; the first colour found gets 1.
    auto colorIndex = [&](OleColor c) {
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i] == c)
                return int(i + 1);
        colors.push_back(c);
        return int(colors.size());
    };
    fontIndex(document.defaultFormat);
    for (const FormatRun& r : document.runs) {
        fontIndex(r.format);
        if (!r.format.autoColor) colorIndex(r.format.color);
        if (!r.format.autoBackColor) colorIndex(r.format.backColor);
    }

    QByteArray out;
    out.reserve(document.text.size() * 2 + 256);
    out += "{\\rtf1\\ansi";
    appendNumberWord(out, "ansicpg", codePage);
    out += "\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{";
        appendNumberWord(out, "f", int64_t(i));
        out += "\\fnil";
        appendNumberWord(out, "fcharset", fonts[i].charset);
        out += ' ';
        for (QChar ch : fonts[i].face) {
            const char16_t u = ch.unicode();
            if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != ';') {
                out += char(u);
            } else {
                appendNumberWord(out, "u", int16_t(u));
                out += '?';
            }
        }
        out += ";}";
    }
    out += "}\r\n";
    if (!colors.empty()) {
        out += "{\\colortbl ;";
        for (OleColor c : colors) {
            appendNumberWord(out, "red", oleRed(c));
            appendNumberWord(out, "green", oleGreen(c));
            appendNumberWord(out, "blue", oleBlue(c));
            out += ';';
        }
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1\\pard";

    size_t paragraph = 0;
    // The index counts the breaks written so far; a paragraph beyond the alignment list is
    // left-aligned.
    auto writeAlignment = [&]() {
        const ParagraphAlignment a = paragraph < document.alignments.size() ? document.alignments[paragraph]
                                                                            : ParagraphAlignment::Left;
        switch (a) {
        case ParagraphAlignment::Left: break;
        case ParagraphAlignment::Right: out += "\\qr"; break;
        case ParagraphAlignment::Center: out += "\\qc"; break;
        case ParagraphAlignment::Justify: out += "\\qj"; break;
        }
    };
    writeAlignment();

    const QString& text = document.text;
    // The format in force: starts at the reader's defaults, so every difference is written.
    CharFormat cur;
    // Face, charset, height and curFont start at values no run has, so the first run always writes
    // its \f and \fs.
    cur.face.clear();
    cur.charset = -1;
    cur.heightTwips = -1;
    int curFont = -1;
    bool inLink = false;

    CharFormat beforeLink;
    int fontBeforeLink = -1;
    // Three braces close the result's inner group, the result and the field; a reader's group
    // state returns to what it was before the field, so cur and curFont must too.
    auto closeLink = [&]() {
        if (inLink) {
            out += "}}}";
            inLink = false;
            cur = beforeLink;
            curFont = fontBeforeLink;
        }
    };

    // A link is a field group, which a paragraph break must not fall into: link runs are cut at
    // their breaks, and the breaks go out as plain text.
    std::vector<FormatRun> pieces;
    pieces.reserve(document.runs.size());
    // Link runs are cut at each break: a link "ab\ncd" at 10 gives a link piece (10, 2), a plain
    // break (12, 1) and a link piece (13, 2).
    for (const FormatRun& run : document.runs) {
        if (!run.format.link) {
            pieces.push_back(run);
            continue;
        }
        int64_t start = run.start;
        const int64_t end = run.start + run.length;
        while (start < end) {
            const qsizetype nl = text.indexOf(QChar('\n'), start);
            // indexOf gives -1 when no break follows, or a break beyond this run; both stop at the
            // run's end.
            const int64_t stop = nl < 0 || nl >= end ? end : nl;
            if (stop > start)
                pieces.push_back(FormatRun{start, stop - start, run.format});
            if (stop < end) {
                FormatRun br{stop, 1, run.format};
                br.format.link = false;
                pieces.push_back(br);
            }
            start = stop + 1;
        }
    }
    for (const FormatRun& run : pieces) {
        const CharFormat& f = run.format;
        // The link closes before a plain piece, so the plain piece's words are written outside the
        // field.
        if (inLink && !f.link)
            closeLink();
        // The format from before the link is saved, so that closing the link can restore it.
        if (f.link && !inLink) {
            beforeLink = cur;
            fontBeforeLink = curFont;
        }
        QByteArray words;
        const int fi = fontIndex(f);
        // Only what differs from the format in force is written.
        if (fi != curFont) { appendNumberWord(words, "f", fi); curFont = fi; }
        // Twips are turned back into half-points: 240 gives \fs24, and never less than \fs1.
        if (f.heightTwips != cur.heightTwips) appendNumberWord(words, "fs", std::max(1, f.heightTwips / 10));
        if (f.bold != cur.bold) words += f.bold ? "\\b" : "\\b0";
        if (f.italic != cur.italic) words += f.italic ? "\\i" : "\\i0";
        if (f.underline != cur.underline) words += f.underline ? "\\ul" : "\\ulnone";
        if (f.strike != cur.strike) words += f.strike ? "\\strike" : "\\strike0";
        // A colour word is needed when the automatic flag changes or a fixed colour changes; \cf0
        // and \highlight0 mean automatic.
        if (f.autoColor != cur.autoColor || (!f.autoColor && f.color != cur.color))
            appendNumberWord(words, "cf", f.autoColor ? 0 : colorIndex(f.color));
        if (f.autoBackColor != cur.autoBackColor || (!f.autoBackColor && f.backColor != cur.backColor))
            appendNumberWord(words, "highlight", f.autoBackColor ? 0 : colorIndex(f.backColor));
        cur = f;
        const QString piece = text.mid(run.start, run.length);
        if (f.link && !inLink) {
            QByteArray url;
            for (QChar ch : piece.section(QChar('\n'), 0, 0)) {
                const char16_t u = ch.unicode();
                if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != '"')
                    url += char(u);
                else { appendNumberWord(url, "u", int16_t(u)); url += '?'; }
            }
            out += "{\\field{\\*\\fldinst{HYPERLINK \"" + url + "\"}}{\\fldrslt{";
            inLink = true;
        }
        // The format words go inside the field result, so the link's own formatting ends with
        // closeLink.
        out += words;
        // The space separates the last control word from the text.
        if (!words.isEmpty())
            out += ' ';
        // Characters are encoded with the run's charset's code page when it has one, else with the
        // document's code page.
        const int cp = codePageOfCharset(f.charset) ? codePageOfCharset(f.charset) : codePage;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar ch = piece[i];
            const char16_t u = ch.unicode();
            if (u == '\n') {
                if (inLink)
                    closeLink();
                out += "\\par\r\n";
                ++paragraph;
                // A non-left paragraph gets \pard and its alignment; a left paragraph after a
                // non-left one gets a bare \pard to reset it. For alignments Center then Left, the
                // first \par is followed by "\pard ".
                if (paragraph < document.alignments.size() && document.alignments[paragraph] != ParagraphAlignment::Left) {
                    out += "\\pard";
                    writeAlignment();
                    out += ' ';
                } else if (paragraph < document.alignments.size() && paragraph > 0
                           && document.alignments[paragraph - 1] != ParagraphAlignment::Left) {
                    out += "\\pard ";
                }
                continue;
            }
            if (u == '\t') { out += "\\tab "; continue; }
            // The RTF specials are escaped with a backslash so the reader takes them as text.
            if (u == '\\' || u == '{' || u == '}') { out += '\\'; out += char(u); continue; }
            if (u >= 0x20 && u < 0x7F) { out += char(u); continue; }
            if (!ch.isSurrogate()) {
                qsizetype bad = 0;
                const QByteArray b = codepages::encode(cp, QStringView(&ch, 1), &bad);
                if (bad == 0 && b.size() == 1 && static_cast<unsigned char>(b[0]) >= 0x80) {
                    static const char hex[] = "0123456789abcdef";
                    const auto byte = static_cast<unsigned char>(b[0]);
                    out += "\\'";
                    out += hex[byte >> 4];
                    out += hex[byte & 15];
                    continue;
                }
            }
            appendNumberWord(out, "u", int16_t(u));
            out += '?';
        }
    }
    // A link still open at the end is closed before the outermost group.
    closeLink();
    out += "}\r\n";
    return out;
}

}  // namespace tessaron::editor
