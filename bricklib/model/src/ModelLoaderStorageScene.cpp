/*
 * Reads the text into a temporary StorageScene and converts that into a StorageScene2. The
 * conversion walks models, rigids and parts, building bricks, parts and bones on the way, then
 * translates the joints and last the building instructions. Lookup tables keyed by source objects
 * tie the stages together: they let several source parts share one brick or one flexible part, and
 * they let the steps find the part that each source part became. The steps must therefore be
 * converted after the models.
 */
#include "bricklib/ModelLoaderStorageScene.h"

#include "bricklib/ModelLimits.h"

namespace BRIK
{

namespace
{

// Turns surface and decoration pairs into a list indexed by surface, with 0 in the gaps. A single
// decoration 7 on surface 3 gives 0,0,0,7. If a surface occurs twice, the later entry wins, and a
// part without decorations gets an empty list.
BasicArray<uint32_t> DecorationList(const StorageScene::Part& part)
{
    BasicArray<uint32_t> list;
    for (const StorageScene::Decoration& decoration : part.decorations)
    {
        // The reader refuses larger surfaces; a list never grows to a value taken from a file unchecked.
        if (decoration.surfaceID > ModelLimits::kMaxSurface)
            continue;
        if (decoration.surfaceID >= list.size())
            list.resize(decoration.surfaceID + 1, 0);
        list[decoration.surfaceID] = decoration.decorationID;
    }
    return list;
}

// Creates the bone slots without bones; ConvertPart fills them one at a time as it meets the
// source parts. A slot can stay empty, so readers of the list must check for null.
RefPointer<StorageScene2::Part> NewPart(uint32_t designID, const StorageScene::Part& source, size_t boneCount)
{
    RefPointer<StorageScene2::Part> part(new StorageScene2::Part(designID));
    part->materials = source.materials;
    part->decoration = DecorationList(source);
    part->bones.resize(boneCount);
    return part;
}

// The plain pointer returned stays valid because the target's brick list holds a reference to the
// brick.
StorageScene2::Brick* NewBrick(uint32_t designID, const String& itemNos, StorageScene2& target)
{
    RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(designID));
    brick->itemNos = itemNos;
    target.bricks.push_back(brick);
    return brick.Get();
}

// Sets both directions of the link. ConvertPart depends on the pointer back to the brick when it
// meets a further control part of a known flex.
void AddPart(StorageScene2::Brick& brick, const RefPointer<StorageScene2::Part>& part)
{
    part->brick = &brick;
    brick.parts.push_back(part);
}

} // namespace

bool ModelLoaderStorageScene::Load(const AString& text, StorageScene2& target, uint32_t options)
{
    // Reading goes into a separate scene, so a failed read returns before the target is touched.
    RefPointer<StorageScene> scene(new StorageScene());
    if (!ReadStorageScene(text, *scene, options))
        return false;
    ConvertStorageScene(*scene, target);
    return true;
}

void ModelLoaderStorageScene::ConvertStorageScene(StorageScene& source, StorageScene2& target)
{
    target.name = source.name;
    // Swapping hands over the camera objects themselves, not copies. The scene's current camera
    // and the cameras named by building steps therefore still point to objects in the target's
    // list. The source loses its cameras and metadata in exchange.
    target.cameras.swap(source.cameras);
    target.camera = source.camera;
    target.meta.swap(source.meta);

    // The tables are keyed by the addresses of source objects. Entries left from an earlier
    // conversion could match a new object that happens to lie at the same address.
    assemblyBricks.clear();
    flexParts.clear();
    convertedParts.clear();
    placedFlexes.clear();
    m_placedLookup.clear();

    for (const StorageScene::Model& model : source.models)
    {
        target.rigidSystems.emplace_back();
        StorageScene2::RigidSystem& system = target.rigidSystems.back();
        // Built anew for each model, so a joint finds rigids of its own model. A null rigid, or
        // one the model does not list, becomes null in the converted joint.
        BasicMap<StorageScene::Rigid*, StorageScene2::Rigid*> rigids;
        for (const RefPointer<StorageScene::Rigid>& rigid : model.rigids)
        {
            RefPointer<StorageScene2::Rigid> rigid2(new StorageScene2::Rigid());
            rigid2->transformation = rigid->transformation;
            system.rigids.push_back(rigid2);
            rigids[rigid.Get()] = rigid2.Get();
            for (const RefPointer<StorageScene::Part>& part : rigid->parts)
                ConvertPart(*part, *rigid, *rigid2, target);
        }
        for (const StorageScene::Joint& joint : model.joints)
        {
            StorageScene2::Joint joint2;
            auto lookUp = [&rigids](const RefPointer<StorageScene::Rigid>& rigid)
            {
                auto found = rigids.find(rigid.Get());
                return found == rigids.end() ? nullptr : found->second;
            };
            joint2.rigid1 = lookUp(joint.rigid1);
            joint2.rigid2 = lookUp(joint.rigid2);
            joint2.a1 = joint.a1;
            joint2.z1 = joint.z1;
            joint2.t1 = joint.t1;
            joint2.a2 = joint.a2;
            joint2.z2 = joint.z2;
            joint2.t2 = joint.t2;
            joint2.name = joint.name;
            // Hinge is kept, and whatever else the source holds becomes a ball joint.
            joint2.type = joint.type == StorageScene2::kHinge ? StorageScene2::kHinge : StorageScene2::kBall;
            system.joints.push_back(joint2);
        }
    }

    // Runs after the last model, because steps look their parts up in convertedParts and a step
    // may name parts of different models.
    for (const StorageScene::BI& instruction : source.buildingInstructions)
    {
        target.buildingInstructions.emplace_back();
        StorageScene2::BI& instruction2 = target.buildingInstructions.back();
        instruction2.name = instruction.name;
        ConvertSteps(instruction.steps, instruction2.events);
    }
}

