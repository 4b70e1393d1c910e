/*
 * Keeps the items of an object palette grouped by category and turns them into filtered text
 * lists. Initialize empties the store, lets the registered filler add items, then sorts each
 * category by lower-case name. SetFilter only stores words; GetItemList tests them against each
 * item's key, so a new filter shows at the next request for a list.
 */
#include "kynUISystem/QMObjectPaletteScene.h"

#include "kynUISystem/UIProfileScope.h"

#include "kynutil/KynTextHelpers.h"

#include <algorithm>

std::unique_ptr<QMObjectPaletteScene> QMObjectPaletteScene::instance;

namespace
{
// The derived lowerName and key are left out, since they follow from name and id. The category is
// not compared because AddItem searches within a single one.
bool SameItem(const QMObjectPaletteItem& a, const QMObjectPaletteItem& b)
{
    return a.id == b.id && a.secondValue == b.secondValue && a.thirdValue == b.thirdValue &&
           a.name == b.name && a.resource == b.resource;
}

void SortByLowerName(std::vector<QMObjectPaletteItemPtr>& items)
{
    // A stable sort keeps items with equal names in the order they were added.
    std::stable_sort(items.begin(), items.end(),
                     [](const QMObjectPaletteItemPtr& a, const QMObjectPaletteItemPtr& b)
                     { return a->lowerName < b->lowerName; });
}
} // namespace

QMObjectPaletteScene& QMObjectPaletteScene::CreateInstance()
{
    // Destroys any earlier instance, so a reference kept to that one is no longer valid.
    instance = std::make_unique<QMObjectPaletteScene>();
    return *instance;
}

QMObjectPaletteScene::Filler& QMObjectPaletteScene::GetFiller()
{
    static Filler filler;
    return filler;
}

void QMObjectPaletteScene::Initialize(KYNInterfaceTable& table)
{
    UIProfileScope scope("QMObjectPaletteScene::Initialize");
    Clear();
    if (const Filler& filler = GetFiller())
    {
        filler(*this, table);
    }
    SortAll();
}

void QMObjectPaletteScene::Clear()
{
    categories.clear();
}

void QMObjectPaletteScene::AddItem(const QMObjectPaletteItemPtr& item, bool addToAll)
{
    if (item == nullptr)
    {
        return;
    }
    // The derived fields are filled in here, so callers need only set the source values. Id 42
    // with the name "Oak Tree" gets the key "42:oak tree".
    item->lowerName = ToLowerAsciiW(item->name);
    const std::string id = std::to_string(item->id);
    item->key.assign(id.begin(), id.end());
    item->key += u':';
    item->key += item->lowerName;
    const auto found = categories.find(item->category);
    if (found != categories.end() &&
        std::any_of(found->second.begin(), found->second.end(),
                    [&](const QMObjectPaletteItemPtr& held) { return SameItem(*held, *item); }))
    {
        return;
    }
    categories[item->category].push_back(item);
    if (addToAll)
    {
        categories[kAllCategory].push_back(item);
    }
}

void QMObjectPaletteScene::SetFilter(const std::u16string& text)
{
    // Splits at blanks and drops empty pieces. "Oak  tree" with two blanks gives "oak" from 0 to
    // 3, nothing at 4, and "tree" from 5 to 9; start then becomes 10, past the size, which ends
    // the loop. Empty text leaves no words.
    filterWords.clear();
    const std::u16string lower = ToLowerAsciiW(text);
    size_t start = 0;
    while (start <= lower.size())
    {
        size_t blank = lower.find(u' ', start);
        if (blank == std::u16string::npos)
        {
            blank = lower.size();
        }
        if (blank > start)
        {
            filterWords.push_back(lower.substr(start, blank - start));
        }
        start = blank + 1;
    }
}

bool QMObjectPaletteScene::Matches(const QMObjectPaletteItem& item) const
{
    // The key holds both the id and the lower-case name, so a filter can be typed against either.
    return ContainsInOrderW(item.key, filterWords);
}

std::u16string QMObjectPaletteScene::GetItemList(const std::u16string& category) const
{
    std::u16string list;
    const auto found = categories.find(category);
    if (found == categories.end())
    {
        return list;
    }
    for (const QMObjectPaletteItemPtr& item : found->second)
    {
        if (Matches(*item))
        {
            if (!list.empty())
            {
                list += u'\n';
            }
            list += item->key;
        }
    }
    return list;
}

void QMObjectPaletteScene::SortAll()
{
    for (auto& [name, items] : categories)
    {
        SortByLowerName(items);
    }
}

void QMObjectPaletteScene::SortCategory(const std::u16string& category)
{
    const auto found = categories.find(category);
    if (found != categories.end())
    {
        SortByLowerName(found->second);
    }
}

QMObjectPaletteItemPtr QMObjectPaletteScene::FindItem(const std::u16string& category, int32_t id,
                                                      const std::u16string& name) const
{
    const auto found = categories.find(category);
    if (found == categories.end())
    {
        return nullptr;
    }
    // Lowered in the same way as the stored name, so the caller's letter case does not matter. The
    // id must match as well, since names need not be unique.
    const std::u16string lower = ToLowerAsciiW(name);
    for (const QMObjectPaletteItemPtr& item : found->second)
    {
        if (item->id == id && item->lowerName == lower)
        {
            return item;
        }
    }
    return nullptr;
}
