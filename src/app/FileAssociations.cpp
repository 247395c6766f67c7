/*
 * Reads and writes freedesktop file associations for the program's own desktop entry. The queries
 * (mimeTypeOf, itemOf, items, describe) resolve an extension to a MIME type, where a package file
 * of ours wins over the shared MIME database, and read defaults from the mimeapps.list files in
 * defaultFor's order. apply makes every change: it rewrites the desktop entry's MimeType list
 * first, then sets or restores each type's default in the user's mimeapps.list. Each replaced
 * default is kept in the main settings file's Associations section until it is given back. Unknown
 * extensions get a MIME package of their own, which is registered and later removed through the
 * injected tool runner.
 */
#include "app/FileAssociations.h"

#include "platform/AtomicFile.h"
#include "settings/ForeignConfig.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

#include <map>
#include <set>

namespace tessaron::app {

namespace {

// Section of mimeapps.list holding each MIME type's default, a list of desktop ids separated by
// ';'.
const QString kDefaults = QStringLiteral("Default Applications");
// Section of our main settings file where the default that apply replaced is kept, keyed by MIME
// type, until it is given back.
const QString kSection = QStringLiteral("Associations");
// Remembered when a type had no default of the user's own before ours.
const QString kNoPrevious = QStringLiteral("New MyExt");

// The first desktop id of a ';' list, trimmed: " a.desktop;b.desktop;" gives "a.desktop"; an empty
// value gives an empty id, which callers treat as no default.
QString firstId(const QString& value)
{
    return value.section(QLatin1Char(';'), 0, 0).trimmed();
}

// One key of an INI-style file: nullopt when the file cannot be read, otherwise whatever
// foreignValue finds in its text.
std::optional<QString> listValue(const QString& path, const QString& section, const QString& key)
{
    const auto text = settings::readForeignText(path);
    if (!text.ok())
        return std::nullopt;
    return settings::foreignValue(text.value, section, key);
}

// Doubles each backslash of a value written into our desktop entry; every other character passes
// through unchanged.
QString escapeForDesktopFile(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return out;
}

}  // namespace

// Runs the tool synchronously, allowing 10 s to start and 60 s to finish; every failure message
// starts with the program's name.
Status RunToolAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return Status::failure(QStringLiteral("%1: %2").arg(program, process.errorString()));
    if (!process.waitForFinished(60000))
        return Status::failure(QStringLiteral("%1: %2").arg(program, process.errorString()));
    // A crash or a non-zero exit fails with the tool's own trimmed standard error as the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Status::failure(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return Status::success();
}

FileAssociations::FileAssociations(XdgFolders folders, QString programPath, settings::SettingsStore& store,
                                   ToolRunner runTool)
    : folders_(std::move(folders)), programPath_(std::move(programPath)), store_(store), runTool_(std::move(runTool))
{
}

// dataHome/applications/tessaron.desktop: the entry named by every default that apply writes.
QString FileAssociations::desktopFile() const
{
    return folders_.dataHome + QStringLiteral("/applications/") + desktopId();
}

QString FileAssociations::mimeappsList() const
{
    return folders_.configHome + QStringLiteral("/mimeapps.list");
}

// Accepts 1 to 64 characters of ASCII letters, digits, '_', '-', '+' or '.', not starting with a
// dot: "tar.gz" passes, ".txt" and "é" fail.
bool FileAssociations::validExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.size() > 64 || extension.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : extension)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("_-+.").contains(c))
            return false;
    return true;
}

// Our type for an extension without one: "MD" becomes application/x-tessaron-md; items recovers
// the extension by cutting this prefix off.
QString FileAssociations::ownTypeOf(const QString& extension)
{
    return QStringLiteral("application/x-tessaron-") + extension.toLower();
}

// dataHome/mime/packages/tessaron-<ext>.xml; whether this file exists is what marks an extension
// as having our own package.
QString FileAssociations::packageFile(const QString& extension) const
{
    return folders_.dataHome + QStringLiteral("/mime/packages/tessaron-") + extension.toLower() + QStringLiteral(".xml");
}

QString FileAssociations::mimeTypeOf(const QString& extension) const
{
    if (!validExtension(extension))
        return {};
    // Our package wins over the database, so an extension keeps our type once createPackage has
    // written its file.
    if (QFileInfo::exists(packageFile(extension)))
        return ownTypeOf(extension);
    // The database is asked with the dummy file name "x.<ext>"; with several matches the first is
    // taken.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension.toLower());
    return types.isEmpty() ? QString() : types.first().name();
}

