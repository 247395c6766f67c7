/*
 * Runs the document's file or the selected text. Element 0 of "mnu_RunFile" opens the file with
 * its associated program. The further elements are programs from the "Execute" settings for the
 * document's extension, rebuilt lazily when the File menu opens, on F8, or after the settings
 * change. fileToRun supplies the file, writing a temporary copy of unsaved text first.
 * executeSelection lets PrepareSelectionRun judge the text, then opens a file in a new window or
 * starts a program, and failures become warnings.
 */
#include "app/ui/features/RunCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "documents/DocumentMessages.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "textops/TextMacros.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tessaron::app {

namespace {

// The start-failure message, a blank line, then the reason.
QString startFailure(const QString& file, const QString& reason)
{
    return documents::messages::msgP1Item4StartFailed(file) + QStringLiteral("\n\n") + reason;
}

}  // namespace

RunCommands::RunCommands(FeatureContext& context) : context_(context), opener_(context.document)
{
    CommandRegistry& registry = context_.commands;
    registry.setHandler(u"mnu_RunFile", [this](int index) {
        // Element 0, or a negative index, runs with the association; element n runs entry n - 1.
        if (index <= 0)
            runDefault();
        else
            runConfigured(index);
    });
    // Index 1 gives code 1, and every other index gives code 0.
    registry.setHandler(u"mnu_ExecSel", [this](int index) { executeSelection(index == 1 ? 1 : 0); });
    // Without a menu builder or File menu, the list is rebuilt only by applySettings and F8.
    if (MenuBuilder* menus = context_.window.menus()) {
        if (QMenu* file = menus->menu(u"mnu_File"))
            connect(file, &QMenu::aboutToShow, this, [this] { refreshRunMenu(); });
    }
    context_.editorEvents.subscribe(this);
    context_.document.subscribe(this);
}

RunCommands::~RunCommands()
{
    context_.editorEvents.unsubscribe(this);
}

void RunCommands::applySettings()
{
    stale_ = true;
    refreshRunMenu();
}

void RunCommands::refreshRunMenu()
{
    const QString extension = context_.document.state().Extension;
    // The extension is compared without case, so "TXT" after "txt" reuses the list; stale_ forces
    // a rebuild after a settings change.
    if (!stale_ && extension.compare(builtFor_, Qt::CaseInsensitive) == 0)
        return;
    stale_ = false;
    builtFor_ = extension;
    entries_ = ConfiguredRunEntries(extension, [](const QString& key) {
        return settings::ReadIniValue(QStringLiteral("Execute"), key);
    });
    CommandRegistry& registry = context_.commands;
    // Element 0 stays, so entries_[i] is menu element i + 1.
    registry.removeArrayElementsFrom(u"mnu_RunFile", 1);
    for (const RunMenuEntry& entry : entries_)
        registry.addArrayElement(u"mnu_RunFile", entry.caption);
}

void RunCommands::KeyDown(int& KeyCode, int& Shift)
{
    if (KeyCode != platform::vk::F8 || Shift != 0)
        return;
    refreshRunMenu();
    if (!entries_.empty())
        return;  // the key table pops the run menu up
    // With no configured programs, F8 triggers element 0 directly and zeroes KeyCode when the
    // trigger succeeds.
    const int id = context_.commands.find(u"mnu_RunFile", 0);
    if (context_.commands.trigger(id))
        KeyCode = 0;
}

std::optional<QString> RunCommands::fileToRun()
{
    const documents::DocumentState& state = context_.document.state();
    // Loaded text with unsaved changes runs from a temporary copy, and a failed copy runs nothing.
    if (state.TextLoaded && state.ChangeState != documents::Saved) {
        const Result<QString> copy = context_.document.WriteTempCopy();
        if (!copy)
            return std::nullopt;
        return copy.value;
    }
    return state.FullPath;
}

