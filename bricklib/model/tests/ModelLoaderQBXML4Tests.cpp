/*
 * Runs small version-4 documents and two fixture files through ModelLoaderQBXML4 and checks
 * results, error lists and the model produced. The string helpers build a document around the
 * fragment a test cares about. Tests of the whole path call Load, which ends in a StorageScene2,
 * while ReadV4 stops at the StorageScene so that the reader's output can be seen before it is
 * converted. The last test chains the version-5 and version-4 loaders on one model, as a caller
 * does that does not know a file's version.
 */
#include "ModelTestSupport.h"
#include "bricklib/ModelLoaderErrors.h"
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/ModelLoaderQBXML5.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BrikTest
{
namespace
{

using BRIK::AString;
using BRIK::ModelLoader;
using BRIK::ModelLoaderQBXML4;
using BRIK::RefPointer;
using BRIK::StorageScene;
using BRIK::StorageScene2;

// Puts the body inside a single group with refID 1, the shortest path of elements on which a Part
// is read.
std::string InGroup(const std::string& body)
{
    return "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Scene><Model><Group refID=\"1\">" + body +
           "</Group></Model></Scene></QBXML>";
}

// Defines the empty groups 1 and 2 ahead of the joint, so a GroupRef to either resolves and one to
// 9 does not.
std::string JointOf(const std::string& joint)
{
    return "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Scene><Model><Group refID=\"1\"/><Group "
           "refID=\"2\"/>" +
           joint + "</Model></Scene></QBXML>";
}

// Elements nested below the root, an instruction list and one instruction.
std::string Nested(int depth, const std::string& name)
{
    std::string text =
        "<QBXML versionMajor=\"4\" versionMinor=\"0\"><BuildingInstructions><BuildingInstruction>";
    // The root, the list and the instruction already make three levels, so a depth of 253 reaches
    // exactly 256, QBXML4Reader::kMaxDepth, and 254 goes one past it.
    for (int i = 0; i < depth; ++i)
        text += "<" + name + ">";
    for (int i = 0; i < depth; ++i)
        text += "</" + name + ">";
    return text + "</BuildingInstruction></BuildingInstructions></QBXML>";
}

// A joint takes exactly two references to different groups. These carry no axis or position, which
// is accepted.
const std::string kTwoGroupRefs = "<GroupRef groupRef=\"1\"/><GroupRef groupRef=\"2\"/>";

// One document with the result Load must return and the full list of error descriptions, in the
// order reported. The what text only labels a failed check.
struct ReadCase
{
    const char* what;
    std::string text;
    bool ok;
    std::vector<std::string> errors;
};

// Goes through the refusals of the format one at a time, next to the few documents that must pass.
// Each case departs from a valid document in one respect where it can, so that its error list
// shows which rule refused it.
TEST(ModelLoaderQBXML4Test, ReadsAndRefusesAsTheFormatSays)
{
    // Left open after the last attribute, with a trailing space, so that a case can add attributes
    // and close the element itself.
    const std::string part = "<Part refID=\"1\" designID=\"3001\" materialID=\"1\" ";
    // Assembly and flex attributes are only valid in pairs, so giving one alone is an error. An
    // identifier of -1 or 4294967295 counts as missing, as QBXML4Values::Unsigned gives kAbsent
    // for both. A reference to an undefined group is reported twice, and a step reports each bad
    // PartRef separately. Two flex cases expect false with an empty error list: a refusal need not
    // come with an error, so callers must look at the result of Load and not only at the errors.
    const ReadCase cases[] = {
        {"minimal", "<QBXML versionMajor=\"4\" versionMinor=\"0\"/>", true, {}},
        {"minor 1",
         "<QBXML versionMajor=\"4\" versionMinor=\"1\"><Scene/></QBXML>",
         false,
         {"versionError expected Version 4 actual Version 4.1"}},
        {"no version", "<QBXML/>", false, {"versionError expected Version 4 actual Version 0"}},
        {"other root",
         "<Model versionMajor=\"4\" versionMinor=\"0\"/>",
         false,
         {"unknown error detail missingQBXMLTag"}},
        {"empty text", "", false, {"parserError"}},
        {"malformed", "<QBXML versionMajor=\"4\" versionMinor=\"0\">", false, {"parserError"}},
        {"no materialID",
         InGroup("<Part refID=\"1\" designID=\"3001\"/>"),
         false,
         {"partError error detail notOneMaterial"}},
        {"assembly ref only",
         InGroup(part + "assemblyRefID=\"3\"/>"),
         false,
         {"partError error detail assembly"}},
        {"assembly id only",
         InGroup(part + "assemblyID=\"42\"/>"),
         false,
         {"partError error detail assembly"}},
        {"control point only",
         InGroup(part + "controlPoint=\"0\"/>"),
         false,
         {"partError error detail flex"}},
        {"flex only", InGroup(part + "flexRefID=\"1\"/>"), false, {"partError error detail flex"}},
        {"refID -1",
         InGroup("<Part refID=\"-1\" designID=\"3001\" materialID=\"1\"/>"),
         false,
         {"partError error detail missingRefID"}},
        {"refID 4294967295",
         InGroup("<Part refID=\"4294967295\" designID=\"3001\" materialID=\"1\"/>"),
         false,
         {"partError error detail missingRefID"}},
        {"no attributes", InGroup("<Part/>"), false, {"partError error detail missingRefID"}},
        {"axis of length 2",
         JointOf("<Joint><GroupRef groupRef=\"1\" ax=\"0\" ay=\"0\" az=\"2\"/><GroupRef "
                 "groupRef=\"2\"/></Joint>"),
         false,
         {"jointError"}},
        {"undefined group",
         JointOf("<Joint><GroupRef groupRef=\"9\"/><GroupRef groupRef=\"2\"/></Joint>"),
         false,
         {"jointError", "jointError"}},
        {"third GroupRef",
         JointOf("<Joint>" + kTwoGroupRefs + "<GroupRef groupRef=\"1\"/></Joint>"),
         false,
         {"jointError"}},
        {"same rigid twice",
         JointOf("<Joint><GroupRef groupRef=\"1\"/><GroupRef groupRef=\"1\"/></Joint>"),
         false,
         {"jointError"}},
        {"missing control point",
         InGroup(part +
                 "flexRefID=\"1\" controlPoint=\"0\"/><Part refID=\"2\" designID=\"3001\" materialID=\"1\" "
                 "flexRefID=\"1\" controlPoint=\"2\"/>"),
         false,
         {}},
        {"mixed assemblies in a flex",
         InGroup(
             part +
             "flexRefID=\"1\" controlPoint=\"0\" assemblyRefID=\"1\" assemblyID=\"42\"/><Part refID=\"2\" "
             "designID=\"3001\" materialID=\"1\" flexRefID=\"1\" controlPoint=\"1\"/>"),
         false,
         {}},
        {"camera without refID",
         "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Cameras><Camera/></Cameras></QBXML>",
         false,
         {"cameraError error detail missingRefID"}},
        {"undefined scene camera",
         "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Scene cameraRefID=\"3\"/></QBXML>",
         false,
         {"cameraError error detail nonExistingCamera"}},
        {"undefined part in a step",
         "<QBXML versionMajor=\"4\" versionMinor=\"0\"><BuildingInstructions><BuildingInstruction><Step>"
         "<PartRef partRefID=\"4\"/><PartRef/></Step></BuildingInstruction></BuildingInstructions></QBXML>",
         false,
         {"biError error detail nonExistingPart", "biError error detail nonExistingPart"}},
        {"256 levels", Nested(253, "Step"), true, {}},
        {"nesting too deep", Nested(254, "Step"), false, {"parserError"}},
        {"skipped nesting too deep", Nested(254, "Other"), false, {"parserError"}},
        {"unknown elements are skipped",
         "<QBXML versionMajor=\"4\" versionMinor=\"0\"><Other><Part "
         "refID=\"x\"/></Other><Scene><Model><Group "
         "refID=\"1\"><Other><Part/></Other></Group></Model></Scene></QBXML>",
         true,
         {}},
    };
    // A new loader and model for each case keep the errors and content of one document out of the
    // next.
    for (const ReadCase& c : cases)
    {
        RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
        RefPointer<StorageScene2> model(new StorageScene2());
        EXPECT_EQ(c.ok, loader->Load(Bytes(c.text), *model, 0)) << c.what;
        EXPECT_EQ(c.errors, Descriptions(*loader)) << c.what;
    }
}

// Faults mended: values from a file that would grow a list to billions of entries are refused.
TEST(ModelLoaderQBXML4Test, HugeSurfaceAndControlPointValuesAreRefused)
{
    // No trailing space here, unlike in the test above, because some cases go on with an attribute
    // and others close the tag and add a child.
    const std::string part = "<Part refID=\"1\" designID=\"3001\" materialID=\"1\"";
    // The cases sit on both sides of the limit: control point 256 is refused and surface 255 is
    // accepted. A surface of -1 reads as 4294967295 through QBXML4Values::Unsigned and so fails as
    // too large, with the same error as 4000000000.
    const ReadCase cases[] = {
        {"control point",
         InGroup(part + " flexRefID=\"1\" controlPoint=\"4000000000\"/>"),
         false,
         {"partError error detail flex"}},
        {"control point 256",
         InGroup(part + " flexRefID=\"1\" controlPoint=\"256\"/>"),
         false,
         {"partError error detail flex"}},
        {"sub-material",
         InGroup(part + "><SubMaterial surfaceID=\"4000000000\" materialID=\"5\"/></Part>"),
         false,
         {"partError error detail wrongMaterial"}},
        {"negative sub-material",
         InGroup(part + "><SubMaterial surfaceID=\"-1\" materialID=\"5\"/></Part>"),
         false,
         {"partError error detail wrongMaterial"}},
        {"decoration",
         InGroup(part + "><Decoration surfaceID=\"4000000000\" decorationID=\"5\"/></Part>"),
         false,
         {"partError error detail wrongDecoration"}},
        {"surface 255 is fine",
         InGroup(part + "><SubMaterial surfaceID=\"255\" materialID=\"5\"/></Part>"),
         true,
         {}},
    };
    for (const ReadCase& c : cases)
    {
        RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
        RefPointer<StorageScene2> model(new StorageScene2());
        EXPECT_EQ(c.ok, loader->Load(Bytes(c.text), *model, 0)) << c.what;
        EXPECT_EQ(c.errors, Descriptions(*loader)) << c.what;
    }
}

// Reads a file into the version-4 form, to look at what the reader itself produced.
RefPointer<StorageScene> ReadV4(const AString& text, ModelLoaderQBXML4& loader, bool expectOk = true)
{
    RefPointer<StorageScene> scene(new StorageScene());
    // A wrong result prints the number of errors but does not stop the test, so the scene is
    // returned either way and callers check its sizes before they index into it.
    EXPECT_EQ(expectOk, loader.ReadStorageScene(text, *scene, 0)) << Descriptions(loader).size();
    return scene;
}

// The comparison is exact and case-sensitive: "hinge" gives 0, while "Hinge", another word or no
// type at all gives 1.
TEST(ModelLoaderQBXML4Test, JointTypesReadHingeOnlyForTheExactWord)
{
    const std::pair<const char*, int32_t> cases[] = {
        {" type=\"hinge\"", 0}, {" type=\"ball\"", 1}, {" type=\"Hinge\"", 1}, {"", 1}};
    for (const auto& [type, expected] : cases)
    {
        RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
        RefPointer<StorageScene> scene =
            ReadV4(Bytes(JointOf(std::string("<Joint") + type + ">" + kTwoGroupRefs + "</Joint>")), *loader);
        // The fatal checks come first because the line after them indexes both lists.
        ASSERT_EQ(1u, scene->models.size());
        ASSERT_EQ(1u, scene->models[0].joints.size());
        EXPECT_EQ(expected, scene->models[0].joints[0].type) << type;
    }
}

// Follows one larger file through metadata, cameras, rigids, joints and building instructions. The
// expected numbers belong to v4_assembly_flex.qbxml, so a change to that fixture has to be matched
// here.
TEST(ModelLoaderQBXML4Test, ReadsTheFixtureModel)
{
    RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
    RefPointer<StorageScene> scene = ReadV4(Fixture("v4_assembly_flex.qbxml"), *loader);
    EXPECT_TRUE(loader->errors.empty());

    ASSERT_EQ(2u, scene->meta.size());
    EXPECT_EQ(u"Application", Text(scene->meta[0].name));
    ASSERT_EQ(3u, scene->meta[0].attributes.size());
    EXPECT_EQ(u"versionMinor", Text(scene->meta[0].attributes[2].name));
    // Text after the first nested element is not collected.
    EXPECT_EQ(u"brand text", Text(scene->meta[1].text));

    ASSERT_EQ(1u, scene->cameras.size());
    const StorageScene2::Camera& camera = *scene->cameras[0];
    EXPECT_EQ(u"Front", Text(camera.name));
    EXPECT_FLOAT_EQ(12.5f, camera.distance);
    EXPECT_FLOAT_EQ(60.0f, camera.fieldOfView);
    EXPECT_TRUE(camera.orthographic);
    // The camera is turned a quarter about the y axis: its x axis, the first row of the matrix,
    // points along -z, so m[0] is 0 and m[2] is -1. The rotation goes through sine and cosine,
    // hence the tolerance. The translation begins at m[12].
    EXPECT_NEAR(0.0f, camera.transformation.m[0], 1e-6f);
    EXPECT_NEAR(-1.0f, camera.transformation.m[2], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, camera.transformation.m[12]);
    // Compares identity, not content: the scene's camera is the very object in the list.
    EXPECT_EQ(scene->cameras[0], scene->camera);

    const StorageScene::Model& model = scene->models[0];
    EXPECT_EQ(u"Truck", Text(model.name));
    ASSERT_EQ(4u, model.rigids.size());
    const StorageScene::Part& third = *model.rigids[0]->parts[2];
    // The list is compared whole, with its zeros, because an entry's position counts as much as
    // its value: 23 comes first and 5 fourth.
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{23, 0, 0, 5}), third.materials);
    ASSERT_EQ(2u, third.decorations.size());
    EXPECT_EQ(u"300121", Text(model.rigids[0]->parts[0]->itemNos));

    ASSERT_EQ(1u, model.joints.size());
    const StorageScene::Joint& joint = model.joints[0];
    EXPECT_EQ(0, joint.type);
    // The joint's group references have been resolved to the rigids of the same model, the first
    // GroupRef to rigid1 and the second to rigid2.
    EXPECT_EQ(model.rigids[0], joint.rigid1);
    EXPECT_EQ(model.rigids[1], joint.rigid2);
    EXPECT_EQ(BRIK::Vector3(1, 0, 0), joint.a1);
    EXPECT_EQ(BRIK::Vector3(0, 1, 0), joint.z1);
    EXPECT_EQ(BRIK::Vector3(0.5f, 0, 0), joint.t1);
    EXPECT_EQ(BRIK::Vector3(0, 1, 0), joint.a2);

    ASSERT_EQ(2u, scene->buildingInstructions.size());
    const StorageScene::BIStep& step = *scene->buildingInstructions[0].steps[0];
    EXPECT_EQ(1, step.exploded);
    EXPECT_EQ(BRIK::Vector3(0, 1, 0), step.a);
    ASSERT_EQ(2u, step.parts.size());
    // exploded="false" counts by its presence, and the entry's placement is read.
    EXPECT_EQ(0, step.parts[0].exploded);
    EXPECT_EQ(1, step.parts[1].exploded);
    EXPECT_FLOAT_EQ(5.0f, step.parts[1].transformation.m[12]);
    // A step inside a step is kept as a child of the outer one, with its own part list.
    ASSERT_EQ(1u, step.steps.size());
    EXPECT_EQ(1u, step.steps[0]->parts.size());
}

