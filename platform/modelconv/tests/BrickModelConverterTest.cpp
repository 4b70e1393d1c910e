/*
 * Drives a converter from model file to physics file, and from there through preparation to a
 * render file, and checks the codes and contents at each stage. Tests write a settings file
 * through the folder fixture, set the converter up from it, then convert into a scene that
 * preparation later needs together with the model and physics bytes. Preparation has a start-up of
 * its own, separate from the converter's set-up. Results are copied into vectors, read back with
 * the engine's and the physics library's readers, and compared with bounds worked out
 * independently from the three-brick model.
 */
#include "ConverterFixture.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"
#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkRootLevelContainer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Hands a scene back to the converter that made it. The pointer is borrowed, so a scene has to go
// before its converter; scenes local to a test body do, since the fixture is destroyed after the
// body ends.
struct SceneDeleter
{
    BrickModelConverter* converter;
    void operator()(BRIK::MQCScene* scene) const { converter->DestroyMQCScene(scene); }
};
using ScenePointer = std::unique_ptr<BRIK::MQCScene, SceneDeleter>;

// Preparation objects are given up through their own Release, not through delete.
struct PrepDeleter
{
    void operator()(QVModelPrep* prep) const { prep->Release(); }
};
using PrepPointer = std::unique_ptr<QVModelPrep, PrepDeleter>;

// What one run through both stages gave. A refused conversion leaves prepCode at -1 and the
// vectors empty, so -1 means that preparation was not tried, which is different from a code it
// returned.
struct Converted
{
    unsigned int code = 0;
    std::vector<char> physics;
    int prepCode = -1;
    std::vector<char> render;
    std::vector<char> preparedPhysics;
};

class BrickModelConverterTest : public ::testing::Test
{
protected:
    ScenePointer NewScene() { return ScenePointer(converter.CreateMQCScene(), SceneDeleter{&converter}); }

    // Converts with all three switches on. The bytes come back through a pointer the converter
    // sets, and are copied at once so that a test can hold two results side by side. On a refusal
    // out keeps what it had.
    unsigned int Convert(const std::string& model, BRIK::MQCScene* scene, std::vector<char>* out = nullptr)
    {
        const char* bytes = nullptr;
        unsigned int count = 0;
        const unsigned int code = converter.ConvertModel(
            model.data(), static_cast<unsigned int>(model.size()), scene, bytes, count, true, true, true);
        if (code == 0 && out != nullptr)
            out->assign(bytes, bytes + count);
        return code;
    }

    // Takes a model through both stages with one scene, as preparation reads the scene that the
    // conversion filled. Its callers start preparation first; without that Process gives 3.
    Converted ConvertAndPrepare(const std::string& model)
    {
        Converted result;
        ScenePointer scene = NewScene();
        result.code = Convert(model, scene.get(), &result.physics);
        if (result.code != 0)
            return result;
        // Declared after the scene, so it is released before the scene is destroyed.
        PrepPointer prep(converter.QVModelPrep_Construct());
        result.prepCode = prep->Process(model.data(), static_cast<int>(model.size()), result.physics.data(),
                                        static_cast<int>(result.physics.size()), scene.get());
        int count = 0;
        const char* bytes = prep->GetRenderData(count);
        // The copy has to be made while prep lives, as it is released on return. After a refused
        // Process the render pointer is null with a count of 0, which assigns an empty vector.
        result.render.assign(bytes, bytes + count);
        bytes = prep->GetPhysicsData(count);
        result.preparedPhysics.assign(bytes, bytes + count);
        return result;
    }

