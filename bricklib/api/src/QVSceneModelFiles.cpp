// The public scene's model files: loading a model's bricks into the scene and saving the scene, whole or as
// one file per connected model.
#include "bricklib/QVSceneImplementation.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/CopyMaps.h"
#include "bricklib/FindInterconnected.h"
#include "bricklib/FloatMath.h"
#include "bricklib/ModelSaverQBXML5.h"
#include "bricklib/Path.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/RootDirectory.h"
#include "bricklib/StorageModelMap.h"
#include "bricklib/TraceHook.h"

namespace BRIK
{
namespace
{

// The scratch file of a save in the library's memory volume; one save runs at a time.
const char16_t kSaveVolume[] = u"memory";
const char16_t kSaveFile[] = u"QVSceneImplementationSave";
// The horizontal placement grid a centred model is aligned to.
constexpr float kPlacementGrid = 0.4f;
// What a per-model save copies of the bricks' behaviours: those of bones, parts, bricks and groups, not
// the scene's own.
constexpr uint32_t kModelBehaviorFlags = Scene::kCopyElementBehaviors | Scene::kCopyPartBehaviors |
                                         Scene::kCopyBrickBehaviors | Scene::kCopyGroupBehaviors;

// The cast is unchecked and null stays null, so a list the caller left out still reads as absent
// in LoadModel's null tests.
QVBrickListImplementation* ListOf(QVBrickList* list)
{
    return static_cast<QVBrickListImplementation*>(list);
}

// Erases the first record of the meta's name, then appends the meta.
void ReplaceMeta(StorageScene2& model, const StorageScene2::Meta& meta)
{
    model.RemoveMeta(meta.name);
    model.meta.push_back(meta);
}

// The offset C that makes the box stand on y = 0, centred on the origin to the nearest grid step.
Vector3 CentringOf(const BoundingBox& box)
{
    // A box from x = 0 to x = 1.0 has its centre at 0.5; -0.5 rounds to -0.4, so the model ends up
    // from -0.4 to 0.6, off centre by 0.1 but in step with the grid. In y there is no rounding: a
    // lowest point at 1.2 gives exactly -1.2.
    return Vector3(RoundToMultiple(-(box.minimum.x + box.maximum.x) / 2.0f, kPlacementGrid), -box.minimum.y,
                   RoundToMultiple(-(box.minimum.z + box.maximum.z) / 2.0f, kPlacementGrid));
}

// Every bone and every rigid body of the model moved by C; joint frames are relative to their bodies.
void MoveModel(StorageScene2& model, const Vector3& offset)
{
    // Bones and rigid bodies each carry their own placement, so both need the same offset; moving
    // one kind alone would part the bricks from their bodies.
    for (const RefPointer<StorageScene2::Brick>& brick : model.bricks)
        for (const RefPointer<StorageScene2::Part>& part : brick->parts)
            for (const RefPointer<StorageScene2::Bone>& bone : part->bones)
                bone->transformation.AddTranslation(offset);
    for (StorageScene2::RigidSystem& system : model.rigidSystems)
        for (const RefPointer<StorageScene2::Rigid>& rigid : system.rigids)
            rigid->transformation.AddTranslation(offset);
}

// The message holds because LoadModel calls this before it removes or inserts a brick.
void TraceUnreadable(const String& errors)
{
    String text("QVScene: the model cannot be read, the scene stays as it was: ");
    text += errors;
    TraceHook::Instance().Trace(text, true);
}

} // namespace

// Adds the model to what the scene already holds. One identifier object is made per call, also for
// the value 0, and the bricks that enter the scene share it.
bool QVSceneImplementation::LoadEx(const uint8_t* bytes, uint32_t byteCount, const Matrix3D* transformation,
                                   uint64_t propertyIdentifier, QVBrickList* invalid, QVBrickList* rejected)
{
    RefPointer<PropertyUniqueIdentifier> identifier(new PropertyUniqueIdentifier(propertyIdentifier));
    return LoadModel(bytes, byteCount, transformation, identifier.Get(), invalid, rejected, false);
}

// Replaces the scene's bricks. With no identifier passed, LoadModel leaves the bricks' own
// property identifiers as they are.
bool QVSceneImplementation::Load(const uint8_t* bytes, uint32_t byteCount, QVBrickList* invalid,
                                 QVBrickList* rejected)
{
    return LoadModel(bytes, byteCount, nullptr, nullptr, invalid, rejected, true);
}

// Reads the model into a working list, then inserts that list into the scene and attaches
// behaviours and groups. True means that the bytes were read: single bricks may still have failed,
// and they are told just through the two optional lists.
bool QVSceneImplementation::LoadModel(const uint8_t* bytes, uint32_t byteCount,
                                      const Matrix3D* transformation, PropertyUniqueIdentifier* identifier,
                                      QVBrickList* invalid, QVBrickList* rejected, bool replace)
{
    QVBrickListImplementation* invalidList = ListOf(invalid);
    QVBrickListImplementation* rejectedList = ListOf(rejected);
    // Emptied before the read, so that after a failed load the lists do not still show the bricks
    // of an earlier one.
    if (invalidList)
        invalidList->RemoveAllBricks();
    if (rejectedList)
        rejectedList->RemoveAllBricks();
    StorageModelMap map;
    RefPointer<QVBrickListImplementation> working(new QVBrickListImplementation());
    RefPointer<StorageScene2> model;
    BasicArray<StorageScene2::Meta> readMetas;
    String errors;
    // Read first: bytes that are not a model must not cost the player the scene.
    if (!database->ReadModelBricks(model, bytes, byteCount, *working, invalidList, map, &readMetas,
                                   transformation, &errors))
    {
        TraceUnreadable(errors);
        return false;
    }
    if (replace)
        RemoveAllBricks();
    // The scene takes the records of the model read last, also when LoadEx adds to existing
    // bricks. Save writes them back.
    metas = std::move(readMetas);
    // Refused bricks leave both the working list and the map here, so the steps below deal with
    // accepted bricks alone.
    database->InsertBricks(*working, *scene, rejectedList, &map);
    for (const RefPointer<QVBrickImplementation>& brick : working->bricks)
        bricks->bricks.push_back(brick);
    // Behaviours are attached to scene bricks, scene parts and their elements, which exist only
    // once the insertion is done.
    map.CreateBehaviors();
    database->CreateGroups(*model, map, *scene, groups);
    CreateSceneBehaviors(*model);
    if (identifier)
        for (const auto& [stored, brick] : map.bricks)
            brick->propertyIdentifier = identifier;
    return true;
}

// The bytes stay owned by the scene: they point into saveResults and are valid until the next Save
// or SaveModels frees them. On failure neither output is written.
bool QVSceneImplementation::Save(const uint8_t*& bytes, uint32_t& byteCount, bool centre)
{
    RefPointer<StorageScene2> model(new StorageScene2());
    Scene::SaveMaps maps;
    scene->SaveTo(*model, maps);
    // A copy, so the records SaveModel replaces in the model do not change the scene's own.
    model->meta = metas;
    FreeSaveResults();
    saveResults.resize(1);
    if (!SaveModel(*model, 0, centre, *scene))
        return false;
    bytes = saveResults[0].data;
    byteCount = saveResults[0].size;
    return true;
}

// Splits the bricks into connected models and writes each from a spare scene that holds nothing
// else. The result array belongs to this scene, as with Save. An empty scene succeeds with a count
// of 0; on failure the outputs are not written.
bool QVSceneImplementation::SaveModels(ModelSaveResult*& results, uint32_t& count, bool centre)
{
    FindInterconnected split;
    for (const RefPointer<QVBrickImplementation>& brick : bricks->bricks)
        split.AddBrick(brick.Get());
    split.ClearSharedIdentifiers();
    FreeSaveResults();
    // Sized once before the loop, as SaveModel fills the entry at its index and the array's
    // address is handed out at the end.
    saveResults.resize(split.pools.size());
    if (!split.pools.empty())
    {
        RefPointer<Scene> spare(database->brickConnect->CreateScene(static_cast<void*>(nullptr)));
        if (!spare)
            return false;
        for (uint32_t i = 0; i < split.pools.size(); ++i)
        {
            CopyMaps copies;
            scene->CopyBricksInto(split.pools[i].bricks, spare.Get(), copies, true, kModelBehaviorFlags);
            RefPointer<StorageScene2> model(new StorageScene2());
            Scene::SaveMaps maps;
            spare->SaveTo(*model, maps);
            saveResults[i].identifier = split.pools[i].identifier;
            const bool saved = SaveModel(*model, i, centre, *spare);
            // The one spare scene serves every model in turn; without this the next file would
            // also contain these bricks.
            spare->Clear();
            if (!saved)
                return false;
        }
    }
    results = saveResults.data();
    count = static_cast<uint32_t>(saveResults.size());
    return true;
}

// Stamps the model, centres it on request, writes it to the scratch file and reads that back into
// the result at index. The scene passed in gives just the bounding box, so it must hold the same
// bricks as the model.
bool QVSceneImplementation::SaveModel(StorageScene2& model, uint32_t index, bool centre, Scene& from)
{
    ModelSaveResult& result = saveResults[index];
    StorageScene2::Meta application(String(u"Application"), String(u"name"), database->applicationName);
    application.AddAttribute(String(u"versionMajor"),
                             static_cast<int32_t>(database->applicationVersion.major));
    application.AddAttribute(String(u"versionMinor"),
                             static_cast<int32_t>(database->applicationVersion.minor));
    // Replaced and not just appended: a loaded model may bring its own record of this name, and
    // saving it again would otherwise leave two.
    ReplaceMeta(model, application);
    ReplaceMeta(model, StorageScene2::Meta(String(u"Brand"), String(u"name"), String(u"Tessar")));
    const Version brickSet = database->database ? database->database->GetVersion() : Version();
    ReplaceMeta(model, StorageScene2::Meta(String(u"BrickSet"), String(u"version"), brickSet));

    result.offset = Matrix3D();
    if (centre)
    {
        BoundingBox box;
        from.GetBoundingBox(box, true);
        const Vector3 offset = CentringOf(box);
        // The result holds the way back, not the move itself: a model moved by (-0.4, -1.2, 0)
        // gets the offset (0.4, 1.2, 0). Without centring it stays the identity.
        result.offset = Matrix3D::Translation(Vector3(-offset.x, -offset.y, -offset.z));
        // Only the stored copy moves; the scene's bricks keep their places.
        MoveModel(model, offset);
    }

    RefPointer<Directory> volume = GetRootDirectory()->OpenDirectory(String(kSaveVolume), false);
    if (!volume)
        return false;
    const Path path(String(kSaveFile), volume.Get());
    RefPointer<ModelSaverQBXML5> writer(new ModelSaverQBXML5());
    if (!writer->Save(path, model))
        return false;
    // Stays false when the file cannot be opened, and the scratch file is deleted either way.
    bool read = false;
    if (RefPointer<File> file = path.OpenFile(File::OpenMode::Make(true, false, false, false), false))
    {
        const auto size = static_cast<uint32_t>(file->GetSize());
        if (result.size < size)
        {
            delete[] result.data;
            result.data = new uint8_t[size];
        }
        result.size = size;
        read = file->Read(size, result.data);
    }
    path.Delete(false);
    return read;
}

void QVSceneImplementation::FreeSaveResults()
{
    // The entries hold plain arrays that clearing the list would not free. Pointers given out by
    // an earlier save are invalid from here on.
    for (ModelSaveResult& result : saveResults)
        delete[] result.data;
    saveResults.clear();
}

} // namespace BRIK
