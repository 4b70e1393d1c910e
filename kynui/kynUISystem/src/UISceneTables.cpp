/*
 * Describes UI scenes by a small integer id and answers lookups about them. A name is first turned
 * into an id, which then selects the scene's priority, its rule against a scene already loaded,
 * and its callback record. Names and rules are constant, while callback records can be replaced at
 * run time through RegisterUISceneCallbacks. An id outside the tables gets a fallback answer and
 * is not used as an index.
 */
#include "kynUISystem/UISceneTables.h"

#include "kynUISystem/UIS_QM_ObjectPalette.h"

#include "kynutil/KynTextHelpers.h"

#include <array>

namespace
{
struct SceneName
{
    const char* name;
    // Also serves as row and column in the rule table and as slot in the callback table. A new
    // scene therefore needs a unique id below kUISceneTableSize, together with its own row and
    // column of rules.
    int32_t id;
};

// In lookup order; the ids are not in name order.
constexpr SceneName kSceneNames[] = {
    {"LoginScreen", 0},
    {"CharacterSelection", 1},
    {"CharacterCreation", 2},
    {"FactionChoice", 3},
    {"Quillmark", 4},
    {"BuildingEditor", 5},
    {"QMObjectPalette.gsa", 6},
    {"QMTerrainBrush.gsa", 7},
    {"HudLife", 8},
    {"HudRebuildTimer", 12},
    {"HudRebuildCountdown", 13},
    {"GenericPopup", 9},
    {"BigHelp", 18},
    {"FloatyText", 19},
    {"Teams", 14},
    {"QMShaderEditor", 10},
    {"LoginVignettes", 11},
    {"exit", 15},
    {"FaceCreate", 16},
    {"Score", 17},
    {"FEHelpScreen", 20},
    {"ActivitySummaryScreen", 21},
    {"FlashingText", 22},
    {"FEHelpScreen_Backdrop", 23},
    {"ExhibitVoting", 24},
    {"ExhibitPlacementConfirm", 25},
    {"rentalConfirm", 29},
    {"ModerationConfirm", 26},
    {"PetWindow", 27},
    {"PropertyEditHudActionBar", 28},
    {"Guild", 30},
};

// Must be asked before indexing by id, since neither the rule array nor std::array's operator[]
// checks its bounds.
bool IsTableId(int32_t id)
{
    return id >= 0 && id < kUISceneTableSize;
}

// Row: the id of a scene already loaded; column: the id of the scene being loaded.
constexpr int32_t UICoexistenceRules[kUISceneTableSize][kUISceneTableSize] = {
    {0, 4, 4, 0, 0, 0, 0, 0, 1, 2, 1, 2, 1, 1, 1, 2, 4, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 1, 1, 2},
    {4, 0, 4, 1, 0, 0, 0, 0, 1, 2, 1, 2, 1, 1, 1, 1, 4, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
    {4, 4, 0, 1, 0, 0, 0, 0, 0, 2, 0, 2, 1, 1, 0, 1, 4, 0, 1, 1, 2, 1, 1, 2, 0, 0, 0, 1, 1, 0, 2},
    {1, 1, 1, 1, 0, 0, 0, 0, 0, 2, 0, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2, 2, 1, 0, 0, 0, 2, 2, 0, 2},
    {1, 1, 0, 0, 1, 0, 2, 2, 1, 2, 2, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
    {1, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0, 0, 2, 1, 0, 2, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 1, 2},
    {1, 1, 0, 0, 2, 0, 0, 2, 2, 2, 2, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
    {1, 1, 0, 0, 2, 0, 2, 0, 2, 2, 2, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
    {1, 1, 0, 0, 1, 1, 2, 2, 1, 2, 1, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 0, 0, 2, 0, 2, 2, 1, 2, 2, 1, 2, 2, 2, 1, 0, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
    {2, 2, 2, 2, 0, 0, 0, 0, 1, 2, 0, 0, 1, 1, 1, 2, 2, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2},
    {1, 1, 0, 0, 1, 1, 2, 2, 2, 2, 2, 1, 1, 2, 2, 1, 0, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 0, 0, 1, 1, 2, 2, 2, 2, 2, 1, 2, 1, 2, 1, 0, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 0, 0, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 0, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2},
    {2, 1, 1, 1, 0, 0, 0, 0, 1, 2, 0, 2, 1, 1, 1, 0, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {4, 4, 4, 1, 0, 0, 0, 0, 0, 2, 0, 2, 1, 1, 0, 1, 0, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2},
    {1, 1, 0, 0, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 0, 1, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 1, 0, 0, 0, 0, 1, 2, 0, 2, 1, 1, 1, 2, 2, 1, 2, 2, 0, 1, 1, 2, 0, 0, 0, 2, 1, 0, 2},
    {1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 1, 0, 0, 0, 0, 1, 2, 0, 2, 1, 1, 1, 2, 2, 1, 2, 2, 2, 1, 1, 0, 0, 0, 0, 2, 2, 0, 2},
    {1, 1, 0, 1, 1, 0, 1, 0, 2, 2, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0, 0, 2, 2, 2, 2, 2, 2},
    {1, 1, 0, 1, 1, 0, 1, 0, 2, 2, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2},
    {1, 1, 0, 1, 1, 0, 1, 0, 2, 2, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0, 2, 2, 0, 2, 2, 2, 2},
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 2, 1, 1, 2, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2},
    {1, 1, 1, 2, 1, 2, 1, 1, 2, 2, 1, 1, 2, 2, 2, 2, 1, 2, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 1, 2, 2},
    {1, 1, 0, 1, 1, 0, 1, 0, 2, 2, 1, 1, 2, 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0, 2, 2, 2, 2, 2, 1, 2},
    // The guild window: beside every other scene; loading it again replaces it.
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},
};

// The object palette's set; the other screens' records arrive with the screens.
UISceneCallbacks ObjectPaletteCallbacks()
{
    UISceneCallbacks callbacks;
    callbacks.SceneUpdate = UIS_QM_ObjectPalette_SceneUpdate;
    callbacks.SceneStart = UIS_QM_ObjectPalette_SceneStart;
    callbacks.SceneStartFromPreloaded = UIS_QM_ObjectPalette_SceneStartFromPreloaded;
    callbacks.SceneEnd = UIS_QM_ObjectPalette_SceneEnd;
    callbacks.Render = UIS_QM_ObjectPalette_Render;
    return callbacks;
}

std::array<UISceneCallbacks, kUISceneTableSize>& UISceneCallbackTable()
{
    // Built on the first call and not at program start, so a registration made during static
    // initialisation finds the table ready and is not overwritten later.
    static std::array<UISceneCallbacks, kUISceneTableSize> table = []
    {
        std::array<UISceneCallbacks, kUISceneTableSize> records{};
        // Slot 6 matches the id of "QMObjectPalette.gsa" in the name table. The other slots keep
        // default records until something registers callbacks for them.
        records[6] = ObjectPaletteCallbacks();
        return records;
    }();
    return table;
}
} // namespace

int32_t GetSceneIdFromName(const char* name)
{
    if (name == nullptr)
    {
        return kUISceneUnknownId;
    }
    // A linear search that ignores letter case: "quillmark" gives 4. The whole name must match,
    // extension included, so "QMObjectPalette" without ".gsa" is unknown.
    for (const SceneName& entry : kSceneNames)
    {
        if (EqualsIgnoringCaseAscii(entry.name, name))
        {
            return entry.id;
        }
    }
    return kUISceneUnknownId;
}

uint16_t GetUIScenePriority(int32_t sceneId)
{
    // Id 9 is "GenericPopup". Any other value gets 100, even one outside the table.
    return sceneId == 9 ? 999 : 100;
}

int32_t GetUICoexistenceRule(int32_t loadedId, int32_t newId)
{
    // An id without a row or column cannot be looked up, so such a scene is allowed beside the
    // others.
    if (!IsTableId(loadedId) || !IsTableId(newId))
    {
        return kUISceneRuleCoexist;
    }
    // The order of the ids matters, as the table is not symmetric: with 0 loaded and 3 new the
    // rule is 0, with 3 loaded and 0 new it is 1.
    return UICoexistenceRules[loadedId][newId];
}

// Null means either an id outside the table or a slot with no callbacks, so callers need a single
// check. The pointer leads into the static table and stays valid, but a later registration for the
// same id changes what it points to.
const UISceneCallbacks* GetUISceneCallbackRecord(int32_t sceneId)
{
    if (!IsTableId(sceneId))
    {
        return nullptr;
    }
    const UISceneCallbacks& record = UISceneCallbackTable()[static_cast<size_t>(sceneId)];
    return record.IsEmpty() ? nullptr : &record;
}

void RegisterUISceneCallbacks(int32_t sceneId, const UISceneCallbacks& callbacks)
{
    // The whole record is replaced, not merged, so callbacks left unset in the new one are lost
    // from the old. An id outside the table is ignored without a report.
    if (IsTableId(sceneId))
    {
        UISceneCallbackTable()[static_cast<size_t>(sceneId)] = callbacks;
    }
}
