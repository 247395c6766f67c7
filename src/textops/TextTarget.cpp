/*
 * Gives line tools a text to work on through TextTarget. paragraphBegin and paragraphEnd work on
 * any target, and StringTarget keeps a text in memory. StringTarget stores the text in position
 * form, where each CR, LF or CR LF becomes one kParagraphBreak character, so every position counts
 * a line break as one unit. It builds a sorted paragraph-start index lazily and marks it stale
 * after every edit. Find and replace-all turn the text into a UTF-8 buffer with LF breaks, search
 * it by byte offsets through the editor's pattern code, and map the results back to positions.
 */
#include "textops/TextTarget.h"

#include "editor/TextSearch.h"

#include <algorithm>

namespace tessaron::textops {

qint64 paragraphBegin(TextTarget& target, qint64 position)
{
    const qint64 length = target.textLength();
    // Clamping first means positions before the start or past the end resolve to the first or last
    // paragraph.
    position = std::clamp<qint64>(position, 0, length);
    return target.paragraphStart(target.paragraphFromPosition(position));
}

qint64 paragraphEnd(TextTarget& target, qint64 position)
{
    const qint64 length = target.textLength();
    position = std::clamp<qint64>(position, 0, length);
    const qint64 paragraph = target.paragraphFromPosition(position);
    // A paragraph that is not the last ends where the next one starts, so its break is included.
    // With "ab", a break and "cd", paragraph 0 ends at 3. The last paragraph ends at the text
    // length.
    if (paragraph + 1 < target.paragraphCount())
        return target.paragraphStart(paragraph + 1);
    return length;
}

StringTarget::StringTarget(QString text, qint64 selStart, qint64 selEnd)
    : text_(toPositionForm(text))
{
    setSelection(selStart, selEnd);
}

QString StringTarget::toPositionForm(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // For example, "a" CR LF "b" LF "c" CR becomes "a", break, "b", break, "c", break, which
        // is six positions.
        if (c == QLatin1Char('\r')) {
            out += kParagraphBreak;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += kParagraphBreak;
        } else {
            out += c;
        }
    }
    return out;
}

qint64 StringTarget::clamp(qint64 position) const
{
    // Any negative value means the end, not only -1.
    if (position < 0)
        return text_.size();  // -1 means the end of the text
    return std::min<qint64>(position, text_.size());
}

SelectionRange StringTarget::selection()
{
    // The range is ordered whichever way the anchor and caret lie.
    return {std::min(anchor_, caret_), std::max(anchor_, caret_)};
}

void StringTarget::setSelection(qint64 anchor, qint64 caret)
{
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
}

QString StringTarget::textInRange(qint64 start, qint64 end)
{
    start = clamp(start);
    end = clamp(end);
    if (end <= start)
        return {};
    return text_.mid(start, end - start);
}

void StringTarget::indexParagraphs()
{
    if (indexed_)
        return;
    // starts_ begins with 0 and gains one entry after each break, so it is sorted and an empty
    // text has one paragraph.
    starts_.clear();
    starts_.push_back(0);
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (text_[i] == kParagraphBreak)
            starts_.push_back(i + 1);
    }
    indexed_ = true;
}

qint64 StringTarget::paragraphCount()
{
    indexParagraphs();
    return qint64(starts_.size());
}

qint64 StringTarget::paragraphFromPosition(qint64 position)
{
    indexParagraphs();
    position = clamp(position);
    // With starts {0, 3, 6}, position 3 gives paragraph 1 and position 2 gives paragraph 0, so a
    // break belongs to the paragraph it ends.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    return qint64(it - starts_.begin()) - 1;
}

qint64 StringTarget::paragraphStart(qint64 paragraph)
{
    indexParagraphs();
    if (paragraph < 0)
        return 0;
    // A paragraph past the last one maps to the text end, and a negative one maps to 0.
    if (paragraph >= qint64(starts_.size()))
        return text_.size();
    return starts_[size_t(paragraph)];
}

void StringTarget::replaceSelection(const QString& text, bool selectInserted)
{
    const SelectionRange range = selection();
    // The inserted text is converted first, so the selection and the new caret count its breaks as
    // one unit each.
    const QString inserted = toPositionForm(text);
    text_.replace(range.start, range.end - range.start, inserted);
    // The index is rebuilt on the next paragraph query, because every position after the edit has
    // moved.
    indexed_ = false;
    ++replaceCount_;
    if (selectInserted) {
        anchor_ = range.start;
        caret_ = range.start + inserted.size();
    } else {
        anchor_ = caret_ = range.start + inserted.size();
    }
}

