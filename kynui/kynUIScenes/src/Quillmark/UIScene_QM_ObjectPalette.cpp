/*
 * Fills the editor's object palette and turns choices made in it into objects placed in the world.
 * The shared QMObjectPaletteScene store gets database objects and particle effects from
 * FillPalette, while built models arrive later by message. Category and filter messages change the
 * store and then send the resulting list to the UI; a selection is looked up in the current
 * category and made the editor's active object. The input handler asks the editor to place on a
 * left click or F11 outside the UI. The terrain brush scene is kept here too, as an object that
 * exists only while that scene is up.
 */
#include "kynUIScenes/Quillmark/UIScene_QM_ObjectPalette.h"

#include "kynUIScenes/UISceneGame.h"

#include "kynUISystem/QMObjectPaletteScene.h"
#include "kynUISystem/UIProfileScope.h"
#include "kynUISystem/UIS_QM_ObjectPalette.h"
#include "kynUISystem/UISceneTables.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyninput/InputMsg6007.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelMsg7073.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynnetclient/KynBlueprintList.h"
#include "kynui/UIMsg14022.h"
#include "kynui/UIObjectPaletteInitialize.h"
#include "kynui/UIPalettePopulateBBBObjects.h"
#include "kynui/UIPaletteSelectItem.h"
#include "kynui/UIPaletteSetCategory.h"
#include "kynui/UIPopulateList.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynutil/FileList.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiModelLoader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
constexpr const char16_t* kObjectsTable = u"Objects";
constexpr const char16_t* kRenderTable = u"RenderComponent";
constexpr const char16_t* kHelperType = u"QMHelper";
constexpr const char16_t* kEffectsFolder = u"forkp\\effects";
constexpr const char16_t* kEffectsCategory = u"Misc";
constexpr const char16_t* kModelsCategory = u"Custom";
constexpr int32_t kPaletteSceneId = 6;
constexpr int32_t kTerrainBrushSceneId = 7;
constexpr int32_t kKeyPressed = 0;
constexpr int32_t kButtonPressed = 4;
constexpr uint8_t kLeftButton = 223;
constexpr uint8_t kF11 = 87;
constexpr uint16_t kNoTypedCharacter = 0xFFFF;
constexpr float kFocusPriority = 1.0f;

// The object the terrain brush scene keeps while it is up; it has nothing of its own yet.
class QMTerrainBrushScene
{
};
// Null until the scene starts and again after it ends; IsQMTerrainBrushSceneOpen reads just that.
std::unique_ptr<QMTerrainBrushScene>& TerrainBrush()
{
    static std::unique_ptr<QMTerrainBrushScene> value;
    return value;
}

// Sets only what all palette items share. The caller adds the rest: a resource for database
// objects and effects, a model id for built models.
QMObjectPaletteItemPtr NewItem(const std::u16string& category, int32_t templateNumber,
                               const std::u16string& name)
{
    QMObjectPaletteItemPtr item = new QMObjectPaletteItem();
    item->category = category;
    item->id = templateNumber;
    item->name = name;
    return item;
}

// The render asset of the template's render component: false when the game-object interface does not
// answer; an empty asset when it answers without a render component row.
bool RenderAsset(KYNInterfaceTable& table, int32_t templateNumber, std::u16string& asset, bool& hasRow)
{
    KYNGetTemplateComponentDataMsg data;
    data.templateID = templateNumber;
    data.tableName = kRenderTable;
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &data, KYN_MSG_SITE))
    {
        return false;
    }
    // Written only once the interface has answered, so after a false return neither output has
    // been touched.
    hasRow = false;
    for (const auto& [key, row] : data.rows)
    {
        // Rows may be null, and only one with an entry for the render table counts. The first such
        // row ends the search.
        if (row != nullptr && row->count(kRenderTable) != 0)
        {
            hasRow = true;
            GetDBValueWString(row.get(), kRenderTable, u"render_asset", asset);
            break;
        }
    }
    return true;
}

