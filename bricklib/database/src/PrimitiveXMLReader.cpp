/*
 * Fills a Primitive from XML text while expat walks it, with no document tree in between. Install
 * hooks two element callbacks into the parser; each event builds a short-lived Reader around the
 * shared PrimitiveParseContext, so whatever must last from one event to the next (state, current
 * bone, gathered text) lives in that context. Start checks that an element may stand in the
 * current state, then stores its attributes or enters a section, and End leads back out.
 * Custom2DField and Path also gather character data, which End turns into cells or points. A
 * failure clears ok and stops the parser.
 */
#include "PrimitiveXMLReader.h"

#include "QBXML4Values.h"

#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/Primitive.h"
#include "bricklib/Utf8Text.h"

#include <charconv>
#include <cstring>

namespace BRIK
{

namespace
{

// A new element needs an enumerator, an entry in kElements and a case in Reader::Start; End needs
// a case only if the element opens a state or gathers text.
enum class Element
{
    Unknown,
    Root,
    Bounding,
    GeometryBounding,
    AABB,
    Collision,
    Box,
    Sphere,
    Connectivity,
    Simple2DField,
    Custom2DField,
    Hinge,
    Axel,
    Slider,
    Ball,
    Fixed,
    Rail,
    Decoration,
    Paths,
    Path,
    DefaultOrientation,
    DefaultCamera,
    Flex,
    Bone,
    Annotations,
    Annotation,
};

struct ElementName
{
    const char* name;
    Element element;
};

constexpr ElementName kElements[] = {
    {"BRIKPrimitive", Element::Root},
    {"Bounding", Element::Bounding},
    {"GeometryBounding", Element::GeometryBounding},
    {"AABB", Element::AABB},
    {"Collision", Element::Collision},
    {"Box", Element::Box},
    {"Sphere", Element::Sphere},
    {"Connectivity", Element::Connectivity},
    {"Simple2DField", Element::Simple2DField},
    {"Custom2DField", Element::Custom2DField},
    {"Hinge", Element::Hinge},
    {"Axel", Element::Axel},
    {"Slider", Element::Slider},
    {"Ball", Element::Ball},
    {"Fixed", Element::Fixed},
    {"Rail", Element::Rail},
    {"Decoration", Element::Decoration},
    {"Paths", Element::Paths},
    {"Path", Element::Path},
    {"DefaultOrientation", Element::DefaultOrientation},
    {"DefaultCamera", Element::DefaultCamera},
    {"Flex", Element::Flex},
    {"Bone", Element::Bone},
    {"Annotations", Element::Annotations},
    {"Annotation", Element::Annotation},
};

Element Lookup(const char* name)
{
    for (const ElementName& entry : kElements)
        if (std::strcmp(entry.name, name) == 0)
            return entry.element;
    return Element::Unknown;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The attributes of one element, looked up by name; transformation attributes gathered on the way.
class Attributes
{
public:
    // expat passes names and values in turn, ended by a null pointer, hence the step of two. Only
    // the pointer is kept, and expat's strings last just for the callback, so this object must not
    // outlive the handler that made it.
    explicit Attributes(const XML_Char** attributes) : m_attributes(attributes)
    {
        for (const XML_Char** a = attributes; *a; a += 2)
            QBXML4Values::ReadTransformation(m_transform, a[0], a[1]);
    }

    const char* Find(const char* name) const
    {
        for (const XML_Char** a = m_attributes; *a; a += 2)
            if (std::strcmp(a[0], name) == 0)
                return a[1];
        return nullptr;
    }
    uint32_t Unsigned(const char* name, uint32_t fallback = 0) const
    {
        const char* value = Find(name);
        return value ? QBXML4Values::Unsigned(value) : fallback;
    }
    int32_t Type() const { return static_cast<int32_t>(Unsigned("type")); }
    bool Flag(const char* name) const { return Unsigned(name) != 0; }
    float Float(const char* name, float fallback = 0.0f) const
    {
        const char* value = Find(name);
        return value ? QBXML4Values::Float(value) : fallback;
    }
    // An absent attribute leaves target as it was, so defaults and values set earlier survive.
    void ReadFloat(const char* name, float& target) const { target = Float(name, target); }
    Matrix3D Transformation() const { return m_transform.Build(); }

private:
    const XML_Char** m_attributes;
    AxisAngleTransform m_transform;
};

// Reads an unsigned number at text[pos] (leading white space, sign); pos ends after its digits.
uint32_t ReadUnsigned(const char* text, size_t length, size_t& pos, uint32_t limit)
{
    while (pos < length && IsSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < length && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    uint64_t value = 0;
    // The cap lies above 0xFFFFFFFF, the largest limit possible, so an overlong number still
    // counts as over the limit, and value * 10 can't overflow 64 bits however many digits follow.
    for (; pos < length && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[pos] - '0'), 0x1FFFFFFFFull);
    // A negative number becomes the limit, as one that is too large does: with limit 255, "-1" and
    // "300" both give 255, while "-0" gives 0. Text without digits also gives 0, and callers see
    // from pos what stopped the reading.
    if (negative && value != 0)
        return limit;
    return value > limit ? limit : static_cast<uint32_t>(value);
}

// Reads a float at text[pos]; a text that is no number reads as 0 and leaves pos at the number's start.
float ReadFloat(const char* text, size_t length, size_t& pos)
{
    while (pos < length && IsSpace(text[pos]))
        ++pos;
    // start skips a plus sign, which std::from_chars doesn't accept, while pos stays before it in
    // case no number follows.
    size_t start = pos;
    if (start < length && text[start] == '+')
        ++start;
    double value = 0.0;
    const auto result = std::from_chars(text + start, text + length, value);
    // An out-of-range number such as "1e999" leaves value at 0 but still moves pos past its
    // digits, so the numbers after it stay in step.
    if (result.ec == std::errc() || result.ec == std::errc::result_out_of_range)
        pos = static_cast<size_t>(result.ptr - text);
    else
        value = 0.0;
    return static_cast<float>(value);
}

void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length)
{
    auto& context = *static_cast<PrimitiveParseContext*>(data);
    // The parser hands over every line break as a chunk of its own; those never reach the text.
    if (length == 1 && text[0] == '\n')
        return;
    context.characterData.Append(text, static_cast<uint32_t>(length));
}

// One parse: the context with the operations the handlers share.
class Reader
{
public:
    explicit Reader(PrimitiveParseContext& context) : m_context(context), m_primitive(*context.primitive) {}

