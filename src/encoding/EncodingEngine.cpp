/*
 * Keeps the table of encodings the editor offers and the current choice among them, and reads text
 * files through it. BuildBaseTable lays down the fixed rows from System to the separator.
 * SelectLanguageGroup or SelectAllCodePages then cut the table back to those rows and append the
 * rows of one locale or of every installed code page. Each rebuild passes through tableRebuilt, so
 * detection settings and cached labels are read again. StartEncodings does this at start-up from
 * the Setup settings, repairing out-of-range values, and ReadTextFile decodes a whole file by the
 * chosen row.
 */
#include "encoding/EncodingEngine.h"

#include "codepages/CodePageConverter.h"
#include "encoding/Locales.h"
#include "platform/AtomicFile.h"
#include "platform/Platform.h"
#include "settings/IniText.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QFile>

#include <cerrno>

namespace tessaron::encoding {

// ---- the engine -------------------------------------------------------------------------------

EncodingEngine::EncodingEngine() : detection_(*this) {}
EncodingEngine::~EncodingEngine() = default;

EncodingEngine& Encodings()
{
    // A function-local static: one engine for the process, built on the first call.
    static EncodingEngine engine;
    return engine;
}

void EncodingEngine::setMultiCode(MultiCodeLookup lookup)
{
    multiCode_ = std::move(lookup);
    // A new lookup can change detection lines, scan limits and names, so everything derived from
    // the old one is dropped.
    tableRebuilt();
}

QString EncodingEngine::multiCodeValue(const QString& section, const QString& key) const
{
    return multiCode_ ? multiCode_(section, key) : QString();
}

void EncodingEngine::tableRebuilt()
{
    // Detection's per-row byte lines and the cached names both come from the table and the lookup,
    // so they go stale whenever either changes.
    detection_.forget();
    labelCache_.clear();
}

void EncodingEngine::cutToFixedRows()
{
    // Rows from kFirstGroupRow on belong to a group; the fixed rows before them stay.
    if (table_.size() > size_t(kFirstGroupRow))
        table_.resize(kFirstGroupRow);
    tableRebuilt();
}

void EncodingEngine::BuildBaseTable(const QString& localesSetting)
{
    systemLocale_ = systemLocaleId();
    systemAnsiCodePage_ = codepages::systemAnsiCodePage();
    localeList_ = {systemLocale_};
    if (!localesSetting.isEmpty()) {
        for (const QString& piece : localesSetting.split(QLatin1Char(';'))) {
            // Values below 1 and the system locale itself are skipped, so localeList_[0] is always
            // the system locale; repeated numbers are not removed.
            const qint64 value = multiCodeNumber(piece);
            if (value > 0 && value != systemLocale_)
                localeList_.push_back(qint32(value));
        }
    }
    // The third field is the ScanMode and the fourth is Unavailable; rows with ScanMode -1
    // (System, Unicode+BOM, separator) never read a detection line.
    table_ = {
        {systemAnsiCodePage_, KindSystem, -1, false},
        {kRtfCodePage, KindRtf, 3, false},
        {65000, KindUtf7, 4, false},
        {65001, KindUtf8, 5, false},
        {kUnicodeCodePage, KindUnicode, 6, false},
        {kUnicodeBomCodePage, KindUnicodeBom, -1, false},
        {-1, KindSeparator, -1, false},
    };
    currentLocaleIndex_ = 0;
    tableRebuilt();
}

bool EncodingEngine::SelectLanguageGroup(int localeIndex)
{
    if (localeIndex < 0 || size_t(localeIndex) >= localeList_.size())
        return false;
    const qint32 locale = localeList_[size_t(localeIndex)];
    const int ansi = LocaleNumber(locale, LocaleItem::DefaultAnsiCodePage);
    // -1 rejects the locale outright; 0 means the language has no ANSI code page, so only the
    // numbered rows from the lookup are added.
    if (ansi == -1)
        return false;
    // Group rows are appended after the fixed rows, so those must exist first.
    if (table_.size() < size_t(kFirstGroupRow))
        BuildBaseTable();
    currentLocaleIndex_ = localeIndex;
    scanLocaleIndex_ = localeIndex;
    cutToFixedRows();
    // Recomputed for every group: a stale value would let detection return a MAC row that is
    // not there or not installed.
    macUnavailable_ = false;
    auto append = [this](qint32 codePage, qint32 kind) {
        // A group row starts with ScanMode 0 until detection reads its line; a code page that
        // IsCodePageUsable rejects is still listed but marked unavailable.
        table_.push_back({codePage, kind, 0, !IsCodePageUsable(codePage)});
    };
    if (ansi != 0) {
        append(ansi, KindWin);
        const int oem = LocaleNumber(locale, LocaleItem::DefaultOemCodePage);
        // An OEM code page gives two rows with the same code page, DOS and DOS+; ApplyDosPlusFont
        // gives the DOS+ row its own font.
        if (oem > 1) {
            append(oem, KindDos);
            append(oem, KindDosPlus);
        }
        const int mac = LocaleNumber(locale, LocaleItem::DefaultMacCodePage);
        if (mac > 2) {
            append(mac, KindMac);
            // Detection reads this flag so that its CR test never returns a MAC row that cannot be
            // used.
            macUnavailable_ = table_.back().Unavailable;
        }
    }
    const QString section = QString::number(locale);
    // The keys "0", "1", "2", ... of the locale's section add numbered rows until the first key
    // whose value reads as negative, so a gap ends the list.
    for (int k = 0;; ++k) {
        const qint64 codePage = multiCodeNumber(multiCodeValue(section, QString::number(k)));
        if (codePage < 0)
            break;
        append(qint32(codePage), KindNumbered);
    }
    // The low 8 bits of the locale number; for example 1049 = 0x419 gives 0x19.
    groupKeyboardLanguage_ = quint8(locale & 0xFF);
    return true;
}

void EncodingEngine::SelectAllCodePages()
{
    if (table_.size() < size_t(kFirstGroupRow))
        BuildBaseTable();
    // -1 marks the all-code-pages mode; scanLocale then falls back to scanLocaleIndex_.
    currentLocaleIndex_ = -1;
    cutToFixedRows();
    macUnavailable_ = false;
    // Installed code pages are listed as available without an IsCodePageUsable check.
    for (int codePage : codepages::installedCodePages())
        table_.push_back({codePage, KindNumbered, 0, false});
    groupKeyboardLanguage_ = quint8(systemLocale_ & 0xFF);
}

int EncodingEngine::FindEncodingByKind(qint32 kind) const
{
    for (size_t row = 0; row < table_.size(); ++row) {
        if (table_[row].Kind == kind)
            return int(row);
    }
    return -1;
}

int EncodingEngine::FindEncodingByCodePage(qint32 codePage) const
{
    // Row 0 is checked last, so when the system code page is also a group's row (say 1251 for both
    // System and WIN), the group row is returned.
    for (size_t row = 1; row < table_.size(); ++row) {
        if (table_[row].CodePage == codePage)
            return int(row);
    }
    if (!table_.empty() && table_[0].CodePage == codePage)
        return 0;
    return -1;
}

qint32 EncodingEngine::groupLocale() const
{
    if (currentLocaleIndex_ >= 0 && size_t(currentLocaleIndex_) < localeList_.size())
        return localeList_[size_t(currentLocaleIndex_)];
    return systemLocale_;
}

qint32 EncodingEngine::scanLocale() const
{
    // In the all-code-pages mode the scan locale decides; 0 when no index is valid, which
    // detection treats as no detection possible.
    const int index = currentLocaleIndex_ >= 0 ? currentLocaleIndex_ : scanLocaleIndex_;
    if (index >= 0 && size_t(index) < localeList_.size())
        return localeList_[size_t(index)];
    return 0;
}

QString EncodingEngine::EncodingLabel(int row, bool longForm)
{
    qint32 codePage;
    qint32 kind;
    QString label;
    // A row outside the table labels the current code page with no kind, so it falls through to
    // "CP-n".
    if (row < 0 || size_t(row) >= table_.size()) {
        codePage = currentCodePage_;
        kind = -1;
    } else {
        codePage = table_[size_t(row)].CodePage;
        kind = table_[size_t(row)].Kind;
        if (kind == KindSeparator)
            return {};
        auto cached = std::find_if(labelCache_.begin(), labelCache_.end(),
                                   [codePage](const auto& entry) { return entry.first == codePage; });
        if (cached == labelCache_.end()) {
            // Looked up once per code page, and an empty name is cached too.
            labelCache_.emplace_back(codePage, multiCodeValue(QStringLiteral("CP_Names"), QString::number(codePage)).trimmed());
            cached = std::prev(labelCache_.end());
        }
        label = cached->second;
    }
    const bool builtIn = label.isEmpty();
    if (builtIn) {
        // Indexed by kind, from KindSystem up to KindMac; the empty entry belongs to the
        // separator.
        static const char* const kBuiltIn[] = {"System", "RTF", "UTF-7", "UTF-8", "Unicode", "Unicode+BOM",
                                               "", "WIN", "DOS", "DOS+", "MAC"};
        if (kind >= 0 && kind <= KindMac)
            label = QString::fromLatin1(kBuiltIn[kind]);
        else
            label = QStringLiteral("CP-%1").arg(codePage);
    }
    if (!longForm) {
        // Short labels name the language: "(all)" in the all-code-pages mode, the system language
        // for System, and the group's language for group rows.
        if (currentLocaleIndex_ == -1)
            return label + QStringLiteral("(all)");
        if (kind == KindSystem)
            return label + QLatin1Char('(') + LanguageName(systemLocale_, true) + QLatin1Char(')');
        if (kind >= KindWin && kind <= KindNumbered)
            return label + QLatin1Char('(') + LanguageName(groupLocale(), true) + QLatin1Char(')');
        return label;
    }
    QString tail;
    switch (kind) {
    case KindSystem:
        tail = CodePageDescription(systemAnsiCodePage_) + QStringLiteral(" CP-%1").arg(systemAnsiCodePage_);
        break;
    case KindRtf: tail = QStringLiteral("(Rich Text Format)"); break;
    case KindUtf7:
    case KindUtf8: tail = QStringLiteral(" CP-%1").arg(codePage); break;
    case KindUnicode:
    case KindUnicodeBom: break;
    default:
        tail = CodePageDescription(codePage);
        // A numbered row with no CP_Names entry is already labelled "CP-n", so the number is not
        // repeated.
        if (!(kind == KindNumbered && builtIn))
            tail += QStringLiteral(" CP-%1").arg(codePage);
        break;
    }
    return label + QLatin1Char(' ') + tail;
}

bool EncodingEngine::NeedsConversion() const
{
    // No conversion is needed only when the chosen row (System or WIN) has the group's WIN code
    // page equal to the system ANSI code page; the all-code-pages mode and groups without a WIN
    // row always need it.
    if (currentLocaleIndex_ < 0 || table_.empty())
        return true;
    const int winRow = FindEncodingByKind(KindWin);
    if (winRow < 0)
        return true;
    const qint32 winCodePage = table_[size_t(winRow)].CodePage;
    if (currentEncoding_ == 0 && winCodePage == systemAnsiCodePage_)
        return false;
    if (currentEncoding_ == winRow && winCodePage == table_[0].CodePage)
        return false;
    return true;
}

void EncodingEngine::setCurrentEncoding(int row)
{
    currentEncoding_ = row;
    // An out-of-range row, such as the -1 used at start-up, keeps the previous code page.
    if (row >= 0 && size_t(row) < table_.size())
        currentCodePage_ = table_[size_t(row)].CodePage;
}

void EncodingEngine::SetTextCode(int row)
{
    setCurrentEncoding(row);
    // Only a row inside the table becomes the fallback that UndetectedEncoding returns.
    if (row >= 0 && size_t(row) < table_.size())
        lastSetEncoding_ = row;
}

int EncodingEngine::UndetectedEncoding() const
{
    return lastSetEncoding_ >= 0 && size_t(lastSetEncoding_) < table_.size() ? lastSetEncoding_ : kSystemRow;
}

void EncodingEngine::restoreChoice(const EncodingChoice& choice)
{
    // Both values are restored as saved, without checking the row against the current table.
    currentEncoding_ = choice.row;
    currentCodePage_ = choice.codePage;
}

void EncodingEngine::setScanLocaleIndex(int index)
{
    if (index == scanLocaleIndex_)
        return;
    // Detection reads its lines from the scan locale's section, so it must prepare again.
    scanLocaleIndex_ = index;
    detection_.forget();
}

EncodingEntry EncodingEngine::rowEntry(int row) const
{
    if (row >= 0 && size_t(row) < table_.size())
        return table_[size_t(row)];
    // Outside the table the entry carries only the current code page; its other fields keep their
    // defaults.
    EncodingEntry current;
    current.CodePage = currentCodePage_;
    return current;
}

int EncodingEngine::fileCodePage(int row) const
{
    return FileCodePage(rowEntry(row), systemAnsiCodePage_);
}

DosPlusFontAction EncodingEngine::ApplyDosPlusFont(const QString& currentFamily)
{
    DosPlusFontAction action;
    const bool dosPlus = currentEncoding_ >= 0 && size_t(currentEncoding_) < table_.size()
        && table_[size_t(currentEncoding_)].Kind == KindDosPlus;
    if (dosPlus) {
        // The font in use before the first DOS+ choice is kept across further DOS+ choices and
        // restored once when the current row is no longer DOS+.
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
    // Without a MultiCode file the lookup is empty, and multiCodeValue returns an empty string for
    // every key.
    engine.setMultiCode(multiCode.isEmpty() ? MultiCodeLookup() : multiCodeFromFile(multiCode));
    engine.setScanDosPlus(settings::ReadIniFlag(QStringLiteral("ScanDOSt")));
    engine.BuildBaseTable(settings::ReadIniValue(setup, QStringLiteral("Locales")));
    const int lastLocale = int(engine.LocaleList().size()) - 1;
    const QString textLocText = settings::ReadIniValue(setup, QStringLiteral("TextLoc"));
    int textLoc = settings::smallIntFromText(textLocText);
    // -1 is accepted only when the text is literally "-1", so other text that smallIntFromText
    // reads as -1 is repaired too; a repaired value is saved as 0.
    if (textLocText.isEmpty() || textLoc < -1 || textLoc > lastLocale || (textLoc == -1 && textLocText.trimmed() != QLatin1String("-1"))) {
        textLoc = 0;
        settings::SaveIniValue(setup, QStringLiteral("TextLoc"), QStringLiteral("0"));
    }
    if (textLoc == -1) {
        engine.SelectAllCodePages();
        const QString scanLocText = settings::ReadIniValue(setup, QStringLiteral("ScanLoc"));
        // A missing ScanLoc is written back as 0; an out-of-range one is used as 0 without being
        // saved.
        if (scanLocText.isEmpty()) {
            engine.setScanLocaleIndex(0);
            settings::SaveIniValue(setup, QStringLiteral("ScanLoc"), QStringLiteral("0"));
        } else {
            const int scanLoc = settings::smallIntFromText(scanLocText);
            engine.setScanLocaleIndex(scanLoc >= -1 && scanLoc <= lastLocale ? scanLoc : 0);
        }
    } else {
        // If the saved locale gives no ANSI code page, the system locale's group (index 0) is
        // tried instead.
        if (!engine.SelectLanguageGroup(textLoc))
            engine.SelectLanguageGroup(0);
        // Inside a group, detection scans with the group's own locale.
        engine.setScanLocaleIndex(engine.CurrentLocaleIndex());
    }
    // TextCode must index the table just built, so its range is checked only now.
    const int lastRow = int(engine.EncodingTable().size()) - 1;
    const QString textCodeText = settings::ReadIniValue(setup, QStringLiteral("TextCode"));
    int textCode = settings::smallIntFromText(textCodeText);
    if (textCodeText.isEmpty() || textCode < 0 || textCode > lastRow) {
        textCode = 0;
        settings::SaveIniValue(setup, QStringLiteral("TextCode"), QStringLiteral("0"));
    }
    engine.setDefaultEncoding(textCode);
    if (settings::ReadIniFlag(QStringLiteral("ScanCode"))) {
        // With ScanCode on, no row is chosen at start and currentCodePage_ is left as it was.
        engine.setCurrentEncoding(-1);
    } else {
        const EncodingEntry& entry = engine.EncodingTable()[size_t(textCode)];
        // The default keeps the saved row, but a row that cannot be used makes System the current
        // row.
        engine.setCurrentEncoding(!entry.Unavailable && IsCodePageUsable(entry.CodePage) ? textCode : 0);
    }
}

// ---- files ----------------------------------------------------------------------------------------

namespace {

// "The file could not be read" from the message list, then the system's reason.
QString cannotRead(const QString& path, const QString& reason)
{
    return settings::WithSystemReason(settings::FormatMessage(settings::GetMessage(u"MsgP_1", 9), path), reason);
}

}  // namespace

Result<TextFileContent> ReadTextFile(const QString& path, int& encodingRow, bool utf16, bool fromInsertDialog,
                                     EncodingEngine* engine)
{
    EncodingEngine& table = engine ? *engine : Encodings();
    QByteArray bytes;
    if (auto* files = platform::services().files) {
        Result<QByteArray> read = files->readAll(path);
        if (!read)
            return Result<TextFileContent>::failure(cannotRead(path, read.status.message));
        bytes = std::move(read.value);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            const int error = errno;
            return Result<TextFileContent>::failure(cannotRead(path, platform::systemErrorText(error)));
        }
        bytes = file.readAll();
    }
    TextFileContent content;
    // An FF FE start overrides the caller's row only when no row was chosen or the file comes from
    // the insert dialog; otherwise the utf16 flag alone decides.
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
        content.text = codepages::decode(kUtf16CodePage, body);
        return Result<TextFileContent>::success(std::move(content));
    }
    if (encodingRow == -1)
        encodingRow = table.FindEncodingByKind(KindWin);
    const bool rowValid = encodingRow >= 0 && size_t(encodingRow) < table.EncodingTable().size();
    int codePage = rowValid ? table.fileCodePage(encodingRow) : table.SystemAnsiCodePage();
    // A row whose file code page is UTF-16 also drops a leading FF FE.
    if (codePage == kUtf16CodePage) {
        content.utf16 = true;
        content.text = codepages::decode(kUtf16CodePage, bytes.startsWith("\xFF\xFE") ? QByteArrayView(bytes).sliced(2) : QByteArrayView(bytes));
        return Result<TextFileContent>::success(std::move(content));
    }
    // A code page that cannot be used falls back to the system ANSI code page without reporting
    // it.
    if (!IsCodePageUsable(codePage))
        codePage = table.SystemAnsiCodePage();
    content.text = codepages::decode(codePage, bytes);
    return Result<TextFileContent>::success(std::move(content));
}

}  // namespace tessaron::encoding
