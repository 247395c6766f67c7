// The services the program needs from the desktop, as small interfaces.
// Real implementations (Qt, X11) and scripted test doubles are installed through services().
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessaron::platform {

// ---- Message and input boxes -------------------------------------------------------------

enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box titled `title`. `defaultAnswer` is the button that Enter presses.
    virtual MessageAnswer messageBox(const QString& title, const QString& text, MessageIcon icon,
                                     MessageButtons buttons, MessageAnswer defaultAnswer) = 0;
    // One line of text; nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultAnswer) = 0;
};

// ---- Key state ---------------------------------------------------------------------------

// Virtual-key codes as the program names keys (letters by their Latin letter, 'A'..'Z').
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
              Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
              F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76,
              F8 = 0x77, F9 = 0x78, F10 = 0x79, F11 = 0x7A, F12 = 0x7B;
}

class KeyState {
public:
    virtual ~KeyState() = default;
    // Whether the key is held now.
    virtual bool isKeyDown(int virtualKey) = 0;
    // Pumps pending events and reports whether Escape was pressed since the last call or
    // forgetEscape() (the polling that lets the user interrupt long work).
    virtual bool escapePressed() = 0;
    // Forgets an Escape pressed before now. Long work calls it when it starts, and a message
    // box when it closes: the key that closed a menu, a dialog or a box never stops the work
    // that follows; only an Escape pressed while the work runs does.
    virtual void forgetEscape() = 0;
};

// ---- Timers and yielding -------------------------------------------------------------------

class Timers {
public:
    virtual ~Timers() = default;
    // Runs `action` once after `milliseconds` on the user-interface thread; returns an id.
    virtual int startSingleShot(int milliseconds, std::function<void()> action) = 0;
    virtual void cancel(int id) = 0;
    // Processes pending window events (the design's "yield").
    virtual void yield() = 0;
};

// ---- Clipboard ---------------------------------------------------------------------------

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual QString text() = 0;
    virtual void setText(const QString& text) = 0;
    virtual bool hasText() = 0;
    // The bytes offered as `mimeType` ("text/html" with its CF_HTML header and byte-order
    // mark, if any; "text/rtf"), as they are; empty when there are none.
    virtual QByteArray data(const QString& mimeType) = 0;
    virtual void setHtml(const QString& html, const QString& plainText) = 0;
    // Grows with every change of the clipboard's content (by this program or another).
    virtual quint64 sequenceNumber() = 0;
    // Whether the content was put there by this program.
    virtual bool ownsContent() = 0;
};

// ---- Starting programs -------------------------------------------------------------------

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program without a shell; arguments are passed as they are.
    virtual Status startDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder = {}) = 0;
    // Opens a file or address with the program the desktop associates with it.
    virtual Status openWithAssociated(const QString& pathOrUrl) = 0;
};

// ---- The program's other windows -----------------------------------------------------------

struct WindowInfo {
    quint32 id = 0;       // X11 window id
    QString wmClass;      // class part of WM_CLASS
    QString caption;      // _NET_WM_NAME, else WM_NAME
    qint64 pid = 0;       // _NET_WM_PID, 0 when unknown
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual bool available() = 0;
    // Top-level windows in stacking order of the window manager's client list.
    virtual std::vector<WindowInfo> topLevelWindows() = 0;
    virtual Status activate(quint32 window) = 0;
    virtual Status minimize(quint32 window) = 0;
    // Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
    virtual Status close(quint32 window) = 0;
};

// ---- Keyboard layouts ----------------------------------------------------------------------

// A layout is named by a Windows-style layout id (0x04090409 for "us", 0x04190419 for "ru").
struct KeyboardLayout {
    quint32 id = 0;
    QString xkbLayout;    // "us", "ru", ...
    QString xkbVariant;   // may be empty
};

class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    // The layouts configured for the keyboard, in order (at most 32).
    virtual std::vector<KeyboardLayout> installed() = 0;
    // The layout in use now.
    virtual quint32 current() = 0;
    // Makes a layout the active one; false when it is not among the installed ones.
    virtual bool activate(quint32 layoutId) = 0;
};

// ---- Locale ---------------------------------------------------------------------------------

class LocaleInfo {
public:
    virtual ~LocaleInfo() = default;
    // The user's locale as an ICU locale id ("ru_RU"), from LC_ALL, LC_CTYPE or LANG.
    virtual QString systemLocale() = 0;
};

// ---- Files ---------------------------------------------------------------------------------

struct FileAttributes {
    bool exists = false;
    bool isDirectory = false;
    bool readOnly = false;   // no write bit in the mode, or not writable by this user
    bool hidden = false;     // the name starts with "."
    qint64 size = 0;
    QDateTime modified;
    quint32 mode = 0;        // st_mode permission bits
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual FileAttributes attributes(const QString& path) = 0;
    // Adds (writable = true) or removes the owner's write bit.
    virtual Status setWritable(const QString& path, bool writable) = 0;
    virtual Result<QByteArray> readAll(const QString& path) = 0;
    // Replaces the file atomically: temporary file in the same folder, flush, fsync, rename.
    // Keeps the target's permissions and writes through a symbolic link to its target.
    virtual Status writeAtomic(const QString& path, const QByteArray& bytes) = 0;
    // Appends bytes to the file, creating it when missing.
    virtual Status append(const QString& path, const QByteArray& bytes) = 0;
    virtual Status remove(const QString& path) = 0;
};

// ---- Folders -------------------------------------------------------------------------------

class Folders {
public:
    virtual ~Folders() = default;
    // Where the program keeps what it writes (settings, profiles, language choice).
    virtual QString programFolder() = 0;
    // Folders searched for shipped data files, the user's program folder first.
    virtual QStringList dataFolders() = 0;
    virtual QString tempFolder() = 0;
    // The running executable's full path.
    virtual QString executablePath() = 0;
};

// ---- The installed set -----------------------------------------------------------------------

struct Services {
    Dialogs* dialogs = nullptr;
    KeyState* keys = nullptr;
    Timers* timers = nullptr;
    Clipboard* clipboard = nullptr;
    Launcher* launcher = nullptr;
    WindowSystem* windows = nullptr;
    KeyboardLayouts* layouts = nullptr;
    LocaleInfo* locale = nullptr;
    FileSystem* files = nullptr;
    Folders* folders = nullptr;
};

// The services in force for this process. Start-up installs the real ones, tests the scripted ones.
Services& services();
void install(const Services& replacement);

// Finds a shipped data file by name in dataFolders(); empty when it is nowhere.
QString findDataFile(const QString& name);

}  // namespace tessaron::platform
