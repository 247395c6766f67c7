#include "documents/Document.h"

#include "documents/TempCopies.h"
#include "encoding/EncodingTable.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaron::documents {

using settings::FormatMessage;
using settings::GetMessage;

namespace {

// Texts of the questions that keep a text from changing on save; the message lists have none.
constexpr char kPartialSuffix[] = " <загружен не полностью>";
constexpr char kUnencodableQuestion[] =
    "В кодировке %1 нельзя записать символов текста: %2 (первый: '%3').\n"
    "При сохранении они будут заменены на '?'.\n\n"
    "Да - сохранить файл в кодировке UTF-8;\n"
    "Нет - сохранить как есть (с заменой на '?');\n"
    "Отмена - не сохранять (другую кодировку можно выбрать в \"Сохранить как ...\").";
constexpr char kUndefinedBytesQuestion[] =
    "Файл '%1' содержал байты, не определенные в его кодировке (%2).\n"
    "Они показаны как '\xEF\xBF\xBD' и будут записаны иначе, чем были.\n\nВсе равно сохранить?";
constexpr char kMixedLineEndsQuestion[] =
    "В файле '%1' концы строк записаны по-разному.\n"
    "При сохранении все они будут записаны одинаково (как первый).\n\nВсе равно сохранить?";

QString setupValue(const char* key, const QString& fallback = {})
{
    return settings::ReadIniValue(QStringLiteral("Setup"), QString::fromLatin1(key), fallback);
}

bool setupFlag(const char* key)
{
    return settings::ReadIniFlag(QString::fromLatin1(key));
}


}  // namespace

Document::Document(DocumentEditor& editor, DocumentView& view, encoding::EncodingEngine& encodings)
    : editor_(editor), view_(view), enc_(encodings)
{
    state_.ChangeState = NewText;
}

int Document::currentRow() const
{
    return enc_.CurrentEncoding;
}

bool Document::webShown() const
{
    return web_ && web_->available();
}

// ---- changes -------------------------------------------------------------------------------

bool Document::TextChange() const
{
    return TextChanged(state_, editor_.Modified());
}

void Document::SetChangeText()
{
    if (state_.ChangeState != NewText && state_.ChangeState != ModifiedText) {
        state_.ChangeState = ModifiedText;
        refreshCaption();
    }
    view_.setSaveEnabled(true);
}

void Document::ResetChange()
{
    editor_.SetModified(false);
    view_.setSaveEnabled(false);
    for (DocumentEvents* events : subscribers_)
        events->changesReset();
}

void Document::ClearChanges()
{
    if (state_.ChangeState != NewText)
        state_.ChangeState = Saved;
    ResetChange();
    refreshCaption();
}

// ---- caption and label ---------------------------------------------------------------------

QString Document::CaptionName() const
{
    return documents::CaptionName(state_, GetMessage(u"Msg_0", 2), GetMessage(u"Msg_0", 1),
                                  QString::fromUtf8(kPartialSuffix));
}

void Document::refreshCaption()
{
    view_.refreshCaption();
}

void Document::SetLCaption(const QString& text, int icon)
{
    const QString label = text.isEmpty() ? GetMessage(u"Msg_0", ModeLabelItem(state_)) : text;
    view_.setModeLabel(label, icon < 0 ? ModeLabelIcon(state_) : icon);
}

QString Document::historyEntry()
{
    if (state_.ChangeState == NewText)
        return {};
    return state_.FullPath + state_.Anchor;
}

// ---- the question about changes ------------------------------------------------------------

int Document::ConfirmDiscard()
{
    if (!TextChange())
        return DiscardGoOn;
    if (setupFlag("IsAlwaysSave"))
        return DiscardSaveFirst;
    const auto answer = settings::ShowMessage(FormatMessage(GetMessage(u"Msg_3", 1), state_.FullPath),
                                              settings::MessageIcon::Question, settings::MessageButtons::YesNoCancel,
                                              settings::MessageAnswer::Yes);
    if (answer == settings::MessageAnswer::Yes)
        return DiscardSaveFirst;
    if (answer == settings::MessageAnswer::No) {
        state_.TempPreview = false;
        return DiscardGoOn;
    }
    return DiscardCancel;
}