// Adds one source part to the target as a bone, creating its brick and part where needed. Parts of
// one assembly share a brick, and control parts of one flex share a part: a flex with three
// control points becomes one part with three bone slots, filled by three calls. A part with
// neither gets a brick and a part of its own.
void ModelLoaderStorageScene::ConvertPart(StorageScene::Part& part, const StorageScene::Rigid& rigid,
                                          StorageScene2::Rigid& rigid2, StorageScene2& target)
{
    StorageScene2::Brick* brick = nullptr;
    RefPointer<StorageScene2::Part> part2;
    if (part.assembly)
    {
        // The first part met of an assembly creates the brick and supplies its itemNos; later ones
        // find it here and reuse it.
        auto found = assemblyBricks.find(part.assembly.Get());
        if (found == assemblyBricks.end())
            found =
                assemblyBricks
                    .emplace(part.assembly.Get(), NewBrick(part.assembly->assemblyID, part.itemNos, target))
                    .first;
        brick = found->second;
    }
    if (part.flex)
    {
        auto found = flexParts.find(part.flex.Get());
        if (found == flexParts.end())
        {
            // Materials and decoration come from the control part met first. The slots are sized
            // for the full set of control points at once, so later control parts can fill theirs
            // in whatever order they arrive.
            part2 = NewPart(part.flex->designID, part, part.flex->controlPoints.size());
            flexParts[part.flex.Get()] = part2.Get();
            // If the assembly has already supplied a brick, the flexible part joins it; otherwise
            // the flex gets a brick with its own designID.
            if (!brick)
                brick = NewBrick(part.flex->designID, part.itemNos, target);
            AddPart(*brick, part2);
        }
        else
        {
            // A known flex also settles the brick: the part stays in the brick it was first added
            // to.
            part2 = found->second;
            brick = part2->brick;
        }
    }
    if (!brick)
        brick = NewBrick(part.designID, part.itemNos, target);
    if (!part2)
    {
        part2 = NewPart(part.designID, part, 1);
        AddPart(*brick, part2);
    }

    // An ordinary part has one slot, index 0. For a flex the index starts at the number of points,
    // which means "not found": with three points a part missing from the list keeps 3, which is
    // outside the slots 0 to 2.
    size_t index = 0;
    if (part.flex)
    {
        const BasicArray<StorageScene::Part*>& points = part.flex->controlPoints;
        index = points.size();
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i] == &part)
                index = i;
    }
    // Recorded before the early return below, so a building step that names a replaced control
    // part still finds the flexible part.
    convertedParts[&part] = part2.Get();
    // A control part that a later one of the same flex and control point replaced places no bone: its bone
    // would take control point 0 from the part that holds it, and stay in the rigid without a part.
    if (index >= part2->bones.size())
        return;
    RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
    // The part's placement within its rigid applies first, then the rigid's.
    Matrix3D::Multiply(bone->transformation, rigid.transformation, part.transformation);
    bone->part = part2.Get();
    // The part and the rigid share the same bone. Its place in the part follows the control point,
    // while in the rigid it follows the order in which parts are met.
    part2->bones[index] = bone;
    rigid2.bones.push_back(bone);
}

// A source step carries its camera itself, while the target keeps cameras as separate events. A
// step with a camera thus yields two events, the camera first so that it is in effect when the
// step starts. Nested steps are converted the same way into the new step's own list.
void ModelLoaderStorageScene::ConvertSteps(const BasicArray<RefPointer<StorageScene::BIStep>>& steps,
                                           BasicArray<RefPointer<StorageScene2::BIEvent>>& events)
{
    for (const RefPointer<StorageScene::BIStep>& step : steps)
    {
        if (step->camera)
            events.push_back(
                RefPointer<StorageScene2::BIEvent>(new StorageScene2::BICamera(step->camera.Get())));
        RefPointer<StorageScene2::BIStep> step2(new StorageScene2::BIStep());
        events.push_back(step2);
        step2->name = step->name;
        step2->exploded = step->exploded;
        step2->a = step->a;
        for (const StorageScene::BIPart& entry : step->parts)
        {
            auto converted = convertedParts.find(entry.part.Get());
            if (converted == convertedParts.end())
                continue;
            // Several control parts stand for one converted part, so a step listing three of them
            // must place it once. The first mention wins, counted over the whole conversion: a
            // step's own parts come before those of its nested steps.
            if (StorageScene::Flex* flex = entry.part->flex.Get())
            {
                if (!m_placedLookup.insert(flex).second)
                    continue;
                // The lookup answers whether a flex was placed; this list adds the order in which
                // that happened.
                placedFlexes.push_back(flex);
            }
            StorageScene2::BIPart entry2;
            entry2.part = converted->second;
            entry2.exploded = entry.exploded;
            entry2.transformation = entry.transformation;
            step2->parts.push_back(entry2);
        }
        ConvertSteps(step->steps, step2->events);
    }
}

} // namespace BRIK