    void Start(const char* name, const XML_Char** attributes);
    void End(const char* name);

private:
    // Returns false so that a caller can fail and return in one statement. XML_FALSE makes the
    // stop final rather than a pause. Some callbacks may still arrive afterwards, which is why
    // Start and End both test ok.
    bool Fail()
    {
        m_context.ok = false;
        XML_StopParser(*m_context.parser, XML_FALSE);
        return false;
    }
    bool Require(bool allowed) { return allowed || Fail(); }
    // "Bounding", "Collision" and "Connectivity" stand at the root or in the open bone.
    PrimitiveParseState SectionState() const { return m_context.currentBone < 0 ? InRoot : InBone; }
    // Outside a bone, volumes and fields go to bone 0, which StartRoot creates. The lookup goes by
    // index each time because StartBone may resize the array and move its bones, so don't keep the
    // reference.
    Primitive::Bone& TargetBone()
    {
        const size_t index = m_context.currentBone < 0 ? 0 : static_cast<size_t>(m_context.currentBone);
        return m_primitive.bones[index];
    }
    // A null field ends the parse. Otherwise the bone's RefPointer holds the field, which keeps
    // the raw pointer in customField usable until ReadCells.
    bool AddField(ConnectionField* field)
    {
        if (!field)
            return Fail();
        TargetBone().connectionFields.push_back(RefPointer<ConnectionField>(field));
        return true;
    }
    // Text elements share one buffer, so it must be emptied before the first piece arrives. The
    // handler is installed only from here to EndText, which keeps white space between other
    // elements out of the buffer.
    void BeginText()
    {
        m_context.characterData.Clear();
        XML_SetCharacterDataHandler(*m_context.parser, &OnCharacterData);
    }
    void EndText() { XML_SetCharacterDataHandler(*m_context.parser, nullptr); }

