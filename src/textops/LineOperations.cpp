/*
 * Implements the line tools over a TextTarget. lineOperationRange widens the selection to whole
 * paragraphs; transformLines splits that text into lines and applies one LineOp to each through
 * transformLine, or hands the four sorts to sortLines; RunLineOperation reads the range, locks the
 * target, replaces the range in one change and selects the result. RunLinePrompt gets the text for
 * the four tools that work at line starts and ends through the platform's input box, keeps it in
 * the PromptValues in the form produced by toStoredPromptForm, expands it and then calls
 * RunLineOperation. escapeInterrupt supplies the default Escape poll, and SelectParagraph and
 * lineMenuItems serve the menu.
 */
#include "textops/LineOperations.h"

#include "platform/Platform.h"
#include "textops/CaseTransforms.h"
#include "textops/TextOpsMessages.h"

#include <algorithm>

namespace tessaron::textops {

namespace {

constexpr qsizetype kPollEvery = 16384;

// Only space and tab count as blanks; any other whitespace counts as text.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype indentLength(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && isBlank(line[n]))
        ++n;
    return n;
}

QStringView withoutTrailingBlanks(QStringView line)
{
    qsizetype n = line.size();
    while (n > 0 && isBlank(line[n - 1]))
        --n;
    // Example: "  ab \t" becomes "  ab".
    return line.first(n);
}

// Appends the output of one line; returns false when the line produces nothing.
bool transformLine(LineOp code, QStringView line, QStringView given, const QByteArray& locale, QString& out)
{
    const qsizetype indent = indentLength(line);
    switch (code) {
    case LineOp::DecreaseIndent:
        // Removes only the last blank of the indent, so "\t  x" becomes "\t x"; a line without
        // indent is unchanged.
        out += line.first(indent > 0 ? indent - 1 : 0);
        out += line.sliced(indent);
        return true;
    case LineOp::IncreaseIndent:
    case LineOp::IndentOther: {
        // IncreaseIndent repeats the kind of the indent's last blank, and IndentOther inserts the
        // other kind. With no indent, endsWithTab is false, so IncreaseIndent inserts a space and
        // IndentOther inserts a tab.
        const bool endsWithTab = indent > 0 && line[indent - 1] == QLatin1Char('\t');
        const bool tab = code == LineOp::IncreaseIndent ? endsWithTab : !endsWithTab;
        out += line.first(indent);
        out += tab ? QLatin1Char('\t') : QLatin1Char(' ');
        out += line.sliced(indent);
        return true;
    }
    case LineOp::InsertAtBegin:
        out += given;
        out += line;
        return true;
    case LineOp::InsertAtEnd:
        out += line;
        out += given;
        return true;
    case LineOp::RemoveIndent:
        out += line.sliced(indent);
        return true;
    case LineOp::TrimTrailing:
        out += withoutTrailingBlanks(line);
        return true;
    case LineOp::DeleteLines:
        return false;
    case LineOp::DeleteEmptyLines:
        // A line that is empty or holds only blanks is dropped together with its break.
        if (indent == line.size())
            return false;
        out += line;
        return true;
    case LineOp::Capitalise:
        out += line.first(indent);
        out += capitaliseFirst(line.sliced(indent), locale);
        return true;
    case LineOp::DeleteAtBegin: {
        const QStringView rest = line.sliced(indent);
        // The text is matched case-insensitively right after the indent, and the indent is kept;
        // an empty given leaves the line unchanged.
        if (!given.isEmpty() && rest.startsWith(given, Qt::CaseInsensitive)) {
            out += line.first(indent);
            out += rest.sliced(given.size());
        } else {
            out += line;
        }
        return true;
    }
    case LineOp::DeleteAtEnd: {
        const QStringView trimmed = withoutTrailingBlanks(line);
        // The text is matched before the trailing blanks; on a match those blanks go as well,
        // otherwise the line stays whole.
        if (!given.isEmpty() && trimmed.endsWith(given, Qt::CaseInsensitive))
            out += trimmed.first(trimmed.size() - given.size());
        else
            out += line;
        return true;
    }
    // The sort codes never reach this point, because transformLines hands them to sortLines first.
    default:
        out += line;
        return true;
    }
}

bool isSort(LineOp code)
{
    // Relies on the four sort codes being the consecutive values 12 to 15.
    return code >= LineOp::SortText && code <= LineOp::SortExactUnique;
}

}  // namespace

