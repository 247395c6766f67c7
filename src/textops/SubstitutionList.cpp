/*
 * Builds the substitution list: the stored text form of entries, the parsing of an entry into
 * alias, kind and caret-marker parts, prefix and alias searches, and a sorted entry container.
 * SubstitutionEntries keeps entries in ICU collation order at secondary strength, falling back to
 * a case-insensitive Qt comparison when no collator opens. SubstitutionStore holds the one
 * process-wide list. It is read from the active settings file, remembers which file it came from
 * so that ensureLoaded can reload after a switch, and writes entries and box size on save.
 */
#include "textops/SubstitutionList.h"

#include "settings/SettingsStore.h"

#include <QLocale>
#include <unicode/ucol.h>

#include <algorithm>

namespace tessaron::textops {

namespace {

const QString kSection = QStringLiteral("SubStr");
const QString kSizeKey = QStringLiteral("SubStrSize");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString blankMacro(QChar c)
{
    return c == QLatin1Char('\t') ? QStringLiteral("#Tab#") : QStringLiteral("#32#");
}

}  // namespace

QString EncodeSubstitutionEntry(const QString& text)
{
    QString body = text;
    // "\r\n" is replaced first so that a CR LF pair becomes one "#Cr#" rather than two.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("#Cr#"));
    body.replace(QLatin1Char('\r'), QStringLiteral("#Cr#"));
    body.replace(QLatin1Char('\n'), QStringLiteral("#Cr#"));
    qsizetype a = 0, b = body.size();
    // An all-blank text moves `a` to the end, so every character is encoded as leading. For
    // example, " \t" gives "#32##Tab#".
    while (a < b && isBlank(body[a]))
        ++a;
    while (b > a && isBlank(body[b - 1]))
        --b;
    QString out;
    for (qsizetype i = 0; i < a; ++i)
        out += blankMacro(body[i]);
    QString middle = body.mid(a, b - a);
    // "[" is encoded only when no leading blank was encoded, because otherwise the line already
    // starts with "#".
    if (out.isEmpty() && middle.startsWith(QLatin1Char('[')))
        middle.replace(0, 1, QStringLiteral("#91#"));
    out += middle;
    for (qsizetype i = b; i < body.size(); ++i)
        out += blankMacro(body[i]);
    return out;
}

QStringList ParseSubstitutionSection(const QString& body)
{
    QStringList entries;
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        qsizetype a = 0, b = line.size();
        // Lines are split only at LF, so the CR of a CR LF ending is trimmed here along with
        // spaces and tabs. This trimming is why EncodeSubstitutionEntry must encode edge blanks.
        auto blank = [](QChar c) { return isBlank(c) || c == QLatin1Char('\r'); };
        while (a < b && blank(line[a]))
            ++a;
        while (b > a && blank(line[b - 1]))
            --b;
        if (b > a)
            entries.append(line.mid(a, b - a));
    }
    return entries;
}

QString SubstitutionSectionBody(const QStringList& entries)
{
    return entries.join(QLatin1Char('\n'));
}

SubstitutionEntry ParseSubstitutionEntry(const QString& entry)
{
    SubstitutionEntry parsed;
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0) {
        parsed.text = entry;
        return parsed;
    }
    // Only this first "==" is collapsed. For example, "ab==c=d" becomes the Plain text "ab=c=d".
    if (eq + 1 < entry.size() && entry[eq + 1] == QLatin1Char('=')) {
        parsed.text = entry.left(eq + 1) + entry.mid(eq + 2);
        return parsed;
    }
    // A leading "=" gives an Alias entry with an empty alias. "x_=dir" gives Command with alias
    // "x", and "x*=f" gives File with alias "x".
    parsed.kind = SubstitutionEntry::Kind::Alias;
    parsed.alias = entry.left(eq);
    parsed.text = entry.mid(eq + 1);
    if (parsed.alias.endsWith(QLatin1Char('_'))) {
        parsed.kind = SubstitutionEntry::Kind::Command;
        parsed.alias.chop(1);
    } else if (parsed.alias.endsWith(QLatin1Char('*'))) {
        parsed.kind = SubstitutionEntry::Kind::File;
        parsed.alias.chop(1);
    }
    return parsed;
}

