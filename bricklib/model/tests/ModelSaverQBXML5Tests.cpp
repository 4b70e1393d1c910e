/*
 * Checks the version 5 QBXML writer in three ways. Some tests build a scene in memory and compare
 * the text that Written gets from the saver; others pass that text through ReadBack to the version
 * 5 loader, to see what survives a round trip and what the format changes. The last tests call
 * Save with a Path on directories that refuse to open a file, can't set a file's size or keep
 * files in memory, and check the error text or the stored bytes. AddBrickWithPart supplies the
 * smallest brick that the loader accepts again.
 */
#include "ModelTestSupport.h"
#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/ModelSaverQBXML5.h"
#include "bricklib/Path.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::Matrix3D;
using BRIK::ModelLoaderQBXML5;
using BRIK::ModelSaverQBXML5;
using BRIK::RefPointer;
using BRIK::StorageScene2;
using BRIK::String;
using BRIK::Vector3;

// BuildDocument has to come first, as GetOutputText returns what it built. A new saver for each
// call keeps the text of one scene out of the next.
std::string Written(StorageScene2& scene)
{
    RefPointer<ModelSaverQBXML5> saver(new ModelSaverQBXML5());
    saver->BuildDocument(scene);
    return Narrow(saver->GetOutputText());
}

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// Stricter than a successful load: a document can load and still report errors, such as a wrong
// decoration, so the error list must be empty as well.
RefPointer<StorageScene2> ReadBack(const std::string& text)
{
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    EXPECT_TRUE(loader->Load(Bytes(text), *model, 0)) << text;
    EXPECT_TRUE(loader->errors.empty()) << text;
    return model;
}

// Sections without records are left out, except Bricks: the loader refuses a document that lacks
// it. Lines end in CR LF, and the empty element gets a start and an end tag.
TEST(ModelSaverQBXML5Test, AnEmptySceneIsFiveLines)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
              "<QBXML versionMajor=\"5\" versionMinor=\"0\">\r\n"
              "  <Bricks>\r\n"
              "  </Bricks>\r\n"
              "</QBXML>\r\n",
              Written(*scene));
}

TEST(ModelSaverQBXML5Test, FloatsAreWrittenWithTheirExactDigits)
{
    // Magnitudes below 0.00001 become "0", without a minus sign. Other values are written with up
    // to 30 significant digits and no zeros at the end, so 0.1f shows the exact value of the
    // float. Very small and very large values take an exponent: 0.00005 and 1e30 do, 1000000 does
    // not.
    const std::pair<float, const char*> cases[] = {
        {0.000001f, "0"},
        {-0.000009f, "0"},
        {9.99999975e-06f, "9.99999974737875163555145263672E-06"},
        {0.5f, "0.5"},
        {1000000.0f, "1000000"},
        {0.00005f, "4.99999987368937581777572631836E-05"},
        {0.1f, "0.100000001490116119384765625"},
        {-2.5f, "-2.5"},
        {1e30f, "1.00000001504746621987668885504E+30"},
    };
    for (const auto& [value, text] : cases)
    {
        RefPointer<StorageScene2> scene(new StorageScene2());
        RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
        // The field of view carries the value because it is written even when it is 0, unlike the
        // distance, which is left out when small.
        camera->fieldOfView = value;
        scene->cameras.push_back(camera);
        // The space in front and the closing quote make the search match the whole value, so "0"
        // can't be found inside a longer number.
        EXPECT_TRUE(Contains(Written(*scene), std::string(" fieldOfView=\"") + text + "\"")) << text;
    }
}

// The part gets a material because the loader refuses a part without one. The links from part to
// brick and from bone to part are set by hand. The scene owns the new brick, and the returned part
// is the same record, so a test can go on changing it after the call.
RefPointer<StorageScene2::Part> AddBrickWithPart(StorageScene2& scene, uint32_t design)
{
    RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(design));
    RefPointer<StorageScene2::Part> part(new StorageScene2::Part(design));
    part->materials = {1};
    part->brick = brick.Get();
    RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
    bone->part = part.Get();
    part->bones.push_back(bone);
    brick->parts.push_back(part);
    scene.bricks.push_back(brick);
    return part;
}

