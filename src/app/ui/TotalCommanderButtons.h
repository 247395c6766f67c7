// The three buttons of the settings dialog's page "Прочие" that make this program the other
// file manager's viewer (F3) and editor (F4) or give those keys back. Its INI is looked for in
// the Wine prefix first, else the user chooses it (remembered as "WincmdIni"). Hosted by the
// settings dialog; the buttons act at once.
#pragma once

#include "app/TotalCommander.h"

#include <QGroupBox>

namespace tessaron::app {

class TotalCommanderButtons final : public QGroupBox {
public:
    explicit TotalCommanderButtons(QWidget* parent = nullptr);

    // Runs a command as its button does: finds (or asks for) the INI, writes, reports.
    void run(TotalCommanderCommand command);

private:
    // The INI to change and whether the user picked it now; empty when there is none.
    std::pair<QString, bool> locateIni();
};

}  // namespace tessaron::app
