/*
 * Checks the version 5 QBXML reader by loading small documents and one fixture, then comparing the
 * returned flag, the error descriptions and the filled StorageScene2. V5 wraps a body in a version
 * 5.0 root and OnePart puts one brick, part and bone inside that, so a test spells out just the
 * attributes it is about. The table test gives each document a fresh loader and model and compares
 * the flag and the errors, while Read does the same set-up for tests that look at the model. One
 * test skips documents and calls QBXML5Values::Bool on a hand-made node, because it has to choose
 * what the flag holds before the read.
 */
#include "ModelTestSupport.h"
#include "QBXML5Values.h"
#include "bricklib/ModelLoaderErrors.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/XMLDOMNodeAString.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::ModelLoader;
using BRIK::ModelLoaderQBXML5;
using BRIK::QBXML5Values;
using BRIK::RefPointer;
using BRIK::StorageScene2;
using BRIK::Vector3;

// The body must bring its own Bricks element: V5("") is the "no Bricks" row below, which the
// loader refuses without giving a description.
std::string V5(const std::string& body)
{
    return "<QBXML versionMajor=\"5\" versionMinor=\"0\">" + body + "</QBXML>";
}

// The attributes are pasted into the Part tag as raw text, so they need their own names and
// quotes. A document meant to load must pass materials, since a part without them fails with
// missingMaterial. The records end up at bricks[0]->parts[0]->bones[0].
std::string OnePart(const std::string& attributes)
{
    return V5("<Bricks><Brick refID=\"0\" designID=\"3001\"><Part refID=\"0\" designID=\"3001\" " +
              attributes + "><Bone refID=\"0\"/></Part></Brick></Bricks>");
}

// The flag and the error list are independent. A wrong material token is reported although the
// load succeeds, and a document without Bricks fails with an empty list, so a row has to state
// both.
struct ReadCase
{
    const char* what;
    // Owns its text, because V5 and OnePart return temporaries that are gone once the table is
    // built.
    std::string text;
    bool ok;
    // Compared as a whole list, so the number and the order of the descriptions count too.
    std::vector<std::string> errors;
};