CaretMarkerSplit SplitAtCaretMarker(const QString& text)
{
    CaretMarkerSplit split;
    QString* out = &split.before;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('|')) {
            out->append(c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('|')) {
            out->append(c);
            ++i;
            continue;
        }
        if (!split.hasMarker) {
            split.hasMarker = true;
            out = &split.after;
        } else {
            // Only the first single "|" is a marker; later ones stay in `after`. For example,
            // "a||b|c|d" gives "a|b" and "c|d".
            out->append(c);
        }
    }
    return split;
}

QString SubstitutionSearchString(const QString& entry)
{
    const SubstitutionEntry parsed = ParseSubstitutionEntry(entry);
    if (parsed.kind == SubstitutionEntry::Kind::Plain)
        return entry;
    // This uses the raw text before the first "=", so a kind suffix stays: "x_=dir" gives "#x_#".
    return QLatin1Char('#') + entry.left(entry.indexOf(QLatin1Char('='))) + QLatin1Char('#');
}

QString SearchFieldPrefix(const QString& fieldText)
{
    // "##" is two characters long and is returned unchanged; "#a#" gives "a".
    if (fieldText.size() > 2 && fieldText.startsWith(QLatin1Char('#')) && fieldText.endsWith(QLatin1Char('#')))
        return fieldText.mid(1, fieldText.size() - 2);
    return fieldText;
}