// Builds a file with one part, turned 90 degrees about z and without any translation, so whatever
// appears in its translation comes from the correction. The metadata stands before the scene, so
// the application and the BrickSet version are known by the time the part is read.
std::string PixmoldFile(const char* brickSet, const char* application, uint32_t design)
{
    std::string meta = std::string("<Meta><Application name=\"") + application + "\"/>";
    // A null brickSet leaves the element out altogether, which is a different case from an old
    // version.
    if (brickSet)
        meta += std::string("<BrickSet version=\"") + brickSet + "\"/>";
    meta += "</Meta>";
    return "<QBXML versionMajor=\"4\" versionMinor=\"0\">" + meta +
           "<Scene><Model><Group refID=\"1\"><Part refID=\"1\" materialID=\"1\" angle=\"90\" ay=\"0\" "
           "az=\"1\" "
           "designID=\"" +
           std::to_string(design) + "\"/></Group></Model></Scene></QBXML>";
}

// Covers both kinds of correction, the replaced design id and the shifted placement, and the
// condition they share: the application must be "Pixmold". With "Builder", even a low BrickSet
// version changes nothing.
TEST(ModelLoaderQBXML4Test, PixmoldFilesGetTheirDesignsCorrected)
{
    // Catalogue ids: 6001 is read as 6002; 6011 and 6012 shift below 38, 6013 below 38.3, 6014 below 39.
    struct Case
    {
        const char* brickSet;
        const char* application;
        uint32_t design;
        uint32_t designRead;
        bool shifted;
    };
    // Thresholds are tested at and just below their value: 6011 shifts at 37.9 but not at 38, and
    // 6013 shifts at 38.2 but not at 38.3. Without a BrickSet version the file counts as old, so
    // 6014 shifts. The replacement of 6001 does not depend on the version, as the case with 99
    // shows.
    const Case cases[] = {
        {"37.9", "Pixmold", 6011, 6011, true},  {"38", "Pixmold", 6011, 6011, false},
        {"38", "Pixmold", 6012, 6012, false},   {"38.2", "Pixmold", 6013, 6013, true},
        {"38.3", "Pixmold", 6013, 6013, false}, {"38.9", "Pixmold", 6014, 6014, true},
        {nullptr, "Pixmold", 6014, 6014, true}, {"37", "Builder", 6011, 6011, false},
        {"99", "Pixmold", 6001, 6002, false},   {"1", "Builder", 6001, 6001, false},
    };
    for (const Case& c : cases)
    {
        RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
        RefPointer<StorageScene> scene =
            ReadV4(Bytes(PixmoldFile(c.brickSet, c.application, c.design)), *loader);
        const StorageScene::Part& part = *scene->models[0].rigids[0]->parts[0];
        EXPECT_EQ(c.designRead, part.designID) << c.design << " " << (c.brickSet ? c.brickSet : "-");
        // The part is turned 90 degrees about z, so its own x axis is the model's y axis.
        EXPECT_NEAR(0.0f, part.transformation.m[12], 1e-6f);
        // The shift is -0.8 along the part's own x axis. After the turn, (-0.8, 0, 0) becomes (0,
        // -0.8, 0) in the model, so it shows in m[13] and not in m[12]; a shift along the model's
        // axes would fail both checks.
        EXPECT_NEAR(c.shifted ? -0.8f : 0.0f, part.transformation.m[13], 1e-6f)
            << c.design << " " << (c.brickSet ? c.brickSet : "-");
    }
}

