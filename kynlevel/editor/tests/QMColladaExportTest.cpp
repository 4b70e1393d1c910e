/*
 * Builds small scene graphs by hand, hands them to the COLLADA exporter and compares what comes
 * out with stored golden documents, byte for byte. The helpers make the parts: a cube with every
 * vertex attribute, a strip with degenerate triangles and named nodes, which the cases hang under
 * a root and pass to AddModel before WriteDocument. A separate test turns rotations into z, y and
 * x angles and multiplies them together again to see that the rotation survives. The last two
 * tests go through real files in scratch folders, one for the error box of a failed export and one
 * for the line ends on disk.
 */
#include "kynlevel/editor/QMColladaExport.h"
#include "EditorTestSupport.h"
#include "SaveTestSupport.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/engine/NiTriStripsData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// The path is relative, so the tests must run from the folder that holds data/collada; from
// elsewhere the golden documents are not found.
const std::filesystem::path kGoldenFolder = std::filesystem::path("data") / "collada";

// The golden document's bytes; on a difference the document made is left beside the temporary files for a
// look.
void ExpectGolden(const std::string& name, const std::string& document)
{
    // Binary mode keeps the stored bytes as they are. In text mode some platforms translate line
    // ends, and the comparison would no longer be exact.
    std::ifstream in(kGoldenFolder / name, std::ios::binary);
    // A missing golden document fails the test without leaving the function. The golden text is
    // then empty, so a non-empty document still differs and is written out below, ready to look
    // at.
    EXPECT_TRUE(in) << "no golden document " << name;
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (golden == document)
        return;
    // For cube.dae this gives cube.dae.made in the system's temporary folder; a later difference
    // under the same name overwrites it.
    const std::filesystem::path made = std::filesystem::temp_directory_path() / (name + ".made");
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the failure message names it.
    std::ofstream(made, std::ios::binary) << document;
    ADD_FAILURE() << name << " differs from its golden document; the one made is in " << made;
}

NiQuaternion AboutAxis(float degrees, const NiPoint3& axis)
{
    NiQuaternion q;
    // The angle is turned into radians and the axis divided by its length, so callers may pass an
    // axis such as (0.3, 0.9, -0.2), whose length is about 0.97. A zero axis would divide by zero.
    q.FromAngleAxis(degrees * std::numbers::pi_v<float> / 180.0f, axis * (1.0f / axis.Length()));
    return q;
}