bool Document::SaveOrDiscard()
{
    switch (ConfirmDiscard()) {
    case DiscardCancel:
        return false;
    case DiscardSaveFirst:
        // A failed or refused save stops whatever asked: the edits stay.
        return SaveCommand();
    default:
        return true;
    }
}

DiscardAnswer Document::confirmDiscard()
{
    switch (ConfirmDiscard()) {
    case DiscardCancel:
        return DiscardAnswer::Cancel;
    case DiscardSaveFirst:
        return DiscardAnswer::Yes;
    default:
        return DiscardAnswer::No;
    }
}

// ---- opening -------------------------------------------------------------------------------

void Document::applyKindAndWrap()
{
    ClassifyDocument(state_, lists_);
    if (!webShown()) {
        // No browser view in this build: every document is text.
        state_.WebInView = state_.WebInEdit = state_.WebPicture = false;
    }
    const bool wraps = WrapsByType(lists_, state_.Extension);
    wrapHeldForSize_ = wraps && WrapHeldForSize(lists_, QFileInfo(state_.FullPath).size());
    const bool wrap = wraps && !wrapHeldForSize_;
    editor_.SetWrap(wrap);
    for (DocumentEvents* events : subscribers_)
        events->wrapApplied(wrap);
}

bool Document::OpenDocument(const QString& name, int encodingRow, bool quiet)
{
    if (!state_.Ready)
        return false;  // a load or a mode switch is running
    const Result<DocumentName> resolved = ResolveDocumentName(name, QDir::currentPath());
    if (!resolved && !quiet)
        settings::ShowWarning(FormatMessage(GetMessage(u"Msg_6", 1), name));
    lastOpenFailure_ = resolved ? 0 : 1;

    if (resolved && state_.TempPreview && resolved.value.FullPath == state_.FullPath) {
        if (!state_.EditMode && IsWebDocument(state_) && web_)
            web_->navigate(PreviewCopies().copyOf(state_.FullPath) + resolved.value.Anchor);
        return true;
    }
    if (!SaveOrDiscard())
        return false;
    if (!resolved)
        return false;

    lists_ = ReadExtensionLists();
    const DocumentState previous = state_;
    const int previousRow = enc_.CurrentEncoding;
    const qint32 previousCodePage = enc_.CurrentCodePage;
    const QString previousFont = editor_.FontFamily();

    DocumentState next = state_;
    next.FullPath = resolved.value.FullPath;
    next.Folder = resolved.value.Folder;
    next.FileName = resolved.value.FileName;
    next.Extension = resolved.value.Extension;
    next.Anchor = resolved.value.Anchor;
    if (next.FullPath != previous.FullPath)
        next.TextLoaded = false;
    next.ChangeState = Saved;
    next.PartlyLoaded = false;
    next.TempPreview = false;
    state_ = next;
    if (startupComplete_) {
        for (DocumentEvents* events : subscribers_)
            events->extensionChosen(state_.Extension);
    }
    lists_ = ReadExtensionLists();
    state_.Ready = false;
    view_.setBusy(true);
    applyKindAndWrap();

    if (IsWebDocument(state_) && web_) {
        refreshCaption();
        view_.setStatusText(FormatMessage(GetMessage(u"Msg_0", 0), name));
        web_->navigate(state_.FullPath + state_.Anchor);
        web_->show(true);
        state_.BrowserShown = true;
        state_.TextLoaded = false;
    } else {
        if (web_)
            web_->show(false);
        state_.BrowserShown = false;
        refreshCaption();
        view_.setStatusText(FormatMessage(GetMessage(u"Msg_0", 0), state_.FullPath));
        if (!loadText(encodingRow)) {
            // The editor still shows the previous text: the previous names and state stay too.
            state_ = previous;
            enc_.CurrentEncoding = previousRow;
            enc_.CurrentCodePage = previousCodePage;
            editor_.SetFontFamily(previousFont);
            applyKindAndWrap();
            view_.setBusy(false);
            view_.setStatusText({});
            refreshCaption();
            return false;
        }
    }
    state_.ChangeState = Saved;
    ResetChange();
    editor_.EmptyUndoBuffer();
    mixedLineEndsTold_ = false;
    undefinedBytesTold_ = false;
    state_.Ready = true;
    view_.setBusy(false);
    view_.setStatusText(wrapHeldForSize_ ? GetMessage(u"Msg_8", 14) : QString());
    editor_.SetReadOnly(!state_.EditMode);
    view_.setEditModeChecked(state_.EditMode);
    SetLCaption();
    refreshCaption();
    return true;
}