// Corrections given to the constructor take the place of the built-in ones and are not merged with
// them: 77 becomes 78, and 6001, which the catalogue would turn into 6002, stays as it is.
TEST(ModelLoaderQBXML4Test, InjectedCorrectionsReplaceTheCatalogue)
{
    BRIK::DesignCorrections corrections;
    corrections.replaced = 77;
    corrections.replacement = 78;
    RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4(corrections));
    RefPointer<StorageScene> scene = ReadV4(Bytes(PixmoldFile("1", "Pixmold", 77)), *loader);
    EXPECT_EQ(78u, scene->models[0].rigids[0]->parts[0]->designID);
    // The same loader reads again into a new scene, so the injected corrections have to last
    // longer than one read.
    scene = ReadV4(Bytes(PixmoldFile("1", "Pixmold", 6001)), *loader);
    EXPECT_EQ(6001u, scene->models[0].rigids[0]->parts[0]->designID);
}

// A read that fails must not touch the caller's model, so a name set beforehand survives. The
// version-5 loader behaves differently and clears its target even when it refuses the file, as the
// fall-back test below shows.
TEST(ModelLoaderQBXML4Test, AFailedReadLeavesTheTargetUnchanged)
{
    RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
    RefPointer<StorageScene2> model(new StorageScene2());
    model->name = BRIK::String(u"kept");
    // A root without a version reads as version 0 and is refused.
    EXPECT_FALSE(loader->Load(Bytes("<QBXML/>"), *model, 0));
    EXPECT_EQ(u"kept", Text(model->name));
    // A second read on the same loader reports only its own errors.
    EXPECT_TRUE(loader->Load(Bytes("<QBXML versionMajor=\"4\" versionMinor=\"0\"/>"), *model, 0));
    EXPECT_TRUE(loader->errors.empty());
    EXPECT_EQ(0u, loader->errorMask);
}

