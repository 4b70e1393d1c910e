/*
 * Builds a CSV report of what the objects in a zone's scenes cost in file size, polygons, draw
 * calls and textures. A caller opens a scene, adds the template of each placed object, has the
 * totals calculated, and prints when the scenes are done. A template's data is gathered the first
 * time it appears: the database row leads to the model file and the model to its textures.
 * Templates, render assets and textures have caches of their own, so a model shared by several
 * templates is loaded once. Scene records hold just the counts and totals, and data that cannot be
 * found leaves its column empty instead of ending the report.
 */
#include "kynlevel/AssetReporter.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/PerfProfileScope.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiSwitchNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriBasedGeom.h"
#include "platform/engine/NiTriStrips.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kRenderComponent = 2;
constexpr int32_t kPhysicsComponent = 3;
// Indexed by detail level, as is the list after it. Both hold three names, so AnalyzeNIF has to
// keep the level between 0 and 2 before using them.
constexpr const char16_t* kLevelPolys[] = {u"LOD 0 Polys", u"LOD 1 Polys", u"LOD 2 Polys"};
constexpr const char16_t* kLevelDrawCalls[] = {u"LOD 0 Draw Calls", u"LOD 1 Draw Calls", u"LOD 2 Draw Calls"};
// Each per-object column with the column of it weighed by the scene's count.
constexpr std::pair<const char16_t*, const char16_t*> kWeighed[] = {
    {u"LOD 0 Polys", u"LOD 0 Total Polys"}, {u"LOD 0 Draw Calls", u"LOD 0 Total Draw Calls"},
    {u"LOD 1 Polys", u"LOD 1 Total Polys"}, {u"LOD 1 Draw Calls", u"LOD 1 Total Draw Calls"},
    {u"LOD 2 Polys", u"LOD 2 Total Polys"}, {u"LOD 2 Draw Calls", u"LOD 2 Total Draw Calls"}};
// The columns a scene's totals add once per template.
constexpr const char16_t* kSummed[] = {
    u"Render Asset Size", u"Physics Asset Size", u"LOD 0 Polys",      u"LOD 0 Draw Calls",    u"LOD 1 Polys",
    u"LOD 1 Draw Calls",  u"LOD 2 Polys",        u"LOD 2 Draw Calls", u"Texture Total Sizes", u"Bone Count"};

// Relies on a key not yet set reading as 0, so the first amount creates the column and later ones
// add to it.
void AddUInt32(KynNameValue& values, const char16_t* key, uint32_t amount)
{
    values.SetUInt32(key, values.GetUInt32(key) + amount);
}

// The size of the file the data path names on the host; false when there is none. Model names resolve to
// the engine's model files.
bool HostFileSize(const std::u16string& path, uint32_t& size)
{
    // The overloads that take an error code report a missing or unreadable file through it, where
    // the others would throw and end the report.
    std::error_code error;
    const std::string host = NiModelLoader::ResolvePath(KynHostPath::Resolve(path));
    if (!std::filesystem::is_regular_file(host, error))
    {
        return false;
    }
    const auto bytes = std::filesystem::file_size(host, error);
    // Can fail although the check above passed, for instance when the file disappears in between,
    // so its error is tested as well.
    if (error)
    {
        return false;
    }
    size = static_cast<uint32_t>(bytes);
    return true;
}

// Joined by one backslash, whatever separators the two sides already carry at the seam.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name)
{
    std::u16string left = folder;
    while (!left.empty() && (left.back() == u'\\' || left.back() == u'/'))
    {
        left.pop_back();
    }
    size_t start = 0;
    while (start < name.size() && (name[start] == u'\\' || name[start] == u'/'))
    {
        ++start;
    }
    // For "physics\" and "/a/b" this gives "physics\a/b": separators are trimmed at the seam
    // alone. A name made only of separators leaves start at its end, which substr accepts and
    // turns into an empty text.
    return left + u"\\" + name.substr(start);
}

// The path up to and including its last separator.
std::u16string FolderOf(const std::u16string& path)
{
    const size_t last = path.find_last_of(u"\\/");
    // The separator is kept. A path without any gives an empty folder.
    return last == std::u16string::npos ? std::u16string() : path.substr(0, last + 1);
}

