// Running the document and the selected line: "Открыть в ..." (F8) with "По умолчанию"
// (Alt+F8: the desktop's program for the file) and the commands configured for the document's
// type (section "Execute"), "Командная строка" (Alt+Shift+Enter: the selected line run as a
// command line, no shell) and "Файл в новом окне" (Alt+Enter: the selected line opened in a
// new window). A new or changed text is run as its "~tmp~" copy. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "app/RunCommand.h"
#include "documents/DocumentEditor.h"
#include "documents/FileOpener.h"
#include "editor/EditorOwner.h"

#include <QObject>
#include <optional>
#include <vector>

namespace tessaron::app {

struct FeatureContext;

class RunCommands final : public QObject,
                          public Feature,
                          public editor::EditorEvents,
                          public documents::DocumentEvents {
public:
    explicit RunCommands(FeatureContext& context);
    ~RunCommands() override;

    // "По умолчанию": the file (or its "~tmp~" copy) opened by the desktop's program; a
    // failure is shown.
    void runDefault();
    // A configured item of the run menu (1 = the first).
    void runConfigured(int index);
    // `code` 0 runs the selected line as a command line, 1 opens it in a new window, 10 and 11
    // run or open the value of a substitution-list alias.
    void executeSelection(int code);
    // The configured commands for the document's type, as the menu shows them.
    const std::vector<RunMenuEntry>& configuredEntries() const { return entries_; }
    // Builds the run menu again when the document's type changed since it was built.
    void refreshRunMenu();

    // Feature
    void applySettings() override;

    // documents::DocumentEvents: the menu follows the document's type.
    void textLoaded() override { refreshRunMenu(); }

    // editor::EditorEvents: F8 without configured commands runs "По умолчанию".
    void KeyDown(int& KeyCode, int& Shift) override;

private:
    // The file a run passes: the document's, or its "~tmp~" copy (written now) when the text is
    // new or changed; nothing when the copy could not be written (told).
    std::optional<QString> fileToRun();
    RunMacroValues macroValues(const QString& file) const;
    // Starts a program; a failure is shown titled `title` ("Tessaron" when empty).
    void startProgram(const ProgramStart& start, const QString& title);
    QString itemCaption(QStringView name, int index) const;

    FeatureContext& context_;
    documents::FileOpener opener_;
    std::vector<RunMenuEntry> entries_;
    QString builtFor_;
    bool stale_ = true;
};

}  // namespace tessaron::app
