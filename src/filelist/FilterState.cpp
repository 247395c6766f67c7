/*
 * Keeps the filter list in force, the current filter and the stored body's elements. Load builds
 * filter 0 from the document's extension and appends the filters parsed from the body. SetMasks
 * edits a stored filter and mirrors the change into elements_, comparing against elementsRead_ to
 * decide whether a new body must be written. Filters() hands out the single instance.
 */
#include "filelist/FilterState.h"

namespace tessaron::filelist {

void FilterState::Load(const QString& body, const QString& indexText, const QString& extension)
{
    elements_ = FilterListElements(body);
    // An empty stored body gives the default list, and usedDefault() reports it.
    usedDefault_ = elements_.isEmpty();
    if (usedDefault_)
        elements_ = FilterListElements(DefaultFilterList());
    elementsRead_ = elements_;
    // Filter 0 always comes first, so stored filter n sits at index n + 1.
    filters_ = {CurrentExtensionFilter(extension)};
    for (const FileFilter& filter : StoredFilters(elements_))
        filters_.push_back(filter);
    current_ = FilterIndexFromText(indexText, int(filters_.size()));
}

void FilterState::setCurrent(int index)
{
    // Re-selecting the current filter does not call the listener, so it hears only real changes.
    if (index < 0 || index >= int(filters_.size()) || index == current_)
        return;
    current_ = index;
    if (changed_)
        changed_();
}

void FilterState::SetExtension(const QString& extension)
{
    filters_[0] = CurrentExtensionFilter(extension);
}

QString FilterState::SetMasks(int index, const QString& masks)
{
    // Index 0 is the extension filter, which is not in the stored body.
    if (index <= 0 || index >= int(filters_.size()))
        return {};
    FileFilter& filter = filters_[size_t(index)];
    filter.masks = masks;
    filter.caption = QuickFilterCaption(filter.caption, masks);
    // Filter i's masks are element 2i − 1 (index 1 → 1, index 3 → 5); a shorter list is padded
    // with empty strings first.
    const qsizetype at = 2 * qsizetype(index) - 1;
    while (elements_.size() <= at)
        elements_ << QString();
    elements_[at] = masks;
    // When nothing differs, the result is empty and nothing is written. Otherwise elementsRead_
    // takes the new list, so repeating the same masks then returns empty.
    if (elements_ == elementsRead_)
        return {};
    elementsRead_ = elements_;
    return FormatFilterList(elements_);
}

FilterState& Filters()
{
    static FilterState state;
    return state;
}

}  // namespace tessaron::filelist
