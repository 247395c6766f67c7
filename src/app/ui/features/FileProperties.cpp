/*
 * Serves the three items of the "mnu_PropM" menu. The first is a properties box that shows facts
 * about the document and takes a new path, used to rename or move the file. The second is a dialog
 * with file details, and the third is an "open with" menu of the desktop applications for the
 * file's type. Items 1 and 2 first check that the document's path is an existing regular file. A
 * rename needs confirmation and saved text, then moves the file and its bookmarks, calls the
 * installed hooks and reopens the document at the new path.
 */
#include "app/ui/features/FileProperties.h"

#include "app/CommandRegistry.h"
#include "app/DesktopEntries.h"
#include "app/FileProperties.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/FilePropertiesDialog.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeDatabase>

namespace tessaron::app {

namespace {

using settings::FormatMessage;
using settings::GetMessage;

// The desktop entries' names are localised into the settings' language, with "ru" used when the
// settings give no code.
QString languageOfMessages()
{
    const QString code = settings::languageCode();
    return code.isEmpty() ? QStringLiteral("ru") : code;
}

}  // namespace

FilePropertiesCommands::FilePropertiesCommands(FeatureContext& context) : context_(context)
{
    // The handler receives the item's index in the menu, and any index other than 0, 1 or 2 does
    // nothing.
    context_.commands.setHandler(u"mnu_PropM", [this](int index) {
        switch (index) {
        case 0:
            showBuiltInBox();
            break;
        case 1:
            if (fileExistsOrSay(1))
                showPropertiesDialog();
            break;
        case 2:
            if (fileExistsOrSay(2)) {
                MainWindow& w = context_.window;
                // The menu opens 4 pixels inside the window's left frame edge, level with the top
                // of the client area.
                showOpenWithMenu(QPoint(w.frameGeometry().left() + 4, w.geometry().top()));
            }
            break;
        default:
            break;
        }
    });
}

// beforeMove runs just before the file is moved. afterMove gets the new path after the bookmarks
// move and before the document reopens. Either hook may be left empty.
void FilePropertiesCommands::setBookmarkHooks(std::function<void()> beforeMove,
                                              std::function<void(const QString&)> afterMove)
{
    beforeMove_ = std::move(beforeMove);
    afterMove_ = std::move(afterMove);
}

// A tab in a caption becomes four spaces, and titles later keep only the text before those spaces.
// A missing menu item gives an empty caption.
QString FilePropertiesCommands::itemCaption(int item) const
{
    const CommandRegistry& r = context_.commands;
    const MenuItem* menuItem = r.item(r.find(u"mnu_PropM", item));
    QString caption = menuItem ? menuItem->caption : QString();
    return caption.replace(QLatin1Char('\t'), QStringLiteral("    "));
}

// Fails for an empty path, a folder or a missing file. It then reports Msg_3 with the path, under
// the caption of the item that was chosen.
bool FilePropertiesCommands::fileExistsOrSay(int item)
{
    const QString path = context_.document.state().FullPath;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return true;
    settings::ShowInformation(FormatMessage(GetMessage(u"Msg_3", 0), path), itemCaption(item));
    return false;
}

void FilePropertiesCommands::showBuiltInBox()
{
    const documents::DocumentState& state = context_.document.state();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DocumentFacts facts;
    // Text is measured only when it is loaded and not shown as a web picture in the browser.
    facts.textShown = !(state.BrowserShown && state.WebPicture) && state.TextLoaded;
    if (facts.textShown) {
        editor::HSRichEdit& e = context_.editor;
        const int64_t lastLine = std::max<int64_t>(0, e.LineCount() - 1);
        const int64_t lastStart = e.LineStart(lastLine);
        facts.characterCount = lastStart + e.LineLength(lastStart);
        // Each line break counts as two characters (CR LF), as the file would hold them.
        facts.textLength = facts.characterCount + lastLine;
    }
    // New text has no file yet, so facts are read from disk only for other documents.
    facts.isNew = state.ChangeState == documents::NewText;
    if (!facts.isNew)
        ReadFileFacts(state.FullPath, facts);
    const QString prompt = PropertiesPrompt(facts);
    QApplication::restoreOverrideCursor();
    QString title = itemCaption(0);
    title = title.section(QStringLiteral("    "), 0, 0) + QStringLiteral(" - ") + state.FileName;
    std::optional<QString> answer;
    // With no dialogs service the answer stays empty and nothing is renamed.
    if (auto* dialogs = platform::services().dialogs)
        answer = dialogs->inputBox(prompt, title, state.FullPath);
    context_.editor.setFocus();
    // Cancelling, a blank answer or the unchanged path all leave the file alone.
    if (!answer || answer->trimmed().isEmpty() || *answer == state.FullPath)
        return;
    renameDocument(*answer);
}

// Returns true only once the document has been reopened at the new path. The typed answer is
// resolved against the document's folder.
bool FilePropertiesCommands::renameDocument(const QString& answer)
{
    documents::Document& doc = context_.document;
    const QString from = doc.state().FullPath;
    const QString to = RenameTarget(answer, doc.state().Folder);
    const QString question = GetMessage(u"Msg_7", 10) + QStringLiteral("\n\n") + GetMessage(u"Msg_7", 11) + from
                             + QLatin1Char('\n') + GetMessage(u"Msg_7", 12) + to + QStringLiteral("\n\n")
                             + GetMessage(u"Msg_7", 13);
    if (!settings::AskYesNo(question, false))
        return false;
    // Changes must be saved or discarded first. The state is checked again because SaveOrDiscard
    // can succeed and still leave the text unsaved.
    if (doc.TextChange() || doc.state().ChangeState != documents::Saved) {
        if (!doc.SaveOrDiscard())
            return false;
        if (doc.TextChange() || doc.state().ChangeState != documents::Saved) {
            settings::ShowWarning(GetMessage(u"Msg_7", 14));
            return false;
        }
    }
    if (!QFileInfo(from).isFile()) {
        settings::ShowInformation(FormatMessage(GetMessage(u"Msg_3", 0), from));
        return false;
    }
    if (SameFile(from, to)) {
        settings::ShowInformation(FormatMessage(GetMessage(u"Msg_7", 16), from, to));
        return false;
    }
    // An existing target is replaced only after a yes, and the question defaults to no.
    if (QFileInfo::exists(to) && !settings::AskYesNo(FormatMessage(GetMessage(u"MsgP_1", 2), to), false))
        return false;
    if (beforeMove_)
        beforeMove_();
    const MoveOutcome moved = MoveFile(from, to);
    const QString moveTitle = GetMessage(u"MsgP_1", 11);
    // After a Folder or Copy failure the file stays where it was, so the rename stops. After a
    // Delete failure the copy already exists at the new path, so the rename carries on.
    switch (moved.failure) {
    case MoveFailure::None:
        break;
    case MoveFailure::SameFile:
        settings::ShowInformation(FormatMessage(GetMessage(u"Msg_7", 16), from, to));
        return false;
    case MoveFailure::Folder:
        settings::ShowWarning(FormatMessage(GetMessage(u"MsgP_1", 3), moved.detail));
        settings::ShowWarning(GetMessage(u"Msg_7", 15));
        return false;
    case MoveFailure::Copy:
    case MoveFailure::Delete:
        settings::ShowError(settings::WithSystemReason(
                                GetMessage(u"MsgP_1", moved.failure == MoveFailure::Copy ? 12 : 13), moved.detail),
                            moveTitle);
        if (moved.failure == MoveFailure::Copy) {
            settings::ShowWarning(GetMessage(u"Msg_7", 15));
            return false;
        }
        break;  // the copy is in place: the document follows it
    }
    // A failure to move the bookmarks is reported but does not undo the rename.
    if (const Status st = MoveBookmarks(settings::Settings(), from, to); !st)
        settings::ShowError(st.message, moveTitle);
    if (afterMove_)
        afterMove_(to);
    doc.OpenDocument(to, -1);
    return true;
}

void FilePropertiesCommands::showPropertiesDialog()
{
    const QString path = context_.document.state().FullPath;
    FilePropertiesDialog dialog(ReadFileDetails(path), itemCaption(1).section(QStringLiteral("    "), 0, 0) + QStringLiteral(" - ")
                                                           + QFileInfo(path).fileName(),
                                &context_.window);
    // The dialog is modal, so focus returns to the editor only after it closes.
    dialog.exec();
    context_.editor.setFocus();
}

QMenu* FilePropertiesCommands::buildOpenWithMenu()
{
    // Each rebuild deletes the previous menu, so at most one exists, and it is owned by the
    // window.
    delete openWith_;
    openWith_ = new QMenu(&context_.window);
    openWith_->setObjectName(QStringLiteral("OpenWithMenu"));
    const QString path = context_.document.state().FullPath;
    const CommandRegistry& r = context_.commands;
    const MenuItem* propMenu = r.item(r.find(u"mnu_Prop", -1));
    const QString ours = (propMenu ? propMenu->caption : QString()) + QStringLiteral(" (Tessaron)");
    connect(openWith_->addAction(ours), &QAction::triggered, this, [this] { showBuiltInBox(); });
    openWith_->addSeparator();
    // The file's type comes from Qt's MIME database.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const auto apps = ApplicationsForType(XdgFolders::fromEnvironment(), type, languageOfMessages());
    // When no application handles the type, the menu holds one disabled item that names the type.
    if (apps.empty()) {
        openWith_->addAction(FormatMessage(GetMessage(u"Msg_7", 26), type))->setEnabled(false);
        return openWith_;
    }
    for (const DesktopEntry& app : apps) {
        QAction* action = openWith_->addAction(QIcon::fromTheme(app.icon), app.name.isEmpty() ? app.id : app.name);
        // The application and path are captured by value, so the action opens the file that was
        // current when the menu was built.
        connect(action, &QAction::triggered, this, [app, path] {
            // The Exec line is expanded with the path. Its first word is the program and the rest
            // are arguments, run in the file's folder.
            const auto command = ExpandExec(app.exec, {path}, app);
            auto* launcher = platform::services().launcher;
            Status st = command.status;
            if (command.ok() && launcher)
                st = launcher->startDetached(command.value.first(), command.value.mid(1), QFileInfo(path).absolutePath());
            if (!st)
                settings::ShowError(settings::WithSystemReason(
                    FormatMessage(GetMessage(u"MsgP_1", 4), app.name.isEmpty() ? app.id : app.name), st.message));
        });
    }
    return openWith_;
}

void FilePropertiesCommands::showOpenWithMenu(const QPoint& globalPos)
{
    // A document with no path, such as new text, gets no menu.
    if (context_.document.state().FullPath.isEmpty())
        return;
    buildOpenWithMenu()->popup(globalPos);
}

}  // namespace tessaron::app