TEST(ModelLoaderQBXML5Test, ReadsAndRefusesAsTheFormatSays)
{
    // The version rows show that a minor number of 0 is left out of the message: 4.0 reads
    // "Version 4" and 5.1 reads "Version 5.1". A missing major number gives "Version 0", even when
    // the minor one is there. Rows with several faulty records show that reading goes on after the
    // first: of three bones, the first has no refID, the second takes 0 and the third repeats 0,
    // which gives missingRefID and then reusedRefID.
    const ReadCase cases[] = {
        {"version 4 file",
         "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Scene/></QBXML>",
         false,
         {"versionError expected Version 5 actual Version 4"}},
        {"version 5.1",
         "<QBXML versionMajor=\"5\" versionMinor=\"1\"><Bricks/></QBXML>",
         false,
         {"versionError expected Version 5 actual Version 5.1"}},
        {"no version",
         "<QBXML><Bricks/></QBXML>",
         false,
         {"versionError expected Version 5 actual Version 0"}},
        {"no minor version counts as 0", "<QBXML versionMajor=\"5\"><Bricks/></QBXML>", true, {}},
        {"unreadable minor version counts as 0",
         "<QBXML versionMajor=\"5\" versionMinor=\"x\"><Bricks/></QBXML>",
         true,
         {}},
        {"no major version",
         "<QBXML versionMinor=\"0\"><Bricks/></QBXML>",
         false,
         {"versionError expected Version 5 actual Version 0"}},
        {"malformed", "<QBXML versionMajor=\"5\" versionMinor=\"0\"><Bricks>", false, {"parserError"}},
        {"empty text", "", false, {"parserError"}},
        {"other root",
         "<Model versionMajor=\"5\" versionMinor=\"0\"/>",
         false,
         {"unknown error detail missingQBXMLTag"}},
        {"no Bricks", V5(""), false, {}},
        {"empty Bricks", V5("<Bricks/>"), true, {}},
        {"wrong material token",
         OnePart("materials=\"1,,2\""),
         true,
         {"partError error detail wrongMaterial design id 3001"}},
        {"no materials", OnePart(""), false, {"partError error detail missingMaterial design id 3001"}},
        {"empty materials",
         OnePart("materials=\"\""),
         false,
         {"partError error detail missingMaterial design id 3001"}},
        {"wrong decoration",
         OnePart("materials=\"1\" decoration=\"x\""),
         true,
         {"partError error detail wrongDecoration design id 3001"}},
        {"brick refID -1",
         V5("<Bricks><Brick refID=\"-1\" designID=\"1\"/></Bricks>"),
         false,
         {"brickError error detail missingRefID"}},
        {"brick design 0",
         V5("<Bricks><Brick refID=\"0\" designID=\"0\"/></Bricks>"),
         false,
         {"brickError error detail missingDesignID"}},
        {"reused brick",
         V5("<Bricks><Brick refID=\"0\" designID=\"1\"/><Brick refID=\"0\" designID=\"1\"/></Bricks>"),
         false,
         {"brickError error detail reusedRefID"}},
        {"part without design",
         V5("<Bricks><Brick refID=\"0\" designID=\"1\"><Part refID=\"0\" materials=\"1\"/></Brick></Bricks>"),
         false,
         {"partError error detail missingDesignID"}},
        {"bone without refID",
         V5("<Bricks><Brick refID=\"0\" designID=\"1\"><Part refID=\"0\" designID=\"1\" "
            "materials=\"1\"><Bone/>"
            "<Bone refID=\"0\"/><Bone refID=\"0\"/></Part></Brick></Bricks>"),
         false,
         {"boneError error detail missingRefID", "boneError error detail reusedRefID"}},
        {"undefined scene camera",
         V5("<Bricks cameraRef=\"4\"/>"),
         true,
         {"cameraError error detail nonExistingCamera"}},
        {"reused camera",
         V5("<Cameras><Camera refID=\"1\"/><Camera refID=\"1\"/><Camera/></Cameras><Bricks><Brick "
            "refID=\"0\" "
            "designID=\"1\"/></Bricks>"),
         false,
         {"cameraError error detail reusedRefID", "cameraError error detail missingRefID"}},
        {"behaviour without name", V5("<Behaviors><Behavior/></Behaviors><Bricks/>"), false, {}},
        {"attribute without key",
         V5("<Behaviors><Behavior BehaviorName=\"b\"><Attribute Key=\"\"/></Behavior></Behaviors><Bricks/>"),
         false,
         {}},
        {"joint Hinge",
         V5("<Bricks/><RigidSystems><RigidSystem><Joint type=\"Hinge\"/></RigidSystem></RigidSystems>"),
         false,
         {"jointError"}},
        {"joint to an unknown rigid",
         V5("<Bricks/><RigidSystems><RigidSystem><Joint type=\"ball\"><RigidRef rigidRef=\"5\"/></Joint>"
            "</RigidSystem></RigidSystems>"),
         false,
         {"jointError"}},
        {"reused rigid",
         V5("<Bricks/><RigidSystems><RigidSystem><Rigid refID=\"1\"/><Rigid "
            "refID=\"1\"/><Rigid/></RigidSystem>"
            "</RigidSystems>"),
         false,
         {"rigidError error detail reusedRefID", "rigidError error detail missingRefID"}},
        {"unknown part in a step",
         V5("<Bricks/><BuildingInstructions><BuildingInstruction><Step><PartRef partRef=\"3\"/></Step>"
            "</BuildingInstruction></BuildingInstructions>"),
         false,
         {"biError error detail nonExistingPart"}},
        {"unknown camera event",
         V5("<Bricks/><BuildingInstructions><BuildingInstruction><Camera "
            "cameraRef=\"3\"/></BuildingInstruction>"
            "</BuildingInstructions>"),
         false,
         {"biError error detail nonExistingCamera"}},
        {"bad part refs are ignored",
         V5("<Bricks/><GroupSystems><GroupSystem><Group partRefs=\"4,x\"/></GroupSystem>"
            "</GroupSystems>"),
         true,
         {}},
    };
    for (const ReadCase& c : cases)
    {
        RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
        RefPointer<StorageScene2> model(new StorageScene2());
        // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the row's
        // label tells which document it was.
        EXPECT_EQ(c.ok, loader->Load(Bytes(c.text), *model, 0)) << c.what;
        EXPECT_EQ(c.errors, Descriptions(*loader)) << c.what;
    }
}

// Returns the model even when the load is expected to fail, so a test can look at what was read up
// to or past the error. The loader ends with this function and its error list with it; a test that
// needs the errors has to create its own loader.
RefPointer<StorageScene2> Read(const std::string& text, bool expectOk = true)
{
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    EXPECT_EQ(expectOk, loader->Load(Bytes(text), *model, 0)) << text;
    return model;
}

