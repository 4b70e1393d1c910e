/*
 * Checks how primitive XML is read into a Primitive, using small documents built in memory. Helper
 * functions wrap a fragment in the root element, Parse executes one operation on the result, and
 * the tests then read its success flag, its primitive and its parse context. The first test walks
 * a table of documents, each with an expected outcome and a checking function. The second varies
 * one attribute value to pin down how counts are read. A single manager object serves every
 * operation.
 */
#include "bricklib/ConnectionFieldHinge.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/LoadXMLOperation.h"
#include "bricklib/OperationManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using BRIK::Primitive;
using Operation = BRIK::BrickDatabase::LoadXMLOperation;

// The static is built on the first call and then shared, so all operations of this program run
// against the same manager and it outlives each of them.
BRIK::OperationManager& Manager()
{
    static BRIK::OperationManager manager(1);
    return manager;
}

// Execute is called directly rather than queued, so the outcome can be read from the returned
// operation at once. The RefPointer keeps the operation, and with it the primitive and context the
// checks look at, alive in the caller.
BRIK::RefPointer<Operation> Parse(const std::string& xml)
{
    BRIK::RefPointer<Operation> operation(new Operation(nullptr, 77, Manager()));
    // The length is passed explicitly, so the text is taken by size and not by looking for a
    // terminator.
    operation->text.Assign(xml.data(), static_cast<uint32_t>(xml.size()));
    operation->Execute();
    return operation;
}

// Supplies version 1.0, which the accepted cases with this root element use; cases about the
// version itself write their own root.
std::string Root(const std::string& body)
{
    return "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"0\">" + body + "</BRIKPrimitive>";
}

// A field of width 1 and height 1 needs four cells: the table below has three refused and four
// accepted.
std::string Custom(const std::string& cells)
{
    return Root("<Connectivity><Custom2DField type=\"3\" width=\"1\" height=\"1\">" + cells +
                "</Custom2DField></Connectivity>");
}

// The declared count of 2 points means the text must supply six numbers, three for each point.
std::string OnePath(const std::string& points)
{
    return Root("<Paths><Path type=\"1\" points=\"2\">" + points + "</Path></Paths>");
}

// One row of the table. The check function is called only when ok is true, so refused documents
// carry the empty one.
struct Case
{
    const char* name;
    std::string xml;
    bool ok;
    std::function<void(const Primitive&, const BRIK::PrimitiveParseContext&)> check;
};