TEST(ModelSaverQBXML5Test, ElementsAttributesAndIdentifiers)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    for (int i = 0; i < 2; ++i)
        scene->cameras.push_back(RefPointer<StorageScene2::Camera>(new StorageScene2::Camera()));
    scene->cameras[1]->orthographic = true;
    scene->cameras[1]->distance = 0.00001f;
    // The second camera is chosen so that cameraRef must be 1; with the first, a reference that is
    // wrongly always 0 would pass.
    scene->camera = scene->cameras[1];
    RefPointer<StorageScene2::Part> first = AddBrickWithPart(*scene, 3001);
    RefPointer<StorageScene2::Part> second = AddBrickWithPart(*scene, 3002);
    second->decoration = {0, 5, 7};
    scene->groupSystems.emplace_back();
    RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
    // Listed in reverse on purpose: partRefs must follow the group's order and give "1,0", not the
    // order of the document.
    group->parts = {second, first};
    scene->groupSystems[0].groups.push_back(group);
    for (const char16_t* name : {u"", u"Named", u"", u""})
    {
        StorageScene2::BI instruction;
        instruction.name = String(name);
        // Leaves just the third instruction without events, as its name is empty and two are
        // already stored. The fourth, also unnamed, then has to become BuildingGuide2, because
        // "Named" and the skipped one use up no number.
        if (*name || scene->buildingInstructions.size() != 2)
            instruction.events.push_back(RefPointer<StorageScene2::BIEvent>(new StorageScene2::BICamera()));
        scene->buildingInstructions.push_back(instruction);
    }

    const std::string text = Written(*scene);
    // A transformation is written as twelve numbers, three for each row; the fourth column is left
    // out.
    EXPECT_TRUE(Contains(
        text, "    <Camera refID=\"0\" fieldOfView=\"80\" transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/>\r\n"));
    // The distance is written only above 0.00001.
    EXPECT_TRUE(
        Contains(text, "    <Camera refID=\"1\" fieldOfView=\"80\" orthographic=\"true\" transformation="));
    EXPECT_TRUE(Contains(text, "  <Bricks cameraRef=\"1\">\r\n    <Brick refID=\"0\" designID=\"3001\">\r\n"
                               "      <Part refID=\"0\" designID=\"3001\" materials=\"1\">\r\n"
                               "        <Bone refID=\"0\" transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\">\r\n"
                               "        </Bone>\r\n      </Part>\r\n    </Brick>\r\n"));
    // Part identifiers run on through the whole document: this is the first part of its brick, yet
    // it gets 1. The leading 0 of the decoration is not written, since the loader puts it back.
    EXPECT_TRUE(Contains(text, "<Part refID=\"1\" designID=\"3002\" materials=\"1\" decoration=\"5,7\">"));
    EXPECT_TRUE(Contains(
        text,
        "      <Group transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\" pivot=\"0,0,0\" partRefs=\"1,0\"/>\r\n"));
    EXPECT_TRUE(Contains(text, "<BuildingInstruction name=\"BuildingGuide1\">"));
    EXPECT_TRUE(Contains(text, "<BuildingInstruction name=\"Named\">"));
    EXPECT_TRUE(Contains(text, "<BuildingInstruction name=\"BuildingGuide2\">"));
    // An instruction without events is not written and does not count.
    EXPECT_FALSE(Contains(text, "BuildingGuide3"));
    // "<Bricks" is searched without its closing bracket, because the tag has a cameraRef attribute
    // here.
    const size_t sections[] = {text.find("<Cameras>"), text.find("<Bricks"), text.find("<GroupSystems>"),
                               text.find("<BuildingInstructions>")};
    EXPECT_TRUE(std::is_sorted(std::begin(sections), std::end(sections)));
}