// Goes through the fixed slots and then the shader maps, as a model can hold textures in either.
// The set keeps a texture that several parts use from being listed twice.
void CollectTextureNames(const NiTexturingProperty& texturing, std::set<std::string>& textures)
{
    const auto note = [&textures](const NiTexturingProperty::Map* map)
    {
        const auto* source = map != nullptr ? NiDynamicCast<NiSourceTexture>(map->GetTexture()) : nullptr;
        // Textures made from pixels in memory carry no name.
        if (source != nullptr && !source->GetFilename().empty())
        {
            textures.insert(source->GetFilename());
        }
    };
    for (unsigned int slot = 0; slot < NiTexturingProperty::INDEX_MAX; ++slot)
    {
        note(texturing.GetMap(slot));
    }
    for (unsigned int slot = 0; slot < texturing.GetShaderArrayCount(); ++slot)
    {
        note(texturing.GetShaderMap(slot));
    }
}
} // namespace

AssetReporter::AssetReporter(KYNInterfaceTable& table) : m_table(table) {}

// A scene id seen before continues its record: the counts go on growing and the name is replaced.
// Assets added from now on count for this scene.
void AssetReporter::BeginScene(uint64_t sceneID, const std::u16string& name)
{
    PerfProfileScope scope("AssetReporter::BeginScene");
    SceneRecord& scene = m_scenes[sceneID];
    scene.name = name;
    m_currentScene = &scene;
}

// Called once per placed object. Three calls with the same template gather its data once and leave
// a count of 3.
void AssetReporter::AddAsset(ZIM templateID)
{
    PerfProfileScope scope("AssetReporter::AddAsset");
    if (m_templates.count(templateID) == 0)
    {
        // The row is created by this lookup even if nothing can be found for the template, so a
        // failed search is not repeated for its next instance.
        GatherTemplateInfo(templateID, m_templates[templateID]);
    }
    // Before the first BeginScene there is no scene to count for; the template is gathered all the
    // same.
    if (m_currentScene != nullptr)
    {
        ++m_currentScene->instances[templateID];
    }
}

// The three steps do not depend on each other. Each returns by itself when its data is missing, so
// a template without a model still gets its name and its physics file.
void AssetReporter::GatherTemplateInfo(ZIM templateID, KynNameValue& row)
{
    PerfProfileScope scope("AssetReporter::GatherTemplateInfo");
    GetBasicAssetInfo(templateID, row);
    GetRenderAssetInfo(templateID, row);
    GetPhysicsAssetInfo(templateID, row);
}

void AssetReporter::GetBasicAssetInfo(ZIM templateID, KynNameValue& row)
{
    PerfProfileScope scope("AssetReporter::GetBasicAssetInfo");
    KYNMsg5001 objects;
    objects.tableName = u"Objects";
    objects.key = templateID;
    // Two cases end here: nobody answered the message, or it was answered and no such row exists.
    // Neither column is set then, and both print empty.
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &objects, KYN_MSG_SITE) ||
        objects.row == nullptr)
    {
        return;
    }
    std::u16string name;
    GetDBValueWString(objects.row, u"Objects", u"name", name);
    row.SetWString(u"Object Name", name);
    row.SetInt32(u"Template ID", templateID);
}

// Takes two steps, from the template to the id of its component and from that id to the row in the
// component's table. Null covers a template without the component as well as a row that cannot be
// had. The row is not owned by the caller.
const TMapTableColumns* AssetReporter::ComponentRow(ZIM templateID, int32_t componentType,
                                                    const char16_t* tableName)
{
    int32_t componentID = 0;
    if (!KynWorldUtils::ZIMHasComponent(templateID, componentType, &componentID))
    {
        return nullptr;
    }
    KYNMsg5001 component;
    component.tableName = tableName;
    component.key = componentID;
    return m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &component, KYN_MSG_SITE) ? component.row
                                                                                         : nullptr;
}

void AssetReporter::GetRenderAssetInfo(ZIM templateID, KynNameValue& row)
{
    PerfProfileScope scope("AssetReporter::GetRenderAssetInfo");
    const TMapTableColumns* render = ComponentRow(templateID, kRenderComponent, u"RenderComponent");
    if (render == nullptr)
    {
        return;
    }
    int32_t shader = 0;
    // Set only when the read succeeds, so an absent shader prints as an empty field and not as 0.
    if (GetDBValueInt32(render, u"RenderComponent", u"shader_id", shader))
    {
        row.SetInt32(u"Shader ID", shader);
    }
    std::u16string asset;
    GetDBValueWString(render, u"RenderComponent", u"render_asset", asset);
    // The cache is keyed by the asset text exactly as the row holds it. It has to be filled before
    // the lookup below, which would otherwise create an empty entry and copy that.
    if (m_renderAssets.count(asset) == 0)
    {
        CacheRenderAssetInfo(asset);
    }
    m_renderAssets[asset].CopyInto(row);
}