bool Document::loadText(int requestedRow)
{
    if (requestedRow != -1)
        enc_.setCurrentEncoding(requestedRow);
    else if (setupFlag("ScanCode"))
        enc_.setCurrentEncoding(-1);
    const bool rtfExtension = state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    if (rtfExtension && enc_.CurrentEncoding == -1)
        enc_.setCurrentEncoding(encoding::kRtfRow);

    editor_.SetAutoURLDetect(false);
    auto applyDosPlus = [this] {
        const encoding::DosPlusFontAction a = enc_.ApplyDosPlusFont(editor_.FontFamily());
        if (a.change)
            editor_.SetFontFamily(a.family);
    };
    applyDosPlus();
    bool ok = editor_.LoadFromFile(state_.FullPath, enc_.CurrentEncoding == encoding::kRtfRow ? kStreamRtf : kStreamText);
    if (ok && editor_.ReloadFlag()) {
        editor_.ClearReloadFlag();
        if (enc_.CurrentEncoding == encoding::kRtfRow) {
            ok = editor_.LoadFromFile(state_.FullPath, kStreamRtf);
        } else {
            applyDosPlus();
            ok = editor_.LoadFromFile(state_.FullPath, kStreamText);
        }
        if (ok && editor_.ReloadFlag()) {
            editor_.ClearReloadFlag();
            ok = false;
        }
    }
    if (!ok) {
        lastOpenFailure_ = 2;
        const QString reason = editor_.LastStreamMessage();
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 10), state_.FullPath), reason));
        return false;
    }
    state_.PartlyLoaded = editor_.IsIncompleteLoad();
    state_.TextLoaded = true;
    if (!editor_.LastStreamMessage().isEmpty() && !state_.PartlyLoaded)
        view_.setStatusText(editor_.LastStreamMessage());
    return true;
}

bool Document::FileOpen(const QString& name, int encodingRow)
{
    return OpenDocument(name, encodingRow);
}

bool Document::FileOpenShift(const QString& name, int encodingRow)
{
    auto* keys = platform::services().keys;
    if (keys && keys->isKeyDown(platform::vk::Shift) && !keys->isKeyDown(platform::vk::Control)
        && !keys->isKeyDown(platform::vk::Menu)) {
        auto* timers = platform::services().timers;
        for (int i = 0; i < 3000 && keys->isKeyDown(platform::vk::Shift); ++i) {
            if (timers)
                timers->yield();
        }
        const Result<DocumentName> resolved = ResolveDocumentName(name, QDir::currentPath());
        return OpenNewFile(resolved ? resolved.value.FullPath + resolved.value.Anchor : name);
    }
    return FileOpen(name, encodingRow);
}

bool Document::OpenNewFile(const QString& path)
{
    auto& s = platform::services();
    const QString program = s.folders ? s.folders->executablePath() : QString();
    const QStringList arguments{state_.EditMode ? QStringLiteral("/edit") : QStringLiteral("/list"), path};
    const Status st = s.launcher ? s.launcher->startDetached(program, arguments, QDir::currentPath())
                                 : Status::failure(QStringLiteral("No launcher."));
    if (!st) {
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"MsgP_1", 4), program), st.message));
        return false;
    }
    return true;
}