// A later part with the same flex and control point takes that control point; the part it replaced places
// no bone, so each bone of the flex sits in its part and in its rigid once, where its control part put it.
TEST(ModelLoaderQBXML4Test, AReplacedControlPointPlacesNoBone)
{
    // The shared start of three parts of flex 1; each part adds its own refID, control point and x
    // position.
    const std::string flex = "<Part designID=\"3001\" materialID=\"1\" flexRefID=\"1\" ";
    RefPointer<ModelLoaderQBXML4> loader(new ModelLoaderQBXML4());
    RefPointer<StorageScene2> model(new StorageScene2());
    // Control point 0 is given first at x = 1 and again at x = 3 - 1 = 2 by the third part, with
    // control point 1 at x = 3 in between. The later part wins, so bone 0 must end at 2 and bone 1
    // at 3, and nothing may remain at 1.
    ASSERT_TRUE(loader->Load(Bytes(InGroup(flex + "refID=\"1\" controlPoint=\"0\" tx=\"1\"/>" + flex +
                                           "refID=\"2\" controlPoint=\"1\" tx=\"3\"/>" + flex +
                                           "refID=\"3\" controlPoint=\"0\" tx=\"2\"/>")),
                             *model, 0));
    ASSERT_EQ(1u, model->bricks.size());
    // The three parts of the file become one part in one brick, with a bone for each control
    // point.
    ASSERT_EQ(1u, model->bricks[0]->parts.size());
    const StorageScene2::Part& tube = *model->bricks[0]->parts[0];
    ASSERT_EQ(2u, tube.bones.size());
    // Checked before the bones are dereferenced below.
    ASSERT_TRUE(tube.bones[0] && tube.bones[1]);
    EXPECT_EQ(2.0f, tube.bones[0]->transformation.m[12]);
    EXPECT_EQ(3.0f, tube.bones[1]->transformation.m[12]);
    ASSERT_EQ(1u, model->rigidSystems.size());
    ASSERT_EQ(1u, model->rigidSystems[0].rigids.size());
    // The rigid refers to the same bone objects as the part. Two entries are expected, so a bone
    // left over from the replaced part would show as a third.
    const auto& rigidBones = model->rigidSystems[0].rigids[0]->bones;
    ASSERT_EQ(2u, rigidBones.size());
    for (const auto& bone : rigidBones)
    {
        EXPECT_EQ(&tube, bone->part);
        // Accepts the bones in either order, since only membership matters here.
        EXPECT_TRUE(bone == tube.bones[0] || bone == tube.bones[1]);
    }
}

} // namespace
} // namespace BrikTest