    bool StartRoot(const Attributes& a);
    void ReadBox(const Attributes& a);
    bool StartPlanar(const Attributes& a, bool custom);
    bool StartDecoration(const Attributes& a);
    bool StartPath(const Attributes& a);
    bool StartBone(const Attributes& a);
    void StartAnnotation(const XML_Char** attributes);
    bool ReadCells();
    bool ReadPoints();

private:
    PrimitiveParseContext& m_context;
    Primitive& m_primitive;
};

void Reader::Start(const char* name, const XML_Char** attributes)
{
    const Element element = Lookup(name);
    // An unknown element changes no state: it is passed over, and its children are handled as if
    // they stood directly in the element around it.
    if (element == Element::Unknown)
        return;
    if (!m_context.ok)
    {
        Fail();
        return;
    }
    const PrimitiveParseState state = m_context.state;
    const Attributes a(attributes);
    // A known element in the wrong place fails the whole file instead of being skipped.
    switch (element)
    {
    case Element::Unknown:
        return;
    case Element::Root:
        if (Require(state == BeforeRoot))
            StartRoot(a);
        return;
    case Element::Bounding:
        if (Require(state == SectionState()))
            m_context.state = InBounding;
        return;
    case Element::GeometryBounding:
        if (Require(state == InRoot))
            m_context.state = InGeometryBounding;
        return;
    case Element::AABB:
        if (Require(state == InBounding || state == InGeometryBounding))
            ReadBox(a);
        return;
    case Element::Collision:
        if (Require(state == SectionState()))
            m_context.state = InCollision;
        return;
    case Element::Box:
    case Element::Sphere:
        if (Require(state == InCollision))
        {
            // Both shapes share one size vector: a box fills it from three attributes, a sphere
            // repeats its radius, so radius 0.4 gives (0.4, 0.4, 0.4). Missing attributes count as
            // 0.
            Primitive::CollisionVolume volume;
            if (element == Element::Box)
            {
                volume.type = 0;
                volume.size.Set(a.Float("sX"), a.Float("sY"), a.Float("sZ"));
            }
            else
            {
                volume.type = 1;
                const float radius = a.Float("radius");
                volume.size.Set(radius, radius, radius);
            }
            volume.transformation = a.Transformation();
            TargetBone().collisionVolumes.push_back(volume);
        }
        return;
    case Element::Connectivity:
        if (Require(state == SectionState()))
            m_context.state = InConnectivity;
        return;
    case Element::Simple2DField:
    case Element::Custom2DField:
        if (Require(state == InConnectivity))
            StartPlanar(a, element == Element::Custom2DField);
        return;
    case Element::Hinge:
        if (Require(state == InConnectivity))
            AddField(CreateHingeField(a.Transformation(), a.Type(), a.Flag("oriented")));
        return;
    case Element::Axel:
        if (Require(state == InConnectivity))
            AddField(CreateAxleField(a.Transformation(), a.Type(), a.Float("length"), a.Flag("startCapped"),
                                     a.Flag("endCapped"), a.Flag("grapping")));
        return;
    case Element::Slider:
        if (Require(state == InConnectivity))
            AddField(CreateSliderField(a.Transformation(), a.Type(), a.Float("length"), a.Flag("startCapped"),
                                       a.Flag("endCapped")));
        return;
    case Element::Ball:
        if (Require(state == InConnectivity))
            AddField(CreateBallField(a.Transformation(), a.Type()));
        return;
    case Element::Fixed:
        if (Require(state == InConnectivity))
            AddField(
                CreateFixedField(a.Transformation(), a.Type(), static_cast<int32_t>(a.Unsigned("axes"))));
        return;
    case Element::Rail:
        if (Require(state == InConnectivity))
            AddField(CreateRailField(a.Transformation(), a.Type(), a.Float("length")));
        return;
    case Element::Decoration:
        if (Require(state == InRoot))
            StartDecoration(a);
        return;
    case Element::Paths:
        if (Require(state == InRoot))
            m_context.state = InPaths;
        return;
    case Element::Path:
        if (Require(state == InPaths))
            StartPath(a);
        return;
    case Element::DefaultOrientation:
        if (Require(state == InRoot))
            m_context.defaultOrientation = a.Transformation();
        return;
    case Element::DefaultCamera:
        if (Require(state == InRoot))
        {
            a.ReadFloat("lat", m_context.defaultCameraLat);
            a.ReadFloat("lon", m_context.defaultCameraLon);
        }
        return;
    case Element::Flex:
        if (Require(state == InRoot))
            m_context.state = InFlex;
        return;
    case Element::Bone:
        if (Require(state == InFlex))
            StartBone(a);
        return;
    case Element::Annotations:
        if (Require(state == InRoot))
            m_context.state = InAnnotations;
        return;
    case Element::Annotation:
        if (Require(state == InAnnotations))
            StartAnnotation(attributes);
        return;
    }
}

bool Reader::StartRoot(const Attributes& a)
{
    m_context.versionMajor = a.Unsigned("versionMajor");
    m_context.versionMinor = a.Unsigned("versionMinor");
    if (m_context.versionMajor != 1 || m_context.versionMinor != 0)
        return Fail();
    m_context.state = InRoot;
    // Bone 0 exists from here on, so sections at the root have a target even in files without a
    // Flex element.
    m_primitive.bones.resize(1);
    return true;
}

void Reader::ReadBox(const Attributes& a)
{
    PrimitiveBox* box = &m_primitive.geometryBounding;
    const bool atRoot = m_context.state == InBounding && m_context.currentBone < 0;
    if (m_context.state == InBounding)
        box = atRoot ? &m_primitive.bounding : &TargetBone().bounding;
    a.ReadFloat("minX", box->minX);
    a.ReadFloat("minY", box->minY);
    a.ReadFloat("minZ", box->minZ);
    a.ReadFloat("maxX", box->maxX);
    a.ReadFloat("maxY", box->maxY);
    a.ReadFloat("maxZ", box->maxZ);
    if (!atRoot)
        return;
    // While there is a single bone, it takes the primitive's box. Once there are more, bone 0
    // keeps its own.
    if (m_primitive.bones.size() == 1)
        m_primitive.bones[0].bounding = m_primitive.bounding;
    // The root box also stands in for a geometry box that is still all zero. A GeometryBounding
    // that comes later overwrites only the sides it names: with just minX given, the other five
    // keep the values copied here.
    if (m_primitive.geometryBounding.IsAllZero())
        m_primitive.geometryBounding = m_primitive.bounding;
}

bool Reader::StartPlanar(const Attributes& a, bool custom)
{
    const uint32_t width = a.Unsigned("width");
    const uint32_t height = a.Unsigned("height");
    // Checked before the field is created, since the lattice has (width + 1) * (height + 1)
    // points, as ReadCells counts them: 2 by 2 steps make 9 points, and the limit allows 1025 *
    // 1025.
    if (width > PrimitiveXMLReader::kMaxLatticeSteps || height > PrimitiveXMLReader::kMaxLatticeSteps)
        return Fail();
    ConnectionFieldPlanar* field = CreatePlanarField(a.Transformation(), a.Type(), width, height);
    if (!AddField(field))
        return false;
    if (custom)
    {
        m_context.customField = field;
        BeginText();
    }
    return true;
}

bool Reader::StartDecoration(const Attributes& a)
{
    m_primitive.faceCount = a.Unsigned("faces");
    if (m_primitive.faceCount > PrimitiveXMLReader::kMaxFaces)
        return Fail();
    if (const char* list = a.Find("subMaterialRedirectLookupTable"))
    {
        const size_t length = std::strlen(list);
        // Each turn reads one number and steps over whatever character follows, so the loop
        // advances even on text without digits, and a trailing comma adds no entry.
        for (size_t pos = 0; pos < length;)
        {
            m_primitive.subMaterialRedirect.push_back(ReadUnsigned(list, length, pos, 0xFFFFFFFFu));
            ++pos;
        }
    }
    if (m_primitive.subMaterialRedirect.size() > m_primitive.faceCount)
        return Fail();
    // Faces the list doesn't cover map to themselves: 4 faces with the list "0,2" give 0, 2, 2, 3,
    // and without a list 0, 1, 2, 3. The table ends up with one entry for each face.
    for (uint32_t i = static_cast<uint32_t>(m_primitive.subMaterialRedirect.size());
         i < m_primitive.faceCount; ++i)
        m_primitive.subMaterialRedirect.push_back(i);
    return true;
}

bool Reader::StartPath(const Attributes& a)
{
    const char* type = a.Find("type");
    const char* points = a.Find("points");
    if (!type || !points)
        return Fail();
    const uint32_t count = QBXML4Values::Unsigned(points);
    if (QBXML4Values::Unsigned(type) != 1 || count < 2 || count > PrimitiveXMLReader::kMaxPathPoints)
        return Fail();
    Primitive::Path path;
    path.type = 1;
    // The number of points is fixed here; ReadPoints takes from it how many triples to expect.
    path.points.resize(count, Vector3(0.0f, 0.0f, 0.0f));
    m_primitive.paths.push_back(std::move(path));
    BeginText();
    return true;
}

bool Reader::StartBone(const Attributes& a)
{
    const uint32_t boneId = a.Unsigned("boneId");
    if (boneId >= PrimitiveXMLReader::kMaxBones)
        return Fail();
    const Matrix3D transformation = a.Transformation();
    Matrix3D inverse;
    // A matrix that can't be inverted, for instance one with a zero scale, gets the identity as
    // its inverse, and the file still loads.
    if (!inverse.Invert(transformation))
        inverse.SetIdentity();
    // Bones may come in any order: if id 3 comes first, both arrays grow to 4 entries, and ids 1
    // and 2 keep default values until their own elements arrive.
    if (m_primitive.bones.size() <= boneId)
        m_primitive.bones.resize(boneId + 1);
    m_primitive.bones[boneId].transformation = transformation;
    if (m_primitive.inverseBoneTransformations.size() <= boneId)
        m_primitive.inverseBoneTransformations.resize(boneId + 1);
    m_primitive.inverseBoneTransformations[boneId] = inverse;
    m_context.currentBone = static_cast<int32_t>(boneId);
    m_context.state = InBone;
    return true;
}

void Reader::StartAnnotation(const XML_Char** attributes)
{
    // The attribute names themselves are the keys, which is why this method gets the raw list. A
    // name that comes again in a later Annotation replaces the earlier value.
    for (const XML_Char** a = attributes; *a; a += 2)
        m_primitive.annotations[String(a[0])] =
            Utf8Text::Decode(a[1], static_cast<uint32_t>(std::strlen(a[1])));
}

bool Reader::ReadCells()
{
    // Taken out of the context at once so that no later end tag reuses it. With one Custom2DField
    // nested in another, the inner end tag uses it up and the outer one fails here.
    ConnectionFieldPlanar* field = m_context.customField;
    m_context.customField = nullptr;
    if (!field)
        return Fail();
    const char* text = m_context.characterData.GetBuffer();
    const size_t length = m_context.characterData.GetLength();
    const uint32_t width = field->GetWidth();
    const uint32_t height = field->GetHeight();
    size_t pos = 0;
    // Cells run row by row, x fastest, both bounds inclusive. A cell is kind:capacity, then
    // optionally :flags and :knob, with commas between cells. "23:4:2,0:4" gives kind 23, capacity
    // 4, flags 2, knob 0, then kind 0, capacity 4 and 0 for the other two.
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            const bool last = y == height && x == width;
            // The limit of 255 lets the values fit the later casts to uint8_t: "300" becomes 255,
            // not 44.
            const uint32_t kind = ReadUnsigned(text, length, pos, 255);
            // Kind and capacity are required, so a colon and at least one more character must
            // follow. Text with too few cells is caught here too, at the first missing one.
            if (pos >= length || text[pos] != ':' || pos + 1 >= length)
                return Fail();
            ++pos;
            const uint32_t capacity = ReadUnsigned(text, length, pos, 255);
            uint32_t flags = 0;
            uint32_t knob = 0;
            if (pos < length && text[pos] == ':')
            {
                ++pos;
                flags = ReadUnsigned(text, length, pos, 255);
                if (pos < length && text[pos] == ':')
                {
                    ++pos;
                    knob = ReadUnsigned(text, length, pos, 255);
                }
            }
            if (pos < length)
            {
                // Between cells only a comma will do. After the last cell the comma is optional,
                // and without one nothing but white space may follow.
                if (text[pos] == ',')
                    ++pos;
                else if (!last)
                    return Fail();
                else
                    for (size_t rest = pos; rest < length; ++rest)
                        if (!IsSpace(text[rest]))
                            return Fail();
            }
            if (!field->SetCustomPoint(x, y, kind, static_cast<uint8_t>(capacity),
                                       static_cast<uint8_t>(flags), static_cast<uint8_t>(knob)))
                return Fail();
        }
    }
    return true;
}