OpenOutcome Document::openDocument(const QString& path, bool edit)
{
    state_.EditMode = edit;
    if (OpenDocument(path, -1))
        return OpenOutcome::Opened;
    switch (lastOpenFailure_) {
    case 1:
        return OpenOutcome::NotFound;
    case 2:
        return OpenOutcome::Unreadable;
    default:
        return OpenOutcome::Failed;
    }
}

void Document::NewDocument()
{
    lists_ = ReadExtensionLists();
    state_.Ready = false;
    editor_.SetPlainText(QString());
    editor_.UseLfLineEnds();
    editor_.SetAutoURLDetect(!setupFlag("NotHLinks"));
    state_.ChangeState = NewText;
    state_.EditMode = true;
    state_.PartlyLoaded = false;
    state_.TempPreview = false;
    state_.Anchor.clear();
    if (state_.Extension.isEmpty())
        state_.Extension = QStringLiteral("txt");
    state_.FileName = GetMessage(u"Msg_3", 5) + state_.Extension;
    state_.Folder = QDir::currentPath();
    state_.FullPath = QDir(state_.Folder).filePath(state_.FileName);
    applyKindAndWrap();
    if (state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
        enc_.setCurrentEncoding(encoding::kRtfRow);
    else if (enc_.CurrentEncoding == -1 || enc_.CurrentEncoding == encoding::kRtfRow)
        enc_.setCurrentEncoding(enc_.DefaultEncoding);
    state_.BrowserShown = false;
    if (web_)
        web_->show(false);
    state_.TextLoaded = true;
    mixedLineEndsTold_ = undefinedBytesTold_ = false;
    SetMode(true);
    ResetChange();
    editor_.EmptyUndoBuffer();
    editor_.Focus();
    state_.Ready = true;
    SetLCaption();
    refreshCaption();
}

void Document::newDocument(const QString& extension, bool edit)
{
    state_.Extension = extension;
    NewDocument();
    if (!edit)
        SetMode(false);
}

void Document::NewCommand()
{
    if (!SaveOrDiscard())
        return;
    NewDocument();
}

bool Document::ReopenCommand()
{
    if (state_.ChangeState == NewText)
        return false;
    return OpenDocument(state_.FullPath + state_.Anchor, enc_.CurrentEncoding);
}

void Document::SetMode(bool edit)
{
    const bool wasReady = state_.Ready;
    state_.Ready = false;
    state_.EditMode = edit;
    view_.setEditModeChecked(edit);
    if (edit) {
        if (startupComplete_ && state_.BrowserShown && !state_.WebInEdit) {
            if (web_)
                web_->show(false);
            state_.BrowserShown = false;
            if (!state_.TextLoaded) {
                state_.Ready = true;
                OpenDocument(state_.FullPath + state_.Anchor, -1, true);
                state_.Ready = false;
                state_.EditMode = true;
            }
            state_.TextLoaded = true;
        }
        editor_.SetReadOnly(false);
    } else {
        if (startupComplete_ && !state_.BrowserShown && state_.WebInView && web_) {
            if (TextChange() && !state_.WebPicture) {
                showPreviewCopy();
            } else {
                web_->navigate(state_.FullPath + state_.Anchor);
                web_->show(true);
                state_.BrowserShown = true;
            }
        }
        editor_.SetReadOnly(true);
    }
    state_.Ready = wasReady;
    SetLCaption();
    refreshCaption();
}

void Document::ToggleMode()
{
    editor_.BeginUndoAction();
    SetMode(!state_.EditMode);
    editor_.EndUndoAction();
}

bool Document::showPreviewCopy()
{
    const QString existing = PreviewCopies().copyOf(state_.FullPath);
    const QString target = existing.isEmpty() ? QDir(state_.Folder).filePath(QStringLiteral("~tmp~") + state_.FileName) : existing;
    view_.setStatusText(FormatMessage(GetMessage(u"Msg_8", 8), target));
    // The copy is written by the editor's stream into a file this registry created for it.
    QString copy = existing;
    if (copy.isEmpty()) {
        const Result<QString> made = PreviewCopies().create(state_.FullPath, QByteArray());
        if (!made) {
            view_.setStatusText({});
            settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), target), made.status.message));
            return false;
        }
        copy = made.value;
    }
    if (!editor_.SaveToFile(copy, kStreamText)) {
        view_.setStatusText({});
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), copy), editor_.LastStreamMessage()));
        return false;
    }
    view_.setStatusText({});
    state_.TempPreview = true;
    web_->navigate(copy + state_.Anchor);
    web_->show(true);
    state_.BrowserShown = true;
    return true;
}