InterruptCheck escapeInterrupt()
{
    // The work starts now: an Escape pressed before it (one that closed a menu) does not count.
    if (auto* keys = platform::services().keys)
        keys->forgetEscape();
    // The services are looked up again on each poll; when there is no keys service, the poll
    // returns false.
    return [] {
        auto* keys = platform::services().keys;
        return keys && keys->escapePressed();
    };
}

Result<QString> transformLines(LineOp code, QStringView text, bool endsWithBreak, QStringView given,
                               const InterruptCheck& interrupted)
{
    if (isSort(code)) {
        const bool exact = code == LineOp::SortExact || code == LineOp::SortExactUnique;
        const bool unique = code == LineOp::SortTextUnique || code == LineOp::SortExactUnique;
        return sortLines(text, exact, unique, interrupted);
    }
    // The case locale is fetched once per call, and only for Capitalise.
    const QByteArray locale = code == LineOp::Capitalise ? caseLocale() : QByteArray();
    QString out;
    // Reserves about one eighth extra for text that inserts and indents add.
    out.reserve(text.size() + text.size() / 8 + 16);
    qsizetype start = 0;
    qsizetype count = 0;
    for (;;) {
        qsizetype end = start;
        // Each CR, each LF and each CR LF pair ends a line.
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const bool last = end == text.size();
        // The empty piece after a final break is not a line when the range ends with a break.
        if (last && endsWithBreak && start == end)
            break;
        // Every output line is followed by kParagraphBreak, and a line that produces nothing loses
        // its break as well.
        if (transformLine(code, text.sliced(start, end - start), given, locale, out))
            out += kParagraphBreak;
        if (last)
            break;
        start = end + 1;
        // A CR followed by LF is consumed as one break.
        if (text[end] == QLatin1Char('\r') && start < text.size() && text[start] == QLatin1Char('\n'))
            ++start;
        // count counts lines; the failure carries an empty text.
        if (interrupted && ++count % kPollEvery == 0 && interrupted())
            return Result<QString>::failure(QString());
    }
    // Without a final break, the break after the last output line is removed: "a\nb" gives "a",
    // break, "b". When every line was deleted, out is empty and there is nothing to chop.
    if (!endsWithBreak && !out.isEmpty())
        out.chop(1);
    return Result<QString>::success(out);
}

LineRange lineOperationRange(TextTarget& target)
{
    const SelectionRange sel = target.selection();
    const qint64 length = target.textLength();
    // The selection is clamped into [0, length], and its end is kept no earlier than its start.
    const qint64 s = std::clamp<qint64>(sel.start, 0, length);
    const qint64 e = std::clamp<qint64>(sel.end, s, length);
    LineRange range;
    range.start = paragraphBegin(target, s);

    const qint64 lastParagraph = target.paragraphCount() - 1;
    const qint64 endParagraph = target.paragraphFromPosition(e);
    const bool onLastLine = endParagraph == lastParagraph;
    const qint64 lastStart = target.paragraphStart(lastParagraph);
    // The selection reaches the end of a last line that has text (L + N = T + 1).
    const bool reachesTextEnd = e > s && onLastLine && e >= length && length > lastStart;
    const bool selectionEndsWithBreak = e > s && e > 0 && e == target.paragraphStart(endParagraph);
    // Example: in "ab\ncd" (length 5) a selection from 0 to 5 ends on the last paragraph, which
    // starts at 3; since 5 >= 5 and 5 > 3, the range ends at 5 with no break.
    if (reachesTextEnd) {
        range.end = length;
        range.endsWithBreak = false;
    } else if (selectionEndsWithBreak) {
        range.end = e;
        range.endsWithBreak = true;
    } else {
        range.end = paragraphEnd(target, e);
        // The caret's paragraph is the last one (L + N = T): no break follows it.
        range.endsWithBreak = !onLastLine;
    }
    return range;
}

