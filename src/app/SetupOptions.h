// The options of the settings dialog without widgets: their current values read from the
// settings, the numeric fields parsed whole and checked against their range, and the writes an
// Apply makes (in their order, each only when its value changed). Used by the settings dialog
// (app/ui/SettingsDialog) and the feature that opens it (app/ui/features/SettingsHelp).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaron::app {

// A whole decimal number from `min` to `max` (blanks around it and a sign allowed); nullopt
// for anything else: empty text, letters, a fraction, digits past the range (no wrap-around:
// 65536 is out of a 0 - 16000 range, never 0).
std::optional<int> parseRangedNumber(const QString& text, int min, int max);

// The history size field ("MaxLineAudit"): 0 to 16000.
std::optional<int> parseHistorySize(const QString& text);

// The program's current values of the dialog's options.
struct SetupValues {
    bool loadWebEdit = false;    // "IsLoadWeb"
    bool loadTextEdit = true;    // "IsLoadEdit" (on when absent)
    bool loadTextAll = false;    // "LoadTextAll"
    bool lastPos = false;        // "OpenLastPos" bit 0
    bool lastPosCaretOnly = false;  // "OpenLastPos" bit 1
    bool alwaysSave = false;     // "IsAlwaysSave"
    bool saveBak = false;        // "IsSaveBak"
    int wrapTextMode = 0;        // "WrapTextMode": 0, 1 or 2
    bool noLinks = false;        // "NotHLinks"
    QString keyboardLayout;      // "KbdLayout" as stored ("" or "0": not remembered)
    bool scanCode = false;       // "ScanCode"
    bool scanDos = false;        // "ScanDOSt"
    bool restoreCoding = false;  // "SetLCoding"
    QString locales;             // "Locales"
    QString webView;             // "IEList"
    QString webEdit;             // "IEEdit"
    QString pictures;            // "IEPicters"
    int historySize = 32;        // "MaxLineAudit" (main settings file)

    bool remembersLayout() const { return !(keyboardLayout.trimmed().isEmpty() || keyboardLayout.trimmed() == QLatin1String("0")); }
};

// Reads the values in force from the settings (the active file, "MaxLineAudit" from the main one).
SetupValues ReadSetupValues();

// What the dialog's controls hold when Apply is pressed.
struct SetupForm {
    bool loadWebEdit = false;
    bool loadTextEdit = false;
    bool loadTextAll = false;
    bool lastPos = false;
    bool lastPosCaretOnly = false;
    bool alwaysSave = false;
    bool saveBak = false;
    bool wrapCommon = false;
    bool noLinks = false;
    bool rememberLayout = false;
    bool scanCode = false;
    bool scanDos = false;
    bool restoreCoding = false;
    bool localesTouched = false;
    QString locales;
    QString webView;
    QString webEdit;
    QString pictures;
    QString historySize;  // the text typed
};

// The form as the dialog first shows the values.
SetupForm FormFromValues(const SetupValues& values);

// What the program is doing at the moment of Apply.
struct SetupMoment {
    bool wrappedNow = false;        // line wrapping is on in the editor
    quint32 keyboardLayout = 0;     // the active keyboard layout
    int encodingRow = 0;            // the current encoding's row
    qint32 systemLocale = 1033;     // the first encoding group, always there
    qint32 groupLocale = 0;         // the current encoding group's locale; 0 for all code pages
};

struct SetupWrite {
    QString key;            // of section "Setup"
    QString value;
    bool mainFile = false;  // the main settings file, whatever profile is active
    bool operator==(const SetupWrite&) const = default;
};

struct SetupPlan {
    std::vector<SetupWrite> writes;  // in the order they are made
    // The history size field held no number of its range (the old value stays).
    bool badHistorySize = false;
    bool localesChanged = false;
};

// The writes of an Apply: each value whose control differs from the value in force.
SetupPlan PlanSetupWrites(const SetupValues& current, const SetupForm& form, const SetupMoment& now);

// Makes the writes, every one of them even after a failure; returns one line for each write
// that failed (the key, the file and the reason), empty when all were written.
QStringList WriteSetup(const std::vector<SetupWrite>& writes);

}  // namespace tessaron::app