void Document::deleteTemporaryCopies()
{
    PreviewCopies().deleteAll();
}

void Document::pasteClipboard(bool html)
{
    (void)html;
    auto* clipboard = platform::services().clipboard;
    if (!clipboard)
        return;
    editor_.ReplaceSelection(clipboard->text(), false, false);
}

// ---- saving --------------------------------------------------------------------------------

bool Document::CheckAttributes(const QString& path)
{
    auto* files = platform::services().files;
    const platform::FileAttributes a = files->attributes(path);
    if (!a.exists)
        return true;
    const QStringList names = GuardedAttributeNames(a, GetMessage(u"MsgP_1", 5));
    if (names.isEmpty())
        return true;
    const QString text = AttributeQuestion(GetMessage(u"Msg_9", 2), GetMessage(u"Msg_9", 0), GetMessage(u"Msg_9", 1),
                                           path, names);
    if (!settings::AskYesNo(text, true)) {
        saveRefused_ = true;
        return false;
    }
    return true;
}

// Tells what a save would change in the text, before anything is written; false stops.
bool Document::confirmTextKept(const QString& path)
{
    const int row = enc_.CurrentEncoding;
    const bool rowValid = row >= 0 && size_t(row) < enc_.EncodingTable.size();
    const qint32 kind = rowValid ? enc_.EncodingTable[size_t(row)].Kind : -1;
    if (kind == encoding::KindRtf)
        return true;
    const bool unicode = kind == encoding::KindUtf8 || kind == encoding::KindUtf7 || kind == encoding::KindUnicode
                         || kind == encoding::KindUnicodeBom;
    if (!unicode) {
        const int codePage = kind == encoding::KindSystem || !rowValid ? enc_.SystemAnsiCodePage
                                                                        : enc_.EncodingTable[size_t(row)].CodePage;
        const TextLossReport loss = CheckTextForCodePage(editor_.PlainText(), codePage);
        if (loss.unencodable > 0) {
            const QString label = rowValid ? enc_.EncodingLabel(row, false) : QString::number(codePage);
            const auto answer = settings::ShowMessage(
                FormatMessage(QString::fromUtf8(kUnencodableQuestion), label, QString::number(loss.unencodable),
                              QString(loss.firstUnencodable)),
                settings::MessageIcon::Question, settings::MessageButtons::YesNoCancel, settings::MessageAnswer::Cancel);
            if (answer == settings::MessageAnswer::Cancel) {
                saveRefused_ = true;
                return false;
            }
            if (answer == settings::MessageAnswer::Yes)
                enc_.setCurrentEncoding(encoding::kUtf8Row);
            undefinedBytesTold_ = true;  // they are among the characters just told
        }
    }
    const bool ownFile = path == state_.FullPath;
    if (ownFile && !undefinedBytesTold_ && editor_.UndefinedBytesLoaded() > 0) {
        if (!settings::AskYesNo(FormatMessage(QString::fromUtf8(kUndefinedBytesQuestion), path,
                                              QString::number(editor_.UndefinedBytesLoaded())),
                                false)) {
            saveRefused_ = true;
            return false;
        }
        undefinedBytesTold_ = true;
    }
    if (ownFile && !mixedLineEndsTold_ && editor_.HadMixedLineEnds()) {
        if (!settings::AskYesNo(FormatMessage(QString::fromUtf8(kMixedLineEndsQuestion), path), true)) {
            saveRefused_ = true;
            return false;
        }
        mixedLineEndsTold_ = true;
    }
    return true;
}