void AssetReporter::GetPhysicsAssetInfo(ZIM templateID, KynNameValue& row)
{
    PerfProfileScope scope("AssetReporter::GetPhysicsAssetInfo");
    const TMapTableColumns* physics = ComponentRow(templateID, kPhysicsComponent, u"PhysicsComponent");
    std::u16string asset;
    // A row with an empty asset name is treated like no row, since joining would make a path of
    // the bare folder.
    if (physics == nullptr || !GetDBValueWString(physics, u"PhysicsComponent", u"physics_asset", asset) ||
        asset.empty())
    {
        return;
    }
    const std::u16string path = JoinPath(u"physics", asset);
    // The path is reported even if the file is missing. An empty size beside a path therefore
    // marks a file that was not found.
    row.SetWString(u"Physics Asset", path);
    uint32_t size = 0;
    if (HostFileSize(path, size))
    {
        row.SetUInt32(u"Physics Asset Size", size);
    }
}

void AssetReporter::CacheRenderAssetInfo(const std::u16string& asset)
{
    PerfProfileScope scope("AssetReporter::CacheRenderAssetInfo");
    // Created before anything can fail, so an asset whose file is missing or cannot be loaded is
    // tried once and not again for the next template.
    KynNameValue& entry = m_renderAssets[asset];
    entry.SetWString(u"Render Asset", asset);
    // The length is tested first because subtracting 4 from a shorter name would wrap around and
    // make compare throw. The match is case-sensitive, and the ending alone decides both the
    // Skinned column and how the model is loaded.
    const bool animated = asset.size() >= 4 && asset.compare(asset.size() - 4, 4, u".kfm") == 0;
    entry.SetWString(u"Skinned", animated ? u"Yes" : u"No");
    uint32_t size = 0;
    if (!HostFileSize(asset, size))
    {
        return;
    }
    entry.SetUInt32(u"Render Asset Size", size);
    const std::string host = KynHostPath::Resolve(asset);
    NiNodePtr root;
    // Holds for a plain model. For an animated one both values are replaced below, as textures are
    // looked for beside the model and not beside the animation file.
    std::u16string textureFolder = FolderOf(asset);
    std::string modelFile = NiModelLoader::ResolvePath(host);
    if (animated)
    {
        const NiActorManagerPtr actor = NiActorManager::Create(host, false, true);
        if (actor != nullptr)
        {
            root = NiDynamicCast<NiNode>(actor->GetNIFRoot());
            // The model's own file counts once more only when it is another file than the animation's.
            const std::string model = actor->GetModelPath();
            std::error_code error;
            if (model != NiModelLoader::ResolvePath(host) && std::filesystem::is_regular_file(model, error))
            {
                // Adds to the size of the animation file set above: 2,000 bytes there and 50,000
                // here give 52,000.
                AddUInt32(entry, u"Render Asset Size",
                          static_cast<uint32_t>(std::filesystem::file_size(model, error)));
            }
            textureFolder = FolderOf(UTF8ToWString(model));
            modelFile = model;
        }
    }
    else
    {
        root = NiModelLoader::LoadModel(host);
    }
    // The file exists but gave no model. Its size stays in the report, while the model columns
    // remain empty.
    if (root == nullptr)
    {
        return;
    }
    // Starting values for a model without detail levels or strips. The walk below overwrites them
    // when it finds either.
    entry.SetUInt32(u"LOD Count", 1u);
    entry.SetWString(u"Tri-stripped", u"No");
    std::set<std::string> textures;
    {
        PerfProfileScope analysis("AssetReporter::AnalyzeNIF");
        // Starts at level 0, so geometry that lies under no switch node counts for the first
        // detail level.
        AnalyzeNIF(*root, entry, 0, textures);
    }
    // The engine names a texture read from a file by the model's folder joined with the name the model
    // holds; the report lists and looks for that name, sub-folders and all.
    const std::string modelFolder = std::filesystem::path(modelFile).parent_path().string() + "/";
    std::set<std::string> stored;
    for (const std::string& texture : textures)
    {
        // Strips the folder only where the name begins with it: with "res/a/" the name
        // "res/a/sub/b.dds" becomes "sub/b.dds", and "other/b.dds" stays as it is.
        stored.insert(texture.compare(0, modelFolder.size(), modelFolder) == 0 && modelFolder.size() > 1
                          ? texture.substr(modelFolder.size())
                          : texture);
    }
    textures.swap(stored);
    if (!textures.empty())
    {
        AnalyzeTextures(entry, textures, textureFolder);
    }
}