    // The library's bounds of the fixture model after centring: every brick's box placed by its bone, the
    // footprint centred on x = z = 0 from y = 0 up.
    static BRIK::BoundingBox CentredModelBounds()
    {
        // Before centring the boxes span x 2 to 5.8, y 0 to 2.4 and z -1.8 to 1.8. The shift is
        // therefore -3.9 in x and 0 in y and z, giving x -1.9 to 1.9.
        BRIK::BoundingBox bounds;
        bounds.Extend(BRIK::Matrix3D::Translation(BRIK::Vector3(2.0f, 0.0f, 1.0f))
                          .TransformBox(BRIK::BoundingBox(0, 0, 0, 0.8f, 1.2f, 0.8f)));
        bounds.Extend(BRIK::Matrix3D::Translation(BRIK::Vector3(2.0f, 1.2f, 1.0f))
                          .TransformBox(BRIK::BoundingBox(0, 0, 0, 1.6f, 1.2f, 0.8f)));
        // The rotation is set before the translation, so the brick turns about its own corner and
        // then moves. Its 0.8 by 0.8 footprint ends at x 5 to 5.8 and z -1.8 to -1.
        BRIK::Matrix3D turned = BRIK::Matrix3D::RotationY(static_cast<float>(M_PI / 2));
        turned.SetTranslation(BRIK::Vector3(5.0f, 0.5f, -1.0f));
        bounds.Extend(turned.TransformBox(BRIK::BoundingBox(0, 0, 0, 0.8f, 1.2f, 0.8f)));
        // x and z move by the middle of the extent, y by its lowest point: the model is centred
        // sideways but stands on the ground.
        const float dx = -(bounds.minimum.x + bounds.maximum.x) / 2;
        const float dz = -(bounds.minimum.z + bounds.maximum.z) / 2;
        const float dy = -bounds.minimum.y;
        return BRIK::BoundingBox(bounds.minimum.x + dx, bounds.minimum.y + dy, bounds.minimum.z + dz,
                                 bounds.maximum.x + dx, bounds.maximum.y + dy, bounds.maximum.z + dz);
    }

    // Declared before the converter, so the folder is deleted only after the converter is gone.
    ConverterFolder folder{"modelconv"};
    BrickModelConverter converter;
};

// Each failed set-up gives 2, whichever piece is missing, and a failure does not spoil the
// converter for a later, good set-up.
TEST_F(BrickModelConverterTest, SetUpNeedsTheFolderItsSettingsAndItsArchive)
{
    EXPECT_EQ(converter.SetupMQC(nullptr, true), 2u);
    EXPECT_EQ(converter.SetupMQC((folder.root / "none").string().c_str(), true), 2u);
    // The folder without its settings file.
    EXPECT_EQ(converter.SetupMQC((folder.root / "nomeshes").string().c_str(), true), 2u);
    // Here the settings file exists and can be read, but the archive it names does not exist.
    EXPECT_EQ(converter.SetupMQC(folder.Database(false, (folder.root / "none.zip").string()).c_str(), true),
              2u);
    // Bytes that are no brick archive: refused at once, or by the first conversion when opened late.
    std::ofstream(folder.root / "bad.zip") << std::string(64, 'x');
    // Database rewrites the one settings file and returns the same path each time, so the archive
    // named last is the one a set-up sees. Both set-ups below have to come before the next call.
    const std::string bad = folder.Database(false, (folder.root / "bad.zip").string());
    EXPECT_EQ(converter.SetupMQC(bad.c_str(), true), 2u);
    // With false the archive is not opened yet, so set-up succeeds and the bad bytes show up as
    // code 2 from the conversion instead.
    ASSERT_EQ(converter.SetupMQC(bad.c_str(), false), 0u);
    ScenePointer scene = NewScene();
    EXPECT_EQ(Convert(ThreeBrickModel(), scene.get()), 2u);

    // The same converter and the same scene work once the settings name a good archive.
    EXPECT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    EXPECT_EQ(Convert(ThreeBrickModel(), scene.get()), 0u);
}

// Separates the refusals by code: 2 for no usable database, 7 for a null model or scene, 8 for a
// length of zero, 9 for a model that cannot be read and 10 for a design the archive lacks.
TEST_F(BrickModelConverterTest, ConversionRefusesWhatItCannotRead)
{
    ScenePointer scene = NewScene();
    const char* out = nullptr;
    unsigned int count = 0;
    const std::string model = ThreeBrickModel();
    // Not set up yet.
    EXPECT_EQ(Convert(model, scene.get()), 2u);
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), false), 0u);

    // The length is not zero here, so the null pointer alone is what gives 7.
    EXPECT_EQ(converter.ConvertModel(nullptr, 10, scene.get(), out, count, true, true, true), 7u);
    EXPECT_EQ(converter.ConvertModel(model.data(), static_cast<unsigned int>(model.size()), nullptr, out,
                                     count, true, true, true),
              7u);
    EXPECT_EQ(converter.ConvertModel(model.data(), 0, scene.get(), out, count, true, true, true), 8u);
    EXPECT_EQ(Convert("not a model", scene.get()), 9u);
    // Well-formed but without a single brick: an empty model counts as unreadable, not as an empty
    // success.
    EXPECT_EQ(Convert(ModelFile({}), scene.get()), 9u);
    // The first brick is good and the second has the unknown design, so one unknown brick is
    // enough to refuse the whole model.
    EXPECT_EQ(Convert(ModelFile({{10, 0, 0, 0, 1}, {4242, 1, 0, 0, 1}}), scene.get()), 10u);
    // Half of the text ends before its closing tags, and the bricks that were complete by then are
    // not accepted on their own.
    EXPECT_EQ(Convert(model.substr(0, model.size() / 2), scene.get()), 9u);
}