RunMacroValues RunCommands::macroValues(const QString& file) const
{
    auto& s = platform::services();
    RunMacroValues v;
    v.programFolder = s.folders ? QFileInfo(s.folders->executablePath()).absolutePath() : QString();
    v.tempFolder = s.folders ? s.folders->tempFolder() : QDir::tempPath();
    // Trailing slashes are cut, but a lone "/" stays: "/tmp//" gives "/tmp".
    while (v.tempFolder.size() > 1 && v.tempFolder.endsWith(u'/'))
        v.tempFolder.chop(1);
    const QFileInfo info(file);
    // The folder is the document's, even when the file is a temporary copy.
    v.folder = context_.document.state().Folder;
    v.file = file;
    const qsizetype dot = info.fileName().lastIndexOf(u'.');
    // The name stops before the last dot: "a.b.txt" gives "a.b", "Makefile" stays whole, and
    // ".profile" gives an empty name.
    v.name = dot < 0 ? info.fileName() : info.fileName().left(dot);
    return v;
}

void RunCommands::runDefault()
{
    const std::optional<QString> file = fileToRun();
    if (!file)
        return;
    // With no launcher, nothing starts and nothing is shown.
    auto* launcher = platform::services().launcher;
    if (!launcher)
        return;
    const QString path = QFileInfo(*file).absoluteFilePath();
    const Status st = launcher->openWithAssociated(path);
    if (!st)
        settings::ShowWarning(startFailure(path, st.message));
}

void RunCommands::runConfigured(int index)
{
    if (index < 1 || index > int(entries_.size()))
        return;
    const RunMenuEntry entry = entries_[size_t(index - 1)];
    const std::optional<QString> file = fileToRun();
    if (!file)
        return;
    startProgram(PrepareConfiguredRun(entry, macroValues(*file)), {});
}

void RunCommands::startProgram(const ProgramStart& start, const QString& title)
{
    auto* launcher = platform::services().launcher;
    // An empty program fails with no reason, so the warning names only the program. The title is
    // empty for configured runs.
    const Status st = start.program.isEmpty() ? Status::failure(QString())
                      : launcher                ? launcher->startDetached(start.program, start.arguments, start.folder)
                                                : Status::failure(QStringLiteral("No launcher."));
    if (!st)
        settings::ShowWarning(st.message.isEmpty() ? documents::messages::msgP1Item4StartFailed(start.program)
                                                   : startFailure(start.program, st.message),
                              title);
}

QString RunCommands::itemCaption(QStringView name, int index) const
{
    const MenuItem* item = context_.commands.item(context_.commands.find(name, index));
    // Keeps only the caption before the first tab; an unknown item gives an empty text.
    return item ? item->caption.section(u'\t', 0, 0) : QString();
}

void RunCommands::executeSelection(int code)
{
    editor::HSRichEdit& edit = context_.editor;
    if (edit.SelLength() == 0) {
        // The current paragraph with its line break, when it has one.
        const int64_t begin = edit.Get_BeginStr();
        // The selection ends just after the next "\r" from the caret; when there is none, -1 is
        // passed as the end.
        const int64_t brk = edit.FindText(QStringLiteral("\r"), editor::FR_DOWN, edit.SelStart(), -1);
        edit.SetSelection(begin, brk < 0 ? -1 : brk + 1);
    }
    // Codes ending in 1 take element 1's caption as the title, and all others take element 0's.
    const QString title = itemCaption(u"mnu_ExecSel", code % 10 == 1 ? 1 : 0);
    const SelectionRun run = PrepareSelectionRun(edit.SelText(), code, textops::defaultMacroSources().substitutionEntries(),
                                                 [](const QString& text) { return textops::ExpandMacros(text); });
    switch (run.outcome) {
    case SelectionRun::Outcome::Empty:
        settings::ShowWarning(settings::GetMessage(u"Msg_11", 8), title);
        return;
    case SelectionRun::Outcome::SeveralLines:
        settings::ShowWarning(settings::GetMessage(u"Msg_11", 9), title);
        return;
    case SelectionRun::Outcome::AliasMissing:
        settings::ShowWarning(settings::FormatMessage(settings::GetMessage(u"Msg_11", 10), run.alias), title);
        return;
    case SelectionRun::Outcome::OpenFile:
        // A selection judged to be a file opens in a new window instead of running.
        opener_.openInNewWindow(SelectionFilePath(run));
        return;
    case SelectionRun::Outcome::Run: {
        const CommandLineParts parts = SplitCommandLine(run.command);
        startProgram({parts.program, SplitArguments(parts.arguments), run.folder}, itemCaption(u"mnu_ExecSel", 0));
        return;
    }
    }
}

}  // namespace tessaron::app
