// What text macros read in the running program: the settings' substitution list, files through
// ReadTextFile, the encoding in force and the platform's short date format.
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "textops/SubstitutionList.h"
#include "textops/TextMacros.h"

#include <QDate>
#include <QLocale>

namespace tessaron::textops {

namespace {

// Each member reads the process-wide services at the moment it is called and the class holds no
// fields, so every expansion sees the encoding, settings and folders in force at that time.
class SystemMacroSources final : public MacroSources {
public:
    int documentCodePage() override
    {
        const encoding::EncodingEngine& engine = encoding::Encodings();
        const int row = engine.CurrentEncoding();
        // A valid row index gives that row's code page. Otherwise the engine's current code page
        // is used when it is positive, and the system code page when it is not.
        if (row >= 0 && size_t(row) < engine.EncodingTable().size())
            return engine.EncodingTable()[size_t(row)].CodePage;
        return engine.CurrentCodePage() > 0 ? engine.CurrentCodePage() : systemCodePage();
    }
    int systemCodePage() override
    {
        const encoding::EncodingEngine& engine = encoding::Encodings();
        // When the encoding table is empty, the system ANSI code page comes from the converter
        // instead of from the engine.
        return engine.EncodingTable().empty() ? codepages::systemAnsiCodePage() : engine.SystemAnsiCodePage();
    }
    QString shortDate() override { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }
    QStringList substitutionEntries() override
    {
        // The list as loaded, with the edits not saved yet.
        SubstitutionStore& list = Substitutions();
        // ensureLoaded runs before entries() so that the aliases are read from a loaded list.
        list.ensureLoaded();
        return list.entries().entries();
    }
    QString programFolder() override
    {
        auto* folders = platform::services().folders;
        // Without a folder service the result is an empty folder name, and the caller joins
        // relative macro paths onto that.
        return folders ? folders->programFolder() : QString();
    }
    bool fileExists(const QString& path) override
    {
        auto* files = platform::services().files;
        if (!files)
            return false;
        const auto attributes = files->attributes(path);
        // A directory counts as missing, so a file macro that names a folder expands to nothing.
        return attributes.exists && !attributes.isDirectory;
    }
    Result<QString> readTextFile(const QString& path, MacroFileCode code) override
    {
        encoding::EncodingEngine& engine = encoding::Encodings();
        // A kind with no row in the table falls back to the system row, so DOS or MAC files are
        // still read, just in the system code page.
        auto rowOfKind = [&](qint32 kind) {
            const int row = engine.FindEncodingByKind(kind);
            return row >= 0 ? row : int(encoding::kSystemRow);
        };
        int row = encoding::kSystemRow;
        bool utf16 = false;
        switch (code) {
        case MacroFileCode::Default:
            // Files here are mostly UTF-8: valid UTF-8 is read as such, anything else in the
            // system code page as the written rule says.
            if (auto* files = platform::services().files) {
                const Result<QByteArray> bytes = files->readAll(path);
                // When the read fails or the bytes are not valid UTF-8, control falls through to
                // ReadTextFile with the system row, so such a file is read twice. A three-byte
                // prefix is stripped before the UTF-8 decode when present.
                if (bytes.ok() && codepages::isValidUtf8(bytes.value)) {
                    const QByteArray body = bytes.value.startsWith("\xEF\xBB\xBF") ? bytes.value.mid(3) : bytes.value;
                    return Result<QString>::success(codepages::decode(65001, body));
                }
            }
            break;
        case MacroFileCode::Win: break;
        case MacroFileCode::Dos: row = rowOfKind(encoding::KindDos); break;
        case MacroFileCode::Mac: row = rowOfKind(encoding::KindMac); break;
        case MacroFileCode::Utf7: row = encoding::kUtf7Row; break;
        case MacroFileCode::Utf8: row = encoding::kUtf8Row; break;
        // A row of -1 leaves the choice of encoding to ReadTextFile.
        case MacroFileCode::Auto: row = -1; break;
        // Unicode keeps the system row and only sets the UTF-16 flag.
        case MacroFileCode::Unicode: utf16 = true; break;
        }
        Result<encoding::TextFileContent> read = encoding::ReadTextFile(path, row, utf16);
        if (!read.ok())
            return Result<QString>::failure(read.status.message);
        QString text = std::move(read.value.text);
        // Only the explicit UTF-8 code removes a leading U+FEFF character from the decoded text.
        // The other codes return the text as ReadTextFile gave it.
        if (code == MacroFileCode::Utf8 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return Result<QString>::success(std::move(text));
    }
    void showError(const QString& text) override
    {
        if (auto* dialogs = platform::services().dialogs)
            dialogs->messageBox(QStringLiteral("Tessaron"), text, platform::MessageIcon::Error,
                                platform::MessageButtons::Ok, platform::MessageAnswer::Ok);
    }
};

}  // namespace

MacroSources& defaultMacroSources()
{
    // A function-local static gives one instance for the whole process, built on the first call.
    static SystemMacroSources sources;
    return sources;
}

QString ExpandMacros(const QString& text)
{
    return ExpandMacros(text, defaultMacroSources());
}

}  // namespace tessaron::textops
