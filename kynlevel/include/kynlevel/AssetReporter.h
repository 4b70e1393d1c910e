#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "kynutil/KynNameValue.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class KYNInterfaceTable;
class NiNode;

// Measures the assets the scenes of a zone use (per scene and object template: the render asset's size,
// levels of detail, triangles, draw calls, bones, strips and textures, the physics asset) and writes them as
// a comma-separated file. One report: the zone makes it, feeds it scene by scene and prints it.
class AssetReporter
{
public:
    static constexpr size_t kColumnCount = 28;
    static constexpr std::array<const char16_t*, kColumnCount> kColumns = {u"Template ID",
                                                                           u"Object Name",
                                                                           u"Instances",
                                                                           u"Render Asset",
                                                                           u"Render Asset Size",
                                                                           u"Shader ID",
                                                                           u"LOD Count",
                                                                           u"LOD 0 Polys",
                                                                           u"LOD 0 Total Polys",
                                                                           u"LOD 0 Draw Calls",
                                                                           u"LOD 0 Total Draw Calls",
                                                                           u"LOD 1 Polys",
                                                                           u"LOD 1 Total Polys",
                                                                           u"LOD 1 Draw Calls",
                                                                           u"LOD 1 Total Draw Calls",
                                                                           u"LOD 2 Polys",
                                                                           u"LOD 2 Total Polys",
                                                                           u"LOD 2 Draw Calls",
                                                                           u"LOD 2 Total Draw Calls",
                                                                           u"Texture Names",
                                                                           u"Texture Sizes",
                                                                           u"Texture Total Sizes",
                                                                           u"Texture Resolutions",
                                                                           u"Skinned",
                                                                           u"Tri-stripped",
                                                                           u"Bone Count",
                                                                           u"Physics Asset",
                                                                           u"Physics Asset Size"};

    // Game data is asked of the game-object interface of the table.
    explicit AssetReporter(KYNInterfaceTable& table);

    // Makes the scene's record when it has none, names it and makes it the current scene.
    void BeginScene(uint64_t sceneID, const std::u16string& name);
    // Gathers the template's data the first time it is seen, then counts one object of it in the current
    // scene.
    void AddAsset(ZIM templateID);
    void CalculateSceneTotals();
    // True once the whole file is written; false, with the file left as it was, when it cannot be opened or
    // a write fails.
    bool PrintReport(const std::u16string& path);

    // The polygons, draw calls, bones, strips and switch levels of a model below the node, and the file
    // names of its textures loaded from files.
    static void AnalyzeNIF(const NiNode& node, KynNameValue& entry, int32_t level,
                           std::set<std::string>& textures);
    // A field as a comma-separated file holds it: as it stands, or quoted (its quotes doubled) when it holds
    // a comma, a quote or a line break.
    static std::u16string CsvField(const std::u16string& value);
    // The texture columns of a model entry from the texture files in the folder (ascending names, each with
    // its size and resolution; a missing file keeps only its name).
    void AnalyzeTextures(KynNameValue& entry, const std::set<std::string>& textures,
                         const std::u16string& folder);

private:
    struct SceneRecord
    {
        std::u16string name;
        std::map<ZIM, uint32_t> instances;
        KynNameValue totals;
    };

    void GatherTemplateInfo(ZIM templateID, KynNameValue& row);
    void GetBasicAssetInfo(ZIM templateID, KynNameValue& row);
    // The game-data row of the template's component of the type, from its table; null without one.
    const TMapTableColumns* ComponentRow(ZIM templateID, int32_t componentType, const char16_t* tableName);
    void GetRenderAssetInfo(ZIM templateID, KynNameValue& row);
    void GetPhysicsAssetInfo(ZIM templateID, KynNameValue& row);
    void CacheRenderAssetInfo(const std::u16string& asset);
    void CacheTextureInfo(const std::u16string& path);
    // The row's values of one scene: its count and the six totals weighed by it.
    static void SetSceneCounts(KynNameValue& row, uint32_t count);

    KYNInterfaceTable& m_table;
    std::map<ZIM, KynNameValue> m_templates;
    std::map<uint64_t, SceneRecord> m_scenes;
    std::map<std::u16string, KynNameValue> m_renderAssets;
    std::map<std::u16string, KynNameValue> m_textures;
    SceneRecord* m_currentScene = nullptr;
};
