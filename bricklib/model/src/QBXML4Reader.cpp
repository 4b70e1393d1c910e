/*
 * Turns a QBXML 4.0 document into the objects of a StorageScene, driven by expat callbacks.
 * OnStart and OnEnd pass each element to the handler pair on top of m_handlers; a start handler
 * that expects children pushes the pair for them, and the matching end handler pops it. Parents
 * are found as the last entry of the scene's lists, so an element must be stored before its
 * children arrive. References resolve through ID maps filled during the same pass, so cameras,
 * groups and parts must come before the elements that refer to them. Errors go to m_loader, and
 * Read gives the verdict after the parse.
 */
#include "QBXML4Reader.h"

#include "QBXML4Values.h"
#include "bricklib/ModelLimits.h"
#include "bricklib/ModelLoaderErrors.h"
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/Utf8Text.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace BRIK
{

namespace
{

bool Is(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// The list has expat's layout: name, value, name, value, then a null name. Hence the step of two,
// and the test on a[0] alone. Returns null when the attribute is not there, which differs from an
// empty value.
const char* Attribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; a[0]; a += 2)
        if (Is(a[0], name))
            return a[1];
    return nullptr;
}

// An identifier attribute: missing and 4294967295 both mean absent.
bool ReadIdentifier(const char* value, uint32_t& id)
{
    // On a false return id may hold 0 or the absent marker, so callers look at the result before
    // using it. Because the marker is refused here, it is never a key for cameras, rigids or
    // parts, and a reference carrying it finds nothing.
    if (!value)
        return false;
    id = QBXML4Values::Unsigned(value);
    return id != QBXML4Values::kAbsent;
}

// The tolerance covers decimal rounding in the text: a length of 1.000005 passes and 1.00002 does
// not. A NaN length fails too, since every comparison with NaN is false.
bool IsUnitLength(const Vector3& v)
{
    return std::fabs(v.Length() - 1.0f) <= 0.00001f;
}

// Uses find rather than operator[], which would insert a null entry for each unknown ID. Null
// therefore means that no element with this ID has been read so far.
template <class Map> typename Map::mapped_type Look(const Map& map, uint32_t id)
{
    auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

QBXML4Reader::QBXML4Reader(StorageScene& scene, uint32_t options, ModelLoaderQBXML4& loader,
                           const DesignCorrections& corrections)
    : m_scene(scene), m_options(options), m_loader(loader), m_corrections(corrections)
{
}

bool QBXML4Reader::Read(const AString& text)
{
    // XML_Parse takes its length as an int, so a longer text would turn into a wrong or negative
    // count in the cast below.
    if (text.GetLength() > static_cast<uint32_t>(INT_MAX))
    {
        m_loader.ReportError(new ModelLoader::ParserError());
        return false;
    }
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser)
    {
        m_loader.ReportError(new ModelLoader::ParserError());
        return false;
    }
    XML_SetUserData(m_parser, this);
    // This bottom pair handles the document element and must be there before the first callback,
    // because OnStart and OnEnd use m_handlers.back() without checking for an empty stack.
    PushHandlers(&QBXML4Reader::RootStart, &QBXML4Reader::EndNothing);
    // The whole text goes in as one final chunk, so an element left open at its end counts as a
    // parse failure and not as a wait for more input.
    const XML_Status status =
        XML_Parse(m_parser, text.GetBuffer(), static_cast<int>(text.GetLength()), XML_TRUE);
    XML_ParserFree(m_parser);
    m_parser = nullptr;
    if (status != XML_STATUS_OK || m_tooDeep)
    {
        m_loader.ReportError(new ModelLoader::ParserError());
        return false;
    }
    // The handlers do not stop expat on a content error, so one pass can report several. The mask
    // is therefore looked at only here, once the text has proved well formed.
    if (m_loader.errorMask != 0)
        return false;
    // Reached by a well-formed document whose root has another name: RootStart skips it without a
    // report, so the missing tag has to be noticed here.
    if (m_rootCount == 0)
    {
        m_loader.ReportError(new ModelLoader::ContentError(ModelLoader::ContentError::kMissingQBXMLTag));
        return false;
    }
    return CheckFlexes();
}

// Runs after the parse because the parts of one flex may be spread over the document, and a gap
// can be filled until the end. Control points 0 and 2 alone give a list of three with a null in
// the middle, which is refused.
bool QBXML4Reader::CheckFlexes() const
{
    for (const StorageScene::Flex* flex : m_flexList)
    {
        for (const StorageScene::Part* part : flex->controlPoints)
            if (!part)
                return false;
        // Index 0 exists: PartStart grows the list to at least one entry for every flex it adds to
        // m_flexList. The loop above must come first, as it rules out null entries before they are
        // dereferenced. Parts without an assembly also agree, since they all compare as null.
        const StorageScene::Assembly* assembly = flex->controlPoints[0]->assembly.Get();
        for (const StorageScene::Part* part : flex->controlPoints)
            if (part->assembly.Get() != assembly)
                return false;
    }
    return true;
}

// The owner text is kept as a pointer and compared later by EndNamed, so it must outlive the pair;
// callers pass string literals. Handlers may push while they run, because the dispatcher has
// already read the member pointer from the stack before the call.
void QBXML4Reader::PushHandlers(StartHandler start, EndHandler end, const char* owner)
{
    m_handlers.push_back(Handlers{start, end, owner});
    XML_SetElementHandler(m_parser, &QBXML4Reader::OnStart, &QBXML4Reader::OnEnd);
}

void QBXML4Reader::PopHandlers()
{
    // The bottom pair stays, so that back() is valid for any further callback.
    if (m_handlers.size() > 1)
        m_handlers.pop_back();
}

void XMLCALL QBXML4Reader::OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
{
    auto* reader = static_cast<QBXML4Reader*>(self);
    if (reader->m_tooDeep)
        return;
    // Counts open elements, skipped ones included, which also bounds the growth of m_handlers. An
    // element at depth kMaxDepth is still handled; the next deeper one ends the parse.
    if (++reader->m_depth > kMaxDepth)
    {
        reader->m_tooDeep = true;
        // XML_FALSE makes the stop final, so XML_Parse returns an error. Expat may still deliver a
        // callback that was already due, which is why both element callbacks test m_tooDeep first.
        XML_StopParser(reader->m_parser, XML_FALSE);
        return;
    }
    (reader->*reader->m_handlers.back().start)(name, attributes);
}

void XMLCALL QBXML4Reader::OnEnd(void* self, const XML_Char* name)
{
    auto* reader = static_cast<QBXML4Reader*>(self);
    if (reader->m_tooDeep)
        return;
    --reader->m_depth;
    (reader->*reader->m_handlers.back().end)(name);
}

void XMLCALL QBXML4Reader::OnText(void* self, const XML_Char* text, int count)
{
    static_cast<QBXML4Reader*>(self)->MetaText(text, count);
}

// Ignores an element with everything below it. Each nested level pushes its own pair, so starts
// and ends balance one to one and EndPop needs no name. A skipped child that shares its name with
// a known element thus cannot close the wrong level.
void QBXML4Reader::SkipElement(const char*, const char**)
{
    PushHandlers(&QBXML4Reader::SkipElement, &QBXML4Reader::EndPop);
}

void QBXML4Reader::EndNothing(const char*) {}

void QBXML4Reader::EndPop(const char*)
{
    PopHandlers();
}

// Used where some children push no pair of their own, such as Camera inside Cameras. The end of
// such a child arrives here as well, and the name test keeps it from popping the parent's pair.
void QBXML4Reader::EndNamed(const char* name)
{
    if (Is(name, m_handlers.back().owner))
        PopHandlers();
}

void QBXML4Reader::RootStart(const char* name, const char** attributes)
{
    if (!Is(name, "QBXML"))
    {
        SkipElement(name, attributes);
        return;
    }
    ++m_rootCount;
    const char* major = Attribute(attributes, "versionMajor");
    const char* minor = Attribute(attributes, "versionMinor");
    // A missing number counts as 0, so versionMajor 4 without a versionMinor is accepted as 4.0,
    // while a root without either is reported as 0.0.
    const Version actual(major ? QBXML4Values::Unsigned(major) : 0,
                         minor ? QBXML4Values::Unsigned(minor) : 0);
    // On a version mismatch no pair is pushed, so the children come back to this handler and are
    // skipped as unknown roots instead of being read as 4.0 content.
    if (actual.major == 4 && actual.minor == 0)
        PushHandlers(&QBXML4Reader::RootChildStart, &QBXML4Reader::EndNamed, "QBXML");
    else
        m_loader.ReportError(new ModelLoader::VersionError(Version(4, 0), actual));
}

void QBXML4Reader::RootChildStart(const char* name, const char** attributes)
{
    if (Is(name, "Meta"))
    {
        PushHandlers(&QBXML4Reader::MetaEntryStart, &QBXML4Reader::EndNamed, "Meta");
    }
    else if (Is(name, "Cameras"))
    {
        PushHandlers(&QBXML4Reader::CameraStart, &QBXML4Reader::EndNamed, "Cameras");
    }
    else if (Is(name, "BuildingInstructions"))
    {
        PushHandlers(&QBXML4Reader::InstructionStart, &QBXML4Reader::EndNamed, "BuildingInstructions");
    }
    else if (Is(name, "Scene"))
    {
        if (const char* value = Attribute(attributes, "cameraRefID"))
        {
            // Only cameras already read can be found, so Cameras has to precede Scene in the
            // document.
            if (StorageScene2::Camera* camera = Look(m_cameras, QBXML4Values::Unsigned(value)))
                m_scene.camera = camera;
            else
                m_loader.ReportError(
                    new ModelLoader::CameraError(ModelLoader::CameraError::kNonExistingCamera));
        }
        PushHandlers(&QBXML4Reader::ModelStart, &QBXML4Reader::EndNamed, "Scene");
    }
    else
    {
        SkipElement(name, attributes);
    }
}

// Keeps every entry generically and also picks out the two facts that ApplyPixmoldCorrections
// needs. That method runs as each part is read, so only a Meta block placed before the parts
// affects them.
void QBXML4Reader::MetaEntryStart(const char* name, const char** attributes)
{
    StorageScene2::Meta entry;
    entry.name = QBXML4Values::ByteText(name);
    for (const char** a = attributes; a[0]; a += 2)
    {
        entry.attributes.push_back(
            StorageScene2::Meta::Attribute{QBXML4Values::ByteText(a[0]), QBXML4Values::ByteText(a[1])});
        if (Is(name, "BrickSet") && Is(a[0], "version"))
            m_brickSetVersion.Parse(QBXML4Values::ByteText(a[1]));
        if (Is(name, "Application") && Is(a[0], "name") && Is(a[1], "Pixmold"))
            m_pixmold = true;
    }
    // The entry must be in the list before the text handler is switched on, because MetaText
    // appends to meta.back().
    m_scene.meta.push_back(entry);
    PushHandlers(&QBXML4Reader::MetaNestedStart, &QBXML4Reader::MetaEntryEnd);
    XML_SetCharacterDataHandler(m_parser, &QBXML4Reader::OnText);
}

void QBXML4Reader::MetaNestedStart(const char* name, const char** attributes)
{
    // Text is collected only up to the first nested element. The handler is not switched on again
    // when that element ends, so later text of the same entry is left out.
    XML_SetCharacterDataHandler(m_parser, nullptr);
    SkipElement(name, attributes);
}

// Needs no name test: each nested element pushes its own pair through SkipElement, so only the end
// of the entry itself arrives here.
void QBXML4Reader::MetaEntryEnd(const char*)
{
    XML_SetCharacterDataHandler(m_parser, nullptr);
    PopHandlers();
}

// Expat may split one run of text over several calls, so each piece is appended. The pieces are
// not null-terminated, and count is the only length.
void QBXML4Reader::MetaText(const char* text, int count)
{
    if (count > 0 && !m_scene.meta.empty())
        Utf8Text::AppendDecoded(m_scene.meta.back().text, text, static_cast<uint32_t>(count));
}

void QBXML4Reader::CameraStart(const char* name, const char** attributes)
{
    if (!Is(name, "Camera"))
    {
        SkipElement(name, attributes);
        return;
    }
    RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
    AxisAngleTransform transform;
    bool hasID = false;
    uint32_t id = 0;
    for (const char** a = attributes; a[0]; a += 2)
    {
        if (Is(a[0], "name"))
            camera->name = QBXML4Values::Name(a[1]);
        else if (Is(a[0], "refID"))
            hasID = ReadIdentifier(a[1], id);
        else if (Is(a[0], "distance"))
            camera->distance = QBXML4Values::Float(a[1]);
        else if (Is(a[0], "fieldOfView"))
            camera->fieldOfView = QBXML4Values::Float(a[1]);
        else if (Is(a[0], "orthographic"))
            camera->orthographic = Is(a[1], "true");
        else
            QBXML4Values::ReadTransformation(transform, a[0], a[1]);
    }
    // Without an ID nothing could refer to the camera, so it is reported and not added to the
    // scene.
    if (!hasID)
    {
        m_loader.ReportError(new ModelLoader::CameraError(ModelLoader::CameraError::kMissingRefID));
        return;
    }
    // Built after the loop, as attributes may come in any order and the transformation needs all
    // of its values.
    camera->transformation = transform.Build();
    // With a duplicate ID the later camera wins for lookups, while both stay in the scene's list.
    // The list holds the reference that keeps the camera alive.
    m_cameras[id] = camera.Get();
    m_scene.cameras.push_back(camera);
}

void QBXML4Reader::ModelStart(const char* name, const char** attributes)
{
    if (!Is(name, "Model"))
    {
        SkipElement(name, attributes);
        return;
    }
    StorageScene::Model model;
    if (const char* value = Attribute(attributes, "name"))
        model.name = QBXML4Values::Name(value);
    // Stored before its children are read, since ModelChildStart and the handlers below it reach
    // the model through models.back().
    m_scene.models.push_back(model);
    PushHandlers(&QBXML4Reader::ModelChildStart, &QBXML4Reader::EndNamed, "Model");
}

void QBXML4Reader::ModelChildStart(const char* name, const char** attributes)
{
    StorageScene::Model& model = m_scene.models.back();
    if (Is(name, "Group"))
    {
        RefPointer<StorageScene::Rigid> rigid(new StorageScene::Rigid());
        AxisAngleTransform transform;
        bool hasID = false;
        uint32_t id = 0;
        for (const char** a = attributes; a[0]; a += 2)
        {
            if (Is(a[0], "refID"))
                hasID = ReadIdentifier(a[1], id);
            else if (Is(a[0], "name"))
                rigid->name = QBXML4Values::Name(a[1]);
            else
                QBXML4Values::ReadTransformation(transform, a[0], a[1]);
        }
        rigid->transformation = transform.Build();
        // A group without an ID is still kept with its parts; it just cannot be named by a joint.
        if (hasID)
            m_rigids[id] = rigid.Get();
        model.rigids.push_back(rigid);
        PushHandlers(&QBXML4Reader::PartStart, &QBXML4Reader::EndNamed, "Group");
    }
    else if (Is(name, "Joint") && !(m_options & ModelLoaderQBXML4::kSkipJoints))
    {
        StorageScene::Joint joint;
        if (const char* value = Attribute(attributes, "name"))
            joint.name = QBXML4Values::Name(value);
        // Any type other than "hinge" becomes a ball joint. Without the attribute the joint keeps
        // the value it was constructed with.
        if (const char* value = Attribute(attributes, "type"))
            joint.type = Is(value, "hinge") ? StorageScene2::kHinge : StorageScene2::kBall;
        model.joints.push_back(joint);
        PushHandlers(&QBXML4Reader::GroupRefStart, &QBXML4Reader::JointEnd);
    }
    else
    {
        SkipElement(name, attributes);
    }
}

// Fills one side of the joint per GroupRef: the first side while rigid1 is empty, then the second;
// a further one is an error. A GroupRef without a groupRef attribute leaves its side empty, so the
// next one writes to the same side again.
void QBXML4Reader::GroupRefStart(const char* name, const char** attributes)
{
    if (!Is(name, "GroupRef"))
        return;
    StorageScene::Joint& joint = m_scene.models.back().joints.back();
    RefPointer<StorageScene::Rigid>* rigid = nullptr;
    Vector3 *a = nullptr, *z = nullptr, *t = nullptr;
    if (!joint.rigid1)
    {
        rigid = &joint.rigid1;
        a = &joint.a1;
        z = &joint.z1;
        t = &joint.t1;
    }
    else if (!joint.rigid2)
    {
        rigid = &joint.rigid2;
        a = &joint.a2;
        z = &joint.z2;
        t = &joint.t2;
    }
    else
    {
        m_loader.ReportError(new ModelLoader::JointError(&joint));
        return;
    }
    for (const char** attribute = attributes; attribute[0]; attribute += 2)
    {
        const char* key = attribute[0];
        const char* value = attribute[1];
        if (Is(key, "groupRef"))
        {
            // Joints can refer only to groups already read, so a Group must stand before the Joint
            // that names it.
            StorageScene::Rigid* found = Look(m_rigids, QBXML4Values::Unsigned(value));
            if (!found)
            {
                m_loader.ReportError(new ModelLoader::JointError(&joint));
                return;
            }
            *rigid = found;
        }
        else if (key[0] && key[1] && !key[2] && (key[0] == 'a' || key[0] == 'z' || key[0] == 't') &&
                 key[1] >= 'x' && key[1] <= 'z')
        {
            // The target side was chosen before the loop, so the attributes may come in any order.
            // As an example, "zy" on the second GroupRef writes z2.y.
            Vector3& v = key[0] == 'a' ? *a : key[0] == 'z' ? *z : *t;
            float& component = key[1] == 'x' ? v.x : key[1] == 'y' ? v.y : v.z;
            component = QBXML4Values::Float(value);
        }
    }
    if (!IsUnitLength(*a) || !IsUnitLength(*z))
        m_loader.ReportError(new ModelLoader::JointError(&joint));
}

// GroupRef pushes no pair, so its end arrives here too and is passed over by the name test.
void QBXML4Reader::JointEnd(const char* name)
{
    if (!Is(name, "Joint"))
        return;
    StorageScene::Joint& joint = m_scene.models.back().joints.back();
    // A joint must link two different groups; this also catches one with fewer than two usable
    // references.
    if (!joint.rigid1 || !joint.rigid2 || joint.rigid1 == joint.rigid2)
        m_loader.ReportError(new ModelLoader::JointError(&joint));
    PopHandlers();
}

// Reads all attributes first, then validates, and only then touches the shared flexes and
// assemblies. A refused part therefore leaves no trace in them.
void QBXML4Reader::PartStart(const char* name, const char** attributes)
{
    if (!Is(name, "Part"))
    {
        SkipElement(name, attributes);
        return;
    }
    RefPointer<StorageScene::Part> part(new StorageScene::Part());
    AxisAngleTransform transform;
    uint32_t refID = 0, flexRefID = 0, controlPoint = 0, assemblyRefID = 0, assemblyID = 0;
    bool hasRefID = false, hasFlexRefID = false, hasControlPoint = false, hasAssemblyRefID = false;
    for (const char** a = attributes; a[0]; a += 2)
    {
        const char* key = a[0];
        const char* value = a[1];
        if (Is(key, "refID"))
            hasRefID = ReadIdentifier(value, refID);
        else if (Is(key, "designID"))
            part->designID = QBXML4Values::Unsigned(value);
        else if (Is(key, "materialID"))
            part->materials.push_back(QBXML4Values::Unsigned(value));
        else if (Is(key, "itemNos"))
            part->itemNos = QBXML4Values::ByteText(value);
        else if (Is(key, "flexRefID"))
            hasFlexRefID = ReadIdentifier(value, flexRefID);
        else if (Is(key, "controlPoint"))
            hasControlPoint = ReadIdentifier(value, controlPoint);
        else if (Is(key, "assemblyRefID"))
            hasAssemblyRefID = ReadIdentifier(value, assemblyRefID);
        else if (Is(key, "assemblyID"))
            assemblyID = QBXML4Values::Unsigned(value);
        else if (Is(key, "name"))
            part->name = QBXML4Values::Name(value);
        else
            QBXML4Values::ReadTransformation(transform, key, value);
    }

    // UINT32_MAX stands for no failure. The first rule that is broken decides the error reported.
    uint32_t failure = UINT32_MAX;
    if (!hasRefID)
        failure = ModelLoader::PartError::kMissingRefID;
    else if (part->materials.size() != 1)
        failure = ModelLoader::PartError::kNotOneMaterial;
    else if (hasAssemblyRefID != (assemblyID != 0))
        failure = ModelLoader::PartError::kAssembly;
    else if (hasFlexRefID != hasControlPoint)
        failure = ModelLoader::PartError::kFlex;
    else if (hasControlPoint && controlPoint > ModelLimits::kMaxControlPoint)
        // The control-point list grows to the value read: a file must not make it huge.
        failure = ModelLoader::PartError::kFlex;
    // The refused part is not stored, so its children must be skipped: PartChildStart would
    // otherwise apply them to the previous part of the group, or to none at all.
    if (failure != UINT32_MAX)
    {
        m_loader.ReportError(new ModelLoader::PartError(nullptr, failure));
        SkipElement(name, attributes);
        return;
    }

    part->transformation = transform.Build();
    if (hasFlexRefID)
    {
        // The first part with a given flexRefID creates the flex, with its design ID as read,
        // before any correction. Later parts join that flex.
        StorageScene::Flex* flex = Look(m_flexes, flexRefID);
        if (!flex)
        {
            RefPointer<StorageScene::Flex> created(new StorageScene::Flex(part->designID));
            part->flex = created;
            flex = created.Get();
            m_flexList.push_back(flex);
            m_flexes[flexRefID] = flex;
        }
        else
        {
            part->flex = flex;
        }
        // Parts may arrive in any order, so the list grows to fit and gaps stay null until filled.
        // Control point 2 arriving first gives a size of 3. The limit checked above keeps the
        // addition from overflowing.
        if (flex->controlPoints.size() < controlPoint + 1)
            flex->controlPoints.resize(controlPoint + 1, nullptr);
        flex->controlPoints[controlPoint] = part.Get();
    }
    // Validation made a nonzero assemblyID and the presence of assemblyRefID equivalent, so
    // testing one is enough. The first part's assemblyID creates the assembly; later parts are
    // matched by assemblyRefID alone.
    if (assemblyID != 0)
    {
        StorageScene::Assembly* assembly = Look(m_assemblies, assemblyRefID);
        if (!assembly)
        {
            RefPointer<StorageScene::Assembly> created(new StorageScene::Assembly(assemblyID));
            part->assembly = created;
            assembly = created.Get();
            m_assemblies[assemblyRefID] = assembly;
        }
        else
        {
            part->assembly = assembly;
        }
        assembly->parts.push_back(part.Get());
    }
    ApplyPixmoldCorrections(*part);
    m_parts[refID] = part.Get();
    // The group's list keeps the part alive for the lookups in m_parts, and PartChildStart finds
    // the part as its last entry.
    m_scene.models.back().rigids.back()->parts.push_back(part);
    PushHandlers(&QBXML4Reader::PartChildStart, &QBXML4Reader::EndNamed, "Part");
}

// Applies only to documents whose Application entry carries the expected name. A null pointer in
// m_corrections turns that single correction off.
void QBXML4Reader::ApplyPixmoldCorrections(StorageScene::Part& part) const
{
    if (!m_pixmold)
        return;
    // Comes before the shifts, so they compare against the replacement ID and not the one in the
    // file.
    if (m_corrections.replaced && m_corrections.replacement && part.designID == *m_corrections.replaced)
        part.designID = *m_corrections.replacement;
    // Each entry is an exclusive upper bound for the design at the same index in shifted. With
    // version 38.2 the first two no longer apply, while the last two, below 38.3 and 39.0, still
    // do.
    static const Version kBelow[4] = {Version(38, 0), Version(38, 0), Version(38, 3), Version(39, 0)};
    for (int i = 0; i < 4; ++i)
    {
        if (!m_corrections.shifted[i] || part.designID != *m_corrections.shifted[i] ||
            !(m_brickSetVersion < kBelow[i]))
            continue;
        // Along the part's own x axis: the shift applies before the placement.
        const Matrix3D shift = Matrix3D::Translation(Vector3(-0.8f, 0.0f, 0.0f));
        part.transformation = part.transformation * shift;
    }
}

void QBXML4Reader::PartChildStart(const char* name, const char** attributes)
{
    StorageScene::Part& part = *m_scene.models.back().rigids.back()->parts.back();
    if (Is(name, "SubMaterial"))
    {
        const char* surface = Attribute(attributes, "surfaceID");
        const char* material = Attribute(attributes, "materialID");
        const uint32_t surfaceID = surface ? QBXML4Values::Unsigned(surface) : 0;
        const uint32_t materialID = material ? QBXML4Values::Unsigned(material) : 0;
        // Surface 0 is refused because materials[0] holds the part's own materialID, which a
        // SubMaterial must not replace.
        if (surfaceID == 0 || materialID == 0)
            return;
        // The material list grows to the surface read: a file must not make it huge.
        if (surfaceID > ModelLimits::kMaxSurface)
        {
            m_loader.ReportError(new ModelLoader::PartError(nullptr, ModelLoader::PartError::kWrongMaterial));
            return;
        }
        // Surfaces in between are filled with 0. A part with material 21 and a SubMaterial of 5 on
        // surface 3 ends up with 21, 0, 0, 5.
        if (part.materials.size() < surfaceID + 1)
            part.materials.resize(surfaceID + 1, 0);
        part.materials[surfaceID] = materialID;
    }
    else if (Is(name, "Decoration"))
    {
        const char* surface = Attribute(attributes, "surfaceID");
        const char* decoration = Attribute(attributes, "decorationID");
        StorageScene::Decoration entry;
        entry.surfaceID = surface ? QBXML4Values::Unsigned(surface) : 0;
        entry.decorationID = decoration ? QBXML4Values::Unsigned(decoration) : 0;
        // Unlike for SubMaterial, surface 0 is accepted here, as decorations form a plain list and
        // do not use the surface as an index.
        if (entry.surfaceID > ModelLimits::kMaxSurface)
        {
            m_loader.ReportError(
                new ModelLoader::PartError(nullptr, ModelLoader::PartError::kWrongDecoration));
            return;
        }
        part.decorations.push_back(entry);
    }
    else
    {
        SkipElement(name, attributes);
    }
}

// Returns null for an unknown camera in either case; the option only decides whether that is also
// an error. Callers store the result as it is.
StorageScene2::Camera* QBXML4Reader::InstructionCamera(const char* value)
{
    StorageScene2::Camera* camera = Look(m_cameras, QBXML4Values::Unsigned(value));
    if (!camera && !(m_options & ModelLoaderQBXML4::kTolerateUndefinedCameras))
        m_loader.ReportError(new ModelLoader::BIError(ModelLoader::BIError::kNonExistingCamera));
    return camera;
}

void QBXML4Reader::InstructionStart(const char* name, const char** attributes)
{
    if (!Is(name, "BuildingInstruction"))
    {
        SkipElement(name, attributes);
        return;
    }
    StorageScene::BI instruction;
    if (const char* value = Attribute(attributes, "name"))
        instruction.name = QBXML4Values::Name(value);
    if (const char* value = Attribute(attributes, "cameraRefID"))
        instruction.camera = InstructionCamera(value);
    // Must be stored before the steps are read: StepStart adds top-level steps to
    // buildingInstructions.back().
    m_scene.buildingInstructions.push_back(instruction);
    PushHandlers(&QBXML4Reader::StepStart, &QBXML4Reader::EndNamed, "BuildingInstruction");
}

// Serves both top-level and nested steps. m_steps is the stack of open steps: when it is empty the
// new step belongs to the instruction, otherwise to the innermost open step.
void QBXML4Reader::StepStart(const char* name, const char** attributes)
{
    if (!Is(name, "Step"))
    {
        SkipElement(name, attributes);
        return;
    }
    RefPointer<StorageScene::BIStep> step(new StorageScene::BIStep());
    for (const char** a = attributes; a[0]; a += 2)
    {
        if (Is(a[0], "name"))
            step->name = QBXML4Values::Name(a[1]);
        else if (Is(a[0], "cameraRefID"))
            step->camera = InstructionCamera(a[1]);
        else if (Is(a[0], "exploded"))
            step->exploded = 1;
        else if (Is(a[0], "ax"))
            step->a.x = QBXML4Values::Float(a[1]);
        else if (Is(a[0], "ay"))
            step->a.y = QBXML4Values::Float(a[1]);
        else if (Is(a[0], "az"))
            step->a.z = QBXML4Values::Float(a[1]);
    }
    if (m_steps.empty())
        m_scene.buildingInstructions.back().steps.push_back(step);
    else
        m_steps.back()->steps.push_back(step);
    // Pushed together with the handler pair and popped together with it in StepEnd, so both stacks
    // keep the same nesting.
    m_steps.push_back(step.Get());
    PushHandlers(&QBXML4Reader::StepChildStart, &QBXML4Reader::StepEnd);
}

void QBXML4Reader::StepEnd(const char* name)
{
    // PartRef pushes no pair, so its end lands here and must not close the step.
    if (!Is(name, "Step"))
        return;
    m_steps.pop_back();
    PopHandlers();
}

void QBXML4Reader::StepChildStart(const char* name, const char** attributes)
{
    if (Is(name, "Step"))
        StepStart(name, attributes);
    else if (Is(name, "PartRef"))
        PartRefStart(name, attributes);
    else
        SkipElement(name, attributes);
}

void QBXML4Reader::PartRefStart(const char*, const char** attributes)
{
    StorageScene::BIPart entry;
    AxisAngleTransform transform;
    StorageScene::Part* part = nullptr;
    for (const char** a = attributes; a[0]; a += 2)
    {
        // The part must have been read already, so Scene has to precede BuildingInstructions. A
        // missing partRefID and an unknown one both leave part null and give the same error.
        if (Is(a[0], "partRefID"))
            part = Look(m_parts, QBXML4Values::Unsigned(a[1]));
        else if (Is(a[0], "exploded"))
            entry.exploded = 1;
        else
            QBXML4Values::ReadTransformation(transform, a[0], a[1]);
    }
    if (!part)
    {
        m_loader.ReportError(new ModelLoader::BIError(ModelLoader::BIError::kNonExistingPart));
        return;
    }
    entry.part = part;
    // Decided after the loop because the exploded attribute may follow the transformation values.
    // Without it those values are dropped and the entry keeps its initial transformation.
    if (entry.exploded)
        entry.transformation = transform.Build();
    m_steps.back()->parts.push_back(entry);
}

} // namespace BRIK
