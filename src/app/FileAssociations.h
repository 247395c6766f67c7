// File associations on a freedesktop desktop: our entry tessaron.desktop in the user's
// applications folder, the user's defaults in mimeapps.list per MIME type of the chosen
// extensions, the previous defaults remembered in our settings and restored, and a user MIME
// package for extensions the MIME database does not know. Used by the associations page.
#pragma once

#include "app/DesktopEntries.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessaron::settings {
class SettingsStore;
}

namespace tessaron::app {

// Runs a helper program and waits for it (update-mime-database); a failure says why.
using ToolRunner = std::function<Status(const QString& program, const QStringList& arguments)>;
Status RunToolAndWait(const QString& program, const QStringList& arguments);

// The extensions of one MIME type, shown and ticked together.
struct AssociationItem {
    QString mimeType;
    QStringList extensions;  // lower case, sorted
    bool ours = false;       // our entry is the user's default for the type
};

class FileAssociations {
public:
    FileAssociations(XdgFolders folders, QString programPath, settings::SettingsStore& store,
                     ToolRunner runTool = RunToolAndWait);

    static QString desktopId() { return QStringLiteral("tessaron.desktop"); }
    QString desktopFile() const;
    QString mimeappsList() const;

    // The MIME type of an extension: our own package's type, else the MIME database's; empty
    // when neither knows it.
    QString mimeTypeOf(const QString& extension) const;
    // The item of an extension (all extensions of its type); the type of an unknown
    // extension is the one its package would get.
    AssociationItem itemOf(const QString& extension) const;
    // Whether our entry is the user's default for the type.
    bool isDefault(const QString& mimeType) const;
    // The items to list: every type with extensions (`all`) or only ours, sorted by the first
    // extension.
    std::vector<AssociationItem> items(bool all) const;

    // What the extension is opened with: "Name (Exec)" of the default, or of our entry when
    // `ticked` and it is not ours yet; "" when nothing is known.
    QString describe(const QString& extension, bool ticked) const;

    // Makes our entry the default for the types of `associate` and gives the previous
    // defaults back to the types of `unassociate`. Every failure is collected, the work goes
    // on; notes tell of desktop-specific lists that override ours.
    struct Outcome {
        QStringList failures;
        QStringList notes;
        int changed = 0;
    };
    Outcome apply(const QStringList& associate, const QStringList& unassociate);

    // The text of our entry's keys (Exec with the program path quoted only when needed).
    QString execLine(const QString& switchWord) const;

    // An extension that can name a MIME glob safely (letters, digits, "_", "-", "+", ".").
    static bool validExtension(const QString& extension);

private:
    QString defaultFor(const QString& mimeType) const;
    QString packageFile(const QString& extension) const;
    static QString ownTypeOf(const QString& extension);
    Status writeDesktopEntry(const QStringList& addTypes, const QStringList& removeTypes);
    Status createPackage(const QString& extension);
    QString rememberedPrevious(const QString& mimeType) const;

    XdgFolders folders_;
    QString programPath_;
    settings::SettingsStore& store_;
    ToolRunner runTool_;
};

}  // namespace tessaron::app