TEST(PrimitiveFile, EdgeCases)
{
    // Placeholder for the refused documents, whose primitive is not looked at.
    const auto none = [](const Primitive&, const BRIK::PrimitiveParseContext&) {};
    const Case cases[] = {
        {"other root without known elements parses empty", "<Other><Thing a=\"1\"/></Other>", true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             EXPECT_TRUE(p.bones.empty());
             EXPECT_TRUE(p.bounding.IsAllZero());
             EXPECT_TRUE(p.geometryBounding.IsAllZero());
         }},
        {"minor version 1", "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"1\"/>", false, none},
        {"no version", "<BRIKPrimitive/>", false, none},
        {"box under the root", Root("<Box sX=\"1\"/>"), false, none},
        {"decoration in a bone", Root("<Flex><Bone boneId=\"0\"><Decoration faces=\"1\"/></Bone></Flex>"),
         false, none},
        {"geometry bounding absent copies the bounding",
         Root("<Bounding><AABB minX=\"-1\" minY=\"0\" minZ=\"-2\" maxX=\"1\" maxY=\"3\" "
              "maxZ=\"2\"/></Bounding>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             EXPECT_EQ(p.bounding, BRIK::PrimitiveBox(-1, 0, -2, 1, 3, 2));
             EXPECT_EQ(p.geometryBounding, p.bounding);
             // A part without a Flex element still gets one bone, and that bone takes over the
             // bounding of the whole part.
             ASSERT_EQ(p.bones.size(), 1u);
             EXPECT_EQ(p.bones[0].bounding, p.bounding);
         }},
        {"geometry bounding given first keeps its values",
         Root("<GeometryBounding><AABB minX=\"-5\" maxX=\"5\"/></GeometryBounding>"
              "<Bounding><AABB minX=\"-1\" maxX=\"1\"/></Bounding>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             // Attributes left out read as 0, which gives (-5, 0, 0) to (5, 0, 0). The Bounding
             // element that follows must not overwrite this box, as it would if the copy for an
             // absent box were made regardless.
             EXPECT_EQ(p.geometryBounding, BRIK::PrimitiveBox(-5, 0, 0, 5, 0, 0));
             EXPECT_EQ(p.bounding, BRIK::PrimitiveBox(-1, 0, 0, 1, 0, 0));
         }},
        {"root collision of a flex part goes to bone 0",
         Root("<Flex><Bone boneId=\"1\" tx=\"2\"/></Flex><Collision><Sphere radius=\"0.5\"/></Collision>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             // Only bone 1 is declared, yet there are two bones: the array reaches up to the
             // highest id, and bone 0 is there to receive the collision shapes written under the
             // root.
             ASSERT_EQ(p.bones.size(), 2u);
             ASSERT_EQ(p.bones[0].collisionVolumes.size(), 1u);
             EXPECT_EQ(p.bones[0].collisionVolumes[0].type, 1);
             // A sphere has one radius, and it can be read from the z component of the size too.
             EXPECT_EQ(p.bones[0].collisionVolumes[0].size.z, 0.5f);
             EXPECT_TRUE(p.bones[1].collisionVolumes.empty());
         }},
        {"bone 3 first gives four bones",
         Root("<Flex><Bone boneId=\"3\" tx=\"4\"><Collision><Box sX=\"1\" sY=\"2\" "
              "sZ=\"3\"/></Collision></Bone>"
              "</Flex>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             ASSERT_EQ(p.bones.size(), 4u);
             ASSERT_EQ(p.inverseBoneTransformations.size(), 4u);
             // Bones 0 to 2 were never declared; they fill the gap below id 3 and must hold the
             // identity in both arrays, not leftover values.
             for (int i = 0; i < 3; ++i)
             {
                 EXPECT_TRUE(p.bones[i].transformation.IsIdentity());
                 EXPECT_TRUE(p.inverseBoneTransformations[i].IsIdentity());
             }
             // Element 12 is the x translation. The bone is moved by tx = 4 without rotation, so
             // its inverse moves by -4 at the same index.
             EXPECT_EQ(p.bones[3].transformation.m[12], 4.0f);
             EXPECT_EQ(p.inverseBoneTransformations[3].m[12], -4.0f);
             ASSERT_EQ(p.bones[3].collisionVolumes.size(), 1u);
             EXPECT_EQ(p.bones[3].collisionVolumes[0].size.y, 2.0f);
         }},
        {"path of commas with nothing after the last number", OnePath("1,2,3,4,5,6"), false, none},
        {"path of commas followed by a space", OnePath("1,2,3,4,5,6 "), true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             ASSERT_EQ(p.paths.size(), 1u);
             ASSERT_EQ(p.paths[0].points.size(), 2u);
             // Numbers are taken in threes: 1, 2, 3 make the first point and 4, 5, 6 the second.
             // The space after the 6 is what lets the last number count.
             EXPECT_EQ(p.paths[0].points[1].x, 4.0f);
             EXPECT_EQ(p.paths[0].points[1].z, 6.0f);
         }},
        {"path of spaces ending in a comma", OnePath("1 2 3 4.5 -5 6,"), true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             EXPECT_EQ(p.paths[0].points[1].x, 4.5f);
             EXPECT_EQ(p.paths[0].points[1].y, -5.0f);
         }},
        {"line break alone separates nothing", OnePath("1,2,3\n4,5,6,"), false, none},
        {"path without attributes", Root("<Paths><Path>1 2 3 4 5 6 </Path></Paths>"), false, none},
        {"path of type 2", Root("<Paths><Path type=\"2\" points=\"2\">1 2 3 4 5 6 </Path></Paths>"), false,
         none},
        {"custom field with three cells", Custom("1:1,1:1,1:1"), false, none},
        {"custom field with four cells and a line break", Custom("1:1,2:1,\n3:1:7:2,4:1\n  "), true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             ASSERT_EQ(p.bones[0].connectionFields.size(), 1u);
             // The cast checks that the field has the expected class, and the assertion after it
             // stops this check before a null pointer is used.
             auto* field = dynamic_cast<BRIK::ConnectionFieldPlanar*>(p.bones[0].connectionFields[0].Get());
             ASSERT_NE(field, nullptr);
             EXPECT_EQ(field->GetWidth(), 1u);
             ASSERT_EQ(field->GetPointCount(), 4u);
             // The number before the first colon of a cell is its kind, and cells keep their text
             // order: the first cell 1:1 gives 1 and the last cell 4:1 gives 4. The line break
             // after the second comma and the longer third cell do not shift them.
             EXPECT_EQ(field->GetPoint(0)->kind, 1);
             EXPECT_EQ(field->GetPoint(3)->kind, 4);
         }},
        {"custom field cell with another character after it", Custom("1:1,1:1;1:1,1:1"), false, none},
        {"custom field kind without capacity", Custom("1:1,1:1,1:1,1:"), false, none},
        {"custom field kind 30 is refused", Custom("1:1,1:1,1:1,30:1"), false, none},
        {"hinge oriented true reads false",
         Root("<Connectivity><Hinge type=\"1\" oriented=\"true\"/><Hinge type=\"1\" oriented=\"1\"/>"
              "</Connectivity>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             ASSERT_EQ(p.bones[0].connectionFields.size(), 2u);
             auto* first = dynamic_cast<BRIK::ConnectionFieldHinge*>(p.bones[0].connectionFields[0].Get());
             auto* second = dynamic_cast<BRIK::ConnectionFieldHinge*>(p.bones[0].connectionFields[1].Get());
             ASSERT_TRUE(first && second);
             // Only the second hinge is oriented: the value 1 switches the flag on, while the word
             // true does not and is not an error either.
             EXPECT_FALSE(first->IsOriented());
             EXPECT_TRUE(second->IsOriented());
         }},
        {"faces 4 with two entries pads with the identity",
         Root("<Decoration faces=\"4\" subMaterialRedirectLookupTable=\"2,3\"/>"), true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             EXPECT_EQ(p.faceCount, 4u);
             // The table gives entries 0 and 1 the values 2 and 3. Entries 2 and 3 are filled with
             // their own index, so the result 2, 3, 2, 3 is identity padding and not a repeat of
             // the given list.
             EXPECT_EQ(p.subMaterialRedirect, (BRIK::BasicArray<uint32_t>{2, 3, 2, 3}));
         }},
        {"faces 1 with two entries", Root("<Decoration faces=\"1\" subMaterialRedirectLookupTable=\"2,3\"/>"),
         false, none},
        {"the later annotation wins",
         Root("<Annotations><Annotation name=\"first\" colour=\"red\"/>"
              "<Annotation colour=\"gr\xC3\xBCn\"/></Annotations>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             // Every attribute is an entry of its own, keyed by its name. The two elements hold
             // three attributes but only two different names, so colour is stored once, with its
             // second value; the UTF-8 bytes C3 BC arrive as the single unit U+00FC.
             ASSERT_EQ(p.annotations.size(), 2u);
             EXPECT_TRUE(p.annotations.at(BRIK::String("colour")) == BRIK::String(u"gr\u00FCn"));
         }},
        {"default camera and orientation",
         Root("<DefaultCamera lat=\"0.25\"/><DefaultOrientation angle=\"90\" ay=\"1\"/>"), true,
         [](const Primitive&, const BRIK::PrimitiveParseContext& c)
         {
             EXPECT_EQ(c.defaultCameraLat, 0.25f);
             // The element gives only the latitude, so the longitude must keep its default.
             EXPECT_EQ(c.defaultCameraLon, 0.76566267f);
             EXPECT_FALSE(c.defaultOrientation.IsIdentity());
         }},
        {"unknown planar type",
         Root("<Connectivity><Simple2DField type=\"4\" width=\"1\" height=\"1\"/>"
              "</Connectivity>"),
         false, none},
        {"a tube field too small for its tube reads empty",
         Root("<Connectivity><Simple2DField type=\"18\" width=\"1\" height=\"1\"/>"
              "<Simple2DField type=\"16\" width=\"0\" height=\"0\"/></Connectivity>"),
         true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&)
         {
             // Both fields are kept, even the one of width 0 and height 0, so a field too small
             // for its type does not make the document fail.
             ASSERT_EQ(p.bones[0].connectionFields.size(), 2u);
             auto* tube = dynamic_cast<BRIK::ConnectionFieldPlanar*>(p.bones[0].connectionFields[0].Get());
             ASSERT_TRUE(tube);
             // The four points of the 1 by 1 field exist, but none of them counts as free.
             EXPECT_EQ(tube->GetPointCount(), 4u);
             EXPECT_EQ(tube->GetFreePointCount(), 0);
         }},
        {"bone 254 is the last one allowed", Root("<Flex><Bone boneId=\"254\"/></Flex>"), true,
         [](const Primitive& p, const BRIK::PrimitiveParseContext&) { EXPECT_EQ(p.bones.size(), 255u); }},
        {"bone 255", Root("<Flex><Bone boneId=\"255\"/></Flex>"), false, none},
        {"bone 4294967295", Root("<Flex><Bone boneId=\"-1\"/></Flex>"), false, none},
        {"1024 path points", Root("<Paths><Path type=\"1\" points=\"1025\"></Path></Paths>"), false, none},
        {"lattice of 1025 steps",
         Root("<Connectivity><Simple2DField type=\"3\" width=\"1025\" height=\"1\"/></Connectivity>"), false,
         none},
        {"lattice of 4294967295 by 4294967295",
         Root("<Connectivity><Custom2DField type=\"3\" width=\"-1\" height=\"-1\">1:1</Custom2DField>"
              "</Connectivity>"),
         false, none},
        {"malformed xml", "<BRIKPrimitive versionMajor=\"1\" versionMinor=\"0\">", false, none},
    };
    for (const Case& c : cases)
    {
        // Adds the name of the case to the failure messages, since all cases share the same
        // assertion lines.
        SCOPED_TRACE(c.name);
        const auto operation = Parse(c.xml);
        EXPECT_EQ(operation->Succeeded(), c.ok);
        // The text must be gone after Execute whether the document was accepted or refused.
        EXPECT_TRUE(operation->text.IsEmpty());
        // A failing ASSERT inside a check returns from that function only, so the loop still goes
        // on to the next case.
        if (c.ok)
            c.check(*operation->GetPrimitive(), operation->GetContext());
    }
}

TEST(PrimitiveFile, ValueForms)
{
    // A negative or too large count reads as 4294967295, which no decoration can have.
    struct Row
    {
        const char* faces;
        bool ok;
        // Compared only when ok is true; the 0 in the refused rows is a filler.
        uint32_t expected;
    };
    // A leading space and plus sign are accepted, text without digits reads as 0, and 1024 is
    // accepted while 1025 is not.
    const Row rows[] = {{"3", true, 3},     {" +7", true, 7}, {"x", true, 0},          {"1024", true, 1024},
                        {"1025", false, 0}, {"-2", false, 0}, {"4294967296", false, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.faces);
        // The std::string around the first literal makes + join text; two plain char pointers
        // could not be added.
        const auto operation = Parse(Root(std::string("<Decoration faces=\"") + row.faces + "\"/>"));
        EXPECT_EQ(operation->Succeeded(), row.ok);
        if (row.ok)
            EXPECT_EQ(operation->GetPrimitive()->faceCount, row.expected);
    }
}

} // namespace
