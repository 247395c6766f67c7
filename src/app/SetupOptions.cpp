/*
 * Moves the settings dialog's options between the settings files and the form. ReadSetupValues
 * gathers the values in force, FormFromValues turns them into the controls' first state, and
 * PlanSetupWrites compares a submitted form with those values to list the "Setup" keys to write.
 * WriteSetup then makes the writes. Planning writes nothing, and each write is decided by a
 * difference from the `current` values, so those must be the values in force when the dialog
 * opened.
 */
#include "app/SetupOptions.h"

#include "documents/DocumentModes.h"
#include "documents/StoredHistory.h"
#include "settings/SettingsStore.h"

#include <algorithm>

namespace tessaron::app {

namespace {

const QString kSetup = QStringLiteral("Setup");

QString flag(bool on)
{
    return settings::flagText(on);
}

}  // namespace

std::optional<int> parseRangedNumber(const QString& text, int min, int max)
{
    // The whole text, as a 32-bit number: digits past that fail instead of wrapping round.
    bool ok = false;
    // Example: " 42 " gives 42; "4.2" and "99999999999" fail and give nullopt.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> parseHistorySize(const QString& text)
{
    return parseRangedNumber(text, 0, documents::kMostMaxLineAudit);
}

SetupValues ReadSetupValues()
{
    SetupValues v;
    v.loadWebEdit = settings::ReadIniFlag(QStringLiteral("IsLoadWeb"));
    // "IsLoadEdit" is on when absent or invalid.
    const QString loadEdit = settings::ReadIniValue(kSetup, QStringLiteral("IsLoadEdit"));
    // A result of -1 is taken as unreadable text, and so as "on", unless the text really is "-1";
    // that text goes to flagFromText like any other number.
    v.loadTextEdit = settings::smallIntFromText(loadEdit) == -1 && loadEdit.trimmed() != QLatin1String("-1")
                         ? true
                         : settings::flagFromText(loadEdit);
    v.loadTextAll = settings::ReadIniFlag(QStringLiteral("LoadTextAll"));
    const documents::OpenLastPosOptions lastPos = documents::ReadOpenLastPos();
    v.lastPos = lastPos.restore;
    v.lastPosCaretOnly = lastPos.caretOnly;
    v.alwaysSave = settings::ReadIniFlag(QStringLiteral("IsAlwaysSave"));
    v.saveBak = settings::ReadIniFlag(QStringLiteral("IsSaveBak"));
    const documents::ExtensionLists lists = documents::ReadExtensionLists();
    v.wrapTextMode = lists.WrapTextMode;
    v.noLinks = settings::ReadIniFlag(QStringLiteral("NotHLinks"));
    v.keyboardLayout = settings::ReadIniValue(kSetup, QStringLiteral("KbdLayout")).trimmed();
    v.scanCode = settings::ReadIniFlag(QStringLiteral("ScanCode"));
    v.scanDos = settings::ReadIniFlag(QStringLiteral("ScanDOSt"));
    v.restoreCoding = settings::ReadIniFlag(QStringLiteral("SetLCoding"));
    v.locales = settings::ReadIniValue(kSetup, QStringLiteral("Locales"));
    v.webView = lists.IEList;
    v.webEdit = lists.IEEdit;
    v.pictures = lists.IEPicters;
    v.historySize = documents::ReadMaxLineAudit();
    return v;
}

SetupForm FormFromValues(const SetupValues& v)
{
    SetupForm f;
    f.loadWebEdit = v.loadWebEdit;
    f.loadTextEdit = v.loadTextEdit;
    f.loadTextAll = v.loadTextAll;
    f.lastPos = v.lastPos;
    f.lastPosCaretOnly = v.lastPosCaretOnly;
    f.alwaysSave = v.alwaysSave;
    f.saveBak = v.saveBak;
    // Both wrap modes 1 and 2 show as ticked; only 0 leaves the box clear.
    f.wrapCommon = v.wrapTextMode != 0;
    f.noLinks = v.noLinks;
    // A stored layout that is blank or "0" shows the box unticked.
    f.rememberLayout = v.remembersLayout();
    f.scanCode = v.scanCode;
    f.scanDos = v.scanDos;
    f.restoreCoding = v.restoreCoding;
    f.locales = v.locales;
    f.webView = v.webView;
    f.webEdit = v.webEdit;
    f.pictures = v.pictures;
    // Shown as text so that the typed text can be parsed whole at Apply.
    f.historySize = QString::number(v.historySize);
    return f;
}

SetupPlan PlanSetupWrites(const SetupValues& current, const SetupForm& form, const SetupMoment& now)
{
    SetupPlan plan;
    // Writes go to the active file unless mainFile is set; only MaxLineAudit sets it.
    auto write = [&plan](const char* key, const QString& value, bool mainFile = false) {
        plan.writes.push_back({QString::fromLatin1(key), value, mainFile});
    };
    auto writeFlag = [&](const char* key, bool wanted, bool was) {
        if (wanted != was)
            write(key, flag(wanted));
    };
    writeFlag("IsLoadWeb", form.loadWebEdit, current.loadWebEdit);
    writeFlag("IsLoadEdit", form.loadTextEdit, current.loadTextEdit);
    writeFlag("IsAlwaysSave", form.alwaysSave, current.alwaysSave);
    writeFlag("IsSaveBak", form.saveBak, current.saveBak);

    // While ticked, every Apply stores the layout of that moment; unticking clears it once.
    if (form.rememberLayout)
        write("KbdLayout", QString::number(now.keyboardLayout));
    else if (current.remembersLayout())
        write("KbdLayout", QString());

    // The tick against the stored mode itself: a ticked box over mode 2 sets the mode again.
    if (int(form.wrapCommon) != current.wrapTextMode)
        write("WrapTextMode", QString::number(form.wrapCommon ? (now.wrappedNow ? 2 : 1) : 0));

    // A bad entry only raises badHistorySize and plans no write; the other writes are still
    // planned.
    const std::optional<int> history = parseHistorySize(form.historySize);
    if (!history)
        plan.badHistorySize = true;
    else if (*history != current.historySize)
        write("MaxLineAudit", QString::number(*history), true);

    writeFlag("LoadTextAll", form.loadTextAll, current.loadTextAll);
    // Both bits are written as one number whenever either changes: both ticked gives "3",
    // caret-only alone gives "2".
    if (form.lastPos != current.lastPos || form.lastPosCaretOnly != current.lastPosCaretOnly)
        write("OpenLastPos", QString::number(int(form.lastPos) + 2 * int(form.lastPosCaretOnly)));

    // Toggling ScanCode also stores the current encoding row in TextCode.
    if (form.scanCode != current.scanCode) {
        write("ScanCode", flag(form.scanCode));
        write("TextCode", QString::number(now.encodingRow));
    }
    writeFlag("ScanDOSt", form.scanDos, current.scanDos);
    writeFlag("SetLCoding", form.restoreCoding, current.restoreCoding);

    // The texts are compared exactly, so a change that only adds or removes blanks is written too.
    if (form.webView != current.webView)
        write("IEList", form.webView);
    if (form.webEdit != current.webEdit)
        write("IEEdit", form.webEdit);

    // Locales is written only when its control was edited and its text differs.
    if (form.localesTouched && form.locales != current.locales) {
        write("Locales", form.locales);
        plan.localesChanged = true;
        // A groupLocale of 0 (all code pages) leaves TextLoc unwritten.
        if (now.groupLocale > 0) {
            // The groups as the encoding table will list them: the system's locale, then the
            // chosen ones. The current group stays current, else the last group is.
            std::vector<qint32> groups{now.systemLocale};
            // Trace: system locale 1033, locales "1049; 1033;1251" and group locale 1251 give
            // groups [1033, 1049, 1251] and TextLoc "2". A group locale of 1252 is not in the
            // list, so the last index, 2, is used. Pieces that do not parse give 0 and are
            // skipped.
            for (const QString& piece : form.locales.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const int lcid = piece.trimmed().toInt();
                if (lcid > 0 && lcid != now.systemLocale)
                    groups.push_back(lcid);
            }
            const auto at = std::find(groups.begin(), groups.end(), now.groupLocale);
            const int index = at != groups.end() ? int(at - groups.begin()) : int(groups.size()) - 1;
            write("TextLoc", QString::number(index));
        }
    }

    if (form.pictures != current.pictures)
        write("IEPicters", form.pictures);
    writeFlag("NotHLinks", form.noLinks, current.noLinks);
    return plan;
}

QStringList WriteSetup(const std::vector<SetupWrite>& writes)
{
    // Each write picks its file by its own flag: main-file writes go to the main path whatever
    // profile is active, and the rest go to the active path.
    settings::SettingsStore& store = settings::Settings();
    QStringList failures;
    for (const SetupWrite& w : writes) {
        const QString path = w.mainFile ? store.mainPath() : store.activePath();
        const Status written = store.WriteIniValueTo(path, kSetup, w.key, w.value);
        if (!written.ok)
            failures << QStringLiteral("%1 (%2): %3").arg(w.key, path, written.message);
    }
    return failures;
}

}  // namespace tessaron::app