bool Document::SaveFile(const QString& path, int mode, bool fromDialog)
{
    if (mode == SaveDocument) {
        if (path == state_.FullPath && !TextChange() && state_.ChangeState != NewText && !fromDialog)
            return false;
        if (state_.WebPicture) {
            settings::ShowWarning(FormatMessage(GetMessage(u"Msg_9", 4), path));
            saveRefused_ = true;
            return false;
        }
    }
    if (!CheckAttributes(path))
        return false;
    const QString forbidden = ForbiddenWriteReason(path);
    if (!forbidden.isEmpty()) {
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), path), forbidden));
        return false;
    }
    if (mode != SaveDocument)
        return saveSelection(path, mode);

    const int rowBefore = enc_.CurrentEncoding;
    if (!confirmTextKept(path))
        return false;
    view_.setStatusText(FormatMessage(GetMessage(u"Msg_8", 8), path));
    if (setupFlag("IsSaveBak") && platform::services().files->attributes(path).exists) {
        const Status backup = makeBackup(path);
        if (!backup) {
            const bool cancel = settings::ShowMessage(FormatMessage(GetMessage(u"Msg_9", 5), path, backup.message),
                                                      settings::MessageIcon::Question, settings::MessageButtons::YesNo,
                                                      settings::MessageAnswer::Yes)
                                == settings::MessageAnswer::Yes;
            if (cancel) {
                enc_.setCurrentEncoding(rowBefore);
                view_.setStatusText({});
                return false;
            }
        }
    }
    const int format = enc_.CurrentEncoding == encoding::kRtfRow ? kStreamRtf : kStreamText;
    const bool partialOwnFile = state_.PartlyLoaded && path == state_.FullPath;
    if (!editor_.SaveToFile(path, format)) {
        enc_.setCurrentEncoding(rowBefore);
        view_.setStatusText({});
        if (partialOwnFile && editor_.IsIncompleteLoad()) {
            // The user declined to cut the file to the part that was loaded.
            saveRefused_ = true;
            return false;
        }
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), path),
                                                       editor_.LastStreamMessage()));
        return false;
    }
    if (state_.TempPreview) {
        PreviewCopies().forget(state_.FullPath);
        state_.TempPreview = false;
    }
    if (path == state_.FullPath)
        state_.PartlyLoaded = false;
    ResetChange();
    state_.ChangeState = Saved;
    refreshCaption();
    SetLCaption();
    view_.setStatusText({});
    return true;
}