AssociationItem FileAssociations::itemOf(const QString& extension) const
{
    AssociationItem item;
    const QString ext = extension.toLower();
    item.mimeType = mimeTypeOf(ext);
    // An unknown extension gets the type its package would have, so it can be listed and ticked
    // before any package exists.
    if (item.mimeType.isEmpty())
        item.mimeType = ownTypeOf(ext);
    const QMimeType type = QMimeDatabase().mimeTypeForName(item.mimeType);
    if (type.isValid())
        for (const QString& suffix : type.suffixes())
            if (validExtension(suffix) && !item.extensions.contains(suffix.toLower()))
                item.extensions << suffix.toLower();
    // The asked extension is always included, also for a type the database does not know.
    if (!item.extensions.contains(ext))
        item.extensions << ext;
    item.extensions.sort();
    item.ours = isDefault(item.mimeType);
    return item;
}

bool FileAssociations::isDefault(const QString& mimeType) const
{
    // Only the first id of the winning value decides; our id further down that list does not make
    // the type ours.
    return firstId(defaultFor(mimeType)) == desktopId();
}

std::vector<AssociationItem> FileAssociations::items(bool all) const
{
    std::map<QString, AssociationItem> byFirst;
    std::set<QString> types;
    // With `all`, every database type that has suffixes is a candidate; without it, only the types
    // collected from the user's list below.
    if (all)
        for (const QMimeType& t : QMimeDatabase().allMimeTypes())
            if (!t.suffixes().isEmpty())
                types.insert(t.name());
    // Ours: the user's defaults that name our entry.
    if (const auto text = settings::readForeignText(mimeappsList()); text.ok()) {
        // Every line containing '=' counts, whatever section it sits in, when the first id of its
        // value is ours; the key is taken as the MIME type name.
        for (const QString& line : text.value.text.split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && firstId(line.mid(eq + 1)) == desktopId())
                types.insert(line.left(eq).trimmed());
        }
    }
    // Each type is mapped back to one extension: its first suffix, or for our own type the part
    // after the prefix; a type that yields no valid extension is skipped.
    for (const QString& name : types) {
        const QMimeType t = QMimeDatabase().mimeTypeForName(name);
        QString ext;
        if (t.isValid() && !t.suffixes().isEmpty())
            ext = t.suffixes().first();
        else if (name.startsWith(QStringLiteral("application/x-tessaron-")))
            ext = name.mid(QStringLiteral("application/x-tessaron-").size());
        if (!validExtension(ext))
            continue;
        // The item is rebuilt from that extension, so its type and its ours flag are the ones
        // mimeTypeOf and isDefault give for it.
        AssociationItem item = itemOf(ext);
        if (!all && !item.ours)
            continue;
        // Keyed by the first sorted extension: of two types sharing it, the one met first stays,
        // and the map's order sorts the result.
        byFirst.emplace(item.extensions.first(), item);
    }
    std::vector<AssociationItem> out;
    for (auto& [first, item] : byFirst)
        out.push_back(item);
    return out;
}

QString FileAssociations::defaultFor(const QString& mimeType) const
{
    // Lists in lookup order: configHome/<desktop>-mimeapps.list for each desktop in
    // folders_.desktops, the user's mimeapps.list, then the list of each config folder and each
    // applications folder.
    QStringList lists;
    for (const QString& d : folders_.desktops)
        lists << folders_.configHome + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
    lists << mimeappsList();
    for (const QString& c : folders_.configDirs)
        lists << c + QStringLiteral("/mimeapps.list");
    for (const QString& a : folders_.applicationFolders())
        lists << a + QStringLiteral("/mimeapps.list");
    // The first list whose value has a non-empty first id wins, and its whole value is returned;
    // empty when no list has one.
    for (const QString& list : lists)
        if (const auto value = listValue(list, kDefaults, mimeType); value && !firstId(*value).isEmpty())
            return *value;
    return {};
}

QString FileAssociations::describe(const QString& extension, bool ticked) const
{
    const AssociationItem item = itemOf(extension);
    QString id = firstId(defaultFor(item.mimeType));
    // A ticked extension is described as if it were already ours, showing what the tick would do.
    if (ticked)
        id = desktopId();
    if (id.isEmpty()) {
        // With no default anywhere, the first application that declares the type stands in; if
        // there is none, the description is empty.
        const auto apps = ApplicationsForType(folders_, item.mimeType, QString());
        if (apps.empty())
            return {};
        id = apps.front().id;
    }
    // Our entry file is written only by apply, so before that the exec line it would get is shown.
    if (id == desktopId() && !QFileInfo::exists(desktopFile()))
        return QStringLiteral("Tessaron (%1)").arg(execLine(QString()));
    const QString file = FindDesktopFile(folders_, id);
    const auto entry = file.isEmpty() ? std::nullopt : ReadDesktopEntry(file, id, QString());
    // An id whose entry cannot be found or read is shown bare.
    if (!entry)
        return id;
    return entry->exec.isEmpty() ? entry->name : entry->name + QStringLiteral(" (") + entry->exec + QLatin1Char(')');
}