// Fault mended: a reference to a record that the document does not hold is left out instead of naming
// another record's identifier.
TEST(ModelSaverQBXML5Test, ReferencesToRecordsNotWrittenAreLeftOut)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    // Set as the scene's camera but not added to the cameras list, so no Camera element with an
    // identifier is written for it.
    scene->camera = new StorageScene2::Camera();
    RefPointer<StorageScene2::Part> written = AddBrickWithPart(*scene, 3001);
    // Belongs to no brick, so it gets no identifier in the document.
    RefPointer<StorageScene2::Part> foreign(new StorageScene2::Part(9));
    scene->groupSystems.emplace_back();
    RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
    group->parts = {foreign, written};
    scene->groupSystems[0].groups.push_back(group);
    scene->rigidSystems.resize(2);
    // Is written, but in the second rigid system, while the joint that names it lies in the first.
    // A joint can name just the rigids of its own system, so this reference is left out as well.
    RefPointer<StorageScene2::Rigid> later(new StorageScene2::Rigid());
    scene->rigidSystems[1].rigids.push_back(later);
    StorageScene2::Joint joint;
    joint.type = 0;
    joint.rigid2 = later;
    scene->rigidSystems[0].joints.push_back(joint);
    StorageScene2::BI instruction;
    RefPointer<StorageScene2::BIStep> step(new StorageScene2::BIStep());
    StorageScene2::BIPart entry;
    entry.part = foreign;
    step->parts.push_back(entry);
    instruction.events.push_back(step);
    instruction.events.push_back(
        RefPointer<StorageScene2::BIEvent>(new StorageScene2::BICamera(new StorageScene2::Camera())));
    scene->buildingInstructions.push_back(instruction);

    const std::string text = Written(*scene);
    EXPECT_FALSE(Contains(text, "cameraRef"));
    // The foreign part stood first in the group. It is skipped, and the written part still gets
    // its own identifier, 0.
    EXPECT_TRUE(Contains(text, "partRefs=\"0\""));
    EXPECT_FALSE(Contains(text, "rigidRef"));
    // The elements stay and lose just their reference, so the step keeps its entry and the
    // instruction its camera event.
    EXPECT_TRUE(Contains(text, "<PartRef/>"));
    EXPECT_TRUE(Contains(text, "<Camera/>"));
}

TEST(ModelSaverQBXML5Test, EscapedTextsReadBackUnchanged)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    scene->name = String(u"Tom & \"Jerry\" <3");
    scene->meta.emplace_back();
    scene->meta[0].name = String(u"Brand");
    scene->meta[0].attributes.push_back(StorageScene2::Meta::Attribute{String(u"name"), String(u"a\"&b")});
    scene->meta[0].text = String(u"x < y & z");
    const std::string text = Written(*scene);
    EXPECT_TRUE(Contains(text, "name=\"Tom &amp; &quot;Jerry&quot; &lt;3\""));
    // The text starts on a new line without indent, and the end tag follows it directly, because
    // blanks added at the end would become part of the text.
    EXPECT_TRUE(Contains(text, "    <Brand name=\"a&quot;&amp;b\">\r\nx &lt; y &amp; z</Brand>\r\n"));
    RefPointer<StorageScene2> back = ReadBack(text);
    EXPECT_EQ(u"Tom & \"Jerry\" <3", Text(back->name));
    // Holds only if the loader drops the line break that the saver put before the text.
    EXPECT_TRUE(back->meta[0] == scene->meta[0]);
}

