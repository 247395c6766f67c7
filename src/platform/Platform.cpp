/*
 * Holds the process's Services in a function-local static. install overwrites every pointer at
 * once, and findDataFile searches the data folders in their given order.
 */
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::platform {

namespace {
Services& installed()
{
    static Services current;
    return current;
}
}  // namespace

Services& services()
{
    return installed();
}

void install(const Services& replacement)
{
    // Only the pointers are copied; the objects stay owned elsewhere and must outlive their use.
    installed() = replacement;
}

QString findDataFile(const QString& name)
{
    Folders* folders = services().folders;
    // With no folders service, every lookup is empty.
    if (!folders)
        return {};
    for (const QString& folder : folders->dataFolders()) {
        const QString candidate = QDir(folder).filePath(name);
        // The first folder holding the name wins.
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

}  // namespace tessaron::platform
