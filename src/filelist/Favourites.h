// Favourites: named groups of file paths kept in the list section "Favourite" of the settings
// file. Group 0 is unnamed ("Все файлы") and stands for every group when it is current. Members
// are whole paths: a path holding "=" or "|" stays whole, and removing a member removes exactly
// that path.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tessaron::filelist {

struct FavouriteGroup {
    QString name;
    QStringList members;
};

class Favourites {
public:
    Favourites();

    // Reads a section body: the paths before the first "*name" line are group 0, each
    // "*name" line starts a group. Leading blanks of members are dropped, empty lines too.
    static Favourites Parse(const QString& body);
    // The section body, without a final line break; empty when there is nothing to keep.
    QString Format() const;

    const std::vector<FavouriteGroup>& groups() const { return groups_; }
    int size() const { return int(groups_.size()); }
    const FavouriteGroup& group(int index) const { return groups_.at(size_t(index)); }

    // Whether `path` is a member of the group (a whole line, compared exactly).
    bool Contains(int group, const QString& path) const;
    // Appends the path to the group; false when it is there already.
    bool Add(int group, const QString& path);
    // Removes exactly that path from the group; false when it was not there.
    bool Remove(int group, const QString& path);
    // Empties the group, or every group when `group` is 0.
    void Clear(int group);
    // Moves the path from its group to `target`; false when the target holds it already or
    // the groups are the same.
    bool Move(const QString& path, int from, int target);

    // Whether a group has this name, ignoring case (group 0 is called `allCaption`).
    bool NameTaken(const QString& name, const QString& allCaption) const;
    // A new empty group at the end; returns its index.
    int AddGroup(const QString& name);
    void RenameGroup(int group, const QString& name);
    // Removes a named group with its members; returns the group that becomes current.
    int RemoveGroup(int group);

    // The listed members: of the group, or of every group when it is 0, each with its group.
    struct Member {
        QString path;
        int group;
    };
    std::vector<Member> Listed(int group) const;

private:
    std::vector<FavouriteGroup> groups_;
};

// "IndexFav": 0 when missing, not a number, negative or past the last group.
int GroupIndexFromText(const QString& text, int groupCount);

}  // namespace tessaron::filelist