bool Document::saveSelection(const QString& path, int mode)
{
    int row = selectionEncoding_ < 0 ? enc_.CurrentEncoding : selectionEncoding_;
    const bool rowValid = row >= 0 && size_t(row) < enc_.EncodingTable.size();
    const qint32 kind = rowValid ? enc_.EncodingTable[size_t(row)].Kind : encoding::KindSystem;
    const bool utf16 = kind == encoding::KindUnicode || kind == encoding::KindUnicodeBom;
    int codePage = enc_.SystemAnsiCodePage;
    if (rowValid && kind != encoding::KindSystem && kind != encoding::KindRtf && !utf16)
        codePage = enc_.EncodingTable[size_t(row)].CodePage;
    view_.setStatusText(FormatMessage(GetMessage(u"Msg_8", 8), path));

    auto* files = platform::services().files;
    QByteArray existing;
    if (mode != SaveSelection && files->attributes(path).exists) {
        const Result<QByteArray> old = files->readAll(path);
        if (!old) {
            view_.setStatusText({});
            settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), path), old.status.message));
            return false;
        }
        existing = old.value;
    }
    // Line ends: the MAC kind writes CR; an append follows the target's own style.
    QByteArray lineBreak = editor_.LineBreak();
    if (!existing.isEmpty() && !utf16) {
        const qsizetype lf = existing.indexOf('\n'), cr = existing.indexOf('\r');
        if (cr >= 0 && (lf < 0 || cr < lf))
            lineBreak = cr + 1 < existing.size() && existing.at(cr + 1) == '\n' ? QByteArray("\r\n") : QByteArray("\r");
        else if (lf >= 0)
            lineBreak = "\n";
    }
    if (kind == encoding::KindMac)
        lineBreak = "\r";
    SelectionWrite write;
    if (kind == encoding::KindRtf) {
        write.replace = mode == SaveSelection;
        write.bytes = editor_.SelectedRtf().toLatin1();
    } else {
        const QString text = editor_.SelectedText();
        if (!utf16) {
            const TextLossReport loss = CheckTextForCodePage(text, codePage);
            if (loss.unencodable > 0) {
                const auto answer = settings::ShowMessage(
                    FormatMessage(QString::fromUtf8(kUnencodableQuestion), enc_.EncodingLabel(row, false),
                                  QString::number(loss.unencodable), QString(loss.firstUnencodable)),
                    settings::MessageIcon::Question, settings::MessageButtons::YesNoCancel, settings::MessageAnswer::Cancel);
                if (answer == settings::MessageAnswer::Cancel) {
                    view_.setStatusText({});
                    saveRefused_ = true;
                    return false;
                }
                if (answer == settings::MessageAnswer::Yes)
                    codePage = 65001;
            }
        }
        write = SelectionBytes(text, mode, codePage, utf16, kind == encoding::KindUnicodeBom, lineBreak,
                               utf16 && existing.startsWith("\xFF\xFE") ? existing.mid(2) : existing);
    }
    const Status st = WriteSelection(path, write);
    view_.setStatusText({});
    if (!st) {
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 11), path), st.message));
        return false;
    }
    return true;
}

bool Document::SaveCommand()
{
    saveRefused_ = false;
    if (state_.ChangeState == NewText || !state_.TextLoaded) {
        QString path = state_.FullPath;
        int row = enc_.CurrentEncoding;
        if (!view_.chooseSavePath(path, row)) {
            saveRefused_ = true;
            return false;
        }
        return SaveAs(path, row, SaveDocument);
    }
    return SaveFile(state_.FullPath, SaveDocument);
}

bool Document::PrepareSelection()
{
    if (editor_.HasSelection())
        return true;
    if (!settings::AskYesNo(GetMessage(u"Msg_4", 3), true))
        return false;
    editor_.SelectAll();
    return true;
}

