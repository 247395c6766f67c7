// The real widget-bound platform services: message and input boxes, key state tracked from
// the application's key events, the clipboard and starting programs.
#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <set>

namespace tessaron::platform {

class QtDialogs final : public Dialogs {
public:
    MessageAnswer messageBox(const QString& title, const QString& text, MessageIcon icon,
                             MessageButtons buttons, MessageAnswer defaultAnswer) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultAnswer) override;
};

// Tracks pressed keys from the application's key events (an application-wide event filter).
class QtKeyState final : public QObject, public KeyState {
    Q_OBJECT
public:
    QtKeyState();
    bool isKeyDown(int virtualKey) override;
    bool escapePressed() override;
    void forgetEscape() override { escapeSeen_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int> down_;
    bool escapeSeen_ = false;
};

class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT
public:
    QtClipboard();
    QString text() override;
    void setText(const QString& text) override;
    bool hasText() override;
    QByteArray data(const QString& mimeType) override;
    void setHtml(const QString& html, const QString& plainText) override;
    quint64 sequenceNumber() override { return sequence_; }
    bool ownsContent() override;

private:
    quint64 sequence_ = 0;
};

class QtLauncher final : public Launcher {
public:
    Status startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    Status openWithAssociated(const QString& pathOrUrl) override;
};

// The virtual-key code of a Qt key (letters and digits as their ASCII capitals); 0 if none.
int virtualKeyFromQtKey(int qtKey);

// Installs every real service (core and widget-bound). Needs a QApplication.
void installRealServices();

}  // namespace tessaron::platform
