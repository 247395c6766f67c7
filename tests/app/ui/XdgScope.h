// The desktop's folders of one test (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_DATA_DIRS below a
// folder of the test, no XDG_CURRENT_DESKTOP), put back as they were when the scope ends.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessaron::testing {

class XdgScope {
public:
    // `systemDirs` follow the test's own XDG_DATA_DIRS folder ("/usr/share" for the MIME database).
    explicit XdgScope(const QString& root, const QString& systemDirs = {})
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP"})
            saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        QString dataDirs = root + QStringLiteral("/system");
        if (!systemDirs.isEmpty())
            dataDirs += QLatin1Char(':') + systemDirs;
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        for (const char* folder : {"/data/applications", "/system", "/config"})
            QDir().mkpath(root + QString::fromLatin1(folder));
    }
    ~XdgScope()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    XdgScope(const XdgScope&) = delete;
    XdgScope& operator=(const XdgScope&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace tessaron::testing
