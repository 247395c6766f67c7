// The real platform services that need neither widgets nor the X server: locale, folders,
// files, timers. X11 services come from platform/x11, widget-bound ones from platform/ui.
#pragma once

#include "platform/Platform.h"

namespace tessaron::platform {

class RealLocaleInfo final : public LocaleInfo {
public:
    QString systemLocale() override;
};

class RealFolders final : public Folders {
public:
    QString programFolder() override;
    QStringList dataFolders() override;
    QString tempFolder() override;
    QString executablePath() override;
};

class RealFileSystem final : public FileSystem {
public:
    FileAttributes attributes(const QString& path) override;
    Status setWritable(const QString& path, bool writable) override;
    Result<QByteArray> readAll(const QString& path) override;
    Status writeAtomic(const QString& path, const QByteArray& bytes) override;
    Status append(const QString& path, const QByteArray& bytes) override;
    Status remove(const QString& path) override;
};

class RealTimers final : public Timers {
public:
    int startSingleShot(int milliseconds, std::function<void()> action) override;
    void cancel(int id) override;
    void yield() override;
};

// The locale id from the environment as the C library sees it (LC_ALL, LC_CTYPE, LANG),
// in ICU form: "ru_RU.UTF-8" → "ru_RU". "C"/"POSIX"/empty → "ru_RU" (the
// language of the built-in texts).
QString localeFromEnvironment();

// Where the program keeps what it writes: TESSARON_HOME when set; else the executable's folder
// when it is writable and outside /usr, /opt, /bin, /sbin; else $XDG_CONFIG_HOME/tessaron.
QString programFolderFor(const QString& executablePath, const QString& tessaronHome, const QString& xdgConfigHome,
                         const QString& homeFolder);

// Installs the real core services into services() (leaving the widget-bound ones as they are).
void installRealCoreServices();

}  // namespace tessaron::platform