// Compares two written texts and not the fixture's own bytes, because the first writing may change
// the layout and round small numbers. From then on nothing may change.
TEST(ModelSaverQBXML5Test, WriteReadWriteGivesTheSameBytes)
{
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> model(new StorageScene2());
    ASSERT_TRUE(loader->Load(Fixture("v5_model.qbxml"), *model, 0));
    const std::string first = Written(*model);
    RefPointer<StorageScene2> back = ReadBack(first);
    EXPECT_EQ(first, Written(*back));

    // Equal texts alone would not show something that is lost on both writings, so the records are
    // also compared with the model read from the fixture.
    EXPECT_TRUE(back->meta == model->meta);
    EXPECT_TRUE(back->behaviors == model->behaviors);
    ASSERT_EQ(model->bricks.size(), back->bricks.size());
    EXPECT_EQ(model->bricks[0]->parts[0]->decoration, back->bricks[0]->parts[0]->decoration);
    // The turned bone's tiny cosine comes back as 0.
    EXPECT_TRUE(model->bricks[1]->parts[0]->bones[1]->transformation.AlmostEqual(
        back->bricks[1]->parts[0]->bones[1]->transformation, 1e-5f));
    EXPECT_EQ(back->cameras[0], back->camera);
    // References are written as numbers and must be turned back into pointers to the records of
    // the new model.
    EXPECT_EQ(back->rigidSystems[0].rigids[1], back->rigidSystems[0].joints[0].rigid2);
    EXPECT_EQ(2u, back->groupSystems[0].groups[0]->parts.size());
}

// What a round trip changes, one case each.
TEST(ModelSaverQBXML5Test, RoundTripDifferences)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    RefPointer<StorageScene2::Part> single = AddBrickWithPart(*scene, 1);
    // The first entry is never written, so a list of one leaves nothing to write and comes back
    // empty.
    single->decoration = {4};
    RefPointer<StorageScene2::Part> nonZero = AddBrickWithPart(*scene, 2);
    // Written as "6" and read with a 0 put in front, so the 4 in the first place is lost and {0,
    // 6} comes back.
    nonZero->decoration = {4, 6};
    Matrix3D& matrix = nonZero->bones[0]->transformation;
    // Lies in the fourth column, which is not written, so it comes back as 0.
    matrix.m[3] = 5.0f;
    // Below 0.00001 and thus written as "0".
    matrix.m[12] = 0.000002f;
    RefPointer<StorageScene2::Camera> camera(new StorageScene2::Camera());
    // Exactly at the limit and not above it, so the attribute is left out and the camera read back
    // keeps a distance of 0.
    camera->distance = 0.00001f;
    scene->cameras.push_back(camera);
    scene->meta.emplace_back();
    scene->meta[0].name = String(u"Note");
    // The loader trims each line and drops blank ones, which leaves "one\ntwo".
    scene->meta[0].text = String(u"  one \n\n two ");

    // Has to happen before the joint is added below, since ReadBack expects a document that loads
    // without errors.
    RefPointer<StorageScene2> back = ReadBack(Written(*scene));
    EXPECT_TRUE(back->bricks[0]->parts[0]->decoration.empty());
    EXPECT_EQ((BRIK::BasicArray<uint32_t>{0, 6}), back->bricks[1]->parts[0]->decoration);
    const Matrix3D& read = back->bricks[1]->parts[0]->bones[0]->transformation;
    EXPECT_EQ(0.0f, read.m[3]);
    EXPECT_EQ(0.0f, read.m[12]);
    EXPECT_EQ(0.0f, back->cameras[0]->distance);
    EXPECT_EQ(u"one\ntwo", Text(back->meta[0].text));

    // A joint type the format has no word for is written without one, which the reader refuses.
    scene->rigidSystems.emplace_back();
    StorageScene2::Joint joint;
    joint.type = 7;
    scene->rigidSystems[0].joints.push_back(joint);
    RefPointer<ModelLoaderQBXML5> loader(new ModelLoaderQBXML5());
    RefPointer<StorageScene2> refused(new StorageScene2());
    EXPECT_FALSE(loader->Load(Bytes(Written(*scene)), *refused, 0));
    // The whole mask is compared, so no other kind of error may be set besides the joint error.
    EXPECT_EQ(BRIK::ModelLoader::kJointError, static_cast<int32_t>(loader->errorMask));
}