QString FileAssociations::execLine(const QString& switchWord) const
{
    // The program word, an optional switch, then %f, the desktop-entry field code for one file:
    // with "/p" this gives "<program> /p %f".
    QString line = ExecProgramWord(programPath_);
    if (!switchWord.isEmpty())
        line += QLatin1Char(' ') + switchWord;
    return line + QStringLiteral(" %f");
}

QString FileAssociations::rememberedPrevious(const QString& mimeType) const
{
    // Empty when nothing is remembered for the type; apply relies on that to remember only the
    // first replaced default.
    return store_.ReadIniValueFrom(store_.mainPath(), kSection, mimeType);
}

Status FileAssociations::writeDesktopEntry(const QStringList& addTypes, const QStringList& removeTypes)
{
    QStringList types;
    // The entry's current MimeType list is the base, so types associated in earlier calls stay
    // listed.
    if (const auto current = listValue(desktopFile(), QStringLiteral("Desktop Entry"), QStringLiteral("MimeType")))
        types = current->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Removals go before additions; apply never passes one type in both lists.
    for (const QString& t : removeTypes)
        types.removeAll(t);
    for (const QString& t : addTypes)
        if (!types.contains(t))
            types << t;
    // The applications folder is made first, since it may not exist yet.
    QDir().mkpath(QFileInfo(desktopFile()).absolutePath());
    const QString entry = QStringLiteral("Desktop Entry");
    const QString print = QStringLiteral("Desktop Action Print");
    using C = settings::ForeignKeyChange;
    // Every key is written on each call, so both Exec lines follow the current program path.
    // MimeType ends with ';' or is empty: removing text/plain from "text/plain;image/png;" and
    // adding text/x-c gives "image/png;text/x-c;".
    return settings::changeForeignConfig(
        desktopFile(),
        {C{entry, QStringLiteral("Type"), QStringLiteral("Application")},
         C{entry, QStringLiteral("Name"), QStringLiteral("Tessaron")},
         C{entry, QStringLiteral("Exec"), escapeForDesktopFile(execLine(QString()))},
         C{entry, QStringLiteral("Icon"), QStringLiteral("tessaron")},
         C{entry, QStringLiteral("Terminal"), QStringLiteral("false")},
         C{entry, QStringLiteral("NoDisplay"), QStringLiteral("true")},
         C{entry, QStringLiteral("StartupWMClass"), QStringLiteral("Tessaron")},
         C{entry, QStringLiteral("MimeType"), types.isEmpty() ? QString() : types.join(QLatin1Char(';')) + QLatin1Char(';')},
         C{entry, QStringLiteral("Actions"), QStringLiteral("Print;")},
         C{print, QStringLiteral("Name"), QStringLiteral("Print")},
         C{print, QStringLiteral("Exec"), escapeForDesktopFile(execLine(QStringLiteral("/p")))}},
        {}, true);
}

Status FileAssociations::createPackage(const QString& extension)
{
    const QString ext = extension.toLower();
    // Our type is declared as a subclass of text/plain with one glob; apply passes only extensions
    // that validExtension accepted, so ext holds no XML markup characters.
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <sub-class-of type=\"text/plain\"/>\n"
                       "    <comment>%2 file</comment>\n"
                       "    <glob pattern=\"*.%2\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(ownTypeOf(ext), ext);
    const QString file = packageFile(ext);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return Status::failure(QStringLiteral("'%1': cannot create the folder").arg(QFileInfo(file).absolutePath()));
    if (const Status st = platform::writeFileAtomically(file, xml.toUtf8()); !st)
        return Status::failure(QStringLiteral("'%1': %2").arg(file, st.message));
    // The user's MIME database is rebuilt so that it includes the new package; a failing tool
    // fails the whole call, even though the package file is already written.
    return runTool_(QStringLiteral("update-mime-database"), {folders_.dataHome + QStringLiteral("/mime")});
}