bool Document::SaveAs(const QString& chosen, int encodingRow, int mode)
{
    saveRefused_ = false;
    QString path = chosen;
    if (QDir::isRelativePath(path))
        path = QDir(state_.Folder.isEmpty() ? QDir::currentPath() : state_.Folder).filePath(path);
    auto* files = platform::services().files;
    const bool sameName = path == state_.FullPath;
    if (mode == SaveDocument && !state_.EditMode && sameName) {
        settings::ShowWarning(GetMessage(u"Msg_9", 6));
        return false;
    }
    if (!sameName && files->attributes(path).exists) {
        if (!settings::AskYesNo(FormatMessage(GetMessage(u"Msg_9", 7), path), true))
            return false;
    }
    if (mode != SaveDocument) {
        selectionEncoding_ = encodingRow;
        if (!SaveFile(path, mode))
            return false;
        rememberSelectionFile(path);
        return true;
    }
    // Direct copy of a file whose text is not in the editor.
    if ((!TextChange() && state_.WebPicture) || !state_.TextLoaded) {
        if (sameName || SameFile(path, state_.FullPath)) {
            settings::ShowWarning(FormatMessage(GetMessage(u"Msg_9", 8), state_.FullPath));
            return false;
        }
        if (!CheckAttributes(path))
            return false;
        if (!files->attributes(state_.FullPath).exists) {
            settings::ShowWarning(FormatMessage(GetMessage(u"Msg_9", 3), state_.FullPath, path));
            return false;
        }
        const Status copied = CopyFileAtomically(state_.FullPath, path);
        if (!copied) {
            settings::ShowError(FormatMessage(GetMessage(u"Msg_3", 11), path) + QStringLiteral("\n\n") + copied.message);
            return false;
        }
        return OpenDocument(path, -1);
    }
    const int oldRow = enc_.CurrentEncoding;
    if (encodingRow >= 0 && encodingRow != encoding::kSeparatorRow && encodingRow != oldRow)
        enc_.setCurrentEncoding(encodingRow);
    const QString newExtension = QFileInfo(path).suffix();
    const bool toRtf = newExtension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    const bool fromRtf = state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    if (toRtf && enc_.CurrentEncoding != encoding::kRtfRow)
        enc_.setCurrentEncoding(encoding::kRtfRow);
    else if (fromRtf && !toRtf && enc_.CurrentEncoding == encoding::kRtfRow)
        enc_.setCurrentEncoding(encoding::kSystemRow);
    if (!SaveFile(path, SaveDocument, true)) {
        enc_.setCurrentEncoding(oldRow);
        return false;
    }
    const DocumentName n = SplitDocumentPath(path);
    state_.FullPath = n.FullPath;
    state_.Folder = n.Folder;
    state_.FileName = n.FileName;
    state_.Extension = n.Extension;
    state_.Anchor.clear();
    state_.ChangeState = Saved;
    for (DocumentEvents* events : subscribers_)
        events->extensionChosen(state_.Extension);
    lists_ = ReadExtensionLists();
    applyKindAndWrap();
    SetLCaption();
    refreshCaption();
    return true;
}

QString Document::selectionFile() const
{
    if (!selectionFile_.isEmpty())
        return selectionFile_;
    const QString stored = setupValue("SelFile");
    return stored.isEmpty() ? state_.FullPath : stored;
}

void Document::rememberSelectionFile(const QString& path)
{
    if (path == selectionFile_)
        return;
    selectionFile_ = path;
    settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("SelFile"), path);
}

bool Document::InsertFile(const QString& path, int encodingRow)
{
    auto* files = platform::services().files;
    QString text;
    bool rtf = false;
    if (encodingRow == encoding::kRtfRow) {
        const Result<QByteArray> bytes = files->readAll(path);
        if (!bytes) {
            settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"MsgP_1", 9), path), bytes.status.message));
            return false;
        }
        text = QString::fromLatin1(bytes.value);
        rtf = true;
    } else {
        int row = encodingRow;
        if (row == -1) {
            // Detect from the first block, as a load does; a UTF-16 mark decides by itself.
            const Result<QByteArray> bytes = files->readAll(path);
            if (!bytes) {
                settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"MsgP_1", 9), path), bytes.status.message));
                return false;
            }
            if (!bytes.value.startsWith("\xFF\xFE")) {
                if (!enc_.DetectionPrepared)
                    enc_.PrepareDetection();
                row = enc_.DetectEncoding(QByteArrayView(bytes.value).first(
                    std::min<qsizetype>(bytes.value.size(), encoding::kDetectionSampleBytes)));
            }
        }
        const int asked = row;
        const Result<encoding::TextFileContent> read = encoding::ReadTextFile(path, row, false, true, &enc_);
        if (!read) {
            settings::ShowError(read.status.message);
            return false;
        }
        text = read.value.text;
        // A UTF-8 mark is the file's, not the text's.
        if (asked >= 0 && size_t(asked) < enc_.EncodingTable.size()
            && enc_.EncodingTable[size_t(asked)].Kind == encoding::KindUtf8 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    editor_.BeginUndoAction();
    editor_.ReplaceSelection(text, rtf, true);
    editor_.EndUndoAction();
    return true;
}

}  // namespace tessaron::documents
