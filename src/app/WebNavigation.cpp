/*
 * Classifies the addresses a page navigates to, inspects local targets on disk, and decides what
 * the web view does with each navigation. InspectLocalTarget's result for a local address goes
 * with the request into DecideNavigation. DecideNavigation checks in a fixed order: program-driven
 * steps, empty addresses, new-window requests, then ordinary navigations by address kind.
 * runsWhenOpened marks the files that must not be handed to the desktop.
 */
#include "app/WebNavigation.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace tessaron::app {

namespace {

bool startsWith(const QString& text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Types that run rather than show: programs, libraries, scripts, desktop entries, Windows programs.
bool runsWhenOpened(const QFileInfo& info)
{
    // Any file with an execute permission counts, whatever its type.
    if (info.isExecutable())
        return true;
    static const char* const kinds[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-shellscript",
        "application/x-desktop", "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi", "application/x-ms-shortcut",
    };
    const QMimeDatabase mimes;
    // Both the extension and the content are checked, so a renamed program is still caught;
    // inherits also matches subtypes of the listed types.
    const QMimeType byName = mimes.mimeTypeForFile(info.filePath(), QMimeDatabase::MatchExtension);
    const QMimeType byContent = mimes.mimeTypeForFile(info.filePath(), QMimeDatabase::MatchContent);
    for (const char* kind : kinds) {
        const QString name = QString::fromLatin1(kind);
        if (byName.inherits(name) || byContent.inherits(name))
            return true;
    }
    return false;
}

}  // namespace

AddressKind ClassifyAddress(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return startsWith(address, QLatin1String("www.")) ? AddressKind::Web : AddressKind::Local;
    if (startsWith(address, QLatin1String("file:")))
        return AddressKind::Local;
    if (startsWith(address, QLatin1String("mailto:")))
        return AddressKind::Mail;
    for (const char* scheme : {"http:", "https:", "ftp:"}) {
        if (startsWith(address, QLatin1String(scheme)))
            return AddressKind::Web;
    }
    // A path with a colon in a file name ("/notes/a:b.txt") is still a path.
    if (address.startsWith(QLatin1Char('/')))
        return AddressKind::Local;
    // Everything else with a colon is Unknown, for example "javascript:..." and also "C:\a.txt".
    return AddressKind::Unknown;
}

LocalTarget InspectLocalTarget(const QString& address, const documents::ExtensionLists& lists)
{
    LocalTarget target;
    if (startsWith(address, QLatin1String("file:"))) {
        const QUrl url(address);
        target.path = url.toLocalFile();
        if (url.hasFragment())
            target.anchor = QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    } else {
        target.path = address;
        // "#" may be part of a file name: only what does not name a file is an anchor.
        const qsizetype hash = address.lastIndexOf(QLatin1Char('#'));
        // Splitting only when the whole string names nothing keeps "/a/b#1.txt" whole if that file
        // exists, while "/a/b.htm#top" splits into "/a/b.htm" and "#top". A "#" at position 0 is
        // never split off.
        if (hash > 0 && !QFileInfo(address).exists()) {
            target.path = address.left(hash);
            target.anchor = address.mid(hash);
        }
    }
    const QFileInfo info(target.path);
    target.exists = !target.path.isEmpty() && info.isFile();
    const QString extension = info.suffix();
    target.opensHere = extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0 ||
                       extension.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 ||
                       documents::ExtensionInList(lists.IEList, extension) ||
                       documents::ExtensionInList(lists.IEEdit, extension);
    // Only existing files are probed for being runnable.
    target.executable = target.exists && runsWhenOpened(info);
    return target;
}

NavigationDecision DecideNavigation(const NavigationRequest& request, const LocalTarget& target)
{
    using A = NavigationAction;
    // Steps the program itself made, or history stepping, are let through before any other check.
    if (request.locked || request.programNavigation)
        return {A::Allow, {}};
    const QString& address = request.address;
    if (address.isEmpty() || address == QLatin1String("res://") || address == QLatin1String("http:///"))
        return {A::Cancel, {}};

    const AddressKind kind = ClassifyAddress(address);
    const QString handOut = kind == AddressKind::Web && startsWith(address, QLatin1String("www."))
                                ? QStringLiteral("http://") + address
                                : address;
    const QString here = target.path + target.anchor;
    const bool anyModifier = request.shift || request.ctrl || request.alt;

    if (request.newWindow) {
        // Shift-, Ctrl- and middle clicks; a page opening windows by itself gets none.
        if (!(anyModifier || request.middleButton) || !request.hoveredLink)
            return {A::Cancel, {}};
        switch (kind) {
        case AddressKind::Web:
        case AddressKind::Mail:
            return {A::HandOut, handOut};
        case AddressKind::Unknown:
            return {A::Cancel, {}};
        case AddressKind::Local:
            break;
        }
        return target.exists ? NavigationDecision{A::OpenNewWindow, here} : NavigationDecision{A::Cancel, {}};
    }

    switch (kind) {
    case AddressKind::Unknown:
        // Script and data addresses stay inside the frames of a page; the page itself never goes there.
        return {request.subFrame ? A::Allow : A::Cancel, {}};
    case AddressKind::Web:
    case AddressKind::Mail:
        return request.hoveredLink ? NavigationDecision{A::HandOut, handOut} : NavigationDecision{A::Cancel, {}};
    case AddressKind::Local:
        break;
    }

    // A jump within the page the view already shows stays in the view; with Ctrl held it goes on
    // to the checks below.
    if (!request.currentPage.isEmpty() && target.path == request.currentPage && !request.ctrl)
        return {A::Allow, {}};
    // Only an existing, non-runnable file under the pointer may go to the desktop, and its path is
    // handed out without the anchor.
    const bool giveAway = request.hoveredLink && target.exists && !target.executable;
    if (request.ctrl && !request.shift && !request.alt)
        return giveAway ? NavigationDecision{A::HandOut, target.path} : NavigationDecision{A::Cancel, {}};
    // Top-level navigations and modified clicks are decided here; a plain navigation inside a
    // subframe is allowed at the end. Example: a plain click on "/docs/b.txt#x" that exists gives
    // OpenHere with "/docs/b.txt#x".
    if (anyModifier || !request.subFrame) {
        if (!target.opensHere)
            return giveAway ? NavigationDecision{A::HandOut, target.path} : NavigationDecision{A::Cancel, {}};
        if (!target.exists)
            return {A::Cancel, {}};
        if (!request.hoveredLink)
            return {A::Allow, {}};
        return {A::OpenHere, here};
    }
    return {A::Allow, {}};
}

}  // namespace tessaron::app
