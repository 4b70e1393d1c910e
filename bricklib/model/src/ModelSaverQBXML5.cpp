/*
 * Writes a StorageScene2 as an XML document. The text is built completely in m_output, then
 * encoded as UTF-8 and written to the file in one go. Records get their numbers when they are
 * written, and later sections look those numbers up to express references. The order of the
 * sections is therefore part of the logic: cameras come before bricks, and bricks before rigids,
 * groups and building instructions. A small set of helpers appends tags and attributes, and
 * escapes the values that come from the scene as text.
 */
#include "bricklib/ModelSaverQBXML5.h"

#include "bricklib/Path.h"
#include "bricklib/Utf8Text.h"

namespace BRIK
{

namespace
{

// Appended with an explicit length of 2, because the array also holds a terminating null that must
// not reach the document.
constexpr char16_t kLineEnd[] = u"\r\n";

} // namespace

bool ModelSaverQBXML5::Save(const Path& path, StorageScene2& scene)
{
    // Cleared first, so that after a successful save no message from an earlier failure remains.
    m_errorText.Clear();
    // The document is complete and encoded before the file is opened, so the byte count used for
    // both the write and the new file size is known.
    BuildDocument(scene);
    const AString bytes = Utf8Text::Encode(m_output);

    RefPointer<File> file = path.OpenFile(File::OpenMode::Make(false, true, false, false), true);
    if (!file)
    {
        m_errorText.AppendNarrow("Unable to open file: ");
        m_errorText += path.GetText(true);
        return false;
    }
    // A longer old file must not keep its tail behind a save that reports success; a volume that writes a
    // member's new content back as one step does it at the sync.
    if (!file->Seek(0) || !file->Write(bytes.GetLength(), bytes.GetBuffer()) ||
        !file->SetSize(bytes.GetLength()) || !file->Sync())
    {
        m_errorText.AppendNarrow("Unable to write to file: ");
        m_errorText += path.GetText(true);
        return false;
    }
    return true;
}

// Numbers are valid for one document only. Clearing the maps makes each kind of record start at 0
// again, and clearing the output keeps a second save from being appended to the first.
void ModelSaverQBXML5::BuildDocument(StorageScene2& scene)
{
    m_output.Clear();
    m_cameraIDs.clear();
    m_brickIDs.clear();
    m_partIDs.clear();
    m_boneIDs.clear();
    m_rigidIDs.clear();
    m_guideCounter = 0;

    m_output.AppendNarrow("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
    m_output.Append(kLineEnd, 2);
    StartTag("QBXML", 0);
    // The u suffix selects the uint32_t overload of Attribute; a plain int would convert equally
    // well to uint32_t and float and be ambiguous.
    Attribute("versionMajor", 5u);
    Attribute("versionMinor", 0u);
    if (!scene.name.IsEmpty())
        Attribute("name", scene.name);
    CloseLine(">");
    // Optional sections are left out when the scene has nothing for them, which the loader accepts
    // as well as an empty element.
    if (!scene.meta.empty())
    {
        StartTag("Meta", 2);
        CloseLine(">");
        for (const StorageScene2::Meta& meta : scene.meta)
            WriteMeta(meta, 4);
        EndTag("Meta", 2);
    }
    // Written ahead of the bricks and instructions so that m_cameraIDs is filled when they refer
    // to a camera.
    if (!scene.cameras.empty())
    {
        StartTag("Cameras", 2);
        CloseLine(">");
        for (const RefPointer<StorageScene2::Camera>& camera : scene.cameras)
            WriteCamera(*camera, 4);
        EndTag("Cameras", 2);
    }
    if (!scene.behaviors.empty())
    {
        StartTag("Behaviors", 2);
        CloseLine(">");
        WriteBehaviors(scene.behaviors, 4);
        EndTag("Behaviors", 2);
    }
    // Written even without a single brick, since the loader refuses a document that has no Bricks
    // element.
    StartTag("Bricks", 2);
    uint32_t cameraID = 0;
    // Leaves cameraRef out when the scene has no current camera, or one that is not in its camera
    // list and so has no number.
    if (Find(m_cameraIDs, scene.camera.Get(), cameraID))
        Attribute("cameraRef", cameraID);
    CloseLine(">");
    for (const RefPointer<StorageScene2::Brick>& brick : scene.bricks)
        WriteBrick(*brick, 4);
    EndTag("Bricks", 2);
    // Rigids list bones by number and groups list parts by number. Both numberings come from
    // WriteBrick, so these sections cannot move ahead of the bricks.
    if (!scene.rigidSystems.empty())
    {
        StartTag("RigidSystems", 2);
        CloseLine(">");
        for (const StorageScene2::RigidSystem& system : scene.rigidSystems)
            WriteRigidSystem(system, 4);
        EndTag("RigidSystems", 2);
    }
    if (!scene.groupSystems.empty())
    {
        StartTag("GroupSystems", 2);
        CloseLine(">");
        for (const StorageScene2::GroupSystem& system : scene.groupSystems)
        {
            StartTag("GroupSystem", 4);
            CloseLine(">");
            for (const RefPointer<StorageScene2::Group>& group : system.groups)
                WriteGroup(*group, 6);
            EndTag("GroupSystem", 4);
        }
        EndTag("GroupSystems", 2);
    }
    if (!scene.buildingInstructions.empty())
    {
        StartTag("BuildingInstructions", 2);
        CloseLine(">");
        for (const StorageScene2::BI& instruction : scene.buildingInstructions)
        {
            // An instruction without events is dropped before a name is made up, so it does not
            // use up a number.
            if (instruction.events.empty())
                continue;
            StartTag("BuildingInstruction", 4);
            // Works on a copy, so the generated name goes into the document and the scene keeps
            // its empty one. Instructions named "", "A" and "" are written as BuildingGuide1, A
            // and BuildingGuide2.
            String name = instruction.name;
            if (name.IsEmpty())
            {
                name.AppendNarrow("BuildingGuide");
                name.FromInt(++m_guideCounter);
            }
            Attribute("name", name);
            CloseLine(">");
            WriteEvents(instruction.events, 6);
            EndTag("BuildingInstruction", 4);
        }
        EndTag("BuildingInstructions", 2);
    }
    EndTag("QBXML", 0);
}

// Element and attribute names are written as they stand and only the values are escaped, so the
// names must already be valid in XML.
void ModelSaverQBXML5::WriteMeta(const StorageScene2::Meta& meta, uint32_t indent)
{
    StartTag(meta.name, indent);
    for (const StorageScene2::Meta::Attribute& attribute : meta.attributes)
    {
        m_output.Append(u' ');
        m_output += attribute.name;
        m_output.AppendNarrow("=\"");
        AppendEscaped(attribute.value, true);
        m_output.Append(u'"');
    }
    if (meta.text.IsEmpty())
    {
        CloseLine("/>");
        return;
    }
    CloseLine(">");
    // The text stands directly between the tags, without a line break or indent, because added
    // white space would become part of the text when it is read back.
    AppendEscaped(meta.text, false);
    m_output.AppendNarrow("</");
    m_output += meta.name;
    m_output.Append(u'>');
    m_output.Append(kLineEnd, 2);
}

// Numbers the camera and writes it as one element. Name, orthographic and distance appear only
// when they hold something to say, and the loader accepts a camera without them.
void ModelSaverQBXML5::WriteCamera(const StorageScene2::Camera& camera, uint32_t indent)
{
    StartTag("Camera", indent);
    Attribute("refID", NewIdentifier(m_cameraIDs, &camera));
    if (!camera.name.IsEmpty())
        Attribute("name", camera.name);
    Attribute("fieldOfView", camera.fieldOfView);
    if (camera.orthographic)
        Attribute("orthographic", String("true"));
    // A distance of zero, a negative one or one up to about 0.00001 counts as not set and is left
    // out.
    if (camera.distance > 9.99999975e-06f)
        Attribute("distance", camera.distance);
    Transformation(camera.transformation);
    CloseLine("/>");
}

// Writes nothing for an empty list, so callers need no check of their own. BehaviorName is written
// even when empty, since the loader reports failure for a behavior that lacks the attribute.
void ModelSaverQBXML5::WriteBehaviors(const Behaviors& behaviors, uint32_t indent)
{
    for (const StorageScene2::Behavior& behavior : behaviors)
    {
        StartTag("Behavior", indent);
        Attribute("BehaviorName", behavior.name);
        CloseLine(">");
        for (const StorageScene2::Attribute& attribute : behavior.attributes)
        {
            StartTag("Attribute", indent + 2);
            Attribute("Key", attribute.key);
            Attribute("Value", attribute.value);
            CloseLine("/>");
        }
        EndTag("Behavior", indent);
    }
}

// Numbers the brick, then its parts and their bones through the nested calls. After the last brick
// the maps hold the parts and bones that later sections may refer to.
void ModelSaverQBXML5::WriteBrick(const StorageScene2::Brick& brick, uint32_t indent)
{
    StartTag("Brick", indent);
    Attribute("refID", NewIdentifier(m_brickIDs, &brick));
    Attribute("designID", brick.designID);
    if (!brick.itemNos.IsEmpty())
        Attribute("itemNos", brick.itemNos);
    CloseLine(">");
    WriteBehaviors(brick.behaviors, indent + 2);
    for (const RefPointer<StorageScene2::Part>& part : brick.parts)
        WritePart(*part, indent + 2);
    EndTag("Brick", indent);
}

void ModelSaverQBXML5::WritePart(const StorageScene2::Part& part, uint32_t indent)
{
    StartTag("Part", indent);
    Attribute("refID", NewIdentifier(m_partIDs, &part));
    Attribute("designID", part.designID);
    String list;
    // Materials 5 and 7 become "5,7". The comma is written before each entry but the first, so
    // none is left at the end.
    for (size_t i = 0; i < part.materials.size(); ++i)
    {
        if (i != 0)
            list.Append(u',');
        list.FromInt(part.materials[i]);
    }
    Attribute("materials", list);
    // A list with fewer than two entries covers at most surface 0 and has nothing to save. The
    // list 0,5,7 is written as "5,7", from which the loader rebuilds the same three entries.
    if (part.decoration.size() >= 2)
    {
        // Surface 0 never carries a decoration; the reader puts its 0 back.
        list.Clear();
        for (size_t i = 1; i < part.decoration.size(); ++i)
        {
            if (i != 1)
                list.Append(u',');
            list.FromInt(part.decoration[i]);
        }
        Attribute("decoration", list);
    }
    CloseLine(">");
    WriteBehaviors(part.behaviors, indent + 2);
    // Bone slots may be null, as the conversion from the older scene fills them one by one and can
    // leave gaps.
    for (const RefPointer<StorageScene2::Bone>& bone : part.bones)
        if (bone)
            WriteBone(*bone, indent + 2);
    EndTag("Part", indent);
}

// The number given here is what the boneRefs of a rigid will name. A transformation is written for
// each bone, while its behaviors may be absent.
void ModelSaverQBXML5::WriteBone(const StorageScene2::Bone& bone, uint32_t indent)
{
    StartTag("Bone", indent);
    Attribute("refID", NewIdentifier(m_boneIDs, &bone));
    Transformation(bone.transformation);
    CloseLine(">");
    WriteBehaviors(bone.behaviors, indent + 2);
    EndTag("Bone", indent);
}

void ModelSaverQBXML5::WriteRigidSystem(const StorageScene2::RigidSystem& system, uint32_t indent)
{
    StartTag("RigidSystem", indent);
    CloseLine(">");
    // The rigids of a system are written before its joints, because WriteJoint finds their numbers
    // in m_rigidIDs.
    for (const RefPointer<StorageScene2::Rigid>& rigid : system.rigids)
    {
        StartTag("Rigid", indent + 2);
        Attribute("refID", NewIdentifier(m_rigidIDs, rigid.Get()));
        Transformation(rigid->transformation);
        // Bones that were not written with a part have no number and drop out of the list.
        ReferenceList("boneRefs", m_boneIDs, rigid->bones);
        CloseLine("/>");
    }
    for (const StorageScene2::Joint& joint : system.joints)
        WriteJoint(joint, indent + 2);
    EndTag("RigidSystem", indent);
}

void ModelSaverQBXML5::WriteJoint(const StorageScene2::Joint& joint, uint32_t indent)
{
    StartTag("Joint", indent);
    if (!joint.name.IsEmpty())
        Attribute("name", joint.name);
    if (joint.type == StorageScene2::kHinge)
        Attribute("type", String("hinge"));
    else if (joint.type == StorageScene2::kBall)
        Attribute("type", String("ball"));
    CloseLine(">");
    // Pairs each rigid with its three vectors, so that one loop writes both halves of the joint.
    const StorageScene2::Rigid* rigids[2] = {joint.rigid1.Get(), joint.rigid2.Get()};
    const Vector3* frames[2][3] = {{&joint.a1, &joint.z1, &joint.t1}, {&joint.a2, &joint.z2, &joint.t2}};
    for (int side = 0; side < 2; ++side)
    {
        // Both RigidRef elements are written even if a rigid is null, because the loader tells the
        // sides apart by order alone. A joint without rigid1 gets a first RigidRef with vectors
        // but no rigidRef, and rigid2 stays on the second side.
        StartTag("RigidRef", indent + 2);
        uint32_t id = 0;
        if (Find(m_rigidIDs, rigids[side], id))
            Attribute("rigidRef", id);
        Attribute("a", *frames[side][0]);
        Attribute("z", *frames[side][1]);
        Attribute("t", *frames[side][2]);
        CloseLine("/>");
    }
    EndTag("Joint", indent);
}

// Calls itself for nested groups, two spaces deeper. A group with neither nested groups nor
// behaviors is closed in its own tag; its parts are in the partRefs attribute and need no child
// elements.
void ModelSaverQBXML5::WriteGroup(const StorageScene2::Group& group, uint32_t indent)
{
    StartTag("Group", indent);
    if (!group.name.IsEmpty())
        Attribute("name", group.name);
    Transformation(group.transformation);
    Attribute("pivot", group.pivot);
    ReferenceList("partRefs", m_partIDs, group.parts);
    if (group.groups.empty() && group.behaviors.empty())
    {
        CloseLine("/>");
        return;
    }
    CloseLine(">");
    WriteBehaviors(group.behaviors, indent + 2);
    for (const RefPointer<StorageScene2::Group>& child : group.groups)
        WriteGroup(*child, indent + 2);
    EndTag("Group", indent);
}

void ModelSaverQBXML5::WriteEvents(const Events& events, uint32_t indent)
{
    // The kind field decides which class the event is cast to, without a check at run time, so it
    // must agree with the object's real class. Other kinds write nothing.
    for (const RefPointer<StorageScene2::BIEvent>& event : events)
    {
        if (event->kind == StorageScene2::kStepEvent)
        {
            WriteStep(static_cast<const StorageScene2::BIStep&>(*event), indent);
        }
        else if (event->kind == StorageScene2::kCameraEvent)
        {
            const auto& camera = static_cast<const StorageScene2::BICamera&>(*event);
            StartTag("Camera", indent);
            uint32_t id = 0;
            // A camera event without a numbered camera is still written, as a Camera element
            // without cameraRef, which the loader reads back as an event with a null camera.
            if (Find(m_cameraIDs, camera.camera.Get(), id))
                Attribute("cameraRef", id);
            CloseLine("/>");
        }
    }
}

// Calls WriteEvents for nested steps and cameras, which in turn calls this method. The step's own
// parts follow after them; the loader collects events and parts in separate lists, so their order
// relative to each other carries no meaning.
void ModelSaverQBXML5::WriteStep(const StorageScene2::BIStep& step, uint32_t indent)
{
    StartTag("Step", indent);
    if (!step.name.IsEmpty())
        Attribute("name", step.name);
    // The flag and its vector go together: a step that is not exploded gets neither, and the
    // loader then stores 0.
    if (step.exploded != 0)
    {
        Attribute("exploded", String("true"));
        Attribute("a", step.a);
    }
    CloseLine(">");
    WriteEvents(step.events, indent + 2);
    for (const StorageScene2::BIPart& entry : step.parts)
    {
        StartTag("PartRef", indent + 2);
        uint32_t id = 0;
        if (Find(m_partIDs, entry.part.Get(), id))
            Attribute("partRef", id);
        // The transformation is written for exploded entries alone, just as the loader reads it
        // only for those.
        if (entry.exploded != 0)
        {
            Attribute("exploded", String("true"));
            Transformation(entry.transformation);
        }
        CloseLine("/>");
    }
    EndTag("Step", indent);
}

// Leaves the tag open so that attributes can follow. A caller then adds its attributes and must
// finish with CloseLine, using ">" if children and an EndTag follow, or "/>" if the element ends
// there.
void ModelSaverQBXML5::StartTag(const char* name, uint32_t indent)
{
    m_output.Append(indent, u' ');
    m_output.Append(u'<');
    m_output.AppendNarrow(name);
}

// The same for names held as String, which WriteMeta needs because metadata element names come
// from the scene and not from literals.
void ModelSaverQBXML5::StartTag(const String& name, uint32_t indent)
{
    m_output.Append(indent, u' ');
    m_output.Append(u'<');
    m_output += name;
}

void ModelSaverQBXML5::CloseLine(const char* close)
{
    m_output.AppendNarrow(close);
    m_output.Append(kLineEnd, 2);
}

// The indent has to be passed again, since no stack of open elements is kept. The caller is
// responsible for matching name and nesting.
void ModelSaverQBXML5::EndTag(const char* name, uint32_t indent)
{
    m_output.Append(indent, u' ');
    m_output.AppendNarrow("</");
    m_output.AppendNarrow(name);
    m_output.Append(u'>');
    m_output.Append(kLineEnd, 2);
}

// The leading space separates the attribute from whatever stands before it, so attributes can be
// added in sequence without knowing which is first. The value is escaped here; callers pass plain
// text.
void ModelSaverQBXML5::Attribute(const char* name, const String& value)
{
    m_output.Append(u' ');
    m_output.AppendNarrow(name);
    m_output.AppendNarrow("=\"");
    AppendEscaped(value, true);
    m_output.Append(u'"');
}

void ModelSaverQBXML5::Attribute(const char* name, uint32_t value)
{
    m_output.Append(u' ');
    m_output.AppendNarrow(name);
    m_output.AppendNarrow("=\"");
    m_output.FromInt(value);
    m_output.Append(u'"');
}

void ModelSaverQBXML5::Attribute(const char* name, float value)
{
    m_output.Append(u' ');
    m_output.AppendNarrow(name);
    m_output.AppendNarrow("=\"");
    AppendFloat(value);
    m_output.Append(u'"');
}

// Writes the three components into one attribute as x, y and z with commas between them, so the
// number format itself must not use a comma.
void ModelSaverQBXML5::Attribute(const char* name, const Vector3& value)
{
    m_output.Append(u' ');
    m_output.AppendNarrow(name);
    m_output.AppendNarrow("=\"");
    AppendFloat(value.x);
    m_output.Append(u',');
    AppendFloat(value.y);
    m_output.Append(u',');
    AppendFloat(value.z);
    m_output.Append(u'"');
}

void ModelSaverQBXML5::Transformation(const Matrix3D& matrix)
{
    // Picks 12 of the 16 matrix elements, leaving out 3, 7, 11 and 15, the last of each group of
    // four. Element 12, for example, is the tenth value written.
    static const int kElements[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    m_output.AppendNarrow(" transformation=\"");
    for (int i = 0; i < 12; ++i)
    {
        if (i != 0)
            m_output.Append(u',');
        AppendFloat(matrix.m[kElements[i]]);
    }
    m_output.Append(u'"');
}

// Copies unchanged stretches in one piece and puts an entity in place of each special character.
// For a<b it appends "a", then the entity, sets start to 2 and appends "b" after the loop. Double
// quotes are replaced only in attributes, where they would end the value; in element text they are
// harmless.
void ModelSaverQBXML5::AppendEscaped(const String& text, bool inAttribute)
{
    const uint32_t length = text.GetLength();
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        const char16_t unit = text.CharAt(i);
        const char* entity = unit == u'&'                    ? "&amp;"
                             : unit == u'<'                  ? "&lt;"
                             : (inAttribute && unit == u'"') ? "&quot;"
                                                             : nullptr;
        if (!entity)
            continue;
        m_output.Append(text.GetBuffer() + start, i - start);
        m_output.AppendNarrow(entity);
        start = i + 1;
    }
    // Appends what follows the last replaced character, or the whole text if nothing was replaced.
    m_output.Append(text.GetBuffer() + start, length - start);
}

// The float and vector attributes and the transformation all format their numbers here, so a
// change of format applies to them alike.
void ModelSaverQBXML5::AppendFloat(float value)
{
    m_output.AppendNumber(value);
}

// The number is the map's size before the insertion, so records get 0, 1, 2 in the order they are
// written. For a record already in the map emplace changes nothing and the existing number is
// returned.
template <class Record>
uint32_t ModelSaverQBXML5::NewIdentifier(Identifiers<Record>& map, const Record* record)
{
    return map.emplace(record, static_cast<uint32_t>(map.size())).first->second;
}

// Returns false for a null record and for one that was not numbered, leaving id untouched. Callers
// then omit the reference.
template <class Record>
bool ModelSaverQBXML5::Find(const Identifiers<Record>& map, const Record* record, uint32_t& id)
{
    auto found = map.find(record);
    if (!record || found == map.end())
        return false;
    id = found->second;
    return true;
}

// Records without a number are skipped, so the comma depends on a flag and not on the index: a
// null followed by records 4 and 6 gives "4,6" without a leading comma. The attribute is written
// even if the list comes out empty.
template <class Record>
void ModelSaverQBXML5::ReferenceList(const char* name, const Identifiers<Record>& map,
                                     const BasicArray<RefPointer<Record>>& records)
{
    String list;
    bool first = true;
    for (const RefPointer<Record>& record : records)
    {
        uint32_t id = 0;
        if (!Find(map, record.Get(), id))
            continue;
        if (!first)
            list.Append(u',');
        list.FromInt(id);
        first = false;
    }
    Attribute(name, list);
}

} // namespace BRIK