FileAssociations::Outcome FileAssociations::apply(const QStringList& associate, const QStringList& unassociate)
{
    Outcome outcome;
    QStringList addTypes, removeTypes;
    std::map<QString, QString> createdExtension;  // our types → their extension
    // Each extension is resolved to one type; invalid extensions and failed packages become
    // failures, and the loop goes on with the rest.
    for (const QString& raw : associate) {
        const QString ext = raw.toLower();
        if (!validExtension(ext)) {
            outcome.failures << QStringLiteral("'%1': not a usable extension").arg(raw);
            continue;
        }
        QString type = mimeTypeOf(ext);
        if (type.isEmpty()) {
            // An extension that no one knows gets our own package before it is associated, so the
            // type exists when a default names it.
            if (const Status st = createPackage(ext); !st) {
                outcome.failures << st.message;
                continue;
            }
            type = ownTypeOf(ext);
        }
        if (!addTypes.contains(type))
            addTypes << type;
    }
    for (const QString& raw : unassociate) {
        const QString ext = raw.toLower();
        const QString type = mimeTypeOf(ext);
        // Skipped: unknown extensions, types that are also being associated (associating wins) and
        // repeats.
        if (type.isEmpty() || addTypes.contains(type) || removeTypes.contains(type))
            continue;
        removeTypes << type;
        // Only a type from our own package records its extension, so that its package file can be
        // deleted once the type is given back.
        if (type == ownTypeOf(ext))
            createdExtension[type] = ext;
    }
    // With nothing to add or remove, no file is touched.
    if (addTypes.isEmpty() && removeTypes.isEmpty())
        return outcome;

    if (const Status st = writeDesktopEntry(addTypes, removeTypes); !st) {
        outcome.failures << st.message;
        addTypes.clear();  // no default may name an entry that is not there
    }

    using C = settings::ForeignKeyChange;
    for (const QString& type : addTypes) {
        const std::optional<QString> current = listValue(mimeappsList(), kDefaults, type);
        // Already ours: nothing is written or counted, and the remembered previous default stays
        // as it is.
        if (current && firstId(*current) == desktopId())
            continue;
        // Only the first replaced default is kept; associating again later does not overwrite it.
        const bool remember = rememberedPrevious(type).isEmpty();
        if (remember) {
            // A missing or blank current default is stored as kNoPrevious, so the memory is
            // non-empty and removal knows to restore nothing.
            const QString previous = current && !current->trimmed().isEmpty() ? current->trimmed() : kNoPrevious;
            if (const Status st = store_.WriteIniValueTo(store_.mainPath(), kSection, type, previous); !st) {
                outcome.failures << st.message;
                continue;  // never replace a default that could not be remembered
            }
        }
        QDir().mkpath(folders_.configHome);
        // The type's value becomes our id alone, followed by ';'.
        if (const Status st = settings::changeForeignConfig(mimeappsList(), {C{kDefaults, type, desktopId() + QLatin1Char(';')}},
                                                            {}, true);
            !st) {
            outcome.failures << st.message;
            // The memory written just above is dropped again, so a later attempt remembers the
            // default afresh.
            if (remember)
                (void)store_.DeleteIniKey(store_.mainPath(), kSection, type);
            continue;
        }
        ++outcome.changed;
        // defaultFor reads these desktop-specific lists before the user's own list, so one that
        // names another entry still wins; each is reported as "type: id (list)".
        for (const QString& d : folders_.desktops) {
            const QString list = folders_.configHome + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
            const auto value = listValue(list, kDefaults, type);
            if (value && !firstId(*value).isEmpty() && firstId(*value) != desktopId())
                outcome.notes << QStringLiteral("%1: %2 (%3)").arg(type, firstId(*value), list);
        }
    }
    for (const QString& type : removeTypes) {
        const QString previous = rememberedPrevious(type);
        const std::optional<QString> current = listValue(mimeappsList(), kDefaults, type);
        const bool oursNow = current && firstId(*current) == desktopId();
        // The default is restored only while it is still ours; a default the user has changed
        // since is left alone.
        if (oursNow) {
            // No value is passed for the marker or an empty memory; otherwise the remembered list
            // is written back in full.
            const std::optional<QString> restored =
                previous.isEmpty() || previous.compare(kNoPrevious, Qt::CaseInsensitive) == 0 ? std::nullopt
                                                                                             : std::optional(previous);
            if (const Status st = settings::changeForeignConfig(mimeappsList(), {C{kDefaults, type, restored}}); !st) {
                outcome.failures << st.message;
                // On failure the continue skips deleting the memory, so a later unassociate can
                // still restore it.
                continue;
            }
            ++outcome.changed;
        }
        // The memory is deleted also when the default was no longer ours, since there is nothing
        // left to give back.
        if (!previous.isEmpty())
            if (const Status st = store_.DeleteIniKey(store_.mainPath(), kSection, type); !st)
                outcome.failures << st.message;
        const auto created = createdExtension.find(type);
        if (created != createdExtension.end()) {
            const QString file = packageFile(created->second);
            // The database is rebuilt only after the package file is gone.
            if (!QFile::remove(file))
                outcome.failures << QStringLiteral("'%1': cannot be removed").arg(file);
            else if (const Status st = runTool_(QStringLiteral("update-mime-database"),
                                                {folders_.dataHome + QStringLiteral("/mime")});
                     !st)
                outcome.failures << st.message;
        }
    }
    return outcome;
}

}  // namespace tessaron::app