// The effect's path below "forkp\effects\" (either separator, any letter case) without its extension.
std::u16string EffectAsset(const std::u16string& path)
{
    // The length of "forkp\effects\": 5 letters, a separator, 7 letters and a separator make 14.
    // It must change together with the folder name.
    static constexpr size_t kPrefixLength = 14;
    std::u16string asset = path;
    // A path no longer than the prefix has nothing below the folder and is not cut.
    if (asset.size() > kPrefixLength)
    {
        const std::u16string prefix = ToLowerAsciiW(asset.substr(0, kPrefixLength));
        if (prefix == u"forkp\\effects\\" || prefix == u"forkp/effects/" || prefix == u"forkp\\effects/" ||
            prefix == u"forkp/effects\\")
        {
            asset.erase(0, kPrefixLength);
        }
    }
    // The folders below the prefix stay and only the extension goes:
    // "Forkp/Effects/fire/torch.psb" first becomes "fire/torch.psb", then "fire/torch".
    return StripPath(asset, false, true);
}

// Reads the category from the store, so callers change the category or filter first and send
// afterwards.
void SendList(KYNInterfaceTable& table, const QMObjectPaletteScene& store)
{
    UIPopulateList list;
    list.list = WStringToString(store.GetItemList(store.GetCurrentCategory()));
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &list, KYN_MSG_SITE);
}

// Expects a template number and a name joined by one colon: "12:Tree" selects template 12 named
// "Tree". Text that does not give exactly two parts is ignored, so a name must not contain a colon
// itself. A first part that does not begin with a number reads as 0.
void SelectItem(KYNInterfaceTable& table, QMObjectPaletteScene& store, const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    std::vector<std::u16string> parts;
    TokenizeWString(parts, StringToWString(text), u":");
    if (parts.size() != 2)
    {
        return;
    }
    const std::string number = WStringToString(parts[0]);
    QMObjectPalette::SetActiveItem(store, table,
                                   static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10)), parts[1]);
}

// Given to the store as its filler. Built models are not among what it adds, because they come
// from a list that only a message carries.
void FillPalette(QMObjectPaletteScene& store, KYNInterfaceTable& table)
{
    QMObjectPalette::PopulateListOfDBRenderComponents(store, table);
    QMObjectPalette::PopulateListOfParticleEffects(store);
}
} // namespace