TEST(ModelLoaderQBXML5Test, ValueKinds)
{
    // Lists: a leading 0 goes before the decoration, an empty token reads as 0.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{0, 5, 7}),
              Read(OnePart("materials=\"1\" decoration=\"5,7\""))->bricks[0]->parts[0]->decoration);
    // Without the attribute the list stays empty; the leading 0 is added just when there is a
    // decoration to put it before.
    EXPECT_TRUE(Read(OnePart("materials=\"1\""))->bricks[0]->parts[0]->decoration.empty());
    // The empty token keeps its place as 0, so 2 stays at index 2. The same text is in the table
    // above, where the load succeeds but reports wrongMaterial.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{1, 0, 2}),
              Read(OnePart("materials=\"1,,2\""))->bricks[0]->parts[0]->materials);
    // Covers three allowances in one value: the space and the plus sign before the number are
    // passed over, reading stops at the x, and the comma at the end adds no further entry.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{7}),
              Read(OnePart("materials=\" +7x,\""))->bricks[0]->parts[0]->materials);

    // Booleans by their leading word without regard to case; a camera's flag is read as it says.
    for (const auto& [value, expected] :
         {std::pair<const char*, bool>{"TRUE", true}, {"yes", true}, {"No", false}})
    {
        // A new camera is not orthographic, so the "No" row looks the same as a flag that was
        // never set. BoolValuesSetOrKeepTheFlag covers that difference by starting from true.
        RefPointer<StorageScene2> model = Read(V5(
            std::string("<Cameras><Camera refID=\"0\" orthographic=\"") + value + "\"/></Cameras><Bricks/>"));
        EXPECT_EQ(expected, model->cameras[0]->orthographic) << value;
    }

    RefPointer<StorageScene2> model = Read(Fixture("v5_model.qbxml").GetBuffer());
    const StorageScene2::Camera& overview = *model->cameras[0];
    EXPECT_EQ(Vector3(10, 20, 30), overview.transformation.GetTranslation());
    // Elements 12 to 14 hold the translation, while 3 and 15 belong to the fourth column, which
    // must be 0 and 1 here.
    EXPECT_EQ(1.0f, overview.transformation.m[0]);
    EXPECT_EQ(1.0f, overview.transformation.m[15]);
    EXPECT_EQ(0.0f, overview.transformation.m[3]);
    // 90 degrees about z: x goes to y.
    const BRIK::Matrix3D& turned = model->cameras[1]->transformation;
    // Elements 0 to 2 hold the image of the x axis, so a quarter turn about z gives cos 90 = 0 in
    // m[0] and sin 90 = 1 in m[1]. The float cosine is not exactly 0, hence the tolerance.
    EXPECT_NEAR(0.0f, turned.m[0], 1e-6f);
    EXPECT_NEAR(1.0f, turned.m[1], 1e-6f);
    EXPECT_EQ(Vector3(1, 2, 3), turned.GetTranslation());
    EXPECT_FLOAT_EQ(80.0f, model->cameras[1]->fieldOfView);
    // The split form of the axis-angle attributes: 90 degrees about y.
    const BRIK::Matrix3D& split = model->bricks[1]->parts[0]->bones[1]->transformation;
    // A quarter turn about y takes the x axis to -z, which puts -1 in the third element of the
    // first row.
    EXPECT_NEAR(-1.0f, split.m[2], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, split.m[12]);
}

// A flag set before the read shows what each value does: a known word sets it, an empty value sets false, and
// a value that begins with no known word leaves it as it was.
TEST(ModelLoaderQBXML5Test, BoolValuesSetOrKeepTheFlag)
{
    // "maybe" runs from both starting values, because one run alone could not tell a flag that was
    // kept from one that was set to that same value.
    const struct
    {
        const char* value;
        bool before;
        bool after;
        // kFailed stands for two outcomes: an empty value still sets the flag to false, an unknown
        // word leaves it alone. A caller can't tell them apart by the result.
        QBXML5Values::Result result;
    } cases[] = {
        {"TRUE", false, true, QBXML5Values::kRead},   {"yes", false, true, QBXML5Values::kRead},
        {"1", false, true, QBXML5Values::kRead},      {"No", true, false, QBXML5Values::kRead},
        {"false", true, false, QBXML5Values::kRead},  {"", true, false, QBXML5Values::kFailed},
        {"maybe", true, true, QBXML5Values::kFailed}, {"maybe", false, false, QBXML5Values::kFailed},
        {"up", true, true, QBXML5Values::kFailed},
    };
    for (const auto& c : cases)
    {
        // Puts the value and the starting flag into each failure message of this round, since the
        // checks below don't name the row.
        SCOPED_TRACE(std::string("\"") + c.value + "\" from " + (c.before ? "true" : "false"));
        BRIK::XMLDOMNodeAString node;
        node.name = BRIK::AString("Camera");
        node.SetAttribute(BRIK::AString("orthographic"), BRIK::AString(c.value));
        bool flag = c.before;
        EXPECT_EQ(c.result, QBXML5Values::Bool(node, "orthographic", flag));
        EXPECT_EQ(c.after, flag);
    }
    // A node without the attribute gives the third result, kAbsent. The flag starts as true so
    // that a reset to false would show.
    bool untouched = true;
    EXPECT_EQ(QBXML5Values::kAbsent,
              QBXML5Values::Bool(BRIK::XMLDOMNodeAString(), "orthographic", untouched));
    EXPECT_TRUE(untouched);
}

