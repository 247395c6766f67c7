// What text macros read in the running program: the settings' substitution list, files through
// the platform, the encoding in force and the platform's short date format.
#include "encoding/CodePageConverter.h"
#include "platform/Platform.h"
#include "settings/SettingsStore.h"
#include "textops/TextMacros.h"

#include <QDate>
#include <QLocale>

namespace tessaron::textops {

namespace {

std::function<int()>& documentCodePageSource()
{
    static std::function<int()> source;
    return source;
}

QString userLocale()
{
    auto* locale = platform::services().locale;
    return locale ? locale->systemLocale() : QString();
}

class SystemMacroSources final : public MacroSources {
public:
    int documentCodePage() override
    {
        const auto& source = documentCodePageSource();
        return source ? source() : systemCodePage();
    }
    int systemCodePage() override { return encoding::systemAnsiCodePage(); }
    int dosCodePage() override
    {
        const int cp = encoding::oemCodePageForLocale(userLocale());
        return cp > 0 ? cp : 437;
    }
    int macCodePage() override
    {
        const int cp = encoding::macCodePageForLocale(userLocale());
        return cp > 0 ? cp : 10000;
    }
    int winCodePage() override { return systemCodePage(); }
    QString shortDate() override { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }
    QStringList substitutionEntries() override
    {
        auto& store = settings::Settings();
        const QString body = store.ReadListSection(store.activePath(), QStringLiteral("SubStr"));
        QStringList entries;
        for (QString line : body.split(QLatin1Char('\n'))) {
            // Leading and trailing spaces and tabs go, and the CR of a CR LF line end with them.
            qsizetype a = 0, b = line.size();
            auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); };
            while (a < b && blank(line[a]))
                ++a;
            while (b > a && blank(line[b - 1]))
                --b;
            if (b > a)
                entries.append(line.mid(a, b - a));
        }
        return entries;
    }
    QString programFolder() override
    {
        auto* folders = platform::services().folders;
        return folders ? folders->programFolder() : QString();
    }
    bool fileExists(const QString& path) override
    {
        auto* files = platform::services().files;
        if (!files)
            return false;
        const auto attributes = files->attributes(path);
        return attributes.exists && !attributes.isDirectory;
    }
    Result<QByteArray> readFile(const QString& path) override
    {
        auto* files = platform::services().files;
        if (!files)
            return Result<QByteArray>::failure(QString());
        return files->readAll(path);
    }
    void showError(const QString& text) override
    {
        if (auto* dialogs = platform::services().dialogs)
            dialogs->messageBox(QStringLiteral("Tessaron"), text, platform::MessageIcon::Error,
                                platform::MessageButtons::Ok, platform::MessageAnswer::Ok);
    }
};

}  // namespace

void setDocumentCodePageSource(std::function<int()> source)
{
    documentCodePageSource() = std::move(source);
}

MacroSources& defaultMacroSources()
{
    static SystemMacroSources sources;
    return sources;
}

QString ExpandMacros(const QString& text)
{
    return ExpandMacros(text, defaultMacroSources());
}

}  // namespace tessaron::textops