// Beyond the cap the model is refused as unreadable; below it, a model whose collision shapes outnumber what one
// physics file's list holds (4,096) is refused as a physics model that cannot be saved, as the preparation would
// refuse it; one within both is converted and prepared.
TEST_F(BrickModelConverterTest, AModelOfMorePartsThanTheCapIsRefused)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    // The bricks all stand in one place, since only their number matters. Design 10 has one
    // collision box, so bricks and collision shapes are equal in number.
    std::vector<ModelBrick> bricks(ModelConverterLimits::kMaxParts + 1, ModelBrick{10, 0, 0, 0, 1});
    ScenePointer scene = NewScene();
    EXPECT_EQ(Convert(ModelFile(bricks), scene.get()), 9u);
    // One brick fewer is exactly the cap. The code changes from 9 to 11, which shows that the cap
    // itself is allowed and that the shape limit now refuses the model.
    bricks.pop_back();
    EXPECT_EQ(Convert(ModelFile(bricks), scene.get()), 11u);
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    // This has to shrink the list: growing it would add bricks of design 0. At 4,096 shapes both
    // stages accept the model, and the one brick added below makes 4,097 and is refused.
    bricks.resize(4096);
    const Converted within = ConvertAndPrepare(ModelFile(bricks));
    EXPECT_EQ(within.code, 0u);
    EXPECT_EQ(within.prepCode, 0);
    bricks.push_back(bricks.back());
    EXPECT_EQ(ConvertAndPrepare(ModelFile(bricks)).code, 11u);
}

// Checks the scene itself, which preparation takes as input, against the second and third bricks'
// designs, material and turn, and against the centred positions.
TEST_F(BrickModelConverterTest, TheSceneKeepsEveryPartWithItsBonesAndMaterials)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    ScenePointer scene = NewScene();
    ASSERT_EQ(Convert(ThreeBrickModel(), scene.get()), 0u);
    ASSERT_EQ(scene->parts.size(), 3u);
    const BRIK::BoundingBox bounds = CentredModelBounds();
    EXPECT_EQ(scene->parts[1].brickDesign, 11u);
    EXPECT_EQ(scene->parts[1].partDesign, 11u);
    EXPECT_EQ(scene->parts[1].partIndex, 0u);
    EXPECT_EQ(scene->parts[1].materials, std::vector<uint32_t>{21});
    ASSERT_EQ(scene->parts[1].bones.size(), 1u);
    // Centred: the lowest brick stands on y = 0, the model's footprint around the origin.
    EXPECT_NEAR(scene->parts[0].bones[0].m[12], bounds.minimum.x, 1e-4);
    EXPECT_NEAR(scene->parts[0].bones[0].m[13], 0.0f, 1e-4);
    // The model needs no shift in y, so the second brick keeps the height of 1.2 from the file.
    EXPECT_NEAR(scene->parts[1].bones[0].m[13], 1.2f, 1e-4);
    // The file's quarter turn is 0,0,-1 / 0,1,0 / 1,0,0. In the scene's four-by-four matrix the
    // third row starts at index 8, so its leading 1 lands there, while the move sits at 12 to 14.
    EXPECT_NEAR(scene->parts[2].bones[0].m[8], 1.0f, 1e-6);
}

