// The facade's slots over a database opened through the entry: the template cache behind CreateBrick, the
// model and PAXML readers, the lists and behaviours it makes.
#include "EntryTestSupport.h"

#include "bricklib/QVBehavior.h"
#include "bricklib/QVBrickGroup.h"
#include "bricklib/QVBrickList.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVPartList.h"

#include <string>

namespace BRIK::ApiTest
{
namespace
{

using Slots = FacadeFixture;

// One brick of a one-bone part per design, the bricks 10 apart along x.
std::string ModelOf(std::initializer_list<std::pair<uint32_t, uint32_t>> designsAndMaterials)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\">\n"
        "<Bricks>\n";
    // The running index serves as the refID of the brick, its part and its bone, and also sets the
    // place along x. Three entries therefore get refIDs 0, 1 and 2 and x offsets 0, 10 and 20.
    int index = 0;
    for (const auto& entry : designsAndMaterials)
    {
        const std::string ref = std::to_string(index);
        const std::string design = std::to_string(entry.first);
        // The transformation is twelve numbers, nine for an unrotated basis followed by the
        // translation, so the third brick ends in "20,0,0". The materials attribute holds a single
        // number even if the design has more surfaces.
        text += "<Brick refID=\"" + ref + "\" designID=\"" + design + "\"><Part refID=\"" + ref +
                "\" designID=\"" + design + "\" materials=\"" + std::to_string(entry.second) +
                "\"><Bone refID=\"" + ref + "\" transformation=\"1,0,0,0,1,0,0,0,1," +
                std::to_string(10 * index) + ",0,0\"/></Part></Brick>\n";
        ++index;
    }
    return text + "</Bricks>\n</QBXML>\n";
}

TEST_F(Slots, CreateBrickHandsOutClonesOfOneCachedTemplate)
{
    RefPointer<QVBrickImplementation> a = Adopt(facade->CreateBrick(kTwinAssembly));
    RefPointer<QVBrickImplementation> b = Adopt(facade->CreateBrick(kTwinAssembly));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Two calls for one design leave a single map entry, so the second call added no template of
    // its own.
    ASSERT_EQ(facade->brickTemplates.size(), 1u);
    // This pointer is borrowed from the map and holds no reference. It is good only while the
    // facade keeps the entry, so nothing below may clear the cache before its last use.
    QVBrickImplementation* kept = facade->brickTemplates.begin()->second.Get();
    EXPECT_NE(kept, a.Get());
    EXPECT_EQ(facade->GetTemplate(kTwinAssembly), kept) << "the second call is answered from the cache";
    for (QVBrickImplementation* brick : {a.Get(), b.Get()})
    {
        EXPECT_EQ(brick->GetDesignID(), kTwinAssembly);
        ASSERT_EQ(brick->GetNumberOfParts(), 3u);
        EXPECT_EQ(brick->GetPartDesignID(0), kTwinPart);
        EXPECT_EQ(brick->GetPartDesignID(1), TestBrickDatabase::kPlate1x1);
        EXPECT_EQ(brick->GetNumberOfSurfaces(0), 4u) << "one material per surface of the part";
        EXPECT_EQ(brick->GetNumberOfSurfaces(1), 1u);
        EXPECT_EQ(brick->GetMaterial(0, 0), 0u);
        // The matrix is an out parameter, filled for bone 0 of part 1. An x of 1 shows that the
        // part's offset within the assembly reached the brick.
        Matrix3D second;
        brick->GetTransformation(1, 0, second);
        EXPECT_EQ(second.GetTranslation().x, 1.0f) << "the assembly's bone transforms";
    }
    // The clones are independent of each other and of the template.
    a->SetMaterial(0, 0, 5);
    EXPECT_EQ(b->GetMaterial(0, 0), 0u);
    EXPECT_EQ(kept->GetMaterial(0, 0), 0u);
}

TEST_F(Slots, APlainPrimitiveGivesOnePartAndAnUnknownIdNothing)
{
    RefPointer<QVBrickImplementation> plain = Adopt(facade->CreateBrick(TestBrickDatabase::kPlate2x4));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->GetNumberOfParts(), 1u);
    EXPECT_EQ(plain->GetPartDesignID(0), TestBrickDatabase::kPlate2x4);
    // The plate made above left its template in the cache, so the map has to be emptied first for
    // the check after the unknown id to mean anything.
    facade->brickTemplates.clear();
    EXPECT_EQ(facade->CreateBrick(TestQVDBS::kUnknown), nullptr);
    EXPECT_TRUE(facade->brickTemplates.empty()) << "nothing is cached for an unknown id";
}

