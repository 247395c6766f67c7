/*
 * Builds a group box of three buttons, each bound to one TotalCommanderCommand and running it when
 * clicked. run gets the INI from locateIni, which tries the candidate paths built from WINEPREFIX
 * and the home folder, then the path stored as Setup/WincmdIni, and last asks the user with a file
 * dialog and stores the answer. InstallInTotalCommander then writes, given this program's
 * executable path and whether the INI was just chosen. Failure is shown as an error; success is
 * shown as an information box.
 */
#include "app/ui/TotalCommanderButtons.h"

#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaron::app {

namespace {

using settings::GetMessage;

// Empty when the platform offers no folder service; that empty path is passed on to
// InstallInTotalCommander unchanged.
QString programPath()
{
    auto* folders = platform::services().folders;
    return folders ? folders->executablePath() : QString();
}

}  // namespace

TotalCommanderButtons::TotalCommanderButtons(QWidget* parent) : QGroupBox(GetMessage(u"Setup_0", 26), parent)
{
    setObjectName(QStringLiteral("TotalCommanderButtons"));
    auto* layout = new QVBoxLayout(this);
    // Button i takes caption 27 + i, while run takes 27 + the command's enum value. The two
    // captions agree only if View, Edit and Restore have the values 0, 1 and 2.
    const TotalCommanderCommand commands[] = {TotalCommanderCommand::View, TotalCommanderCommand::Edit,
                                              TotalCommanderCommand::Restore};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(GetMessage(u"Setup_0", 27 + i), this);
        button->setObjectName(QStringLiteral("TotalCommanderButton%1").arg(i));
        layout->addWidget(button);
        const TotalCommanderCommand command = commands[i];
        connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
    }
}

std::pair<QString, bool> TotalCommanderButtons::locateIni()
{
    for (const QString& candidate : WincmdIniCandidates(qEnvironmentVariable("WINEPREFIX"), QDir::homePath()))
        if (QFileInfo(candidate).isFile())
            return {candidate, false};
    const QString stored = settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("WincmdIni"));
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return {stored, false};
    QFileDialog dialog(this, GetMessage(u"Setup_0", 26), QDir::homePath(), QStringLiteral("wincmd.ini (*.ini);;* (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // a file that does not exist yet may be named
    // Cancelling returns an empty path, which run reports as an information message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().first();
    // The choice goes to the main settings file. A failed write is reported, but the chosen path
    // is still used for this run.
    settings::ReportSettingsWrite(settings::Settings().mainPath(),
                                  settings::Settings().WriteIniValue(QStringLiteral("Setup"), QStringLiteral("WincmdIni"), chosen));
    return {chosen, true};
}

void TotalCommanderButtons::run(TotalCommanderCommand command)
{
    const QString caption = GetMessage(u"Setup_0", 27 + static_cast<int>(command));
    const auto [ini, chosen] = locateIni();
    if (ini.isEmpty()) {
        settings::ShowInformation(GetMessage(u"Setup_1", 0), QStringLiteral("Tessaron"));
        return;
    }
    const Status st = InstallInTotalCommander(command, ini, programPath(), chosen);
    if (!st) {
        settings::ShowError(st.message, caption);
        return;
    }
    QString text = QStringLiteral("Ok!\n\n") + GetMessage(u"Setup_1", 2);
    if (command == TotalCommanderCommand::View)
        text += QStringLiteral("\n\n") + GetMessage(u"Setup_1", 1);
    settings::ShowInformation(text, caption);
}

}  // namespace tessaron::app