// A cube of eight corners and twelve triangles, each corner with its normal, colour and texture point.
NiPointer<NiTriShape> Cube()
{
    std::vector<NiPoint3> corners, normals;
    std::vector<NiColorA> colours;
    std::vector<NiPoint2> uvs;
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of the index choose the sign of x, y and z. Index 5 is binary 101 and
        // gives (1, -1, 1).
        const NiPoint3 corner((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners.push_back(corner);
        // A corner (±1, ±1, ±1) has length √3, so this factor makes the normal a unit vector
        // pointing away from the centre.
        normals.push_back(corner * (1.0f / std::sqrt(3.0f)));
        // The same bits give the colour, so the eight corners differ: corner 5 is (1, 0, 1) with
        // full alpha. The texture point uses just the x and y bits, so corners 1 and 5 share (1,
        // 0).
        colours.emplace_back((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f, 1.0f);
        uvs.emplace_back((i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f);
    }
    // Two triangles per face, wound so that by the right-hand rule they face outwards. 0, 2, 1
    // lies on the z = -1 face, and its edges (0, 2, 0) and (2, 0, 0) have a cross product pointing
    // to -z.
    const unsigned short triangles[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    NiPointer<NiTriShape> cube = new NiTriShape(new NiTriShapeData(8, corners.data(), normals.data(),
                                                                   colours.data(), uvs.data(), 1, 12, triangles));
    cube->SetName("cube");
    return cube;
}

// Five corners in one strip whose middle two triangles are degenerate.
NiPointer<NiTriStrips> Strip()
{
    const NiPoint3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
    const NiPoint3 normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // The strip has six entries for five corners because index 2 is repeated. Its windows are 0 1
    // 2, 1 2 2, 2 2 3 and 2 3 4; the two in the middle name a corner twice and have no area, which
    // leaves two real triangles.
    const unsigned short lengths[] = {6};
    const unsigned short list[] = {0, 1, 2, 2, 3, 4};
    NiPointer<NiTriStrips> strip =
        new NiTriStrips(new NiTriStripsData(5, corners, normals, nullptr, nullptr, 0, 1, lengths, list));
    strip->SetName("ribbon");
    return strip;
}

NiNodePtr Root(const std::string& name)
{
    NiNodePtr root = new NiNode();
    root->SetName(name);
    return root;
}
} // namespace

TEST(QMColladaExport, GoldenDocuments)
{
    struct Case
    {
        const char* golden;
        std::function<void(QMColladaExport&)> add;
    };
    const Case cases[] = {
        {"empty.dae", [](QMColladaExport&) {}},
        {"cube.dae",
         [](QMColladaExport& exporter)
         {
             // The cube hangs under a second node, so the exporter has to descend below the root
             // to find it. The object id is 2^32 + 7, which would shrink to 7 if it were held in
             // 32 bits.
             NiNodePtr root = Root("crate");
             NiNodePtr body = Root("body");
             body->AttachChild(Cube());
             root->AttachChild(body);
             exporter.AddModel(root, 300, 0x100000007ull, NiPoint3(1.0f, 2.0f, 3.0f), AboutAxis(90.0f, {0, 1, 0}),
                               2.0f);
         }},
        {"strip.dae",
         [](QMColladaExport& exporter)
         {
             NiNodePtr root = Root("ribbon_root");
             root->AttachChild(Strip());
             exporter.AddModel(root, 41, 8, NiPoint3(), NiQuaternion::IDENTITY, 1.0f);
         }},
        {"no-normals.dae",
         [](QMColladaExport& exporter)
         {
             const NiPoint3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
             const unsigned short triangle[] = {0, 1, 2};
             NiPointer<NiTriShape> shape =
                 new NiTriShape(new NiTriShapeData(3, corners, nullptr, nullptr, nullptr, 0, 1, triangle));
             shape->SetName("flat");
             NiNodePtr root = Root("sheet");
             root->AttachChild(shape);
             exporter.AddModel(root, 42, 9, NiPoint3(), NiQuaternion::IDENTITY, 1.0f);
         }},
        {"no-geometry.dae",
         [](QMColladaExport& exporter)
         {
             // The model consists of nodes alone, which shows what is written for an object with
             // nothing to draw.
             NiNodePtr root = Root("marker");
             root->AttachChild(Root("empty"));
             exporter.AddModel(root, 43, 10, NiPoint3(), NiQuaternion::IDENTITY, 1.0f);
         }},
        {"names.dae",
         [](QMColladaExport& exporter)
         {
             // Two objects of one name holding parts of one name, and markup in the names.
             for (const uint64_t id : {21ull, 22ull})
             {
                 // The ampersand, quotes and angle brackets have a meaning of their own in XML, so
                 // a name written raw would break the document.
                 NiNodePtr root = Root("Rock & \"Roll\" <1>");
                 NiNodePtr part = Root("part");
                 NiPointer<NiTriStrips> strip = Strip();
                 strip->SetName("A&B");
                 part->AttachChild(strip);
                 root->AttachChild(part);
                 // A sibling with the same name as the node that holds the strip, so names collide
                 // inside one object as well as between the two objects.
                 root->AttachChild(Root("part"));
                 exporter.AddModel(root, 300, id, NiPoint3(), NiQuaternion::IDENTITY, 1.0f);
             }
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        // Models gather in the exporter, so each case starts with a new one; otherwise cube.dae
        // would also hold the models of the cases before it.
        QMColladaExport exporter;
        c.add(exporter);
        const std::string document = exporter.WriteDocument();
        // The closing tag is ten characters long. Comparing the last ten shows that no line end
        // follows it, whatever the golden document says.
        EXPECT_EQ(document.substr(document.size() - 10), "</COLLADA>");
        ExpectGolden(c.golden, document);
    }
}

TEST(QMColladaExport, TheAnglesReproduceTheRotation)
{
    // The results start at 1 so that a conversion that left z or x unwritten would fail the checks
    // for 0.
    float z = 1.0f, y = 1.0f, x = 1.0f;
    // A plain heading, on either side of the quarter turn, is the y angle alone.
    for (const float heading : {30.0f, 90.0f, 120.0f, -120.0f, 150.0f, 180.0f})
    {
        QMColladaExport::RotationToZYXDegrees(AboutAxis(heading, {0, 1, 0}), z, y, x);
        EXPECT_NEAR(z, 0.0f, 1e-4f) << heading;
        // The difference is taken modulo a full turn: for a heading of 180 an answer of -180 is
        // the same direction, and the remainder of -360 is 0.
        EXPECT_NEAR(std::remainder(y - heading, 360.0f), 0.0f, 1e-4f) << heading << " gave " << y;
        EXPECT_NEAR(x, 0.0f, 1e-4f) << heading;
    }

    // Rz(c) Ry(b) Rx(a), applied in that order, is the rotation again.
    const NiQuaternion turns[] = {
        AboutAxis(-120.0f, {0, 1, 0}),
        AboutAxis(40.0f, {1, 0, 0}) * AboutAxis(25.0f, {0, 0, 1}),
        AboutAxis(70.0f, {0.3f, 0.9f, -0.2f}),
        AboutAxis(90.0f, {0, 1, 0}) * AboutAxis(10.0f, {1, 0, 0}),
    };
    // The rotations are compared instead of the angles because the angles need not be unique. The
    // last turn has a y angle of 90 degrees, where z and x turn about the same line and many pairs
    // give one rotation.
    for (const NiQuaternion& turn : turns)
    {
        QMColladaExport::RotationToZYXDegrees(turn, z, y, x);
        const NiQuaternion again = AboutAxis(z, {0, 0, 1}) * AboutAxis(y, {0, 1, 0}) * AboutAxis(x, {1, 0, 0});
        // A quaternion and its negative are the same rotation, so the dot product of two equal
        // rotations may be 1 or -1; its absolute value is what counts.
        const float dot = again.m_fW * turn.m_fW + again.m_fX * turn.m_fX + again.m_fY * turn.m_fY +
                          again.m_fZ * turn.m_fZ;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << z << " " << y << " " << x;
    }
}

TEST(QMColladaExport, AFailedExportPostsOneErrorBox)
{
    EditorWorld world;
    // The folder's name holds spaces and an accented letter, so the path given to the exporter is
    // not plain ASCII.
    ScratchFolder folder("kyn res collada é");
    // A file where the document's folder would be: nothing can be made below it.
    std::ofstream(folder.path / "blocker") << "x";
    QMObjectManager manager;
    manager.ExportCollada((folder.path / "blocker" / "zone.dae").string());
    EXPECT_EQ(world.level.Posted<QMDisplayErrorsMsg>().size(), 1u);

    // The box from the failed export is dropped here, so the check after the second export sees
    // that export's messages alone.
    world.level.posted.clear();
    const std::filesystem::path good = folder.path / "zone.dae";
    manager.ExportCollada(good.string());
    EXPECT_TRUE(world.level.Posted<QMDisplayErrorsMsg>().empty());
    // No object was added to the manager, so an export of nothing still has to make its file.
    EXPECT_TRUE(std::filesystem::exists(good));
}

// The file is a text file: CR LF line ends, and the closing tag with none after it.
TEST(QMColladaExport, TheFileEndsEachLineInCarriageReturnAndLineFeed)
{
    ScratchFolder folder("kyn res collada é");
    QMColladaExport exporter;
    NiNodePtr root = Root("crate");
    root->AttachChild(Cube());
    exporter.AddModel(root, 300, 7, NiPoint3(1.0f, 2.0f, 3.0f), NiQuaternion::IDENTITY, 1.0f);
    const std::filesystem::path file = folder.path / "zone.dae";
    // The rest reads this file back, so a failed write ends the test here.
    ASSERT_TRUE(exporter.WriteFile(KynHostPath::WidenNarrow(file.string())));

    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t lines = 0, bareFeeds = 0, loneReturns = 0;
    std::string withoutReturns;
    for (size_t i = 0; i < written.size(); ++i)
    {
        if (written[i] == '\r')
        {
            // A carriage return counts as lone when it is the last byte or is followed by
            // something other than a line feed. The size is tested first, so the byte after the
            // end is not read.
            loneReturns += i + 1 == written.size() || written[i + 1] != '\n' ? 1 : 0;
            // Carriage returns are left out of the copy, which turns CR LF back into LF for the
            // last comparison.
            continue;
        }
        if (written[i] == '\n')
        {
            ++lines;
            bareFeeds += i == 0 || written[i - 1] != '\r' ? 1 : 0;
        }
        withoutReturns += written[i];
    }
    // An empty file would pass both zero counts below, so the test first asks for a real number of
    // lines.
    EXPECT_GT(lines, 20u);
    EXPECT_EQ(bareFeeds, 0u);
    EXPECT_EQ(loneReturns, 0u);
    ASSERT_GE(written.size(), 10u);
    EXPECT_EQ(written.substr(written.size() - 10), "</COLLADA>");
    // The file without its carriage returns equals the document in memory, so the conversion of
    // line ends belongs to WriteFile alone. The document is asked for after the write, so writing
    // must leave the exporter's models in place.
    EXPECT_EQ(withoutReturns, exporter.WriteDocument());
}