// Walks the model from top to bottom, adding geometry to the columns of the current detail level
// and gathering texture names on the way. The level is passed by value, so a change made under a
// switch node does not reach that node's siblings.
void AssetReporter::AnalyzeNIF(const NiNode& node, KynNameValue& entry, int32_t level,
                               std::set<std::string>& textures)
{
    const bool levels = NiIsKindOf<NiSwitchNode>(&node);
    for (unsigned int index = 0; index < node.GetArrayCount(); ++index)
    {
        const NiAVObject* child = node.GetAt(index);
        // Child slots may be empty. They are skipped here but still count in the LOD Count, which
        // takes the length of the array.
        if (child == nullptr)
        {
            continue;
        }
        if (levels)
        {
            // The position below a switch node is the detail level: the third child and everything
            // beneath it count as LOD 2, unless a switch node further down sets the level anew.
            level = static_cast<int32_t>(index);
            entry.SetUInt32(u"LOD Count", node.GetArrayCount());
        }
        const auto* geometry = NiDynamicCast<NiTriBasedGeom>(child);
        // Levels above 2 have no columns, so their geometry is not counted. Their textures are
        // still collected, since that step lies outside this condition.
        if (geometry != nullptr && level >= 0 && level <= 2)
        {
            AddUInt32(entry, kLevelPolys[level], geometry->GetTriangleCount());
            AddUInt32(entry, kLevelDrawCalls[level], 1u);
            // Bones are counted at the first level only; otherwise a skeleton used by three levels
            // would be counted three times.
            if (level == 0 && geometry->GetSkinInstance() != nullptr)
            {
                AddUInt32(entry, u"Bone Count", geometry->GetSkinInstance()->GetBoneCount());
            }
            if (NiIsKindOf<NiTriStrips>(child))
            {
                entry.SetWString(u"Tri-stripped", u"Yes");
            }
        }
        const auto* texturing =
            static_cast<const NiTexturingProperty*>(child->GetProperty(NiProperty::TEXTURING));
        // Collected for nodes as well as geometry, because a node can carry the texturing for what
        // lies beneath it.
        if (texturing != nullptr)
        {
            CollectTextureNames(*texturing, textures);
        }
        if (const auto* inner = NiDynamicCast<NiNode>(child))
        {
            AnalyzeNIF(*inner, entry, level, textures);
        }
    }
}

// Writes three lists that match by position. If a.dds has 1000 bytes at 64x32 and b.dds is
// missing, they read "a.dds;b.dds;", "1000;;" and "64x32;;", and the total is 1000.
void AssetReporter::AnalyzeTextures(KynNameValue& entry, const std::set<std::string>& textures,
                                    const std::u16string& folder)
{
    PerfProfileScope scope("AssetReporter::AnalyzeTextures");
    std::u16string names;
    std::u16string sizes;
    std::u16string resolutions;
    uint32_t total = 0;
    for (const std::string& texture : textures)
    {
        const std::u16string name = StringToWString(texture);
        names += name + u";";
        const std::u16string path = JoinPath(folder, name);
        if (FileExists(path))
        {
            // Keyed by the joined path, so the same texture used by two models in one folder is
            // read once, while equal names in different folders stay apart.
            if (m_textures.count(path) == 0)
            {
                CacheTextureInfo(path);
            }
            const KynNameValue& info = m_textures[path];
            // An entry may lack its values when the file could not be read or decoded, so the key
            // is tested before use.
            if (info.HasKey(u"Texture Sizes"))
            {
                sizes += info.GetValueText(u"Texture Sizes", false);
                total += info.GetUInt32(u"Texture Sizes");
            }
            if (info.HasKey(u"Texture Resolutions"))
            {
                resolutions += info.GetWString(u"Texture Resolutions");
            }
        }
        // Added whether or not the texture was found; without it the later entries would move up
        // and no longer match their names.
        sizes += u";";
        resolutions += u";";
    }
    entry.SetWString(u"Texture Names", names);
    entry.SetWString(u"Texture Sizes", sizes);
    entry.SetUInt32(u"Texture Total Sizes", total);
    entry.SetWString(u"Texture Resolutions", resolutions);
}

void AssetReporter::CacheTextureInfo(const std::u16string& path)
{
    PerfProfileScope scope("AssetReporter::CacheTextureInfo");
    // Made before the file is read, so an unreadable texture is not tried again.
    KynNameValue& info = m_textures[path];
    const std::string host = KynHostPath::Resolve(path);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(host, bytes))
    {
        return;
    }
    info.SetUInt32(u"Texture Sizes", static_cast<uint32_t>(bytes.size()));
    // The engine stand-in reads an image whole to learn its size.
    const char* why = nullptr;
    // The content decides which reader is used, not the file extension.
    const NiPixelDataPtr pixels = NiDDSReader::IsDDS(bytes.data(), bytes.size())
                                      ? NiDDSReader::Read(bytes.data(), bytes.size())
                                      : NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
    // An image that cannot be decoded keeps the size noted above and lacks only its resolution.
    if (pixels != nullptr)
    {
        info.SetWString(u"Texture Resolutions", StringToWString(std::to_string(pixels->GetWidth()) + "x" +
                                                                std::to_string(pixels->GetHeight())));
    }
}