bool indentAllowed(TextTarget& target)
{
    const SelectionRange sel = target.selection();
    // An empty selection never indents, so Tab types normally.
    if (sel.start == sel.end)
        return false;
    if (target.paragraphFromPosition(sel.start) != target.paragraphFromPosition(sel.end))
        return true;
    // Within one line: only when the selection covers every character of that line.
    const qint64 begin = paragraphBegin(target, sel.start);
    qint64 end = paragraphEnd(target, sel.start);
    // The line's own final break is dropped from the comparison. Example: for the line "abc" plus
    // a break at 0 to 4, end becomes 3, so a selection from 0 to 3 is enough.
    if (end > begin && end <= target.textLength() && target.textInRange(end - 1, end) == QString(kParagraphBreak))
        --end;
    return sel.start <= begin && sel.end >= end;
}

LineOpOutcome RunLineOperation(TextTarget& target, LineOp code, const QString& given,
                               const InterruptCheck& interrupted, const std::function<void(const QString&)>& status)
{
    // Only Tab indenting is refused; every other code runs even on an empty selection, which
    // widens to the caret's line.
    if (code == LineOp::IncreaseIndent && !indentAllowed(target))
        return LineOpOutcome::Refused;
    const LineRange range = lineOperationRange(target);
    // Codes 0 to 2, the indent tools, show no status.
    const bool showStatus = status && int(code) > 2;
    if (showStatus)
        status(messages::msg11Item13LineOperation());
    // The target stays locked from the read until the replacement, and it is unlocked on all three
    // outcomes.
    target.setLocked(true);
    const QString text = target.textInRange(range.start, range.end);
    const Result<QString> result = transformLines(code, text, range.endsWithBreak, given, interrupted);
    LineOpOutcome outcome = LineOpOutcome::Done;
    if (!result.ok()) {
        outcome = LineOpOutcome::Interrupted;
    } else if (isSort(code) && result.value == text) {
        // Nothing moved: keep the text (and the undo history) as it is, select the range.
        target.setSelection(range.start, range.end);
    } else {
        // Selecting the range first makes replaceSelection swap exactly those lines.
        target.setSelection(range.start, range.end);
        target.replaceSelection(result.value, true);
    }
    target.setLocked(false);
    if (showStatus)
        status(QString());
    return outcome;
}

void SelectParagraph(TextTarget& target, bool downwards)
{
    const SelectionRange sel = target.selection();
    // Going down starts from the selection end; going up starts from its start.
    const qint64 at = downwards ? sel.end : sel.start;
    qint64 begin = paragraphBegin(target, at);
    qint64 end = paragraphEnd(target, at);
    // When the paragraph at that point has no extent, nothing changes.
    if (begin == end)
        return;
    // Going up steps to the previous paragraph through begin - 1, which lies inside that
    // paragraph.
    if (!downwards && begin > 0) {
        const qint64 previous = begin - 1;
        begin = paragraphBegin(target, previous);
        end = paragraphEnd(target, previous);
    }
    // The anchor is set at end and the caret at begin, so the caret lands at the paragraph start.
    target.setSelection(end, begin);
}

QString toStoredPromptForm(const QString& value)
{
    QString text = value;
    // Only CR LF pairs become "#Cr#"; a lone CR or LF stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("#Cr#"));
    auto encodeBlank = [](QChar c) { return c == QLatin1Char(' ') ? QStringLiteral("#32#") : QStringLiteral("#Tab#"); };
    qsizetype lead = 0;
    while (lead < text.size() && isBlank(text[lead]))
        ++lead;
    QString out;
    // A value of only blanks is encoded entirely: " \t" becomes "#32##Tab#".
    if (lead == text.size()) {
        for (QChar c : text)
            out += encodeBlank(c);
        return out;
    }
    qsizetype trail = text.size();
    while (trail > lead && isBlank(text[trail - 1]))
        --trail;
    // Example: "  a b\t" becomes "#32##32#a b#Tab#"; blanks inside the text stay.
    for (qsizetype i = 0; i < lead; ++i)
        out += encodeBlank(text[i]);
    out += QStringView(text).sliced(lead, trail - lead);
    for (qsizetype i = trail; i < text.size(); ++i)
        out += encodeBlank(text[i]);
    return out;
}