bool Reader::ReadPoints()
{
    if (m_primitive.paths.empty())
        return Fail();
    const char* text = m_context.characterData.GetBuffer();
    const size_t length = m_context.characterData.GetLength();
    size_t pos = 0;
    for (Vector3& point : m_primitive.paths.back().points)
    {
        float* coordinates[3] = {&point.x, &point.y, &point.z};
        for (int i = 0; i < 3; ++i)
        {
            *coordinates[i] = ReadFloat(text, length, pos);
            // One character of any kind separates the numbers. It has to be there after z as well,
            // even in the last triple: "1,2,3;" passes, while "1,2,3" runs past the end and fails.
            // Text beyond the counted points is not read.
            ++pos;
            if (i < 2 ? pos >= length : pos > length)
                return Fail();
        }
    }
    return true;
}

void Reader::End(const char* name)
{
    if (!m_context.ok)
        return;
    const Element element = Lookup(name);
    const PrimitiveParseState state = m_context.state;
    // Worked out from currentBone, so Bounding, Collision and Connectivity return to the root or
    // to the bone they were opened in.
    const PrimitiveParseState section = SectionState();
    switch (element)
    {
    case Element::Root:
        if (Require(state == InRoot))
            m_context.state = BeforeRoot;
        return;
    case Element::Bounding:
        if (Require(state == InBounding))
            m_context.state = section;
        return;
    case Element::GeometryBounding:
        if (Require(state == InGeometryBounding))
            m_context.state = InRoot;
        return;
    case Element::Collision:
        if (Require(state == InCollision))
            m_context.state = section;
        return;
    case Element::Connectivity:
        if (Require(state == InConnectivity))
            m_context.state = section;
        return;
    case Element::Custom2DField:
        if (Require(state == InConnectivity))
        {
            // The handler goes first so that text after this element isn't gathered; the buffer is
            // then complete and can be read.
            EndText();
            ReadCells();
        }
        return;
    case Element::Paths:
        if (Require(state == InPaths))
            m_context.state = InRoot;
        return;
    case Element::Path:
        if (Require(state == InPaths))
        {
            EndText();
            ReadPoints();
        }
        return;
    case Element::Flex:
        if (Require(state == InFlex))
            m_context.state = InRoot;
        return;
    case Element::Bone:
        if (Require(state == InBone))
        {
            m_context.state = InFlex;
            // Makes SectionState and TargetBone mean the root again. Without it, a Collision that
            // follows the Flex element would be refused.
            m_context.currentBone = -1;
        }
        return;
    case Element::Annotations:
        if (Require(state == InAnnotations))
            m_context.state = InRoot;
        return;
    default:
        return;
    }
}

} // namespace

// The context must outlive the parse, and its primitive and parser pointers must be set before the
// first event, since Reader uses both. No character handler is installed here; BeginText does that
// on demand.
void PrimitiveXMLReader::Install(XML_Parser parser, PrimitiveParseContext& context)
{
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, &PrimitiveXMLReader::OnStart, &PrimitiveXMLReader::OnEnd);
}

void XMLCALL PrimitiveXMLReader::OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Reader(*static_cast<PrimitiveParseContext*>(data)).Start(name, attributes);
}

void XMLCALL PrimitiveXMLReader::OnEnd(void* data, const XML_Char* name)
{
    Reader(*static_cast<PrimitiveParseContext*>(data)).End(name);
}

} // namespace BRIK