TEST_F(BrickModelConverterTest, ThePhysicsModelIsOneFixedBodyWithAChildPerCollisionVolume)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    const Converted converted = ConvertAndPrepare(ThreeBrickModel());
    ASSERT_EQ(converted.code, 0u);
    ASSERT_EQ(converted.prepCode, 0);
    // The same checks run on the converter's file and on the one preparation returns, so
    // preparation may not lose or alter the body, its shapes or its extent.
    for (const std::vector<char>* bytes : {&converted.physics, &converted.preparedPhysics})
    {
        hkBinaryPackfileReader reader;
        ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(bytes->data(), bytes->size())));
        // A dynamic_cast of null is null, so the check below covers a missing object as well as
        // one of another type.
        const auto* root =
            dynamic_cast<const hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
        ASSERT_NE(root, nullptr);
        const auto* data =
            dynamic_cast<const hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->getPhysicsSystems().size(), 1u);
        const auto& bodies = data->getPhysicsSystems()[0]->getRigidBodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_TRUE(bodies[0]->isFixed());
        const auto* list = dynamic_cast<const hkpListShape*>(bodies[0]->getShape());
        ASSERT_NE(list, nullptr);
        // Designs 10 and 11 have one collision box each.
        EXPECT_EQ(list->getNumChildShapes(), 3);
        // The body's box covers all the child shapes. Its height has to match the model's 2.4,
        // while in x it only has to stay inside -1.9 to 1.9.
        hkAabb box;
        bodies[0]->getAabb(box);
        const BRIK::BoundingBox bounds = CentredModelBounds();
        // The fixture's boxes stand in their bricks' boxes, which reach the model's ends in x and y.
        EXPECT_NEAR(box.m_min.y, 0.0f, 1e-3);
        EXPECT_NEAR(box.m_max.y, bounds.maximum.y, 1e-3);
        EXPECT_GE(box.m_min.x, bounds.minimum.x - 1e-3);
        EXPECT_LE(box.m_max.x, bounds.maximum.x + 1e-3);
    }
}

// Extends bounds by the world position of each vertex below object and counts the shapes met. The
// world transforms must be up to date, so Update has to run on the root first; bounds and shapes
// are added to, not reset.
void AddWorldBounds(const NiAVObject* object, BRIK::BoundingBox& bounds, size_t& shapes)
{
    if (const auto* shape = NiDynamicCast<const NiTriShape>(object))
    {
        const auto* data = NiDynamicCast<const NiTriShapeData>(shape->GetModelData());
        ++shapes;
        for (unsigned short i = 0; i < data->GetVertexCount(); ++i)
        {
            const NiPoint3 p = shape->GetWorldTransform() * data->GetVertices()[i];
            bounds.Extend(BRIK::Vector3(p.x, p.y, p.z));
        }
    }
    if (const auto* node = NiDynamicCast<const NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
            AddWorldBounds(node->GetAt(i), bounds, shapes);
    }
}

// Depth-first search in child order, giving null when there is no shape below object. The result
// is borrowed from the scene and is valid only while the scene holds it.
const NiTriShape* FirstShape(const NiAVObject* object)
{
    if (const auto* shape = NiDynamicCast<const NiTriShape>(object))
        return shape;
    if (const auto* node = NiDynamicCast<const NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
        {
            if (const NiTriShape* found = FirstShape(node->GetAt(i)))
                return found;
        }
    }
    return nullptr;
}