// Looks mostly at how the records are linked: references in the text must become pointers to the
// very records held in the model's lists, not to equal copies.
TEST(ModelLoaderQBXML5Test, ReadsTheFixtureModel)
{
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    // ASSERT, because the code below indexes into lists that a failed load may have left empty.
    ASSERT_TRUE(loader->Load(Fixture("v5_model.qbxml"), *model, 0));
    EXPECT_TRUE(loader->errors.empty());
    EXPECT_EQ(u"Crane & \"Co\"", Text(model->name));
    ASSERT_EQ(3u, model->meta.size());
    EXPECT_EQ(u"Brand text", Text(model->meta[1].text));
    EXPECT_EQ(u"42.1", Text(model->meta[2].attributes[0].value));
    // The scene's camera has to be the listed record itself, so a change to one is seen through
    // the other.
    EXPECT_EQ(model->cameras[0], model->camera);
    EXPECT_TRUE(model->cameras[0]->orthographic);
    EXPECT_FLOAT_EQ(25.0f, model->cameras[0]->distance);
    ASSERT_EQ(1u, model->behaviors.size());
    ASSERT_EQ(2u, model->behaviors[0].attributes.size());
    EXPECT_EQ(u"3", Text(model->behaviors[0].attributes[1].value));

    ASSERT_EQ(2u, model->bricks.size());
    const StorageScene2::Brick& brick = *model->bricks[0];
    EXPECT_EQ(u"300121", Text(brick.itemNos));
    EXPECT_EQ(u"Glow", Text(brick.behaviors[0].name));
    // The links upwards are checked as well: a part knows its brick and a bone knows its part,
    // both compared by address.
    EXPECT_EQ(&brick, brick.parts[0]->brick);
    EXPECT_EQ(brick.parts[0].Get(), brick.parts[0]->bones[0]->part);

    const StorageScene2::RigidSystem& system = model->rigidSystems[0];
    ASSERT_EQ(2u, system.rigids.size());
    // A rigid may hold bones of several bricks. The second bone of this one belongs to the second
    // brick.
    EXPECT_EQ(model->bricks[1]->parts[0]->bones[0], system.rigids[0]->bones[1]);
    const StorageScene2::Joint& joint = system.joints[0];
    // A new Joint has type 1, so 0 proves that the type was read and not left at its default.
    EXPECT_EQ(0, joint.type);
    EXPECT_EQ(system.rigids[0], joint.rigid1);
    EXPECT_EQ(system.rigids[1], joint.rigid2);
    EXPECT_EQ(Vector3(0.5f, 0, 0), joint.t1);
    // Differs from the (0, 1, 0) that a new Joint holds in a2, so this value must come from the
    // document.
    EXPECT_EQ(Vector3(0, 0, 1), joint.a2);
    EXPECT_EQ(Vector3(0, 0, 1), joint.z2);

    const StorageScene2::Group& outer = *model->groupSystems[0].groups[0];
    EXPECT_EQ(Vector3(1, 2, 3), outer.pivot);
    // Counts the group's own parts; the nested group keeps its part in its own list, checked
    // below.
    EXPECT_EQ(2u, outer.parts.size());
    ASSERT_EQ(1u, outer.groups.size());
    EXPECT_EQ(model->bricks[1]->parts[0], outer.groups[0]->parts[0]);
    EXPECT_EQ(1u, outer.behaviors.size());

    const auto& events = model->buildingInstructions[0].events;
    ASSERT_EQ(2u, events.size());
    // The static_cast does not check the record's kind. It relies on the order in the fixture,
    // where the camera event comes first and the step second.
    EXPECT_EQ(model->cameras[1], static_cast<StorageScene2::BICamera&>(*events[0]).camera);
    const auto& step = static_cast<StorageScene2::BIStep&>(*events[1]);
    EXPECT_EQ(1, step.exploded);
    EXPECT_EQ(Vector3(0, 1, 0), step.a);
    ASSERT_EQ(2u, step.events.size());
    // A camera event can stand without a camera, so code that walks the events has to allow for
    // null here.
    EXPECT_FALSE(static_cast<StorageScene2::BICamera&>(*step.events[0]).camera);
    ASSERT_EQ(1u, step.parts.size());
    // Element 13 is the y part of the translation that the step gives to this part.
    EXPECT_FLOAT_EQ(4.0f, step.parts[0].transformation.m[13]);
}