TEST_F(Slots, LoadBrickListKeepsTheValidBricksInFileOrder)
{
    // The caller makes this list and passes it in. The loader puts the bricks it could not accept
    // there instead of failing the whole model.
    RefPointer<QVBrickListImplementation> invalid(new QVBrickListImplementation());
    const std::string model = ModelOf(
        {{TestBrickDatabase::kBrick1x1, 1}, {TestQVDBS::kUnknown, 2}, {TestBrickDatabase::kBrick2x2, 3}});
    // The facade returns an interface pointer carrying one reference. It is cast so that the test
    // can look into the bricks member, and Adopt takes that reference over without adding another.
    RefPointer<QVBrickListImplementation> list = Adopt(static_cast<QVBrickListImplementation*>(
        facade->LoadBrickList(model.data(), static_cast<uint32_t>(model.size()), invalid.Get())));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetNumberOfBricks(), 2u);
    EXPECT_EQ(list->bricks[0]->GetDesignID(), TestBrickDatabase::kBrick1x1);
    EXPECT_EQ(list->bricks[1]->GetDesignID(), TestBrickDatabase::kBrick2x2);
    // The model holds three bricks and the middle one is refused, so index 1 is the third brick of
    // the file. Its material 3 confirms that it kept its own data when it moved up.
    EXPECT_EQ(list->bricks[1]->GetMaterial(0, 0), 3u);
    EXPECT_FALSE(list->bricks[0]->sceneBrick) << "detached";
    ASSERT_EQ(invalid->GetNumberOfBricks(), 1u);
    EXPECT_EQ(invalid->bricks[0]->GetDesignID(), TestQVDBS::kUnknown);

    // Null bytes give null, throw nothing and still empty the invalid list.
    EXPECT_NO_THROW(EXPECT_EQ(facade->LoadBrickList(nullptr, 0, invalid.Get()), nullptr));
    // The list still held the unknown brick from the load above, so a count of zero can only come
    // from this failed call. Callers thus never see stale rejects after a failure.
    EXPECT_EQ(invalid->GetNumberOfBricks(), 0u);
    EXPECT_EQ(facade->LoadModule(nullptr, 0), nullptr);
    // Bytes that are present but hold no model give null as well. The invalid list is optional,
    // and null is passed for it here.
    const std::string junk = "<not a model/>";
    EXPECT_EQ(facade->LoadBrickList(junk.data(), static_cast<uint32_t>(junk.size()), nullptr), nullptr);
}

TEST_F(Slots, TheFactorySlotsMakeEmptyObjects)
{
    // Each slot returns a new object with a reference for the caller. The temporary made by Adopt
    // lives to the end of the statement, long enough for the count to be read, and then lets the
    // object go.
    EXPECT_EQ(Adopt(facade->CreateBrickList())->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Adopt(facade->CreateConstBrickList())->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Adopt(facade->CreatePartList())->GetNumberOfParts(), 0u);
    EXPECT_EQ(Adopt(facade->CreateBrickGroupList())->GetNumberOfGroups(), 0u);
    RefPointer<QVBehavior> behavior = Adopt(facade->CreateBehavior(u"Spin"));
    ASSERT_TRUE(behavior);
    EXPECT_EQ(String(behavior->GetName()), String(u"Spin"));
    EXPECT_EQ(behavior->GetElementType(), 0);
}

// The bricks of a list as text: each brick's design and, per part (";" between parts), the material of
// every surface and, after "/", the decorations when any is set.
std::string Describe(QVBrickList* list)
{
    // A missing list has to read differently from an empty one, which gives an empty string. The
    // PAXML cases rely on this to tell a refused document from an empty bag.
    if (!list)
        return "null";
    std::string text;
    for (uint32_t i = 0; i < list->GetNumberOfBricks(); ++i)
    {
        // GetBrick adds a reference on each call, and Adopt gives it back at the end of the round.
        // Without it each described brick would leak.
        RefPointer<QVBrickImplementation> brick = Adopt(list->GetBrick(i));
        text += (i ? " " : "") + std::to_string(brick->GetDesignID()) + "(";
        for (uint32_t p = 0; p < brick->GetNumberOfParts(); ++p)
        {
            std::string materials;
            std::string decorations;
            bool decorated = false;
            // Decorations are gathered for all surfaces but written only if one is not 0, which
            // keeps plain bricks short. Four surfaces of material 1 with decoration 7 on surface 2
            // give "1,1,1,1/0,0,7,0", while a decoration explicitly set to 0 looks the same as
            // none.
            for (uint32_t s = 0; s < brick->GetNumberOfSurfaces(p); ++s)
            {
                materials += (s ? "," : "") + std::to_string(brick->GetMaterial(p, s));
                decorations += (s ? "," : "") + std::to_string(brick->GetDecoration(p, s));
                decorated = decorated || brick->GetDecoration(p, s) != 0;
            }
            text += (p ? ";" : "") + materials + (decorated ? "/" + decorations : "");
        }
        text += ")";
    }
    return text;
}

