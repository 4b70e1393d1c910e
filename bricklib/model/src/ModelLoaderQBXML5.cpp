/*
 * Parses the text into an XML tree and walks its sections to fill a StorageScene2. Records that
 * carry a refID are entered in the id maps as they are read, and later sections resolve their
 * references through those maps. Hence the order in Load: metadata and cameras come before bricks,
 * and bricks before groups, rigids and building instructions. Most readers report an error, skip
 * the bad record and go on, so one pass can collect several errors. The result can therefore be
 * false while the target already holds the records that could be read.
 */
#include "bricklib/ModelLoaderQBXML5.h"

#include "QBXML5Values.h"
#include "bricklib/ModelLoaderErrors.h"
#include "bricklib/QBXML5Tester.h"
#include "bricklib/Utf8Text.h"
#include "bricklib/XMLDOMAString.h"

namespace BRIK
{

namespace
{

using V = QBXML5Values;

bool Named(const XMLDOMNodeAString& node, const char* name)
{
    return node.name == AString(name);
}

// Uses find and not operator[], so asking for an unknown id gives null and leaves the map as it
// was. An inserted null entry would later make count() treat that id as taken.
template <class Map> typename Map::mapped_type Look(const Map& map, uint32_t id)
{
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

bool ModelLoaderQBXML5::Load(const AString& text, StorageScene2& target, uint32_t options)
{
    // The id maps and the metadata flags live in the loader, not in the scene. Without this reset
    // a second load would refuse refIDs as reused because the previous text had them, and could
    // apply a correction meant for that text.
    ResetErrors();
    m_cameras.clear();
    m_bricks.clear();
    m_parts.clear();
    m_bones.clear();
    m_rigids.clear();
    m_brickSetVersion = Version();
    m_pixmold = false;
    target.Clear();

    RefPointer<XMLDOMAString> document(new XMLDOMAString());
    QBXML5Tester tester(*this);
    if (!document->Parse(text, &tester))
    {
        // A general parser error is added only when nothing has set errorMask yet, so a more
        // precise error from the parse is not joined by a vague one.
        if (errorMask == 0)
            ReportError(new ParserError());
        return false;
    }
    // The tester, already passed to the parse, now judges the finished tree. Nothing has been read
    // from it yet, so a refusal leaves the target empty.
    if (!tester.Test(*document))
        return false;
    V::Text(*document, "name", target.name);

    // Must run before ReadBricks: the brick set version and the application name found here decide
    // whether ApplyDesignerCorrection changes a part.
    if (const Node* meta = document->FindChild("Meta"))
        ReadMeta(*meta, target);
    bool cameras = true;
    // Cameras come before the bricks because the Bricks element names the scene's camera by id,
    // and building instructions refer to cameras too.
    if (const Node* section = document->FindChild("Cameras"))
        cameras = ReadCameras(*section, target);
    bool behaviors = true;
    if (const Node* section = document->FindChild("Behaviors"))
        behaviors = ReadBehaviors(*section, target.behaviors);
    // Bricks is the one required section. ReadBricks still goes through its remaining bricks after
    // a bad one, but its failure ends the load here, so groups, rigids and instructions are not
    // read.
    const Node* bricks = document->FindChild("Bricks");
    if (!bricks || !ReadBricks(*bricks, target))
        return false;
    bool groups = true;
    // Groups refer to parts and rigids refer to bones, so both sections need the maps that
    // ReadBricks has filled.
    if (const Node* section = document->FindChild("GroupSystems"))
        groups = ReadGroupSystems(*section, target);
    bool rigids = true;
    if (const Node* section = document->FindChild("RigidSystems"))
        rigids = ReadRigidSystems(*section, target, options);
    bool instructions = true;
    if (const Node* section = document->FindChild("BuildingInstructions"))
        instructions = ReadInstructions(*section, target);
    // The section results are joined only at the end. A bad camera, for example, makes the load
    // return false, yet the rigids and instructions have still been read into the target.
    return cameras && behaviors && groups && rigids && instructions;
}

// Keeps each child element whatever its name, with its text and attributes, so that metadata the
// loader does not interpret stays in the scene. Two elements are also interpreted on the way,
// BrickSet and Application.
void ModelLoaderQBXML5::ReadMeta(const Node& section, StorageScene2& target)
{
    for (const RefPointer<Node>& child : section.children)
    {
        StorageScene2::Meta entry;
        child->GetName(entry.name);
        child->GetText(entry.text);
        for (const Node::Attribute& attribute : child->attributes)
        {
            StorageScene2::Meta::Attribute pair;
            pair.name = Utf8Text::Decode(attribute.first);
            pair.value = Utf8Text::Decode(attribute.second);
            entry.attributes.push_back(pair);
            // Names are compared in their undecoded form, while the version is parsed from the
            // decoded value. With several BrickSet versions the last one read is the one passed to
            // Parse last.
            if (Named(*child, "BrickSet") && attribute.first == AString("version"))
                m_brickSetVersion.Parse(pair.value);
            if (Named(*child, "Application") && attribute.first == AString("name") &&
                attribute.second == AString("Pixmold"))
                m_pixmold = true;
        }
        target.meta.push_back(entry);
    }
}

// A camera without a refID, or with one already taken, is reported and skipped, and the loop goes
// on with the next. The first camera with an id keeps it.
bool ModelLoaderQBXML5::ReadCameras(const Node& section, StorageScene2& target)
{
    bool ok = true;
    for (const RefPointer<Node>& child : section.children)
    {
        if (!Named(*child, "Camera"))
            continue;
        uint32_t id = 0;
        if (V::Int(*child, "refID", id) != V::kRead)
        {
            ReportError(new CameraError(CameraError::kMissingRefID));
            ok = false;
            continue;
        }
        if (m_cameras.count(id))
        {
            ReportError(new CameraError(CameraError::kReusedRefID));
            ok = false;
            continue;
        }
        RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
        // The results of these reads are ignored: a camera that lacks any of these attributes is
        // still accepted.
        V::Text(*child, "name", camera->name);
        V::Float(*child, "distance", camera->distance);
        V::Float(*child, "fieldOfView", camera->fieldOfView);
        V::Bool(*child, "orthographic", camera->orthographic);
        camera->transformation = V::Transformation(*child);
        // The map entry serves later lookups by id, while the scene's list holds the counted
        // reference.
        m_cameras[id] = camera.Get();
        target.cameras.push_back(camera);
    }
    return ok;
}

bool ModelLoaderQBXML5::ReadBehaviors(const Node& owner, Behaviors& behaviors)
{
    bool ok = true;
    // The call stands before "&& ok" on purpose. With the operands the other way round, the first
    // failure would short-circuit the rest and later behaviors would not be read. The other
    // readers use the same form.
    for (const RefPointer<Node>& child : owner.children)
        if (Named(*child, "Behavior"))
            ok = ReadBehavior(*child, behaviors) && ok;
    return ok;
}

bool ModelLoaderQBXML5::ReadBehavior(const Node& node, Behaviors& behaviors)
{
    behaviors.emplace_back();
    // This reference stays valid because nothing more is appended to behaviors until the method
    // returns; the loop below appends to the attributes of this one entry.
    StorageScene2::Behavior& behavior = behaviors.back();
    if (V::Text(node, "BehaviorName", behavior.name) != V::kRead)
        return false;
    bool ok = true;
    for (const RefPointer<Node>& child : node.children)
    {
        if (!Named(*child, "Attribute"))
            continue;
        StorageScene2::Attribute attribute;
        // An attribute needs a key that is present and not empty. A missing value is accepted, so
        // the entry is kept with just its key.
        if (V::Text(*child, "Key", attribute.key) != V::kRead || attribute.key.IsEmpty())
        {
            ok = false;
            continue;
        }
        V::Text(*child, "Value", attribute.value);
        behavior.attributes.push_back(attribute);
    }
    return ok;
}

bool ModelLoaderQBXML5::ReadBricks(const Node& section, StorageScene2& target)
{
    // The cameraRef is optional. An id that matches no camera is reported but does not lower the
    // result, and the bricks are read all the same.
    uint32_t cameraID = 0;
    if (V::Int(section, "cameraRef", cameraID) == V::kRead)
    {
        if (StorageScene2::Camera* camera = Look(m_cameras, cameraID))
            target.camera = camera;
        else
            ReportError(new CameraError(CameraError::kNonExistingCamera));
    }
    bool ok = true;
    for (const RefPointer<Node>& child : section.children)
        if (Named(*child, "Brick"))
            ok = ReadBrick(*child, target) && ok;
    return ok;
}

// The ids are checked before anything is created, so a refused brick leaves no trace in the map or
// the scene, and its parts are not read. A designID of 0 counts as missing.
bool ModelLoaderQBXML5::ReadBrick(const Node& node, StorageScene2& target)
{
    uint32_t id = 0;
    if (V::Int(node, "refID", id) != V::kRead)
    {
        ReportError(new BrickError(BrickError::kMissingRefID));
        return false;
    }
    if (m_bricks.count(id))
    {
        ReportError(new BrickError(BrickError::kReusedRefID));
        return false;
    }
    uint32_t designID = 0;
    if (V::Int(node, "designID", designID) != V::kRead || designID == 0)
    {
        ReportError(new BrickError(BrickError::kMissingDesignID));
        return false;
    }
    RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(designID));
    V::Text(node, "itemNos", brick->itemNos);
    // The brick is registered and added before its children are read. If one of its parts then
    // fails, the brick stays in the scene with the parts that succeeded, and the result is false.
    m_bricks[id] = brick.Get();
    target.bricks.push_back(brick);
    bool ok = ReadBehaviors(node, brick->behaviors);
    for (const RefPointer<Node>& child : node.children)
        if (Named(*child, "Part"))
            ok = ReadPart(*child, *brick) && ok;
    return ok;
}

// Part ids share one map for the whole document, so two bricks cannot both have a part with refID
// 3. Errors raised before the part object exists carry a null part.
bool ModelLoaderQBXML5::ReadPart(const Node& node, StorageScene2::Brick& brick)
{
    uint32_t id = 0;
    if (V::Int(node, "refID", id) != V::kRead)
    {
        ReportError(new PartError(nullptr, PartError::kMissingRefID));
        return false;
    }
    if (m_parts.count(id))
    {
        ReportError(new PartError(nullptr, PartError::kReusedRefID));
        return false;
    }
    uint32_t designID = 0;
    if (V::Int(node, "designID", designID) != V::kRead || designID == 0)
    {
        ReportError(new PartError(nullptr, PartError::kMissingDesignID));
        return false;
    }
    RefPointer<StorageScene2::Part> part(new StorageScene2::Part(designID));
    // A faulty material list is reported but does not by itself reject the part. The part is
    // dropped if the list ends up empty, whether the attribute was faulty, absent or blank.
    if (!V::IntList(node, "materials", part->materials))
        ReportError(new PartError(part.Get(), PartError::kWrongMaterial));
    if (part->materials.empty())
    {
        ReportError(new PartError(part.Get(), PartError::kMissingMaterial));
        return false;
    }
    BasicArray<uint32_t> decoration;
    if (!V::IntList(node, "decoration", decoration))
        ReportError(new PartError(part.Get(), PartError::kWrongDecoration));
    // An attribute of "5,7" becomes the list 0,5,7, so that the index equals the surface: surface
    // 1 has 5 and surface 2 has 7. Without decorations the list stays empty instead of holding a
    // lone 0.
    if (!decoration.empty())
    {
        // The file leaves out surface 0, which never carries a decoration.
        part->decoration.push_back(0);
        part->decoration.insert(part->decoration.end(), decoration.begin(), decoration.end());
    }
    // Registered only after the material check, so group and step references cannot reach a part
    // that was refused.
    m_parts[id] = part.Get();
    part->brick = &brick;
    brick.parts.push_back(part);
    bool ok = ReadBehaviors(node, part->behaviors);
    for (const RefPointer<Node>& child : node.children)
        if (Named(*child, "Bone"))
            ok = ReadBone(*child, *part) && ok;
    // Has to follow the bone loop, since the correction changes the transformation of the part's
    // first bone.
    ApplyDesignerCorrection(*part);
    return ok;
}

// Bones are appended in document order, which fixes their index within the part. The id goes into
// m_bones so that a rigid read later can find the bone through its boneRefs.
bool ModelLoaderQBXML5::ReadBone(const Node& node, StorageScene2::Part& part)
{
    uint32_t id = 0;
    if (V::Int(node, "refID", id) != V::kRead)
    {
        ReportError(new BoneError(BoneError::kMissingRefID));
        return false;
    }
    if (m_bones.count(id))
    {
        ReportError(new BoneError(BoneError::kReusedRefID));
        return false;
    }
    RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
    m_bones[id] = bone.Get();
    bone->part = &part;
    part.bones.push_back(bone);
    bone->transformation = V::Transformation(node);
    return ReadBehaviors(node, bone->behaviors);
}

// Changes a part only if the metadata named the application checked in ReadMeta, the brick set
// version is at most 68.0, the part has a bone and its designID is one of the two configured ones.
// Either configured entry may be unset, so each is tested before it is dereferenced.
void ModelLoaderQBXML5::ApplyDesignerCorrection(StorageScene2::Part& part) const
{
    if (!m_pixmold || part.bones.empty() || !(m_brickSetVersion <= Version(68, 0)))
        return;
    const bool corrected = (m_corrections.designer[0] && part.designID == *m_corrections.designer[0]) ||
                           (m_corrections.designer[1] && part.designID == *m_corrections.designer[1]);
    if (!corrected)
        return;
    // Along the bone's own z axis: the shift applies before the placement.
    Matrix3D& transformation = part.bones[0]->transformation;
    // A bone without rotation at z 1.0 ends at z 0.6. A rotated bone is moved by the same 0.4
    // along its turned axis.
    transformation = transformation * Matrix3D::Translation(Vector3(0.0f, 0.0f, -0.4f));
}

// Resolves a comma-separated id list against one of the maps. A token that is no number or an
// unknown id adds a null record, so positions are kept: "0,9,2" with 9 unknown gives three
// entries, the middle one null, and returns false. An absent attribute adds nothing and counts as
// success. Code that walks the records must expect nulls.
template <class Record>
bool ModelLoaderQBXML5::ReadReferences(const Node& node, const char* name,
                                       const BasicMap<uint32_t, Record*>& map,
                                       BasicArray<RefPointer<Record>>& records)
{
    String text;
    if (V::Text(node, name, text) != V::kRead)
        return true;
    BasicArray<String> tokens;
    text.Split(u',', tokens);
    bool ok = true;
    for (const String& token : tokens)
    {
        uint32_t id = 0;
        Record* record = V::ParseInt(token, id) ? Look(map, id) : nullptr;
        ok = ok && record;
        records.push_back(RefPointer<Record>(record));
    }
    return ok;
}

bool ModelLoaderQBXML5::ReadGroupSystems(const Node& section, StorageScene2& target)
{
    bool ok = true;
    for (const RefPointer<Node>& child : section.children)
    {
        if (!Named(*child, "GroupSystem"))
            continue;
        target.groupSystems.emplace_back();
        StorageScene2::GroupSystem& system = target.groupSystems.back();
        for (const RefPointer<Node>& group : child->children)
            if (Named(*group, "Group"))
                ok = ReadGroup(*group, system.groups) && ok;
    }
    return ok;
}

// Calls itself for nested groups, which land in the parent's own list. The return value reflects
// this group's behaviors; unresolved part references and the results of nested groups do not enter
// it.
bool ModelLoaderQBXML5::ReadGroup(const Node& node, BasicArray<RefPointer<StorageScene2::Group>>& groups)
{
    RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
    groups.push_back(group);
    V::Text(node, "name", group->name);
    group->transformation = V::Transformation(node);
    V::Vector(node, "pivot", group->pivot);
    ReadReferences(node, "partRefs", m_parts, group->parts);
    for (const RefPointer<Node>& child : node.children)
        if (Named(*child, "Group"))
            ReadGroup(*child, group->groups);
    return ReadBehaviors(node, group->behaviors);
}

// Makes two passes over the children, since a joint may stand before the rigids it names. With
// kSkipJoints set the second pass is left out and the system keeps its rigids without joints.
bool ModelLoaderQBXML5::ReadRigidSystems(const Node& section, StorageScene2& target, uint32_t options)
{
    bool ok = true;
    for (const RefPointer<Node>& child : section.children)
    {
        if (!Named(*child, "RigidSystem"))
            continue;
        target.rigidSystems.emplace_back();
        StorageScene2::RigidSystem& system = target.rigidSystems.back();
        for (const RefPointer<Node>& rigid : child->children)
            if (Named(*rigid, "Rigid"))
                ok = ReadRigid(*rigid, system) && ok;
        if (options & kSkipJoints)
            continue;
        for (const RefPointer<Node>& joint : child->children)
            if (Named(*joint, "Joint"))
                ok = ReadJoint(*joint, system) && ok;
    }
    return ok;
}

// m_rigids spans the systems, so a refID used in one system is refused in the next. Bone
// references that cannot be resolved do not fail the rigid; they stay as null entries in its
// bones.
bool ModelLoaderQBXML5::ReadRigid(const Node& node, StorageScene2::RigidSystem& system)
{
    uint32_t id = 0;
    if (V::Int(node, "refID", id) != V::kRead)
    {
        ReportError(new RigidError(RigidError::kMissingRefID));
        return false;
    }
    if (m_rigids.count(id))
    {
        ReportError(new RigidError(RigidError::kReusedRefID));
        return false;
    }
    RefPointer<StorageScene2::Rigid> rigid(new StorageScene2::Rigid());
    system.rigids.push_back(rigid);
    m_rigids[id] = rigid.Get();
    rigid->transformation = V::Transformation(node);
    ReadReferences(node, "boneRefs", m_bones, rigid->bones);
    return true;
}

// Fills a local joint and appends it at the very end, so a joint refused for its type or for an
// unknown rigid leaves nothing behind in the system. The type must match "hinge" or "ball"
// exactly.
bool ModelLoaderQBXML5::ReadJoint(const Node& node, StorageScene2::RigidSystem& system)
{
    StorageScene2::Joint joint;
    V::Text(node, "name", joint.name);
    String type;
    V::Text(node, "type", type);
    if (type == String("hinge"))
        joint.type = StorageScene2::kHinge;
    else if (type == String("ball"))
        joint.type = StorageScene2::kBall;
    else
    {
        ReportError(new JointError());
        return false;
    }
    // Counts RigidRef children, not children in general: the first fills rigid1 with a1, z1 and
    // t1, the second fills the other half, and other elements do not advance the count.
    int side = 0;
    for (const RefPointer<Node>& child : node.children)
    {
        if (!Named(*child, "RigidRef"))
            continue;
        uint32_t id = 0;
        StorageScene2::Rigid* rigid = nullptr;
        // A RigidRef without a readable rigidRef is accepted with a null rigid, and its vectors
        // are still read. An id that is given but unknown rejects the whole joint.
        if (V::Int(*child, "rigidRef", id) == V::kRead)
        {
            rigid = Look(m_rigids, id);
            if (!rigid)
            {
                ReportError(new JointError());
                return false;
            }
        }
        if (side == 0)
        {
            joint.rigid1 = rigid;
            V::Vector(*child, "a", joint.a1);
            V::Vector(*child, "z", joint.z1);
            V::Vector(*child, "t", joint.t1);
        }
        else
        {
            joint.rigid2 = rigid;
            V::Vector(*child, "a", joint.a2);
            V::Vector(*child, "z", joint.z2);
            V::Vector(*child, "t", joint.t2);
        }
        // Stops after the second RigidRef; a third would otherwise overwrite the second half.
        if (++side == 2)
            break;
    }
    system.joints.push_back(joint);
    return true;
}

bool ModelLoaderQBXML5::ReadInstructions(const Node& section, StorageScene2& target)
{
    bool ok = true;
    for (const RefPointer<Node>& child : section.children)
    {
        if (!Named(*child, "BuildingInstruction"))
            continue;
        target.buildingInstructions.emplace_back();
        StorageScene2::BI& instruction = target.buildingInstructions.back();
        V::Text(*child, "name", instruction.name);
        // No step exists at this level, so null is passed and a PartRef directly under the
        // instruction is ignored.
        ok = ReadEvents(*child, instruction.events, nullptr) && ok;
    }
    return ok;
}

// Steps and camera changes go into one list because their relative order matters for playback,
// while part references go to the enclosing step. Together with ReadStep this recurses through
// nested steps.
bool ModelLoaderQBXML5::ReadEvents(const Node& node, Events& events, StorageScene2::BIStep* step)
{
    bool ok = true;
    for (const RefPointer<Node>& child : node.children)
    {
        if (Named(*child, "Step"))
            ok = ReadStep(*child, events) && ok;
        else if (Named(*child, "Camera"))
            ok = ReadCameraEvent(*child, events) && ok;
        else if (step && Named(*child, "PartRef"))
            ok = ReadPartRef(*child, *step) && ok;
    }
    return ok;
}

bool ModelLoaderQBXML5::ReadStep(const Node& node, Events& events)
{
    RefPointer<StorageScene2::BIStep> step(new StorageScene2::BIStep());
    events.push_back(step);
    V::Text(node, "name", step->name);
    bool exploded = false;
    V::Bool(node, "exploded", exploded);
    step->exploded = exploded ? 1 : 0;
    // The vector is read only for an exploded step, which matches the saver: it writes "a" under
    // the same condition.
    if (exploded)
        V::Vector(node, "a", step->a);
    // The step hands over its own event list and itself, so nested steps and cameras land below it
    // and PartRef children reach its parts.
    return ReadEvents(node, step->events, step.Get());
}

// A missing partRef and an id without a part are handled alike: both are reported and add no
// entry, as an entry without a part would place nothing.
bool ModelLoaderQBXML5::ReadPartRef(const Node& node, StorageScene2::BIStep& step)
{
    uint32_t id = 0;
    StorageScene2::Part* part = V::Int(node, "partRef", id) == V::kRead ? Look(m_parts, id) : nullptr;
    if (!part)
    {
        ReportError(new BIError(BIError::kNonExistingPart));
        return false;
    }
    StorageScene2::BIPart entry;
    entry.part = part;
    bool exploded = false;
    V::Bool(node, "exploded", exploded);
    entry.exploded = exploded ? 1 : 0;
    if (exploded)
        entry.transformation = V::Transformation(node);
    step.parts.push_back(entry);
    return true;
}

bool ModelLoaderQBXML5::ReadCameraEvent(const Node& node, Events& events)
{
    uint32_t id = 0;
    StorageScene2::Camera* camera = nullptr;
    // Unlike a part reference, a camera event may lack its cameraRef and is then stored with a
    // null camera. An id that is given but unknown is an error and adds no event.
    if (V::Int(node, "cameraRef", id) == V::kRead)
    {
        camera = Look(m_cameras, id);
        if (!camera)
        {
            ReportError(new BIError(BIError::kNonExistingCamera));
            return false;
        }
    }
    events.push_back(RefPointer<StorageScene2::BIEvent>(new StorageScene2::BICamera(camera)));
    return true;
}

} // namespace BRIK
