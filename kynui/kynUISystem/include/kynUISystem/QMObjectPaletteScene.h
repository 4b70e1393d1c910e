#pragma once

#include "kynUISystem/QMObjectPaletteItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The store behind the world editor's object palette: the placeable items by category, the current category
// and the text filter that the item lists are cut by. One exists while the palette scene is loaded.
class QMObjectPaletteScene
{
public:
    // What fills the store from the game data and the effect files, set by the palette's screen; the store
    // alone stays empty.
    using Filler = std::function<void(QMObjectPaletteScene& store, KYNInterfaceTable& table)>;
    static void SetFiller(Filler filler) { GetFiller() = std::move(filler); }

    // Within its profiler scope: empties every category, fills the store and sorts every category.
    void Initialize(KYNInterfaceTable& table);

    // Every item added with the all-items flag is also listed here.
    static constexpr const char16_t* kAllCategory = u"_all";

    void Clear();
    // A duplicate of an item of its category (same id, model id, name and resource) is dropped.
    void AddItem(const QMObjectPaletteItemPtr& item, bool addToAll);
    void SetCurrentCategory(const std::u16string& category) { currentCategory = category; }
    const std::u16string& GetCurrentCategory() const { return currentCategory; }
    // Lower-cased and cut at blanks into words.
    void SetFilter(const std::u16string& text);
    void ClearFilter() { filterWords.clear(); }
    // The keys of the category's items that hold every filter word in order, one per line.
    std::u16string GetItemList(const std::u16string& category) const;
    void SortAll();
    void SortCategory(const std::u16string& category);
    QMObjectPaletteItemPtr FindItem(const std::u16string& category, int32_t id,
                                    const std::u16string& name) const;

    const std::vector<std::u16string>& GetFilterWords() const { return filterWords; }

    // The store of the loaded palette scene, or null.
    static QMObjectPaletteScene* GetInstance() { return instance.get(); }
    // A new store, replacing any that exists.
    static QMObjectPaletteScene& CreateInstance();
    static void DestroyInstance() { instance.reset(); }

private:
    bool Matches(const QMObjectPaletteItem& item) const;

    std::map<std::u16string, std::vector<QMObjectPaletteItemPtr>> categories;
    std::u16string currentCategory;
    std::vector<std::u16string> filterWords;

    static Filler& GetFiller();

    static std::unique_ptr<QMObjectPaletteScene> instance;
};
