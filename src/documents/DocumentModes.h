// The rules of a document's kind and mode: which extensions are web documents, pictures or
// wrapped, the window caption, the mode label and its icon, and the state a document keeps.
// Called by the document controller (documents/Document) and its tests.
#pragma once

#include <QString>
#include <cstdint>

namespace tessaron::documents {

enum ChangeStateValue : int { Saved = 0, NewText = 1, ModifiedText = 2 };

// The window's one document.
struct DocumentState {
    QString FullPath;
    QString Folder;
    QString FileName;
    QString Extension;
    QString Anchor;
    int ChangeState = Saved;
    bool EditMode = true;
    bool WebInView = false;
    bool WebInEdit = false;
    bool WebPicture = false;
    bool BrowserShown = false;
    bool TextLoaded = false;
    bool TempPreview = false;
    bool Ready = true;
    // The load was stopped with Escape: the editor holds only the first part of the file.
    bool PartlyLoaded = false;
};

// The extension lists of the settings (section Setup), with their defaults when absent.
struct ExtensionLists {
    QString IEList = QStringLiteral("htm;html;shtm;shtml;mht;gif;jpg;jpeg;png;art;aiff;xbm;xml;eml");
    QString IEEdit;
    QString IEPicters = QStringLiteral("gif;jpg;jpeg;png;art;aiff;xbm");
    int WrapTextMode = 0;
    QString WrapMode = QStringLiteral("$;txt;rtf");
    // "WrapSizeLimit": files larger than this many megabytes open with wrapping off (0: no
    // limit). Wrapping lays out every line once, about 0.6 s of CPU per 10 MB of Russian text
    // (bench/wrap_cost_gui), and a jump to the end before that is done waits for all of it:
    // 16 MB keeps the worst jump near a second.
    int WrapSizeLimit = 16;
};

// Reads the lists from the settings in force.
ExtensionLists ReadExtensionLists();

// Whether an extension is an item of a ";"-separated list ("$" stands for no extension).
bool ExtensionInList(const QString& list, const QString& extension);

// Sets WebInView, WebInEdit and WebPicture from the extension.
void ClassifyDocument(DocumentState& state, const ExtensionLists& lists);

// In edit mode WebInEdit, in view mode WebInView.
bool IsWebDocument(const DocumentState& state);

// Whether the lines of a document with this extension are wrapped.
bool WrapsByType(const ExtensionLists& lists, const QString& extension);

// Whether a file of this size opens with wrapping off although its type wraps.
bool WrapHeldForSize(const ExtensionLists& lists, int64_t fileBytes);

// The mode label's item of the list Msg_0 and the status panel's icon (2 text, 3 web, 4 picture).
int ModeLabelItem(const DocumentState& state);
int ModeLabelIcon(const DocumentState& state);

// The caption without the " - Tessaron" suffix: the file name, " <новый>" or " <изменен>"
// (the texts given), a mark for a partly loaded text and the page title of a web document.
QString CaptionName(const DocumentState& state, const QString& newSuffix, const QString& modifiedSuffix,
                    const QString& partialSuffix, const QString& pageTitle = {});

// Whether the document has unsaved changes: modified, or new and changed in the editor.
bool TextChanged(const DocumentState& state, bool editorModified);

}  // namespace tessaron::documents