TEST_F(Slots, PAXMLDocumentsAsTheImportReadsThem)
{
    const std::string brick1 = "<Brick designID=\"9001\" materialID=\"1\"/>";
    // The version is passed as raw attribute text so that a case can leave an attribute out. The
    // cases with a wrong root or broken XML are written by hand, because this helper always closes
    // a PAXML root.
    const auto doc = [](const std::string& version, const std::string& body)
    { return "<?xml version=\"1.0\"?><PAXML " + version + ">" + body + "</PAXML>"; };
    const std::string v10 = "versionMajor=\"1\" versionMinor=\"0\"";
    struct Case
    {
        const char* what;
        std::string document;
        std::string bricks;
    };
    // A document with a bad version, root or bag is refused whole, while a bad brick is merely
    // skipped. Of the decorations on surfaces 0, 2 and 4 only the 7 on surface 2 shows up. In the
    // assembly, material 4 with sub-material 5 on surface 1 reaches both parts of design 9202,
    // giving "4,5,4,4" twice, and a part design that the assembly lacks changes nothing. With two
    // bags only the first one is read.
    const Case cases[] = {
        {"an empty bag", doc(v10, "<Bag/>"), ""},
        {"version 1.0", doc(v10, "<Bag>" + brick1 + "</Bag>"), "9001(1)"},
        {"version 2.7", doc("versionMajor=\"2\" versionMinor=\"7\"", "<Bag>" + brick1 + "</Bag>"), "9001(1)"},
        {"version 0.9", doc("versionMajor=\"0\" versionMinor=\"9\"", "<Bag/>"), "null"},
        {"no minor version", doc("versionMajor=\"1\"", "<Bag/>"), "null"},
        {"a negative major version", doc("versionMajor=\"-1\" versionMinor=\"0\"", "<Bag/>"), "null"},
        {"a root of another case", "<paxml " + v10 + "><Bag/></paxml>", "null"},
        {"a bag of another case", doc(v10, "<bag/>"), "null"},
        {"no bag", doc(v10, ""), "null"},
        {"broken XML", "<PAXML " + v10 + "><Bag>", "null"},
        {"a brick without material between two",
         doc(v10, "<Bag>" + brick1 +
                      "<Brick designID=\"9002\"/><Brick designID=\"9003\" materialID=\"3\"/></Bag>"),
         "9001(1) 9003(3)"},
        {"an unknown design",
         doc(v10, "<Bag><Brick designID=\"9999\" materialID=\"1\"/>" + brick1 + "</Bag>"), "9001(1)"},
        {"decorations on surfaces 0, 2 and 4 of four",
         doc(v10,
             "<Bag><Brick designID=\"9201\" materialID=\"1\"><Decoration surfaceID=\"0\" decorationID=\"5\"/>"
             "<Decoration surfaceID=\"2\" decorationID=\"7\"/><Decoration surfaceID=\"4\" "
             "decorationID=\"6\"/>"
             "</Brick></Bag>"),
         "9201(1,1,1,1/0,0,7,0)"},
        {"a sub-material on surface 0",
         doc(v10,
             "<Bag><Brick designID=\"9001\" materialID=\"1\"><SubMaterial surfaceID=\"0\" materialID=\"9\"/>"
             "</Brick></Bag>"),
         "9001(9)"},
        {"an assembly part of a design it holds twice",
         doc(v10, "<Bag><Assembly designID=\"9300\"><Part designID=\"9202\" materialID=\"4\">"
                  "<SubMaterial surfaceID=\"1\" materialID=\"5\"/></Part></Assembly></Bag>"),
         "9300(4,5,4,4;0;4,5,4,4)"},
        {"an assembly part of a design it lacks",
         doc(v10,
             "<Bag><Assembly designID=\"9300\"><Part designID=\"9001\" materialID=\"4\"/></Assembly></Bag>"),
         "9300(0,0,0,0;0;0,0,0,0)"},
        {"two bags",
         doc(v10, "<Bag>" + brick1 + "</Bag><Bag><Brick designID=\"9002\" materialID=\"2\"/></Bag>"),
         "9001(1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RefPointer<QVBrickListImplementation> invalid(new QVBrickListImplementation());
        // One brick is put in beforehand, so that the zero checked after the load proves the list
        // was emptied and not just left alone.
        invalid->AddBrick(Adopt(facade->CreateBrick(TestBrickDatabase::kBrick1x1)).Get());
        // Capturing has to start before the load and end before the checks. Google Test allows one
        // stderr capture at a time, so each round must finish its own before the next begins.
        testing::internal::CaptureStderr();
        RefPointer<QVBrickList> list = Adopt(facade->LoadBrickListFromPAXML(
            c.document.data(), static_cast<uint32_t>(c.document.size()), invalid.Get()));
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Describe(list.Get()), c.bricks);
        EXPECT_EQ(invalid->GetNumberOfBricks(), 0u) << "emptied, and never filled";
        size_t lines = 0;
        // Counts the trace lines by their prefix, going on one character past each hit. A refused
        // document must log exactly one, and a returned list none, even where single bricks were
        // skipped.
        for (size_t at = trace.find("PAXML: "); at != std::string::npos; at = trace.find("PAXML: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, list ? 0u : 1u) << trace;
    }
}

} // namespace
} // namespace BRIK::ApiTest
