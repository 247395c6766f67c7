/*
 * Keeps favourite paths as a vector of groups whose entry 0 always exists and has no name. Parse
 * reads a section body into it, and Format writes it back in the same "*name" line layout. The
 * member operations check the group index themselves and return false or do nothing when it is out
 * of range. Group 0 doubles as "all groups": Clear and Listed given 0 act on every group, while
 * RenameGroup and RemoveGroup refuse it.
 */
#include "filelist/Favourites.h"

#include <QRegularExpression>

namespace tessaron::filelist {

namespace {

// Drops leading blanks and tabs (not trailing ones) and one trailing carriage return, then drops
// any line left empty; e.g. "\t /a b " becomes "/a b " and "  " is dropped.
QStringList normalisedMembers(const QStringList& lines)
{
    QStringList members;
    for (const QString& line : lines) {
        qsizetype start = 0;
        while (start < line.size() && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t')))
            ++start;
        QString member = line.mid(start);
        if (member.endsWith(QLatin1Char('\r')))
            member.chop(1);
        if (!member.isEmpty())
            members << member;
    }
    return members;
}

}  // namespace

// Starts with the unnamed group 0, which Format and Parse index without checking that it exists.
Favourites::Favourites()
    : groups_(1)
{
}

Favourites Favourites::Parse(const QString& body)
{
    Favourites result;
    QString text = body;
    // Line ends are unified first so CRLF, lone CR and LF bodies split the same way;
    // "a\r\n*Work\r\n b" gives group 0 ["a"] and group 1 "Work" with ["b"].
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList current;
    bool inGroup = false;
    QString name;
    // Hands the lines gathered since the last header to group 0 when no header has been seen yet,
    // else to a new group named by that header; it is called at each header and once after the
    // loop.
    auto flush = [&] {
        if (!inGroup) {
            result.groups_[0].members = normalisedMembers(current);
        } else {
            QStringList members = normalisedMembers(current);
            // A lone "*" line before another header is no group.
            if (!name.isEmpty() || !members.isEmpty())
                result.groups_.push_back({name, members});
        }
        current.clear();
    };
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('*'))) {
            flush();
            inGroup = true;
            // The text after the "*" is trimmed, so "*  Work " names the group "Work"; a header is
            // recognised only in the first column.
            name = line.mid(1).trimmed();
        } else {
            current << line;
        }
    }
    flush();
    return result;
}

QString Favourites::Format() const
{
    // Group 0's members come first with no header, then each named group as "*name" followed by
    // its members; an empty group still writes its header, so Parse reads it back.
    QStringList lines = groups_[0].members;
    for (size_t i = 1; i < groups_.size(); ++i) {
        lines << QLatin1Char('*') + groups_[i].name;
        lines << groups_[i].members;
    }
    return lines.join(QLatin1Char('\n'));
}

bool Favourites::Contains(int group, const QString& path) const
{
    return group >= 0 && group < size() && groups_[size_t(group)].members.contains(path);
}

bool Favourites::Add(int group, const QString& path)
{
    // Empty paths are refused, and an existing member is not appended twice.
    if (group < 0 || group >= size() || path.isEmpty() || Contains(group, path))
        return false;
    groups_[size_t(group)].members << path;
    return true;
}

bool Favourites::Remove(int group, const QString& path)
{
    if (group < 0 || group >= size())
        return false;
    // removeAll drops every exact copy, so a line that Parse read twice goes entirely.
    return groups_[size_t(group)].members.removeAll(path) > 0;
}

void Favourites::Clear(int group)
{
    // Group 0 stands for every group here, so clearing it empties all groups but keeps their
    // names.
    if (group == 0) {
        for (FavouriteGroup& g : groups_)
            g.members.clear();
    } else if (group > 0 && group < size()) {
        groups_[size_t(group)].members.clear();
    }
}

bool Favourites::Move(const QString& path, int from, int target)
{
    // `from` is checked only through Contains, which is false for an out-of-range index.
    if (from == target || target < 0 || target >= size() || Contains(target, path) || !Contains(from, path))
        return false;
    // Appending before removing leaves the path at the end of the target group.
    groups_[size_t(target)].members << path;
    Remove(from, path);
    return true;
}

bool Favourites::NameTaken(const QString& name, const QString& allCaption) const
{
    // Group 0's stored name is never compared; its caption `allCaption` is compared instead.
    if (name.compare(allCaption, Qt::CaseInsensitive) == 0)
        return true;
    for (size_t i = 1; i < groups_.size(); ++i) {
        if (groups_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int Favourites::AddGroup(const QString& name)
{
    groups_.push_back({name, {}});
    return size() - 1;
}

void Favourites::RenameGroup(int group, const QString& name)
{
    if (group > 0 && group < size())
        groups_[size_t(group)].name = name;
}

int Favourites::RemoveGroup(int group)
{
    // An invalid index leaves the groups unchanged and is clamped into 0..size()-1. Removing group
    // i makes i-1 current, so removing group 1 falls back to group 0.
    if (group <= 0 || group >= size())
        return std::max(0, std::min(group, size() - 1));
    groups_.erase(groups_.begin() + group);
    return group - 1;
}

std::vector<Favourites::Member> Favourites::Listed(int group) const
{
    std::vector<Member> result;
    if (group < 0 || group >= size())
        return result;
    // Group 0 spans every group from 0 to the end; any other group spans only itself. Each member
    // records the index of the group it came from.
    const size_t first = group == 0 ? 0 : size_t(group);
    const size_t last = group == 0 ? groups_.size() : size_t(group) + 1;
    for (size_t g = first; g < last; ++g) {
        for (const QString& path : groups_[g].members)
            result.push_back({path, int(g)});
    }
    return result;
}

int GroupIndexFromText(const QString& text, int groupCount)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // With groupCount 3, " 2 " gives 2, while "3", "-1" or "x" give 0.
    if (!ok || value < 0 || value >= groupCount)
        return 0;
    return value;
}

}  // namespace tessaron::filelist
