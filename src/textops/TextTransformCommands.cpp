/*
 * Implements the selection transforms behind the text menu and its keys. RunTextTransform first
 * makes sure there is a selection through RequireSelection, which may ask the user and select the
 * whole text, then reads the selected text, passes it through transformText, which dispatches by
 * kind to the case and layout helpers, and writes the result back only when it differs.
 * transformMenuItems hands out a static table of the five items with their captions and keys.
 */
#include "textops/TextTransformCommands.h"

#include "textops/CaseTransforms.h"
#include "textops/TextOpsMessages.h"

namespace tessaron::textops {

bool RequireSelection(TextTarget& target)
{
    const SelectionRange sel = target.selection();
    // A non-empty selection passes without asking anything.
    if (sel.start != sel.end)
        return true;
    auto* dialogs = platform::services().dialogs;
    // Without a dialog service there is no one to ask, so the command declines.
    if (!dialogs)
        return false;
    const auto answer = dialogs->messageBox(QStringLiteral("Tessaron"), messages::msg4Item3NoSelection(),
                                            platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                            platform::MessageAnswer::Yes);
    // Any answer other than Yes declines and leaves the text and selection as they were.
    if (answer != platform::MessageAnswer::Yes)
        return false;
    target.setSelection(0, -1);
    return true;
}

QString transformText(TextTransform kind, QStringView text, const LayoutPair& layouts, const QByteArray& locale)
{
    switch (kind) {
    case TextTransform::Lower: return toLowerCase(text, locale);
    case TextTransform::Upper: return toUpperCase(text, locale);
    case TextTransform::Capitalise: return capitaliseWords(text, locale);
    case TextTransform::InvertCase: return invertCase(text, layouts, locale);
    case TextTransform::InvertLayout: return invertLayout(text, layouts);
    }
    // Reached only for a value outside the enum; the text then comes back unchanged.
    return text.toString();
}

bool RunTextTransform(TextTarget& target, TextTransform kind, const LayoutPair& layouts)
{
    if (!RequireSelection(target))
        return false;
    // Read again because RequireSelection may just have selected the whole text.
    const SelectionRange sel = target.selection();
    const QString text = target.textInRange(sel.start, sel.end);
    const QString result = transformText(kind, text, layouts);
    // An unchanged result is not written back, so no editor change is made.
    if (result != text)
        target.replaceSelection(result, true);
    return true;
}

const TransformMenuItem* transformMenuItems(int* count)
{
    // Static, so the returned pointer stays valid after return; each index equals the matching
    // TextTransform value.
    static const TransformMenuItem items[] = {
        {0, u"маленькие буквы", "Ctrl+T"},
        {1, u"БОЛЬШИЕ буквы", "Ctrl+G"},
        {2, u"Заглавные буквы", "Ctrl+U"},
        {3, u"иНВЕРСИЯ регистра", "Ctrl+J"},
        {4, u"Инверсия раскладки", "Ctrl+I"},
    };
    // The count is optional; a null pointer skips it.
    if (count)
        *count = int(std::size(items));
    return items;
}

}  // namespace tessaron::textops
