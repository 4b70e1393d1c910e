/*
 * Turns model bytes into public bricks and puts them into a scene. The bytes become a
 * StorageScene2, its bricks are checked against the database and copied into public bricks, and a
 * StorageModelMap records which stored object became which public one. Insertion then builds the
 * scene bricks and takes refused ones out of the list and the map. Groups come last, because they
 * collect the scene parts that insertion created, reached through the same map.
 */
#include "bricklib/QVDBSImplementation.h"

#include "bricklib/BasicSet.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/Scene.h"
#include "bricklib/StorageModelMap.h"
#include "bricklib/TraceHook.h"

namespace BRIK
{
namespace
{

// The public part of a stored part that its primitive accepts; null when the database has no primitive of
// its design or the primitive has another number of bones.
RefPointer<QVBrickImplementation::Part> BuildPart(const BrickDatabase& database,
                                                  const StorageScene2::Part& stored)
{
    // The bone counts must be equal here, while PrimitivesOf later accepts a part with fewer
    // transformations than its primitive has bones.
    const Primitive* primitive = database.GetPrimitive(stored.designID);
    if (!primitive || primitive->bones.size() != stored.bones.size())
        return nullptr;
    // Null bones are ruled out before the part is made, as the copying loop below dereferences
    // each one unchecked.
    for (const RefPointer<StorageScene2::Bone>& bone : stored.bones)
        if (!bone)
            return nullptr;
    RefPointer<QVBrickImplementation::Part> part(new QVBrickImplementation::Part());
    part->designID = stored.designID;
    part->materials = stored.materials;
    // One material per face, with at least one entry even for a primitive without faces. Missing
    // entries become 0 and surplus ones are cut: {21} with three faces gives {21, 0, 0}, and {21,
    // 5} with no faces gives {21}.
    part->materials.resize(primitive->faceCount == 0 ? 1 : primitive->faceCount, 0u);
    part->decorations = stored.decoration;
    part->transformations.reserve(stored.bones.size());
    for (const RefPointer<StorageScene2::Bone>& bone : stored.bones)
        part->transformations.push_back(bone->transformation);
    return part;
}

void TraceRefusal(const QVBrickImplementation& brick, const char* why)
{
    String text("QVDBS: brick ");
    text.AppendNumber(static_cast<uint64_t>(brick.designID));
    text.AppendNarrow(" cannot be placed: ");
    text.AppendNarrow(why);
    TraceHook::Instance().Trace(text, true);
}

// The primitives of the brick's parts in part order; false (and a trace line) when a part's design is
// unknown or has fewer bones than the part has transformations, or the brick is placed already.
bool PrimitivesOf(const BrickDatabase* database, const QVBrickImplementation& brick,
                  BasicArray<Primitive*>& primitives)
{
    // Placing a brick empties its parts of materials, decorations and transformations, so a second
    // pass would build a scene brick with no elements.
    if (brick.sceneBrick)
    {
        TraceRefusal(brick, "it is placed already");
        return false;
    }
    // The loop only looks things up and changes nothing on the brick, so a refusal at any part
    // leaves the brick as it was. On success primitives[i] belongs to parts[i], which
    // CreateSceneBrick counts on.
    for (const RefPointer<QVBrickImplementation::Part>& part : brick.parts)
    {
        Primitive* primitive = database ? database->GetPrimitive(part->designID) : nullptr;
        if (!primitive || part->transformations.size() > primitive->bones.size())
        {
            TraceRefusal(brick, "the database has no such part");
            return false;
        }
        primitives.push_back(primitive);
    }
    return true;
}

// The descriptions of the loader's errors, each after "; " when the text holds something already.
void AppendErrors(const ModelLoader& loader, String* errors)
{
    if (!errors)
        return;
    for (const RefPointer<ModelLoader::Error>& error : loader.errors)
    {
        if (!errors->IsEmpty())
            errors->AppendNarrow("; ");
        error->AppendDescription(*errors);
    }
}

// Every stored bone of the model's bricks at transformation x its stored transformation.
void PlaceBones(StorageScene2& model, const Matrix3D& transformation)
{
    // The given transformation stands on the left, so it acts on top of the stored placement. Null
    // entries are passed over here, since BuildBricks is where they are judged.
    for (const RefPointer<StorageScene2::Brick>& brick : model.bricks)
    {
        if (!brick)
            continue;
        for (const RefPointer<StorageScene2::Part>& part : brick->parts)
        {
            if (!part)
                continue;
            for (const RefPointer<StorageScene2::Bone>& bone : part->bones)
                if (bone)
                    bone->transformation = transformation * bone->transformation;
        }
    }
}

} // namespace

// Tries the version 5 reader first and falls back to the version 4 reader only when the first one
// stumbled over the version or the parsing. The return value alone tells success: after a version
// 4 read that worked, errors still holds what the version 5 reader complained about. After a
// double failure it holds the messages of both readers, in that order.
bool QVDBSImplementation::ReadModel(const AString& bytes, RefPointer<StorageScene2>& model, String* errors)
{
    if (bytes.IsEmpty())
    {
        if (errors)
            errors->AppendNarrow("no bytes");
        return false;
    }
    model = new StorageScene2();
    RefPointer<ModelLoaderQBXML5> reader5(new ModelLoaderQBXML5());
    if (reader5->Load(bytes, *model, 0))
        return true;
    AppendErrors(*reader5, errors);
    // With neither of these bits set, the failure has another cause than the format, and the
    // version 5 verdict is final.
    if ((reader5->errorMask & (ModelLoader::kVersionError | ModelLoader::kParserError)) == 0)
        return false;
    // The version-4 reader appends to what it is given.
    model->Clear();
    RefPointer<ModelLoaderQBXML4> reader4(new ModelLoaderQBXML4());
    if (reader4->Load(bytes, *model, 0))
        return true;
    AppendErrors(*reader4, errors);
    return false;
}

// Reads the bytes and appends the accepted bricks to target. When reading fails, target, invalid,
// map and metas are left as they were, since they are touched only after ReadModel has succeeded.
bool QVDBSImplementation::ReadModelBricks(RefPointer<StorageScene2>& model, const uint8_t* bytes,
                                          uint32_t byteCount, QVBrickListImplementation& target,
                                          QVBrickListImplementation* invalid, StorageModelMap& map,
                                          BasicArray<StorageScene2::Meta>* metas,
                                          const Matrix3D* transformation, String* errors)
{
    // Null bytes or a zero count become an empty string, which ReadModel refuses with "no bytes".
    const AString text =
        bytes && byteCount ? AString(reinterpret_cast<const char*>(bytes), byteCount) : AString();
    if (!ReadModel(text, model, errors))
        return false;
    if (metas)
        *metas = model->meta;
    // This has to come before BuildBricks, which copies the bone transformations into the public
    // parts; moving the stored bones afterwards would not reach them.
    if (transformation)
        PlaceBones(*model, *transformation);
    BuildBricks(*model, target, invalid, map);
    return true;
}

// Makes one public brick per stored brick and sorts it into target or invalid. The map is emptied
// first, so it describes this model alone, while both lists are appended to.
void QVDBSImplementation::BuildBricks(StorageScene2& model, QVBrickListImplementation& target,
                                      QVBrickListImplementation* invalid, StorageModelMap& map)
{
    map.Clear();
    // One allocation for the list: each regrowth of a large block makes the allocator sweep every small
    // block freed before, which grew with the model.
    target.bricks.reserve(target.bricks.size() + model.bricks.size());
    for (const RefPointer<StorageScene2::Brick>& stored : model.bricks)
    {
        if (!stored)
            continue;
        RefPointer<QVBrickImplementation> brick(new QVBrickImplementation(database.Get()));
        brick->designID = stored->designID;
        // Entered before the brick is known to be good, so the failure path below has to take the
        // entries back.
        map.bricks[stored.Get()] = brick;
        map.sources[brick.Get()] = stored;
        bool valid = database && database->MatchBrick(*stored);
        if (valid)
            for (const RefPointer<StorageScene2::Part>& storedPart : stored->parts)
            {
                RefPointer<QVBrickImplementation::Part> part =
                    storedPart ? BuildPart(*database, *storedPart) : nullptr;
                if (!part)
                {
                    valid = false;
                    // Leaves the part loop only. A brick that ends up in invalid therefore keeps
                    // the parts built before the failing one: if the third of four parts fails, it
                    // has two.
                    break;
                }
                brick->parts.push_back(part);
                // BuildPart copies the bones in stored order, so index i names the same bone in
                // the stored part and in the public part's transformations.
                for (uint32_t i = 0; i < storedPart->bones.size(); ++i)
                    map.bones[storedPart->bones[i].Get()] = StorageModelMap::PartAndBone(part, i);
                map.parts[storedPart.Get()] = part;
            }
        if (valid)
        {
            target.bricks.push_back(brick);
            continue;
        }
        // Without this the map would go on leading from stored parts to a brick that is not in
        // target.
        map.ForgetStoredBrick(stored.Get());
        if (invalid)
            invalid->bricks.push_back(brick);
    }
}

// Builds the scene side of a public brick: one scene part per part and one primitive element per
// transformation. The scene brick is not inserted into a scene here; InsertBricks does that. Null
// comes back when PrimitivesOf refuses the brick or no scene brick is made.
RefPointer<Brick> QVDBSImplementation::CreateSceneBrick(QVBrickImplementation& brick)
{
    BasicArray<Primitive*> primitives;
    if (!PrimitivesOf(database.Get(), brick, primitives))
        return nullptr;
    RefPointer<Brick> sceneBrick(brickConnect->CreateBrick(brick.designID));
    if (!sceneBrick)
        return nullptr;
    // The link back to the public brick is what lets InsertBricks find out which list entry a
    // brick refused by the scene belongs to. The cast holds because CreateBrick makes a
    // QVDBSBrick.
    static_cast<QVDBSBrick*>(sceneBrick.Get())->publicBrick = &brick;
    brick.sceneBrick = sceneBrick;
    for (uint32_t i = 0; i < brick.parts.size(); ++i)
    {
        QVBrickImplementation::Part& part = *brick.parts[i];
        RefPointer<BRIK::Part> scenePart(brickConnect->CreatePart(primitives[i]));
        scenePart->SetBrick(sceneBrick.Get());
        auto* wrappedPart = static_cast<QVDBSPart*>(scenePart.Get());
        wrappedPart->publicBrick = &brick;
        wrappedPart->partIndex = i;
        part.scenePart = scenePart;
        // The element index j is the bone index. PrimitivesOf has made sure that it stays below
        // the primitive's bone count.
        for (uint32_t j = 0; j < part.transformations.size(); ++j)
        {
            RefPointer<PrimitiveElement> element(
                brickConnect->CreatePrimitiveElement(primitives[i], j, part.transformations[j]));
            element->SetPart(scenePart.Get());
            auto* wrappedElement = static_cast<QVDBSPrimitiveElement*>(element.Get());
            wrappedElement->publicBrick = &brick;
            wrappedElement->partIndex = i;
        }
        // The scene part reads one material per surface of its own.
        BasicArray<uint32_t> materials = std::move(part.materials);
        // The scene part's own count decides, not the public part's: {21, 5} for a scene part with
        // three materials becomes {21, 5, 0}.
        materials.resize(scenePart->materials.size(), 0u);
        scenePart->SetMaterials(materials);
        scenePart->SetDecorations(part.decorations);
        // The scene part and its elements hold these values from here on, so the public part gives
        // up its copies rather than keep a second set that could go stale.
        part.materials.clear();
        part.decorations.clear();
        part.transformations.clear();
    }
    return sceneBrick;
}

// Refused bricks are skipped and stay in the list, so out can grow by fewer entries than the list
// has and positions need not match.
void QVDBSImplementation::CreateSceneBricks(QVBrickListImplementation& list,
                                            BasicArray<RefPointer<Brick>>& out)
{
    out.reserve(out.size() + list.bricks.size());
    for (const RefPointer<QVBrickImplementation>& brick : list.bricks)
        if (RefPointer<Brick> sceneBrick = CreateSceneBrick(*brick))
            out.push_back(sceneBrick);
}

// Creates and inserts the bricks of the list, then removes those that were refused at either step.
// Afterwards the list holds the bricks that got through both.
void QVDBSImplementation::InsertBricks(QVBrickListImplementation& list, Scene& scene,
                                       QVBrickListImplementation* rejected, StorageModelMap* map)
{
    BasicArray<RefPointer<Brick>> created;
    BasicArray<QVBrickImplementation*> refused;
    created.reserve(list.bricks.size());
    for (const RefPointer<QVBrickImplementation>& brick : list.bricks)
    {
        if (RefPointer<Brick> sceneBrick = CreateSceneBrick(*brick))
            created.push_back(sceneBrick);
        else
            refused.push_back(brick.Get());
    }
    BasicArray<RefPointer<Brick>> failed;
    // All scene bricks go in with one call, after every one of them has been created. The scene
    // reports those it did not take in failed.
    scene.InsertBricks(created, failed, nullptr, true);
    for (const RefPointer<Brick>& sceneBrick : failed)
        if (auto* wrapped = dynamic_cast<QVDBSBrick*>(sceneBrick.Get()); wrapped && wrapped->publicBrick)
            refused.push_back(wrapped->publicBrick);
    if (refused.empty())
        return;
    // The refused bricks leave the list and reach the rejected list in list order.
    BasicSet<QVBrickImplementation*> out(refused.begin(), refused.end());
    BasicArray<RefPointer<QVBrickImplementation>> kept;
    kept.reserve(list.bricks.size());
    for (RefPointer<QVBrickImplementation>& brick : list.bricks)
    {
        if (!out.count(brick.Get()))
        {
            kept.push_back(std::move(brick));
            continue;
        }
        if (rejected)
            rejected->AddBrick(brick.Get());
        if (map)
            map->ForgetBrick(brick.Get());
    }
    // The old array keeps its references to the refused bricks until this assignment, so the raw
    // pointers in the set stay valid throughout the loop above.
    list.bricks = std::move(kept);
}

// Must run after InsertBricks: before that the public parts have no scene parts, and the groups
// would come out empty.
void QVDBSImplementation::CreateGroups(StorageScene2& model, StorageModelMap& map, Scene& scene,
                                       QVBrickGroupMap& groups)
{
    for (const StorageScene2::GroupSystem& system : model.groupSystems)
        for (const RefPointer<StorageScene2::Group>& group : system.groups)
            if (group)
                CreateGroup(*group, map, scene, groups, nullptr);
}

void QVDBSImplementation::CreateGroup(StorageScene2::Group& stored, StorageModelMap& map, Scene& scene,
                                      QVBrickGroupMap& groups, QVBrickGroupImplementation* parent)
{
    BasicArray<Part*> parts;
    for (const RefPointer<StorageScene2::Part>& storedPart : stored.parts)
    {
        // Parts that were never mapped, were forgotten with a refused brick or have no scene part
        // are left out. The group is made all the same, even with no parts left.
        auto it = map.parts.find(storedPart.Get());
        if (it != map.parts.end() && it->second && it->second->scenePart)
            parts.push_back(it->second->scenePart.Get());
    }
    const RefPointer<QVBrickGroupImplementation> made = CreateBrickGroup(parent, parts, scene, groups);
    map.groups[&stored] = made;
    BrickGroup* group = made->group.Get();
    group->transformation = stored.transformation;
    group->vector = stored.pivot;
    group->name = stored.name;
    QVBehaviorImplementation::CreateAttached(stored.behaviors, group);
    // Children follow once their parent's handle exists, because each is created under it. The
    // recursion goes as deep as the stored nesting.
    for (const RefPointer<StorageScene2::Group>& child : stored.groups)
        if (child)
            CreateGroup(*child, map, scene, groups, made.Get());
}

// Creates a scene group and its public handle together; a null parent makes a group without a
// parent. The caller's map receives the handle as well, so it stays reachable after the returned
// pointer is gone.
RefPointer<QVBrickGroupImplementation>
QVDBSImplementation::CreateBrickGroup(QVBrickGroupImplementation* parent, const BasicArray<Part*>& parts,
                                      Scene& scene, QVBrickGroupMap& groups)
{
    // The handle is entered before the bracket closes, so the group's listeners find it.
    scene.BeginUpdate();
    BrickGroup* group = scene.CreateBrickGroup(parent ? parent->group.Get() : nullptr, parts);
    RefPointer<QVBrickGroupImplementation> handle(new QVBrickGroupImplementation(group));
    // The scene hands out the base type, so the cast is checked and the link is set only on a
    // QVDBSBrickGroup.
    if (auto* wrapped = dynamic_cast<QVDBSBrickGroup*>(group))
        wrapped->publicGroup = handle.Get();
    groups[handle.Get()] = handle;
    scene.EndUpdate();
    return handle;
}

} // namespace BRIK