// Sets the values instead of adding to them, because a template's row is shared by the scenes that
// use it. It has to run again for each scene just before the row is printed. A model of 300
// polygons with a count of 4 gives 1200.
void AssetReporter::SetSceneCounts(KynNameValue& row, uint32_t count)
{
    row.SetUInt32(u"Instances", count);
    for (const auto& [perObject, weighed] : kWeighed)
    {
        row.SetUInt32(weighed, row.GetUInt32(perObject) * count);
    }
}

// Has to run once per scene, after its last asset and before the next BeginScene. The amounts are
// added to what the totals already hold, so a second run would count them twice.
void AssetReporter::CalculateSceneTotals()
{
    PerfProfileScope scope("AssetReporter::CalculateSceneTotals");
    if (m_currentScene == nullptr)
    {
        return;
    }
    KynNameValue& totals = m_currentScene->totals;
    for (const auto& [templateID, count] : m_currentScene->instances)
    {
        // AddAsset gathers a template before counting it, so the row is present for each id found
        // here.
        const KynNameValue& row = m_templates[templateID];
        AddUInt32(totals, u"Instances", count);
        // Sizes and per-object columns are added once per template, the weighed ones below by
        // count. With 100 polygons placed three times and 50 placed once, LOD 0 Polys is 150 and
        // LOD 0 Total Polys 350.
        for (const char16_t* column : kSummed)
        {
            AddUInt32(totals, column, row.GetUInt32(column));
        }
        for (const auto& [perObject, weighed] : kWeighed)
        {
            AddUInt32(totals, weighed, row.GetUInt32(perObject) * count);
        }
    }
    totals.SetWString(u"Object Name", u"Totals");
    // Puts text into a column that holds a number in the other rows. The totals have no template
    // of their own, and the number of different ones is shown there instead.
    totals.SetWString(u"Template ID", StringToWString(std::to_string(m_currentScene->instances.size()) +
                                                      " unique templates"));
}

std::u16string AssetReporter::CsvField(const std::u16string& value)
{
    // Values without a comma, quote or line break are passed on unchanged; any of these would
    // otherwise split the field or the row.
    if (value.find_first_of(u",\"\r\n") == std::u16string::npos)
    {
        return value;
    }
    std::u16string quoted = u"\"";
    for (const char16_t unit : value)
    {
        // A quote inside a quoted field is doubled, so that a"b,c becomes "a""b,c".
        quoted += unit == u'"' ? u"\"\"" : std::u16string(1, unit);
    }
    return quoted + u"\"";
}

// Puts the whole report together in memory and writes it in one call, whose success is the result.
// Scenes whose totals were not calculated still get a totals row, with empty fields.
bool AssetReporter::PrintReport(const std::u16string& path)
{
    PerfProfileScope scope("AssetReporter::PrintReport");
    std::u16string text;
    const auto writeRow = [&text](const KynNameValue& row)
    {
        for (const char16_t* column : kColumns)
        {
            if (row.HasKey(column))
            {
                text += CsvField(row.GetValueText(column, false));
            }
            // Written for an absent value too, which keeps the later values under their headings.
            // The last column is followed by a comma as well, in the heading and the rows alike.
            text += u",";
        }
        text += u"\r\n";
    };
    for (auto& [sceneID, scene] : m_scenes)
    {
        text += u"Scene:," + CsvField(scene.name) + u"\r\n";
        // The headings are repeated for each scene, so that a block can be read by itself.
        for (const char16_t* column : kColumns)
        {
            text += std::u16string(column) + u",";
        }
        text += u"\r\n";
        for (const auto& [templateID, count] : scene.instances)
        {
            KynNameValue& row = m_templates[templateID];
            // Must come directly before the row is written, since the row may still hold the
            // counts of the scene printed before.
            SetSceneCounts(row, count);
            writeRow(row);
        }
        writeRow(scene.totals);
        text += u"\r\n\r\n";
    }
    // Converted once at the end, so that names outside ASCII reach the file as UTF-8; the length
    // passed on is that of the converted bytes.
    const std::string bytes = WStringToUTF8(text);
    return SafeFileWriter::WriteWholeFile(path, bytes.data(), bytes.size());
}