namespace BrikTest
{
namespace
{

// The callers' fall-back: the version-5 reader refuses a version-4 file with the version bit, and the
// version-4 reader then fills the model that the first read cleared.
TEST(ModelLoaderQBXML4Test, ServesAsTheFallBackOfTheVersion5Reader)
{
    // Both loaders get the same text, as a caller would pass it on after the first refusal.
    const BRIK::AString file = Fixture("v4_assembly_flex.qbxml");
    RefPointer<BRIK::ModelLoaderQBXML5> first(new BRIK::ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    // Something to lose: the model holds one behavior, so the check after the refused read can
    // tell a cleared model from an untouched one.
    model->behaviors.emplace_back();
    EXPECT_FALSE(first->Load(file, *model, 0));
    // The whole mask is compared, so the version bit must be the only one set. That lets a caller
    // tell a file of another version from a damaged one and decide to try the other loader.
    EXPECT_EQ(static_cast<uint32_t>(ModelLoader::kVersionError), first->errorMask);
    EXPECT_TRUE(model->behaviors.empty());
    RefPointer<ModelLoaderQBXML4> fallBack(new ModelLoaderQBXML4());
    ASSERT_TRUE(fallBack->Load(file, *model, 0));
    EXPECT_EQ(3u, model->bricks.size());

    // A version-5 file is refused by the version-4 reader in turn.
    RefPointer<StorageScene2> other(new StorageScene2());
    // The loader that has just succeeded is used again, and its list must hold the errors of this
    // read alone.
    EXPECT_FALSE(fallBack->Load(Fixture("v5_model.qbxml"), *other, 0));
    EXPECT_EQ(std::vector<std::string>{"versionError expected Version 4 actual Version 5"},
              Descriptions(*fallBack));
}

} // namespace
} // namespace BrikTest