// Shows that a false result does not mean an empty model. The second camera is dropped, the first
// keeps refID 1, so cameraRef="1" still finds camera "a", and the bricks after the error are read.
TEST(ModelLoaderQBXML5Test, AReusedCameraFailsButTheModelIsStillRead)
{
    RefPointer<StorageScene2> model =
        Read(V5("<Cameras><Camera refID=\"1\" name=\"a\"/><Camera refID=\"1\" name=\"b\"/></Cameras><Bricks "
                "cameraRef=\"1\"><Brick refID=\"0\" designID=\"1\"/></Bricks>"),
             false);
    ASSERT_EQ(1u, model->cameras.size());
    EXPECT_EQ(u"a", Text(model->cameras[0]->name));
    EXPECT_EQ(model->cameras[0], model->camera);
    EXPECT_EQ(1u, model->bricks.size());
}

// Without the option an unknown joint type refuses the document, as the "joint Hinge" row shows.
// Here type "x" passes, so the joint's content is not judged at all, while the rigid beside it is
// still read.
TEST(ModelLoaderQBXML5Test, JointsAreSkippedWithTheOption)
{
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    EXPECT_TRUE(
        loader->Load(Bytes(V5("<Bricks/><RigidSystems><RigidSystem><Rigid refID=\"0\"/><Joint type=\"x\"/>"
                              "</RigidSystem></RigidSystems>")),
                     *model, ModelLoaderQBXML5::kSkipJoints));
    EXPECT_TRUE(model->rigidSystems[0].joints.empty());
    EXPECT_EQ(1u, model->rigidSystems[0].rigids.size());
}

// The first bone gets a turn of 90 degrees about x and the second no placement, so a move of the
// wrong bone or along the wrong axis can be told apart. The design goes on both the brick and the
// part.
std::string DesignerFile(const char* brickSet, const char* application, uint32_t design)
{
    return V5(std::string("<Meta><Application name=\"") + application + "\"/><BrickSet version=\"" +
              brickSet + "\"/></Meta><Bricks><Brick refID=\"0\" designID=\"" + std::to_string(design) +
              "\"><Part refID=\"0\" materials=\"1\" designID=\"" + std::to_string(design) +
              "\"><Bone refID=\"0\" angle=\"90\" a=\"1,0,0\"/><Bone refID=\"1\"/></Part></Brick></Bricks>");
}

TEST(ModelLoaderQBXML5Test, DesignerCorrectionMovesTheFirstBoneOfF1AndF2)
{
    // Catalogue ids: F1 is 6021, F2 is 6022.
    struct Case
    {
        const char* brickSet;
        const char* application;
        uint32_t design;
        // When true, the first bone moves by -0.4 along its own z axis. The turn has laid that
        // axis on the model's -y, so the move arrives as +0.4 in m[13].
        bool shifted;
    };
    const Case cases[] = {
        {"68", "Pixmold", 6021, true},  {"68.0.0.1", "Pixmold", 6021, false}, {"12", "Pixmold", 6022, true},
        {"68", "Builder", 6021, false}, {"68", "Pixmold", 6011, false},       {"68", "pixmold", 6022, false},
    };
    for (const Case& c : cases)
    {
        RefPointer<StorageScene2> model = Read(DesignerFile(c.brickSet, c.application, c.design));
        const StorageScene2::Part& part = *model->bricks[0]->parts[0];
        // The first bone is turned 90 degrees about x, so its own z axis is the model's -y axis.
        EXPECT_NEAR(c.shifted ? 0.4f : 0.0f, part.bones[0]->transformation.m[13], 1e-6f)
            << c.brickSet << " " << c.application << " " << c.design;
        // Would become non-zero if the shift were made along the model's z axis instead of the
        // bone's own.
        EXPECT_NEAR(0.0f, part.bones[0]->transformation.m[14], 1e-6f);
        // The second bone has no placement in the document and must stay at the identity, shifted
        // or not.
        EXPECT_TRUE(part.bones[1]->transformation.IsIdentity());
    }
}

} // namespace
} // namespace BrikTest