namespace QMObjectPalette
{
// Reads the cached Objects rows and adds those that can be placed and whose render asset is found
// on disk. Each row kept so far costs one more request, for its render component.
void PopulateListOfDBRenderComponents(QMObjectPaletteScene& store, KYNInterfaceTable& table)
{
    UIProfileScope scope("QMObjectPaletteScene::PopulateListOfDBRenderComponents");
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kObjectsTable;
    SendUISceneGameMessage(table, rows);
    for (const auto& [key, row] : rows.msg.objects)
    {
        int32_t templateNumber = 0;
        std::u16string name;
        std::u16string type;
        bool placeable = true;
        GetDBValueInt32(row.get(), kObjectsTable, u"id", templateNumber);
        GetDBValueWString(row.get(), kObjectsTable, u"name", name);
        GetDBValueWString(row.get(), kObjectsTable, u"type", type);
        GetDBValueBool(row.get(), kObjectsTable, u"placeable", placeable);
        // Tested before the render component is asked for, which saves that request for rows that
        // are not shown.
        if (!placeable || type == kHelperType)
        {
            continue;
        }
        std::u16string asset;
        bool hasRow = false;
        // No answer at all skips the object without a log line; only an answer that lacks the row
        // is reported below.
        if (!RenderAsset(table, templateNumber, asset, hasRow))
        {
            continue;
        }
        // This only logs. The asset is still empty in that case, so the next test is what leaves
        // the object out.
        if (!hasRow)
        {
            GetKynLogger().LogF(4, u"Object %s(%d) is missing a render component", name.c_str(),
                                templateNumber);
        }
        // A model name of the engine's formats is on disk as the model file it resolves to.
        if (asset.empty() ||
            !(FileExists(asset) || FileExistsNarrow(NiModelLoader::ResolvePath(WStringToUTF8(asset)))) ||
            templateNumber == kParticleEffectTemplate)
        {
            // The particle effect template is skipped even with a valid asset, since
            // PopulateListOfParticleEffects adds it once for each group of effect files.
            continue;
        }
        QMObjectPaletteItemPtr item = NewItem(type, templateNumber, name);
        item->resource = asset;
        store.AddItem(item, true);
    }
}

void PopulateListOfParticleEffects(QMObjectPaletteScene& store)
{
    UIProfileScope scope("QMObjectPaletteScene::PopulateListOfParticleEffects");
    FileList files;
    CollectFilesInDirectory(files, kEffectsFolder, u"psb", true);
    // A folder lists its files in name order on the system the effects are made on; the host's listing
    // order is its own, so the files are put in that order before they are grouped.
    std::vector<std::u16string> paths = files.GetFiles();
    // Sorting has to come before grouping, because the first path of each group gives the item its
    // name and resource. Letter case is ignored in the comparison.
    std::sort(paths.begin(), paths.end(),
              [](const std::u16string& a, const std::u16string& b)
              { return ToLowerAsciiW(a) < ToLowerAsciiW(b); });
    for (const std::vector<std::u16string>& group : GroupNumberedFiles(paths))
    {
        const std::u16string& first = group.front();
        // Every effect has the same template number, so the name tells them apart in the list and
        // the resource tells the editor which one is meant. For "forkp\effects\fire\torch.psb"
        // these are "torch" and "fire\torch".
        QMObjectPaletteItemPtr item =
            NewItem(kEffectsCategory, kParticleEffectTemplate, StripPath(first, true, true));
        item->resource = EffectAsset(first);
        store.AddItem(item, false);
    }
}

// Adds the player's built models under one category and one template number, with the model id as
// the difference between them. A null list leaves the store as it is.
void PopulateListOfBBBObjs(QMObjectPaletteScene& store, const KynBlueprintList* models)
{
    UIProfileScope scope("QMObjectPaletteScene::PopulateListOfBBBObjs");
    if (models == nullptr)
    {
        return;
    }
    for (const auto& [modelID, name] : models->models)
    {
        QMObjectPaletteItemPtr item = NewItem(kModelsCategory, kBrickModelTemplate, name);
        item->SetModelID(modelID);
        store.AddItem(item, true);
    }
    // Sorted once, after all models are in.
    store.SortAll();
}

// Both number and name must match an item of the current category. If none does, nothing is sent
// and the editor keeps its active object.
void SetActiveItem(QMObjectPaletteScene& store, KYNInterfaceTable& table, int32_t templateNumber,
                   const std::u16string& name)
{
    const QMObjectPaletteItemPtr item = store.FindItem(store.GetCurrentCategory(), templateNumber, name);
    if (item == nullptr)
    {
        return;
    }
    QMSetActiveObjectMsg active;
    active.templateID = item->id;
    active.paletteItem = item->ModelID();
    // The message's name field carries the category, not the name of the item.
    active.name = item->category;
    if (item->id == kParticleEffectTemplate)
    {
        // Needed for effects only, because their shared template number does not say which effect
        // to show.
        active.secondText = item->resource;
    }
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &active, KYN_MSG_SITE);
}
} // namespace QMObjectPalette

