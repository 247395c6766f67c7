// Multi-replace in the window: the menu "Мульти-замена" (Alt+R) with one item per stored table,
// which runs it over the selection (or the whole text) as one undo step, and "Правка списка"
// with adding, changing, renaming and deleting tables. Installed by the application; the tables
// live in section "ReplList" of the settings in force.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"
#include "textops/MultiReplace.h"
#include "textops/ui/EditorTextTarget.h"

#include <vector>

namespace tessaron::app {

struct FeatureContext;

class MultiReplace final : public Feature {
public:
    explicit MultiReplace(FeatureContext& context);
    ~MultiReplace() override;

    const std::vector<textops::ReplEntry>& entries() const { return entries_; }

    // The commands; false when nothing changed.
    bool runEntry(int index);
    bool addEntry();
    bool editEntry(int index);
    bool renameEntry(int index);
    bool deleteEntry(int index);

    // Feature: the tables of the settings in force.
    void applySettings() override;

private:
    void fillMenus();
    void fillList(QStringView name);
    std::optional<QString> ask(const QString& prompt, const QString& answer);

    FeatureContext& context_;
    textops::EditorTextTarget target_;
    std::vector<textops::ReplEntry> entries_;
};

}  // namespace tessaron::app