TEST_F(BrickModelConverterTest, TheRenderModelHasANodePerPartInTheTablesColoursWithinTheModelBounds)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    const Converted converted = ConvertAndPrepare(ThreeBrickModel());
    ASSERT_EQ(converted.prepCode, 0);
    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(converted.render.data()),
                                              converted.render.size(), "model.glb", scene));
    // Works out the world transforms from the loaded local ones; AddWorldBounds reads them further
    // down.
    scene.m_spRoot->Update(0.0f);
    // The loader's root may be the model's node or hold it as an only child. With three parts the
    // two cases cannot be confused, since a root that held the parts directly would have three
    // children.
    const NiNode* top = NiDynamicCast<NiNode>(scene.m_spRoot->GetArrayCount() == 1 ? scene.m_spRoot->GetAt(0)
                                                                                   : scene.m_spRoot.data());
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetArrayCount(), 3u);
    const BRIK::BoundingBox expected = CentredModelBounds();
    // Each part stands where its bone puts it.
    EXPECT_NEAR(top->GetAt(1)->GetTranslate().y, 1.2f, 1e-4);
    // The first brick's x of 2 becomes -1.9 after the shift of -3.9, which is also the model's
    // lowest x.
    EXPECT_NEAR(top->GetAt(0)->GetTranslate().x, expected.minimum.x, 1e-4);

    struct Colour
    {
        float r, g, b, a;
        bool blended;
    };
    // One row per part, in the order of the model's bricks, with bytes scaled to 0..1: the
    // see-through material's 150 becomes about 0.588.
    const Colour colours[] = {{242 / 255.0f, 243 / 255.0f, 242 / 255.0f, 1.0f, false},
                              {0, 0, 0, 1.0f, false},
                              {236 / 255.0f, 236 / 255.0f, 236 / 255.0f, 150 / 255.0f, true}};
    for (unsigned int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const NiTriShape* shape = FirstShape(top->GetAt(i));
        ASSERT_NE(shape, nullptr);
        const auto* material =
            static_cast<const NiMaterialProperty*>(shape->GetProperty(NiProperty::MATERIAL));
        ASSERT_NE(material, nullptr);
        // Only the blending of the second part is checked, so the zeros of its row are never
        // compared.
        if (i != 1)
        {
            EXPECT_NEAR(material->GetDiffuseColor().r, colours[i].r, 1e-4);
            EXPECT_NEAR(material->GetDiffuseColor().g, colours[i].g, 1e-4);
            EXPECT_NEAR(material->GetAlpha(), colours[i].a, 1e-4);
        }
        // A shape without an alpha property counts as not blended, so opaque parts may lack one.
        const auto* alpha = static_cast<const NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
        EXPECT_EQ(alpha != nullptr && alpha->GetAlphaBlending(), colours[i].blended);
    }

    // Starts empty, so the result comes from the drawn vertices alone. Comparing all six sides
    // catches a part that is turned the wrong way, which the position checks above would miss.
    BRIK::BoundingBox drawn;
    size_t shapes = 0;
    AddWorldBounds(top, drawn, shapes);
    EXPECT_EQ(shapes, 3u);
    EXPECT_NEAR(drawn.minimum.x, expected.minimum.x, 1e-4);
    EXPECT_NEAR(drawn.minimum.y, expected.minimum.y, 1e-4);
    EXPECT_NEAR(drawn.minimum.z, expected.minimum.z, 1e-4);
    EXPECT_NEAR(drawn.maximum.x, expected.maximum.x, 1e-4);
    EXPECT_NEAR(drawn.maximum.y, expected.maximum.y, 1e-4);
    EXPECT_NEAR(drawn.maximum.z, expected.maximum.z, 1e-4);
}

// Uses the folder with real meshes. Running one converter twice also shows that nothing left from
// the first conversion reaches the bytes of the second.
TEST_F(BrickModelConverterTest, PartsTakeTheirDesignsMeshesAndTwoConversionsGiveTheSameBytes)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(true).c_str(), true), 0u);
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    const Converted first = ConvertAndPrepare(ThreeBrickModel());
    const Converted second = ConvertAndPrepare(ThreeBrickModel());
    ASSERT_EQ(first.prepCode, 0);
    EXPECT_EQ(first.render, second.render);
    EXPECT_EQ(first.physics, second.physics);
    EXPECT_EQ(first.preparedPhysics, second.preparedPhysics);

    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(first.render.data()),
                                              first.render.size(), "model.glb", scene));
    const NiTriShape* shape = FirstShape(scene.m_spRoot);
    ASSERT_NE(shape, nullptr);
    // The mesh's knobs, not the 24 corners of a box.
    EXPECT_GT(shape->GetModelData()->GetVertexCount(), 24);
}