// Does nothing while there is no palette store. It returns true in every case, also for messages
// it does not know.
bool UIS_QM_ObjectPalette_iSendMessage(KVUIManager* manager, KVUISceneBase*, BaseMessage* message)
{
    QMObjectPaletteScene* store = QMObjectPaletteScene::GetInstance();
    if (message == nullptr || store == nullptr)
    {
        return true;
    }
    KYNInterfaceTable& table = UISceneTable(manager);
    switch (message->msgID)
    {
    case UIPaletteSelectItem::kID:
        SelectItem(table, *store, static_cast<UIPaletteSelectItem*>(message)->item);
        break;
    case UIPaletteSetCategory::kID:
    {
        const char* category = static_cast<UIPaletteSetCategory*>(message)->category;
        store->SetCurrentCategory(StringToWString(category != nullptr ? category : ""));
        SendList(table, *store);
        break;
    }
    case UIMsg14022::kID:
        store->SetFilter(static_cast<UIMsg14022*>(message)->text);
        SendList(table, *store);
        break;
    // This case sends no list itself; the category and filter cases do that.
    case UIPalettePopulateBBBObjects::kID:
        QMObjectPalette::PopulateListOfBBBObjs(
            *store, static_cast<UIPalettePopulateBBBObjects*>(message)->blueprints);
        break;
    case UIObjectPaletteInitialize::kID:
        // A refill from scratch: the built models come back with the next list of them.
        store->Initialize(table);
        break;
    default:
        break;
    }
    return true;
}

// Passes the input through a row of tests, each of which can end it with 0. A left click in the
// world (kind 4, code 223) first releases the input focus, then asks for a placement and returns
// 1. F11 (kind 0, code 87) takes the same way without releasing the focus.
int32_t UIS_QM_ObjectPalette_InputHandler(KVUIManager* manager, KVUISceneBase*, const KVUIInputRecord& record,
                                          int32_t, int32_t)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    IsMouseOverUIQMMsg overUI;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &overUI, KYN_MSG_SITE);
    if (overUI.mouseOverUI)
    {
        return 0;
    }
    // Comes before the placement tests, so a click in the world releases the focus even when
    // nothing is placed.
    if (record.kind == kButtonPressed && record.code == kLeftButton)
    {
        // Keys go back to the world.
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kFocusPriority, CreateUIReleaseInputFocusMsg(),
                                   KYN_MSG_SITE);
    }
    LevelMsg7073 placing;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &placing, KYN_MSG_SITE);
    const bool press = record.kind == kKeyPressed || record.kind == kButtonPressed;
    // With the flag set the editor gets no further placement request. Otherwise only a press of
    // the left button or F11 goes on.
    if (placing.flag || !press || (record.code != kLeftButton && record.code != kF11))
    {
        return 0;
    }
    InputMsg6007 typed;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &typed, KYN_MSG_SITE);
    // Only 0xFFFF lets the placement go ahead; any other code means a character was typed, and the
    // input is left alone.
    if (typed.scanCode != kNoTypedCharacter)
    {
        return 0;
    }
    QMMsg7076 place;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &place, KYN_MSG_SITE);
    return 1;
}

bool UIS_QM_TerrainBrush_SceneStart(KVUIManager*, KVUISceneBase*)
{
    TerrainBrush() = std::make_unique<QMTerrainBrushScene>();
    return true;
}

void UIS_QM_TerrainBrush_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    TerrainBrush().reset();
}

bool IsQMTerrainBrushSceneOpen()
{
    return TerrainBrush() != nullptr;
}

// The filler is set before the palette scene is registered, so a scene started through that
// registration already has it.
void RegisterQuillmarkScenes()
{
    QMObjectPaletteScene::SetFiller(FillPalette);
    RegisterUISceneCallbacks(kPaletteSceneId,
                             {UIS_QM_ObjectPalette_SceneUpdate, UIS_QM_ObjectPalette_SceneStart,
                              UIS_QM_ObjectPalette_SceneStartFromPreloaded, UIS_QM_ObjectPalette_SceneEnd,
                              UIS_QM_ObjectPalette_Render, UIS_QM_ObjectPalette_InputHandler,
                              UIS_QM_ObjectPalette_iSendMessage});
    using namespace UISceneTrivial;
    // Only start and end belong to the terrain brush; its preloaded start wraps the same start
    // function, so the object is made either way.
    RegisterUISceneCallbacks(kTerrainBrushSceneId,
                             {SceneUpdate, UIS_QM_TerrainBrush_SceneStart,
                              SceneStartFromPreloaded<UIS_QM_TerrainBrush_SceneStart>,
                              UIS_QM_TerrainBrush_SceneEnd, Render, InputHandler, iSendMessage});
}
