#include "encoding/EncodingTable.h"

#include "codepages/CodePageConverter.h"
#include "encoding/BigramModel.h"
#include "encoding/Locales.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "settings/IniText.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <limits>
#include <mutex>

namespace tessaron::encoding {

// ---- MultiCode.ini access ---------------------------------------------------------------------

MultiCodeLookup multiCodeFromValues(const MultiCodeValues& values)
{
    auto table = std::make_shared<QHash<QString, QString>>();
    for (const auto& [section, key, value] : values)
        table->insert(section.toLower() + QLatin1Char('\n') + key.toLower(), value);
    return [table](const QString& section, const QString& key) {
        return table->value(section.toLower() + QLatin1Char('\n') + key.toLower());
    };
}

Result<MultiCodeLookup> loadMultiCode(const QString& path)
{
    constexpr qint64 kMaxSize = 4 * 1024 * 1024;
    if (QFileInfo(path).size() > kMaxSize)
        return Result<MultiCodeLookup>::failure(
            QStringLiteral("'%1' is larger than %2 bytes; a code-page configuration never is").arg(path).arg(kMaxSize));
    auto read = settings::ReadSettingsText(path);
    if (!read)
        return Result<MultiCodeLookup>::failure(read.status.message);
    auto text = std::make_shared<const QString>(settings::normalizeLineEnds(read.value));
    return Result<MultiCodeLookup>::success([text](const QString& section, const QString& key) {
        return settings::iniValue(*text, section, key).value_or(QString());
    });
}

MultiCodeLookup multiCodeFromFile(const QString& path)
{
    auto loaded = loadMultiCode(path);
    return loaded ? loaded.value : MultiCodeLookup();
}

QString findMultiCodeFile()
{
    return platform::findDataFile(QStringLiteral("MultiCode.ini"));
}

qint64 multiCodeNumber(const QString& value)
{
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return -1;
    return number;
}

// ---- the engine -------------------------------------------------------------------------------

EncodingEngine::EncodingEngine() = default;
EncodingEngine::~EncodingEngine() = default;

EncodingEngine& Encodings()
{
    static EncodingEngine engine;
    return engine;
}

void EncodingEngine::setMultiCode(MultiCodeLookup lookup)
{
    multiCode_ = std::move(lookup);
    tableRebuilt();
}

void EncodingEngine::setModelFolders(const QStringList& folders)
{
    modelFolders_ = folders;
    modelFoldersSet_ = true;
    DetectionPrepared = false;
}

QString EncodingEngine::multiCodeValue(const QString& section, const QString& key) const
{
    return multiCode_ ? multiCode_(section, key) : QString();
}

void EncodingEngine::tableRebuilt()
{
    DetectionPrepared = false;
    DosRow = -1;
    model_.reset();
    labelCache_.clear();
    CharacteristicBytes.clear();
}

void EncodingEngine::cutToFixedRows()
{
    if (EncodingTable.size() > size_t(kFirstGroupRow))
        EncodingTable.resize(kFirstGroupRow);
    tableRebuilt();
}

void EncodingEngine::BuildBaseTable(const QString& localesSetting)
{
    SystemLocale = systemLocaleId();
    SystemAnsiCodePage = codepages::systemAnsiCodePage();
    LocaleList = {SystemLocale};
    if (!localesSetting.isEmpty()) {
        for (const QString& piece : localesSetting.split(QLatin1Char(';'))) {
            const qint64 value = multiCodeNumber(piece);
            if (value > 0 && value != SystemLocale)
                LocaleList.push_back(qint32(value));
        }
    }
    EncodingTable = {
        {SystemAnsiCodePage, KindSystem, -1, false},
        {kRtfCodePage, KindRtf, 3, false},
        {65000, KindUtf7, 4, false},
        {65001, KindUtf8, 5, false},
        {kUnicodeCodePage, KindUnicode, 6, false},
        {kUnicodeBomCodePage, KindUnicodeBom, -1, false},
        {-1, KindSeparator, -1, false},
    };
    CurrentLocaleIndex = 0;
    tableRebuilt();
}

bool EncodingEngine::SelectLanguageGroup(int localeIndex)
{
    if (localeIndex < 0 || size_t(localeIndex) >= LocaleList.size())
        return false;
    const qint32 locale = LocaleList[size_t(localeIndex)];
    const int ansi = LocaleNumber(locale, LocaleItem::DefaultAnsiCodePage);
    if (ansi == -1)
        return false;
    if (EncodingTable.size() < size_t(kFirstGroupRow))
        BuildBaseTable();
    CurrentLocaleIndex = localeIndex;
    ScanLocaleIndex = localeIndex;
    cutToFixedRows();
    // Recomputed for every group: a stale value would let detection return a MAC row that is
    // not there or not installed.
    MacUnavailable = false;
    auto append = [this](qint32 codePage, qint32 kind) {
        EncodingTable.push_back({codePage, kind, 0, !IsCodePageUsable(codePage)});
    };
    if (ansi != 0) {
        append(ansi, KindWin);
        const int oem = LocaleNumber(locale, LocaleItem::DefaultOemCodePage);
        if (oem > 1) {
            append(oem, KindDos);
            append(oem, KindDosPlus);
        }
        const int mac = LocaleNumber(locale, LocaleItem::DefaultMacCodePage);
        if (mac > 2) {
            append(mac, KindMac);
            MacUnavailable = EncodingTable.back().Unavailable;
        }
    }
    const QString section = QString::number(locale);
    for (int k = 0;; ++k) {
        const qint64 codePage = multiCodeNumber(multiCodeValue(section, QString::number(k)));
        if (codePage < 0)
            break;
        append(qint32(codePage), KindNumbered);
    }
    GroupKeyboardLanguage = quint8(locale & 0xFF);
    return true;
}

void EncodingEngine::SelectAllCodePages()
{
    if (EncodingTable.size() < size_t(kFirstGroupRow))
        BuildBaseTable();
    CurrentLocaleIndex = -1;
    cutToFixedRows();
    MacUnavailable = false;
    for (int codePage : codepages::installedCodePages())
        EncodingTable.push_back({codePage, KindNumbered, 0, false});
    GroupKeyboardLanguage = quint8(SystemLocale & 0xFF);
}

int EncodingEngine::FindEncodingByKind(qint32 kind) const
{
    for (size_t row = 0; row < EncodingTable.size(); ++row) {
        if (EncodingTable[row].Kind == kind)
            return int(row);
    }
    return -1;
}

int EncodingEngine::FindEncodingByCodePage(qint32 codePage) const
{
    for (size_t row = 1; row < EncodingTable.size(); ++row) {
        if (EncodingTable[row].CodePage == codePage)
            return int(row);
    }
    if (!EncodingTable.empty() && EncodingTable[0].CodePage == codePage)
        return 0;
    return -1;
}

qint32 EncodingEngine::groupLocale() const
{
    if (CurrentLocaleIndex >= 0 && size_t(CurrentLocaleIndex) < LocaleList.size())
        return LocaleList[size_t(CurrentLocaleIndex)];
    return SystemLocale;
}

qint32 EncodingEngine::scanLocale() const
{
    const int index = CurrentLocaleIndex >= 0 ? CurrentLocaleIndex : ScanLocaleIndex;
    if (index >= 0 && size_t(index) < LocaleList.size())
        return LocaleList[size_t(index)];
    return 0;
}

QString EncodingEngine::EncodingLabel(int row, bool longForm)
{
    qint32 codePage;
    qint32 kind;
    QString label;
    if (row < 0 || size_t(row) >= EncodingTable.size()) {
        codePage = CurrentCodePage;
        kind = -1;
    } else {
        codePage = EncodingTable[size_t(row)].CodePage;
        kind = EncodingTable[size_t(row)].Kind;
        if (kind == KindSeparator)
            return {};
        auto cached = std::find_if(labelCache_.begin(), labelCache_.end(),
                                   [codePage](const auto& entry) { return entry.first == codePage; });
        if (cached == labelCache_.end()) {
            labelCache_.emplace_back(codePage, multiCodeValue(QStringLiteral("CP_Names"), QString::number(codePage)).trimmed());
            cached = std::prev(labelCache_.end());
        }
        label = cached->second;
    }
    const bool builtIn = label.isEmpty();
    if (builtIn) {
        static const char* const kBuiltIn[] = {"System", "RTF", "UTF-7", "UTF-8", "Unicode", "Unicode+BOM",
                                               "", "WIN", "DOS", "DOS+", "MAC"};
        if (kind >= 0 && kind <= KindMac)
            label = QString::fromLatin1(kBuiltIn[kind]);
        else
            label = QStringLiteral("CP-%1").arg(codePage);
    }
    if (!longForm) {
        if (CurrentLocaleIndex == -1)
            return label + QStringLiteral("(all)");
        if (kind == KindSystem)
            return label + QLatin1Char('(') + LanguageName(SystemLocale, true) + QLatin1Char(')');
        if (kind >= KindWin && kind <= KindNumbered)
            return label + QLatin1Char('(') + LanguageName(groupLocale(), true) + QLatin1Char(')');
        return label;
    }
    QString tail;
    switch (kind) {
    case KindSystem:
        tail = CodePageDescription(SystemAnsiCodePage) + QStringLiteral(" CP-%1").arg(SystemAnsiCodePage);
        break;
    case KindRtf: tail = QStringLiteral("(Rich Text Format)"); break;
    case KindUtf7:
    case KindUtf8: tail = QStringLiteral(" CP-%1").arg(codePage); break;
    case KindUnicode:
    case KindUnicodeBom: break;
    default:
        tail = CodePageDescription(codePage);
        if (!(kind == KindNumbered && builtIn))
            tail += QStringLiteral(" CP-%1").arg(codePage);
        break;
    }
    return label + QLatin1Char(' ') + tail;
}

bool EncodingEngine::NeedsConversion() const
{
    if (CurrentLocaleIndex < 0 || EncodingTable.empty())
        return true;
    const int winRow = FindEncodingByKind(KindWin);
    if (winRow < 0)
        return true;
    const qint32 winCodePage = EncodingTable[size_t(winRow)].CodePage;
    if (CurrentEncoding == 0 && winCodePage == SystemAnsiCodePage)
        return false;
    if (CurrentEncoding == winRow && winCodePage == EncodingTable[0].CodePage)
        return false;
    return true;
}

void EncodingEngine::setCurrentEncoding(int row)
{
    CurrentEncoding = row;
    if (row >= 0 && size_t(row) < EncodingTable.size())
        CurrentCodePage = EncodingTable[size_t(row)].CodePage;
}

void EncodingEngine::SetTextCode(int row)
{
    setCurrentEncoding(row);
    if (row >= 0 && size_t(row) < EncodingTable.size())
        LastSetEncoding = row;
}

bool EncodingEngine::DetectionImpossible() const
{
    return CurrentLocaleIndex == -1 && ScanLocaleIndex == -1;
}

void EncodingEngine::ChooseUndetectedEncoding()
{
    if (CurrentEncoding != -1 || !DetectionImpossible())
        return;
    setCurrentEncoding(LastSetEncoding >= 0 && size_t(LastSetEncoding) < EncodingTable.size() ? LastSetEncoding
                                                                                             : kSystemRow);
}

DosPlusFontAction EncodingEngine::ApplyDosPlusFont(const QString& currentFamily)
{
    DosPlusFontAction action;
    const bool dosPlus = CurrentEncoding >= 0 && size_t(CurrentEncoding) < EncodingTable.size()
        && EncodingTable[size_t(CurrentEncoding)].Kind == KindDosPlus;
    if (dosPlus) {
        if (!rememberedFont_)
            rememberedFont_ = currentFamily;
        action.change = true;
        action.clearText = true;
        action.family = QString::fromLatin1(kDosPlusFontFamily);
    } else if (rememberedFont_) {
        action.change = true;
        action.family = *rememberedFont_;
        rememberedFont_.reset();
    }
    return action;
}

// ---- start-up ---------------------------------------------------------------------------------

void StartEncodings(EncodingEngine& engine)
{
    const QString setup = QStringLiteral("Setup");
    const QString multiCode = findMultiCodeFile();
    engine.setMultiCode(multiCode.isEmpty() ? MultiCodeLookup() : multiCodeFromFile(multiCode));
    engine.setScanDosPlus(settings::ReadIniFlag(QStringLiteral("ScanDOSt")));
    engine.BuildBaseTable(settings::ReadIniValue(setup, QStringLiteral("Locales")));
    const int lastLocale = int(engine.LocaleList.size()) - 1;
    const QString textLocText = settings::ReadIniValue(setup, QStringLiteral("TextLoc"));
    int textLoc = settings::smallIntFromText(textLocText);
    if (textLocText.isEmpty() || textLoc < -1 || textLoc > lastLocale || (textLoc == -1 && textLocText.trimmed() != QLatin1String("-1"))) {
        textLoc = 0;
        settings::WriteIniValue(setup, QStringLiteral("TextLoc"), QStringLiteral("0"));
    }
    if (textLoc == -1) {
        engine.SelectAllCodePages();
        const QString scanLocText = settings::ReadIniValue(setup, QStringLiteral("ScanLoc"));
        if (scanLocText.isEmpty()) {
            engine.ScanLocaleIndex = 0;
            settings::WriteIniValue(setup, QStringLiteral("ScanLoc"), QStringLiteral("0"));
        } else {
            const int scanLoc = settings::smallIntFromText(scanLocText);
            engine.ScanLocaleIndex = scanLoc >= -1 && scanLoc <= lastLocale ? scanLoc : 0;
        }
    } else {
        if (!engine.SelectLanguageGroup(textLoc))
            engine.SelectLanguageGroup(0);
        engine.ScanLocaleIndex = engine.CurrentLocaleIndex;
    }
    const int lastRow = int(engine.EncodingTable.size()) - 1;
    const QString textCodeText = settings::ReadIniValue(setup, QStringLiteral("TextCode"));
    int textCode = settings::smallIntFromText(textCodeText);
    if (textCodeText.isEmpty() || textCode < 0 || textCode > lastRow) {
        textCode = 0;
        settings::WriteIniValue(setup, QStringLiteral("TextCode"), QStringLiteral("0"));
    }
    engine.DefaultEncoding = textCode;
    if (settings::ReadIniFlag(QStringLiteral("ScanCode"))) {
        engine.setCurrentEncoding(-1);
    } else {
        const EncodingEntry& entry = engine.EncodingTable[size_t(textCode)];
        engine.setCurrentEncoding(!entry.Unavailable && IsCodePageUsable(entry.CodePage) ? textCode : 0);
    }
}

// ---- free operations --------------------------------------------------------------------------

bool IsCodePageUsable(qint32 codePage)
{
    if (codePage == kRtfCodePage || codePage == kUnicodeCodePage || codePage == kUnicodeBomCodePage)
        return true;
    if (codePage <= 0)
        return false;
    static std::mutex mutex;
    static std::vector<std::pair<qint32, bool>> cache;
    std::lock_guard lock(mutex);
    for (const auto& [cp, usable] : cache) {
        if (cp == codePage)
            return usable;
    }
    const bool usable = codepages::isCodePageAvailable(codePage);
    if (cache.size() < 4096)
        cache.emplace_back(codePage, usable);
    return usable;
}

QString CodePageDescription(qint32 codePage)
{
    return codepages::codePageDescription(codePage);
}

QString RecodeText(const QString& byteString, qint32 from, qint32 to, qint32 systemAnsi)
{
    if (systemAnsi <= 0)
        systemAnsi = codepages::systemAnsiCodePage();
    auto convertible = [](qint32 cp) {
        return cp != kRtfCodePage && cp != kUnicodeCodePage && cp != kUnicodeBomCodePage && IsCodePageUsable(cp);
    };
    // A code page that cannot convert leaves the text as it was rather than emptying it.
    if (!convertible(from) || !convertible(to))
        return byteString;
    const QByteArray bytes = codepages::encode(systemAnsi, byteString);
    const QString text = codepages::decode(from, bytes);
    return codepages::decode(systemAnsi, codepages::encode(to, text));
}

Result<TextFileContent> ReadTextFile(const QString& path, int& encodingRow, bool utf16, bool fromInsertDialog,
                                     EncodingEngine* engine)
{
    EncodingEngine& table = engine ? *engine : Encodings();
    QByteArray bytes;
    if (auto* files = platform::services().files) {
        Result<QByteArray> read = files->readAll(path);
        if (!read)
            return Result<TextFileContent>::failure(
                QStringLiteral("Не удалось прочитать содержимое файла '%1'!\n%2").arg(path, read.status.message));
        bytes = std::move(read.value);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            const int error = errno;
            return Result<TextFileContent>::failure(QStringLiteral("Не удалось прочитать содержимое файла '%1'!\n%2 (%3).")
                                                        .arg(path, platform::systemErrorText(error))
                                                        .arg(error));
        }
        bytes = file.readAll();
    }
    TextFileContent content;
    if (encodingRow == -1 || fromInsertDialog) {
        if (bytes.startsWith("\xFF\xFE")) {
            content.utf16 = true;
            encodingRow = 7;
        } else if (utf16) {
            content.utf16 = true;
        }
    } else if (utf16) {
        content.utf16 = true;
    }
    if (content.utf16) {
        // The byte-order mark is not part of the text.
        const QByteArrayView body = bytes.startsWith("\xFF\xFE") ? QByteArrayView(bytes).sliced(2) : QByteArrayView(bytes);
        content.text = codepages::decode(1200, body);
        return Result<TextFileContent>::success(std::move(content));
    }
    if (encodingRow == -1)
        encodingRow = table.FindEncodingByKind(KindWin);
    qint32 codePage = table.SystemAnsiCodePage;
    if (encodingRow > 0 && size_t(encodingRow) < table.EncodingTable.size()) {
        const EncodingEntry& entry = table.EncodingTable[size_t(encodingRow)];
        if (entry.CodePage == kUnicodeCodePage || entry.CodePage == kUnicodeBomCodePage) {
            content.utf16 = true;
            content.text = codepages::decode(1200, bytes.startsWith("\xFF\xFE") ? QByteArrayView(bytes).sliced(2) : QByteArrayView(bytes));
            return Result<TextFileContent>::success(std::move(content));
        }
        if (entry.CodePage > 5 && IsCodePageUsable(entry.CodePage))
            codePage = entry.CodePage;
    }
    content.text = codepages::decode(codePage, bytes);
    return Result<TextFileContent>::success(std::move(content));
}

}  // namespace tessaron::encoding