int FindAliasEntry(const QStringList& entries, const QString& alias)
{
    if (alias.isEmpty())
        return -1;
    const qsizetype n = alias.size();
    for (int i = 0; i < entries.size(); ++i) {
        const QString& e = entries[i];
        // The checks are that the first "=" lies exactly at the alias length and is not doubled,
        // and that the start matches ignoring case. For alias "ab", "AB=x" matches, but "ab==x",
        // "abc=x" and "ab_=x" do not. An alias containing "=" can never match.
        if (e.size() > n && e[n] == QLatin1Char('=') && e.indexOf(QLatin1Char('=')) == n &&
            !(e.size() > n + 1 && e[n + 1] == QLatin1Char('=')) && e.startsWith(alias, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

WordRange WordAroundCaret(const QString& line, qsizetype caret)
{
    static const QString delimiters = QStringLiteral(" .,:;?!=+-*)([]{}></\\&|\"\t\r\n");
    caret = std::clamp<qsizetype>(caret, 0, line.size());
    // `end` stays at the line length when no delimiter follows the caret. For example, "foo bar"
    // with caret 5 gives 4..7, and caret 3 gives 0..3.
    WordRange range{caret, line.size()};
    for (qsizetype i = caret; i > 0; --i) {
        if (delimiters.contains(line[i - 1]))
            break;
        range.start = i - 1;
    }
    for (qsizetype i = caret; i < line.size(); ++i) {
        if (delimiters.contains(line[i])) {
            range.end = i;
            break;
        }
    }
    return range;
}

StoredListSize ParseListSize(const QString& value)
{
    StoredListSize size;
    const QStringList parts = value.split(QLatin1Char(';'));
    auto part = [&](int i) -> std::optional<int> {
        if (i >= parts.size())
            return std::nullopt;
        bool ok = false;
        const int n = parts[i].trimmed().toInt(&ok);
        // Each part is checked on its own, so "100" gives only a width and "x;200" only a height.
        if (!ok || n < 1 || n > 32767)
            return std::nullopt;
        return n;
    };
    size.width = part(0);
    size.height = part(1);
    return size;
}

QString ListSizeText(int width, int height)
{
    return QString::number(width) + QLatin1Char(';') + QString::number(height);
}

// ---- SubstitutionEntries ----------------------------------------------------------------------

struct SubstitutionEntries::Collator {
    UCollator* collator = nullptr;
    ~Collator()
    {
        if (collator)
            ucol_close(collator);
    }
};

SubstitutionEntries::SubstitutionEntries() : collator_(std::make_unique<Collator>())
{
    UErrorCode status = U_ZERO_ERROR;
    // The system locale's collator is tried first, then the root collator. If both fail, the
    // pointer stays null and compare falls back to Qt's case-insensitive ordering.
    collator_->collator = ucol_open(QLocale::system().name().toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_->collator = ucol_open("", &status);
    }
    // Letters compare without regard to case; accents still count.
    if (collator_->collator)
        ucol_setStrength(collator_->collator, UCOL_SECONDARY);
}

SubstitutionEntries::~SubstitutionEntries() = default;

int SubstitutionEntries::compare(const QString& a, const QString& b) const
{
    if (!collator_->collator)
        return a.compare(b, Qt::CaseInsensitive);
    const UCollationResult r =
        ucol_strcoll(collator_->collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void SubstitutionEntries::assign(const QStringList& entries)
{
    entries_ = entries;
    // The stable sort keeps entries that collate equal, such as ones differing only in case, in
    // their given order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const QString& a, const QString& b) { return compare(a, b) < 0; });
}

int SubstitutionEntries::add(const QString& entry)
{
    // upper_bound places the new entry after all equal ones, which keeps the order they were added
    // in. This requires entries_ to be sorted already, as assign and add leave it.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry,
                                     [this](const QString& a, const QString& b) { return compare(a, b) < 0; });
    const int index = int(at - entries_.begin());
    entries_.insert(index, entry);
    return index;
}

void SubstitutionEntries::removeAt(int index)
{
    if (index >= 0 && index < count())
        entries_.removeAt(index);
}

int SubstitutionEntries::findPrefix(const QString& prefix, int from) const
{
    const int n = count();
    if (n == 0)
        return -1;
    // `from` is clamped into range, then the search wraps around. For example, with 5 entries and
    // from 3, it checks 3, 4, 0, 1, 2. An empty prefix matches the entry at `from`.
    from = std::clamp(from, 0, n - 1);
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (entries_[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

int SubstitutionEntries::countPrefix(const QString& prefix) const
{
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const QString& e) { return e.startsWith(prefix, Qt::CaseInsensitive); }));
}

ListMatch MatchListPrefix(const SubstitutionEntries& entries, const QString& prefix, int selected,
                          const std::function<QString(qsizetype length)>& textAtStart)
{
    ListMatch match;
    const int found = entries.findPrefix(prefix);
    if (found < 0) {
        // With no match, the first entry is selected only when nothing was selected before;
        // otherwise the selection is left as it is.
        if (selected < 0 && entries.count() > 0)
            match.select = 0;
        return match;
    }
    match.select = found;
    const QString& entry = entries.at(found);
    // A result is given only when the prefix is unambiguous and the document text of the entry's
    // length differs from the entry, case-sensitively.
    if (entries.countPrefix(prefix) == 1 && textAtStart(entry.size()) != entry)
        match.result = found;
    return match;
}

// ---- SubstitutionStore ------------------------------------------------------------------------

SubstitutionEntries& SubstitutionStore::entries()
{
    return entries_;
}

void SubstitutionStore::reload()
{
    settings::SettingsStore& store = settings::Settings();
    // The path is recorded so that ensureLoaded reloads once the active settings file changes.
    loadedFrom_ = store.activePath();
    entries_.assign(ParseSubstitutionSection(store.ReadListSection(loadedFrom_, kSection)));
    size_ = ParseListSize(store.ReadIniValue(QStringLiteral("Setup"), kSizeKey));
    loaded_ = true;
}

void SubstitutionStore::ensureLoaded()
{
    if (!loaded_ || loadedFrom_ != settings::Settings().activePath())
        reload();
}

Status SubstitutionStore::save(const std::optional<std::pair<int, int>>& size)
{
    settings::SettingsStore& store = settings::Settings();
    const QString path = store.activePath();
    Status written = store.WriteListSection(path, kSection, SubstitutionSectionBody(entries_.entries()));
    // On failure, neither the size nor loadedFrom_ is touched.
    if (!written.ok)
        return written;
    // Marking the written file as loaded keeps ensureLoaded from re-reading it.
    loadedFrom_ = path;
    if (size) {
        written = store.WriteIniValue(QStringLiteral("Setup"), kSizeKey, ListSizeText(size->first, size->second));
        // The cached size changes only when its own write succeeds, and the returned status is
        // that of the size write.
        if (written.ok)
            size_ = {size->first, size->second};
    }
    return written;
}

void SubstitutionStore::reset()
{
    entries_.clear();
    size_ = {};
    // With loaded_ false, the next ensureLoaded reads the settings again whatever the path.
    loaded_ = false;
    loadedFrom_.clear();
}

SubstitutionStore& Substitutions()
{
    // A function-local static, created on the first call and shared by every caller of the
    // process.
    static SubstitutionStore store;
    return store;
}

}  // namespace tessaron::textops