// A bone must place its part as the rigid brick it is: one that flattens, stretches or shears it, or holds a
// number that is none, refuses the model as unreadable (9), and one beyond the reach of the physics file's
// numbers as a physics model that cannot be saved (11), rather than handing out a physics model and a scene
// the preparation refuses. Every model the converter takes, the preparation takes too.
TEST_F(BrickModelConverterTest, ABoneThatDoesNotPlaceItsPartRigidlyRefusesTheModel)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    // Each transformation is nine numbers for the rotation, row by row, then three for the move.
    // Lengths and right angles decide: a mirror keeps both and passes, while the sheared case's
    // second row 1,1,0 is not at right angles to the first.
    const struct
    {
        const char* what;
        // The large move is in y because centring only shifts the lowest y to 0. In x, bricks at 0
        // and 2e7 would be centred to about -1e7 and 1e7, halving the distance under test.
        const char* transformation;
        unsigned int code;
    } cases[] = {
        {"a turn and a move", "0,0,-1,0,1,0,1,0,0,2,0.5,-1", 0},
        {"a mirror", "-1,0,0,0,1,0,0,0,1,0,0,0", 0},
        {"a turn within the tolerance of rotations", "1.004,0,0,0,1,0,0,0,1,0,0,0", 0},
        {"flattened to nothing", "0,0,0,0,0,0,0,0,0,0,0,0", 9},
        {"flattened in y", "1,0,0,0,0,0,0,0,1,0,0,0", 9},
        {"stretched", "2,0,0,0,1,0,0,0,1,0,0,0", 9},
        {"sheared", "1,0,0,1,1,0,0,0,1,0,0,0", 9},
        {"beyond the physics file's reach", "1,0,0,0,1,0,0,0,1,0,2e7,0", 11},
    };
    for (const auto& c : cases)
    {
        // A plain brick at the origin beside the bone under test keeps the model's lowest point at 0, so that
        // centring does not bring the far bone back within reach.
        const std::string model =
            std::string("<QBXML versionMajor=\"5\" versionMinor=\"0\"><Bricks>") +
            "<Brick refID=\"0\" designID=\"10\"><Part refID=\"0\" designID=\"10\" "
            "materials=\"1\"><Bone refID=\"0\" transformation=\"" +
            c.transformation +
            "\"/></Part></Brick><Brick refID=\"1\" designID=\"10\"><Part refID=\"1\" "
            "designID=\"10\" materials=\"1\"><Bone refID=\"1\" "
            "transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/></Part></Brick></Bricks></QBXML>";
        const Converted converted = ConvertAndPrepare(model);
        EXPECT_EQ(converted.code, c.code) << c.what;
        // A refused model never reaches preparation and keeps prepCode at -1, so the code is
        // compared only for models the converter took.
        if (converted.code == 0)
            EXPECT_EQ(converted.prepCode, 0) << c.what;
    }
    // The older model file reads its numbers as they stand, so a move can be no number at all.
    EXPECT_EQ(ConvertAndPrepare("<QBXML versionMajor=\"4\" versionMinor=\"0\"><Scene><Model><Group refID=\"1\">"
                                "<Part refID=\"1\" designID=\"10\" materialID=\"1\" tx=\"nan\"/></Group>"
                                "</Model></Scene></QBXML>")
                  .code,
              9u);
}

// Separates preparation's codes: 3 when not started, 5 for the model, 6 for the physics bytes and
// 7 for the scene. Each call spoils one input and keeps the others good, so the code points at
// that input.
TEST_F(BrickModelConverterTest, PreparationChecksItsStartAndInputs)
{
    ASSERT_EQ(converter.SetupMQC(folder.Database(false).c_str(), true), 0u);
    const std::string model = ThreeBrickModel();
    ScenePointer scene = NewScene();
    std::vector<char> physics;
    ASSERT_EQ(Convert(model, scene.get(), &physics), 0u);
    const int modelCount = static_cast<int>(model.size());
    const int physicsCount = static_cast<int>(physics.size());
    {
        // Constructing works before start-up; it is Process that refuses. The block releases this
        // object before preparation is started.
        PrepPointer prep(converter.QVModelPrep_Construct());
        EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount, scene.get()), 3);
    }
    ASSERT_EQ(converter.QVModelPrep_Startup(), 0);
    PrepPointer prep(converter.QVModelPrep_Construct());
    EXPECT_EQ(prep->Process(model.data(), 0, physics.data(), physicsCount, scene.get()), 5);
    EXPECT_EQ(prep->Process(nullptr, modelCount, physics.data(), physicsCount, scene.get()), 5);
    EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount / 2, scene.get()), 6);
    // The model's text in place of the physics bytes gives the same code as a physics file cut in
    // half.
    EXPECT_EQ(prep->Process(model.data(), modelCount, model.data(), modelCount, scene.get()), 6);
    EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount, nullptr), 7);
    // A scene that no conversion has filled is refused like a null one.
    ScenePointer empty = NewScene();
    EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount, empty.get()), 7);
    // Starts at -1 so that the 0 below proves the call wrote the count.
    int count = -1;
    EXPECT_EQ(prep->GetRenderData(count), nullptr);
    EXPECT_EQ(count, 0);
    // The earlier refusals leave the object usable: the same one succeeds once its inputs are
    // good.
    EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount, scene.get()), 0);
    EXPECT_NE(prep->GetRenderData(count), nullptr);
    EXPECT_GT(count, 0);
    // The start is checked on each Process, so an object that has just succeeded is refused again
    // after shutdown.
    converter.QVModelPrep_Shutdown();
    EXPECT_EQ(prep->Process(model.data(), modelCount, physics.data(), physicsCount, scene.get()), 3);
}
} // namespace
