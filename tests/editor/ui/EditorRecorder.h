// A recording owner and event sink for the editor control's tests.
#pragma once

#include "editor/EditorOwner.h"
#include "editor/ui/HSRichEdit.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>

#include <ostream>

// These overloads make gtest print a QString in quotes and a QStringList as a bracketed, " |
// "-joined list when an expectation on them fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }

namespace tessaron::editor::testing {

// Acts as both the owner and the event sink of an editor control. Every callback appends one text
// line to log, naming the callback and its arguments, so tests can compare both the order and the
// values of what the control raised.
struct Recorder : EditorOwner, EditorEvents {
    QStringList log;
    // IsMenuKey answers true only for the (code, shift) pairs a test has inserted here, which is
    // how a test binds a key to a menu item.
    std::set<std::pair<int, int>> menuKeys;
    // Optional hooks run after the call is logged. They get the key values by reference, so a hook
    // that sets one to 0 swallows or changes the key, as the key-handler test relies on.
    std::function<void(int&, int&)> onKeyDown;
    std::function<void(int&)> onKeyPress;

    void ShowLabelPozText() override { log << "ShowLabelPozText"; }
    void PasteCommand() override { log << "PasteCommand"; }
    void InvertLayoutCommand() override { log << "InvertLayoutCommand"; }
    void Change_FontSize(int d) override { log << QStringLiteral("Change_FontSize %1").arg(d); }
    void SetFocusCurAll() override { log << "SetFocusCurAll"; }
    bool IsMenuKey(int code, int shift) override { return menuKeys.count({code, shift}) != 0; }

    void SelectionChange(int64_t a, int64_t b, int t) override { log << QStringLiteral("SelectionChange %1 %2 %3").arg(a).arg(b).arg(t); }
    void LinkOver(int t, int64_t a, int64_t b) override { log << QStringLiteral("LinkOver %1 %2 %3").arg(t).arg(a).arg(b); }
    void KeyDown(int& k, int& s) override
    {
        log << QStringLiteral("KeyDown %1 %2").arg(k).arg(s);
        if (onKeyDown) onKeyDown(k, s);
    }
    void KeyPress(int& a) override
    {
        log << QStringLiteral("KeyPress %1").arg(a);
        if (onKeyPress) onKeyPress(a);
    }
    void KeyUp(int& k, int& s) override { log << QStringLiteral("KeyUp %1 %2").arg(k).arg(s); }
    void DblClick(int x, int y) override { log << QStringLiteral("DblClick %1 %2").arg(x).arg(y); }
    void MouseDown(int b, int s, int x, int y) override { log << QStringLiteral("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); }
    void MouseUp(int b, int s, int x, int y) override { log << QStringLiteral("MouseUp %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); }
    void ProgressStatus(int64_t a, int64_t t) override { log << QStringLiteral("ProgressStatus %1 %2").arg(a).arg(t); }
    void Change() override { log << "Change"; }
    void GotFormFocus() override { log << "GotFormFocus"; }
    void LostFormFocus() override { log << "LostFormFocus"; }
    void DropFile(const QStringList& paths) override { log << "DropFile " + paths.join(','); }

    // Returns the entries that start with prefix, or all of them when prefix is empty. It then
    // clears the whole log, so entries that did not match are discarded too.
    QStringList take(const QString& prefix = {})
    {
        QStringList out;
        for (const QString& s : log)
            if (prefix.isEmpty() || s.startsWith(prefix))
                out << s;
        log.clear();
        return out;
    }
};

// Joins a log with " | " for use in failure messages.
inline std::string str(const QStringList& l) { return l.join(" | ").toStdString(); }

}  // namespace tessaron::editor::testing
