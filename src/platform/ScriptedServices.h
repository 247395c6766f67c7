// Scripted stand-ins for every platform service, for tests without a display: message boxes
// answer from a queue and record what they showed, keys and timers are driven by the test,
// the clipboard, launcher, windows and layouts are in-memory, files can be made to fail.
#pragma once

#include "platform/Platform.h"
#include "platform/RealServices.h"

#include <QMap>
#include <deque>
#include <map>
#include <set>

namespace tessaron::platform {

struct ShownMessage {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

class ScriptedDialogs final : public Dialogs {
public:
    // Answers given in order; when the queue is empty the default answer is taken.
    std::deque<MessageAnswer> answers;
    std::deque<std::optional<QString>> inputs;  // nullopt = Cancel; empty queue = default text
    std::vector<ShownMessage> shown;
    std::vector<QString> prompts;

    MessageAnswer messageBox(const QString& title, const QString& text, MessageIcon icon,
                             MessageButtons buttons, MessageAnswer defaultAnswer) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultAnswer) override;
};

class ScriptedKeyState final : public KeyState {
public:
    std::set<int> down;
    int escapeAfterPolls = -1;  // escapePressed() reports true on this poll (0-based), -1 never
    int polls = 0;
    // An Escape the real key state still holds, pressed before the work (it closed a menu or
    // a box): escapePressed() reports it unless forgetEscape() came first.
    bool escapeLatched = false;
    int forgets = 0;
    // What the window's events do while long work pumps them (a command chosen meanwhile).
    std::function<void()> onPoll;

    bool isKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
    bool escapePressed() override
    {
        if (onPoll)
            onPoll();
        const bool scripted = polls++ == escapeAfterPolls;
        const bool latched = escapeLatched;
        escapeLatched = false;
        return scripted || latched;
    }
    void forgetEscape() override
    {
        escapeLatched = false;
        ++forgets;
    }
};

class ScriptedTimers final : public Timers {
public:
    struct Pending {
        int id;
        int milliseconds;
        std::function<void()> action;
    };
    std::vector<Pending> pending;
    int yields = 0;

    int startSingleShot(int milliseconds, std::function<void()> action) override;
    void cancel(int id) override;
    void yield() override { ++yields; }
    // Runs the pending timers that exist now (not those they start); returns how many ran.
    int fireAll();

private:
    int nextId_ = 1;
};

class ScriptedClipboard final : public Clipboard {
public:
    QString plain;
    std::map<QString, QByteArray> offered;  // MIME type → bytes
    quint64 sequence = 0;
    bool ours = false;

    QString text() override { return plain; }
    void setText(const QString& t) override
    {
        plain = t;
        offered.clear();
        ++sequence;
        ours = true;
    }
    bool hasText() override { return !plain.isEmpty(); }
    QByteArray data(const QString& mimeType) override
    {
        const auto it = offered.find(mimeType);
        return it == offered.end() ? QByteArray() : it->second;
    }
    void setHtml(const QString& h, const QString& t) override
    {
        setText(t);
        offered[QStringLiteral("text/html")] = h.toUtf8();
    }
    quint64 sequenceNumber() override { return sequence; }
    bool ownsContent() override { return ours; }
    // Another program copies: plain text and, when given, other formats.
    void copyFromOtherProgram(const QString& t, const std::map<QString, QByteArray>& formats = {})
    {
        plain = t;
        offered = formats;
        ++sequence;
        ours = false;
    }
};

class ScriptedLauncher final : public Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    std::vector<Start> started;
    std::vector<QString> opened;
    bool fail = false;

    Status startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    Status openWithAssociated(const QString& pathOrUrl) override;
};

class ScriptedWindowSystem final : public WindowSystem {
public:
    std::vector<WindowInfo> windows;
    std::vector<std::pair<QString, quint32>> actions;  // ("activate" | "minimize" | "close", id)

    bool available() override { return true; }
    std::vector<WindowInfo> topLevelWindows() override { return windows; }
    Status activate(quint32 w) override { actions.emplace_back(QStringLiteral("activate"), w); return {}; }
    Status minimize(quint32 w) override { actions.emplace_back(QStringLiteral("minimize"), w); return {}; }
    Status close(quint32 w) override { actions.emplace_back(QStringLiteral("close"), w); return {}; }
};

class ScriptedKeyboardLayouts final : public KeyboardLayouts {
public:
    std::vector<KeyboardLayout> layouts{{0x04090409, QStringLiteral("us"), {}}, {0x04190419, QStringLiteral("ru"), {}}};
    quint32 active = 0x04090409;
    std::vector<quint32> activations;

    std::vector<KeyboardLayout> installed() override { return layouts; }
    quint32 current() override { return active; }
    bool activate(quint32 id) override;
};

class ScriptedLocaleInfo final : public LocaleInfo {
public:
    QString locale = QStringLiteral("ru_RU");
    QString systemLocale() override { return locale; }
};

// Real files, with failures injected by path.
class ScriptedFileSystem final : public FileSystem {
public:
    std::map<QString, QString> failReads;    // path → reason
    std::map<QString, QString> failWrites;   // path → reason (atomic writes and appends)
    std::set<QString> readOnly;              // reported read-only whatever the mode says

    FileAttributes attributes(const QString& path) override;
    Status setWritable(const QString& path, bool writable) override;
    Result<QByteArray> readAll(const QString& path) override;
    Status writeAtomic(const QString& path, const QByteArray& bytes) override;
    Status append(const QString& path, const QByteArray& bytes) override;
    Status remove(const QString& path) override;

private:
    RealFileSystem real_;
};

class ScriptedFolders final : public Folders {
public:
    QString program;
    QStringList data;
    QString temp;
    QString executable = QStringLiteral("/usr/bin/tessaron");

    QString programFolder() override { return program; }
    QStringList dataFolders() override;
    QString tempFolder() override { return temp; }
    QString executablePath() override { return executable; }
};

// One scripted set, installed into services() for its lifetime and restored afterwards.
class ScriptedPlatform {
public:
    explicit ScriptedPlatform(const QString& programFolder = {});
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    ScriptedDialogs dialogs;
    ScriptedKeyState keys;
    ScriptedTimers timers;
    ScriptedClipboard clipboard;
    ScriptedLauncher launcher;
    ScriptedWindowSystem windows;
    ScriptedKeyboardLayouts layouts;
    ScriptedLocaleInfo locale;
    ScriptedFileSystem files;
    ScriptedFolders folders;

private:
    Services previous_;
};

}  // namespace tessaron::platform