// A file whose size cannot be set, on a volume of its own.
class StuckFile : public BRIK::File
{
public:
    StuckFile(BRIK::Directory* parent)
        : File(String(u"stuck"), parent, OpenMode::Make(false, true, false, false))
    {
    }

protected:
    // Sets the count to 0 and returns false in one expression.
    bool DoRead(uint64_t, void*, uint64_t& done) override { return (done = 0) != 0; }
    // Claims that everything was written, so that the refused size is the one thing that can make
    // Save fail.
    bool DoWrite(uint64_t count, const void*, uint64_t& done) override
    {
        done = count;
        return true;
    }
    bool DoSetSize(uint64_t) override { return false; }
    // Stays at 100 whatever is written, like an old file that can't be shortened.
    uint64_t DoGetSize() override { return 100; }
    bool DoSeek(uint64_t) override { return true; }
    uint64_t DoGetPosition() override { return 0; }
};

// Ignores name and mode and gives out a new StuckFile each time, so opening succeeds and Save gets
// as far as the size.
class StuckDirectory : public BRIK::Directory
{
public:
    StuckDirectory() : Directory(String(u"stuck"), nullptr) {}
    RefPointer<BRIK::File> OpenChildFile(const String&, BRIK::File::OpenMode, bool, Size) override
    {
        return RefPointer<BRIK::File>(new StuckFile(this));
    }
};

TEST(ModelSaverQBXML5Test, SaveReportsOpenAndWriteFailures)
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    // One saver serves both failures, which also shows that the second error text replaces the
    // first.
    RefPointer<ModelSaverQBXML5> saver(new ModelSaverQBXML5());

    // A plain Directory opens no files, so Save fails at its first step. The text names the full
    // path, directory included.
    RefPointer<BRIK::Directory> refusing(new BRIK::Directory(String(u"readonly"), nullptr));
    EXPECT_FALSE(saver->Save(BRIK::Path(String(u"model.qbxml"), refusing.Get()), *scene));
    EXPECT_EQ(u"Unable to open file: readonly/model.qbxml", Text(saver->GetErrorText()));

    // Fault mended: a size that cannot be set would leave an old tail behind a reported success.
    RefPointer<StuckDirectory> stuck(new StuckDirectory());
    EXPECT_FALSE(saver->Save(BRIK::Path(String(u"model.qbxml"), stuck.Get()), *scene));
    EXPECT_EQ(u"Unable to write to file: stuck/model.qbxml", Text(saver->GetErrorText()));
}

// The old content is longer than the new document, so a Save that merely wrote over the start
// would leave a tail of x characters behind.
TEST(ModelSaverQBXML5Test, SaveReplacesALongerOldFile)
{
    RefPointer<BRIK::MemoryProtocolDirectory> volume(
        new BRIK::MemoryProtocolDirectory(String(u"memory"), nullptr));
    BRIK::Path path(String(u"QVSceneImplementationSave"), volume.Get());
    {
        // The inner block releases the old file before Save opens the same path again.
        RefPointer<BRIK::File> old =
            path.OpenFile(BRIK::File::OpenMode::Make(false, true, false, false), true);
        ASSERT_TRUE(old);
        const std::string junk(4096, 'x');
        ASSERT_TRUE(old->Write(junk.size(), junk.data()));
    }
    RefPointer<StorageScene2> scene(new StorageScene2());
    // One character outside ASCII shows that the file holds UTF-8: U+00E9 must become the two
    // bytes C3 A9.
    scene->name = String(u"\u00E9");
    RefPointer<ModelSaverQBXML5> saver(new ModelSaverQBXML5());
    ASSERT_TRUE(saver->Save(path, *scene));
    EXPECT_TRUE(saver->GetErrorText().IsEmpty());
    RefPointer<BRIK::File> file = path.OpenFile(BRIK::File::OpenMode::Make(true, false, true, false), false);
    ASSERT_TRUE(file);
    // The buffer takes its length from the file, so the comparison below covers every byte and
    // would show any old tail.
    std::string bytes(file->GetSize(), '\0');
    ASSERT_TRUE(file->Read(bytes.size(), bytes.data()));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
              "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"\xC3\xA9\">\r\n"
              "  <Bricks>\r\n"
              "  </Bricks>\r\n"
              "</QBXML>\r\n",
              bytes);
}

} // namespace
} // namespace BrikTest