LineOpOutcome RunLinePrompt(TextTarget& target, LinePrompt prompt, const QString& menuCaption, PromptValues& store,
                            const std::function<QString(const QString&)>& expand, const InterruptCheck& interrupted,
                            const std::function<void(const QString&)>& status)
{
    struct PromptInfo {
        QString question;
        const char* key;
        LineOp code;
    };
    const PromptInfo info = [&] {
        switch (prompt) {
        case LinePrompt::InsertAtBegin: return PromptInfo{messages::msg8Item3InsertAtBegin(), "StrToBegin", LineOp::InsertAtBegin};
        case LinePrompt::DeleteAtBegin: return PromptInfo{messages::msg8Item4DeleteAtBegin(), "StrToBegin", LineOp::DeleteAtBegin};
        case LinePrompt::InsertAtEnd: return PromptInfo{messages::msg8Item5InsertAtEnd(), "StrToEnd", LineOp::InsertAtEnd};
        // DeleteAtEnd falls through to the return below, which also serves any value outside the
        // enum.
        case LinePrompt::DeleteAtEnd: break;
        }
        return PromptInfo{messages::msg8Item6DeleteAtEnd(), "StrToEnd", LineOp::DeleteAtEnd};
    }();
    // The tools for the start share the key "StrToBegin" and those for the end share "StrToEnd",
    // so inserting and deleting at the same edge offer the same remembered text.
    const QString key = QString::fromLatin1(info.key);
    const QString remembered = store.read(key);
    QString title = menuCaption;
    title.replace(QLatin1Char('\t'), QStringLiteral("    "));
    auto* dialogs = platform::services().dialogs;
    // Without a dialog service the call returns Done and nothing changes.
    if (!dialogs)
        return LineOpOutcome::Done;
    const std::optional<QString> answer = dialogs->inputBox(info.question + messages::msg8Item7MacrosAllowed(), title, remembered);
    // Cancel (nullopt) or an empty answer returns Done and leaves the store untouched.
    if (!answer || answer->isEmpty())
        return LineOpOutcome::Done;
    const QString stored = toStoredPromptForm(*answer);
    // The store is written only when the value differs from the remembered one.
    if (stored != remembered)
        store.write(key, stored);
    // The expansion works on the stored, encoded form; with no expander, that encoded form becomes
    // the given text.
    const QString given = expand ? expand(stored) : stored;
    return RunLineOperation(target, info.code, given, interrupted, status);
}

const LineMenuItem* lineMenuItems(int* count)
{
    // Each entry's index equals its position in the array, from 0 to 22, so count receives 23.
    static const LineMenuItem items[] = {
        {0, u"Выделить предыдущую\tShift+Alt+Вверх", -2},
        {1, u"Выделить текущую и следующие\tShift+Alt+Вниз", -3},
        {2, u"", -1},
        {3, u"Удалить\tCtrl+Y", int(LineOp::DeleteLines)},
        {4, u"Удалить только пустые\tCtrl+Shift+Y", int(LineOp::DeleteEmptyLines)},
        {5, u"", -1},
        {6, u"Увеличить отступ слева\tTab", int(LineOp::IncreaseIndent)},
        {7, u"Уменьшить отступ слева\tShift+Tab", int(LineOp::DecreaseIndent)},
        {8, u"Отступать TAB-ом или Пробелом\tCtrl+Shift+Tab", int(LineOp::IndentOther)},
        {9, u"Убрать отступ слева\tAlt+1", int(LineOp::RemoveIndent)},
        {10, u"Убрать пробелы и Tabs справа\tAlt+2", int(LineOp::TrimTrailing)},
        {11, u"", -1},
        {12, u"Вставить текст в начало\tAlt+3", 100 + int(LinePrompt::InsertAtBegin)},
        {13, u"Удалить текст в начале\tAlt+4", 100 + int(LinePrompt::DeleteAtBegin)},
        {14, u"Вставить текст в конец", 100 + int(LinePrompt::InsertAtEnd)},
        {15, u"Удалить текст в конце", 100 + int(LinePrompt::DeleteAtEnd)},
        {16, u"", -1},
        {17, u"С заглавной буквы\tAlt+5", int(LineOp::Capitalise)},
        {18, u"", -1},
        {19, u"Сортировка строк (текст)\tAlt+6", int(LineOp::SortText)},
        {20, u"Сортировка строк (точная)\tAlt+7", int(LineOp::SortExact)},
        {21, u"Сортировка без дублей (текст)\tAlt+8", int(LineOp::SortTextUnique)},
        {22, u"Сортировка без дублей (точная)\tAlt+9", int(LineOp::SortExactUnique)},
    };
    if (count)
        *count = int(std::size(items));
    return items;
}

}  // namespace tessaron::textops