namespace {

// The text as the editor's buffer holds it: UTF-8 with LF breaks, and the byte offset of a position.
QByteArray bufferForm(const QString& text)
{
    QString lf = text;
    lf.replace(kParagraphBreak, QLatin1Char('\n'));
    return lf.toUtf8();
}

// Gives the UTF-8 length of the prefix, so a surrogate pair counts as four bytes. Callers clamp
// the position before passing it.
qint64 byteOf(const QString& text, qint64 position)
{
    return QStringView(text).left(position).toUtf8().size();
}

}  // namespace

qint64 TextTarget::findText(const QString& text, int flags, qint64 from, qint64 to)
{
    // The whole text is copied into a StringTarget, so each search costs time linear in the text
    // length.
    StringTarget copy(textInRange(0, textLength()));
    return copy.findText(text, flags, from, to);
}

qint64 StringTarget::findText(const QString& text, int flags, qint64 from, qint64 to)
{
    const editor::Utf8Pattern pattern(text, flags & findflag::MatchCase, flags & findflag::WholeWord);
    // An empty pattern finds nothing.
    if (pattern.empty())
        return -1;
    const QByteArray buffer = bufferForm(text_);
    const editor::Utf8Span span{buffer.constData(), 0, buffer.size()};
    const bool down = flags & findflag::Down;
    // Searching down treats a negative from as 0. Searching up passes from to clamp, where a
    // negative value means the text end. A negative to means the end when searching down and the
    // start when searching up.
    const qint64 a = byteOf(text_, clamp(down ? std::max<qint64>(from, 0) : from));
    const qint64 b = down ? byteOf(text_, clamp(to)) : (to < 0 ? 0 : byteOf(text_, clamp(to)));
    const editor::Utf8Match match = down ? pattern.findForward(span, a, b) : pattern.findBackward(span, a, b);
    // The buffer holds one LF for each break character, so the UTF-16 units before the match equal
    // its position.
    return match.found() ? editor::utf16Units(buffer.constData(), match.start) : -1;
}

std::optional<ReplaceAllResult> StringTarget::replaceAll(const ReplaceAllRequest& request)
{
    // A target without onePass_ does no replacement and returns no result.
    if (!onePass_)
        return std::nullopt;
    const editor::Utf8Pattern pattern(request.find, request.matchCase, request.wholeWord);
    const QByteArray buffer = bufferForm(text_);
    const editor::Utf8Span span{buffer.constData(), 0, buffer.size()};
    const qint64 from = byteOf(text_, clamp(request.start)), to = byteOf(text_, clamp(request.end));
    const auto interrupt = [&](int64_t done) {
        // Progress is the fraction of the byte range done. The max with 1 keeps an empty range
        // from dividing by zero.
        return request.interrupt && request.interrupt(double(done) / double(std::max<qint64>(1, to - from)));
    };
    const editor::Utf8ReplaceResult bytes = editor::replaceAllUtf8(
        span, from, to, pattern, bufferForm(toPositionForm(request.replacement)), request.adjacent, interrupt);
    ReplaceAllResult result;
    result.interrupted = bytes.interrupted;
    // With no match the text and the selection stay as they were, but the interrupted flag is
    // still reported.
    if (bytes.count == 0)
        return result;
    const qint64 start = editor::utf16Units(buffer.constData(), bytes.firstStart);
    // Only the stretch from the first match's start to the last match's end is rewritten, using
    // bytes.text, which is taken as that stretch's new content.
    const qint64 end = start + editor::utf16Units(buffer.constData() + bytes.firstStart, bytes.lastEnd - bytes.firstStart);
    text_.replace(start, end - start, toPositionForm(QString::fromUtf8(bytes.text)));
    indexed_ = false;
    ++replaceAllCount_;
    result.count = bytes.count;
    result.lengthDelta = bytes.unitDelta;
    // lastReplacementEnd is a byte offset within bytes.text, so it is converted and added to the
    // stretch start. The caret is then collapsed to that point.
    result.lastReplacementEnd = start + editor::utf16Units(bytes.text.constData(), bytes.lastReplacementEnd);
    anchor_ = caret_ = result.lastReplacementEnd;
    return result;
}

}  // namespace tessaron::textops
