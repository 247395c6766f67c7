/*
 * Reads the extension lists and wrap settings from the Setup section and applies them to a
 * DocumentState. ClassifyDocument sets the three web flags from the extension. Those flags,
 * together with the edit mode and change state, then choose the mode label item, its icon and the
 * caption. The web flags are only as current as the last ClassifyDocument call, so it has to run
 * after the extension changes and before the label, icon or caption is built.
 */
#include "documents/DocumentModes.h"

#include "settings/SettingsStore.h"

namespace tessaron::documents {

ExtensionLists ReadExtensionLists()
{
    ExtensionLists l;
    const QString setup = QStringLiteral("Setup");
    l.IEList = settings::ReadIniValue(setup, QStringLiteral("IEList"), l.IEList);
    l.IEEdit = settings::ReadIniValue(setup, QStringLiteral("IEEdit"), l.IEEdit);
    l.IEPicters = settings::ReadIniValue(setup, QStringLiteral("IEPicters"), l.IEPicters);
    const int wrap = settings::ReadIniInt(QStringLiteral("WrapTextMode"));
    // An out-of-range value such as 5 or -1 falls back to 0, which decides wrapping by the
    // WrapMode list.
    l.WrapTextMode = wrap >= 0 && wrap <= 2 ? wrap : 0;
    l.WrapMode = settings::ReadIniValue(setup, QStringLiteral("WrapMode"), l.WrapMode);
    bool ok = false;
    // A missing, non-numeric or negative value keeps the default of 16, while 0 is taken and turns
    // the limit off.
    const int limit = settings::ReadIniValue(setup, QStringLiteral("WrapSizeLimit")).toInt(&ok);
    if (ok && limit >= 0)
        l.WrapSizeLimit = limit;
    return l;
}

bool ExtensionInList(const QString& list, const QString& extension)
{
    // An empty extension is looked up as "$", so a file named "README" matches the default
    // WrapMode "$;txt;rtf".
    if (extension.isEmpty())
        return settings::IsInList(list, QStringLiteral("$"));
    return settings::IsInList(list, extension);
}

void ClassifyDocument(DocumentState& state, const ExtensionLists& lists)
{
    state.WebInView = ExtensionInList(lists.IEList, state.Extension);
    state.WebInEdit = ExtensionInList(lists.IEEdit, state.Extension);
    // A picture must also be a web type: "png" listed in IEPicters but in neither IEList nor
    // IEEdit gives false.
    state.WebPicture = (state.WebInView || state.WebInEdit) && ExtensionInList(lists.IEPicters, state.Extension);
}

bool IsWebDocument(const DocumentState& state)
{
    return state.EditMode ? state.WebInEdit : state.WebInView;
}

bool WrapsByType(const ExtensionLists& lists, const QString& extension)
{
    // Mode 1 never wraps, mode 2 always wraps, and any other value follows the WrapMode list.
    switch (lists.WrapTextMode) {
    case 1:
        return false;
    case 2:
        return true;
    default:
        return ExtensionInList(lists.WrapMode, extension);
    }
}

bool WrapHeldForSize(const ExtensionLists& lists, int64_t fileBytes)
{
    // The limit is in megabytes and is widened to int64_t before multiplying. With 16, a file of
    // 16777216 bytes still wraps, and one byte more does not.
    return lists.WrapSizeLimit > 0 && fileBytes > int64_t(lists.WrapSizeLimit) * 1024 * 1024;
}

int ModeLabelItem(const DocumentState& s)
{
    // Edit mode gives 8 for a web picture, 6 for a web page, 5 for a new text and 3 otherwise.
    // View mode gives 9, 7 or 4.
    if (s.EditMode) {
        if (s.WebInEdit)
            return s.WebPicture ? 8 : 6;
        return s.ChangeState == NewText ? 5 : 3;
    }
    if (s.WebInView)
        return s.WebPicture ? 9 : 7;
    return 4;
}

int ModeLabelIcon(const DocumentState& s)
{
    if (!IsWebDocument(s))
        return 2;
    return s.WebPicture ? 4 : 3;
}

QString CaptionName(const DocumentState& s, const QString& newSuffix, const QString& modifiedSuffix,
                    const QString& partialSuffix, const QString& pageTitle)
{
    QString caption = s.FileName;
    if (s.ChangeState == NewText)
        caption += newSuffix;
    else if (s.ChangeState == ModifiedText)
        caption += modifiedSuffix;
    // The partial-load mark is left off while the web view shows the file instead of the editor.
    if (s.PartlyLoaded && !s.BrowserShown)
        caption += partialSuffix;
    // For "index.html" the title "INDEX" adds nothing, because the comparison ignores case. The
    // title "Home" gives "index.html [Home]".
    if (s.BrowserShown && !s.WebPicture && !pageTitle.isEmpty()) {
        const qsizetype dot = s.FileName.lastIndexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? s.FileName : s.FileName.left(dot);
        if (pageTitle.compare(base, Qt::CaseInsensitive) != 0)
            caption += QStringLiteral(" [") + pageTitle + QLatin1Char(']');
    }
    return caption;
}

bool TextChanged(const DocumentState& s, bool editorModified)
{
    // A new document counts as changed only once the editor reports a change, whereas a modified
    // one always counts.
    return s.ChangeState == ModifiedText || (s.ChangeState == NewText && editorModified);
}

}  // namespace tessaron::documents
