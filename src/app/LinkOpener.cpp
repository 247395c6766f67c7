/*
 * Supplies the link opener in force: a process-wide pointer set by SetLinkOpener, or else a static
 * opener that checks the address and passes it to the platform launcher.
 */
#include "app/LinkOpener.h"

#include "app/WebNavigation.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace tessaron::app {

namespace {

class LauncherLinks final : public LinkOpener {
public:
    Status handOut(const QString& address) override
    {
        // Unknown addresses are refused; local paths must exist and not be executable before the
        // launcher sees them.
        const AddressKind kind = ClassifyAddress(address);
        if (kind == AddressKind::Unknown)
            return Status::failure(QStringLiteral("Not an address to open: %1").arg(address));
        if (kind == AddressKind::Local) {
            const LocalTarget target = InspectLocalTarget(address, {});
            if (!target.exists || target.executable)
                return Status::failure(QStringLiteral("Not a file to open: %1").arg(address));
        }
        platform::Launcher* launcher = platform::services().launcher;
        if (!launcher)
            return Status::failure(QStringLiteral("No launcher."));
        return launcher->openWithAssociated(address);
    }
};

// Not owned; while it is null, Links returns the platform opener.
LinkOpener* current = nullptr;

}  // namespace

LinkOpener& Links()
{
    static LauncherLinks platformLinks;
    return current ? *current : platformLinks;
}

void SetLinkOpener(LinkOpener* opener)
{
    current = opener;
}

}  // namespace tessaron::app
