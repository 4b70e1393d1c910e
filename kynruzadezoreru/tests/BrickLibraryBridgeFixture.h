/*
 * Puts a B3BRIKConnectivity among recording neighbours, so a test decides when each resource
 * arrives and can read back what the bridge asked for. Resource requests are copied into a list
 * instead of being completed: Deliver completes the first, the archive, and GiveModels the later
 * model requests. The order matters: MakeBridge sends the archive request and installs the fake
 * database opener, Deliver then completes that request, and only after that is the root placed and
 * passed to initialize, as Activate does. Other handlers answer at once from fields a case may
 * change beforehand, such as terrain, alphas, cameraAnswers and the cursor position.
 */
#pragma once

#include "kynruzadezoreru/B3BRIKConnectivity.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include "database/TMapMappedObjects.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/testing/FakeBrickLibrary.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/LocalCharacterFake.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTransform.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"
#include "platform/physics/hkpPhysicsSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Fake = FakeBrickLibrary;

// Builds a uniformly scaled transform; the turn about y is in radians and defaults to none.
inline NiTransform Placement(float scale, const NiPoint3& translate = NiPoint3::ZERO, float yTurn = 0.0f)
{
    NiTransform transform;
    transform.MakeIdentity();
    transform.m_Rotate.MakeYRotation(yTurn);
    transform.m_Translate = translate;
    transform.m_fScale = scale;
    return transform;
}

// A model node holding that many triangles.
inline NiNodePtr TriangleModel(unsigned short triangles)
{
    std::vector<NiPoint3> points(3, NiPoint3::ZERO);
    points[1] = NiPoint3(1.0f, 0.0f, 0.0f);
    points[2] = NiPoint3(0.0f, 1.0f, 0.0f);
    std::vector<unsigned short> indices;
    for (unsigned short i = 0; i < triangles; ++i)
    {
        // Each triangle names the same three vertices again, so only the triangle count varies: 4
        // triangles give 12 indices over 3 points.
        indices.insert(indices.end(), {0, 1, 2});
    }
    NiNodePtr model = new NiNode();
    model->AttachChild(new NiTriShape(
        new NiTriShapeData(3, points.data(), nullptr, nullptr, nullptr, 0, triangles, indices.data())));
    return model;
}

// A bridge among a resource manager that keeps the archive and model requests for the case to complete, a
// physics interface answering the terrain copy, a camera interface answering rays, the local character
// answering its staff level, the build-mode interface answering brick templates and colours, and the input,
// UI and render interfaces keeping what they are told; every fake library object the case made must be gone
// at its end.
class BrickLibraryBridgeTest : public ::testing::Test
{
protected:
    // The character is built from objects, so objects has to stay declared before it. The
    // live-object baseline is taken here, before a bridge exists to create library objects.
    BrickLibraryBridgeTest()
        : resources(KYN_INTERFACE_RESMGR), physics(KYN_INTERFACE_PHYSICS), camera(KYN_INTERFACE_CAMERA),
          objects(KYN_INTERFACE_GAMEOBJ), bbb(KYN_INTERFACE_BBB), input(KYN_INTERFACE_INPUT),
          ui(KYN_INTERFACE_UI), render(KYN_INTERFACE_RENDER), character(objects, 77),
          counts(std::make_shared<Fake::Counts>()), liveAtStart(Fake::LiveObjects())
    {
        for (RecordingInterface* neighbour :
             {&resources, &physics, &camera, &objects, &bbb, &input, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        resources.answer = true;
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
                // The id is the request's index in the list, starting at 0 for the archive. It is
                // set before the copy is stored, so the sender and the stored copy carry the same
                // id and a later cancel can be matched to it.
                request.requestID = static_cast<int32_t>(requests.size());
                requests.push_back(request);
            }
            if (message.msgID == ResMgrCancelRequestMsg::kID)
            {
                // A cancelled request stays in the list, because erasing it would shift the
                // indices that serve as ids; GiveModels passes over it instead.
                cancelled.insert(static_cast<ResMgrCancelRequestMsg&>(message).requestID);
            }
        };
        physics.Answer<PhysicsGetHeightFieldSystemMsg>(
            [this](PhysicsGetHeightFieldSystemMsg& message)
            {
                // Recorded even when no terrain is set and the answer is false. The transform is
                // copied by value because the message carries only a pointer to it; a null pointer
                // becomes an empty optional.
                terrainRequests.push_back(
                    {message.worldIndex, message.flags,
                     message.transform != nullptr ? std::optional(*message.transform) : std::nullopt});
                if (terrain == nullptr)
                {
                    return false;
                }
                // The sender's own reference, as the physics interface hands it out.
                terrain->addReference();
                message.system = terrain;
                return true;
            });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& cursor)
            {
                cursor.x = cursorX;
                cursor.y = cursorY;
                return true;
            });
        camera.Answer<CameraMsg3088>(
            [this](CameraMsg3088& ray)
            {
                rays.push_back({ray.cameraIndex, ray.x, ray.y});
                ray.origin = NiPoint3::ZERO;
                // The direction carries the pixel itself, so a case can tell which cursor position
                // a ray came from: the default cursor gives (320, 200, 1). It is not of unit
                // length.
                ray.direction = NiPoint3(static_cast<float>(ray.x), static_cast<float>(ray.y), 1.0f);
                return cameraAnswers;
            });
        // Designs 3000 and up have templates; the template's asset is the design's model.
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                // Brick 3001 gets template 13001, whose asset below is mesh/13001.nif, while brick
                // 2999 gets -1. The message counts as answered either way.
                design.objectID = design.brickID >= 3000 ? design.brickID + 10000 : -1;
                return true;
            });
        objects.Answer<KYNGetTemplateComponentDataMsg>(
            [](KYNGetTemplateComponentDataMsg& query)
            {
                auto row = std::make_shared<TMapTableColumns>();
                (*row)[u"RenderComponent"][u"render_asset"].SetString(
                    "mesh/" + std::to_string(query.templateID) + ".nif");
                query.rows.emplace(KynNamedValue(u"id", 1), row);
                return true;
            });
        bbb.Answer<BBBGetRGBForBRIKColorIDMsg>(
            [this](BBBGetRGBForBRIKColorIDMsg& colour)
            {
                // A colour missing from the map keeps the alpha the message arrived with.
                const auto found = alphas.find(colour.brickColorID);
                if (found != alphas.end())
                {
                    colour.alpha = found->second;
                }
                return true;
            });
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                if (std::string(send.name.GetString()) == "ToggleTooltip")
                {
                    tooltips.push_back({send.args.GetMember("strDialogText").GetStringW(),
                                        send.args.GetMember("iTime").GetNumber(),
                                        send.args.GetMember("bShow").GetBool()});
                }
            }
        };
        root->SetWorldTransform(Placement(1.0f));
    }
    ~BrickLibraryBridgeTest() override
    {
        // The bridge has to go before the count below, since library objects it still holds would
        // be reported as leaked. Left to member destruction, it would go only after this body had
        // run.
        bridge.reset();
        if (terrain != nullptr)
        {
            // Drops the fixture's own reference; those handed out by the physics answer belong to
            // their receivers.
            terrain->removeReference();
        }
        EXPECT_EQ(Fake::LiveObjects(), liveAtStart) << "a brick library reference was left held";
    }

    // Without the fake library the bridge keeps its own database opener, and nothing is recorded
    // in opened or database.
    void MakeBridge(bool fakeLibrary = true)
    {
        bridge = std::make_unique<B3BRIKConnectivity>(table);
        if (fakeLibrary)
        {
            bridge->SetDatabaseOpener(
                [this](const void* data, int32_t size, const char16_t* name, int32_t major,
                       int32_t minor) -> BRIK::QVDBS*
                {
                    // Built with the explicit size, so zero bytes in the archive are kept.
                    opened.push_back(std::string(static_cast<const char*>(data), size));
                    EXPECT_EQ(std::u16string(name), u"Tessar");
                    EXPECT_EQ(major, 0);
                    EXPECT_EQ(minor, 0);
                    database = new Fake::Database(models, counts);
                    return database;
                });
        }
    }
    // Needs a bridge made earlier, whose archive request is the first in the list. The assertion
    // leaves only this function, so a caller such as Activate carries on after a failure.
    void Deliver(const std::string& bytes)
    {
        ASSERT_FALSE(requests.empty());
        requests[0].fileData = new ResMgrFileData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        requests[0].completion(&requests[0]);
    }
    // An active bridge on the fake library with the root at the placement.
    void Activate(const NiTransform& placement)
    {
        MakeBridge();
        // The content is arbitrary, as the fake opener records the bytes without parsing them; the
        // database's content comes from models.
        Deliver(std::string(40, 'z'));
        root->SetWorldTransform(placement);
        bridge->initialize(root);
    }
    // Completes every model request still out with a model of that many triangles.
    void GiveModels(unsigned short triangles)
    {
        // The size is read anew on each pass, so requests sent from within a completion are
        // completed in the same call.
        for (size_t i = answered; i < requests.size(); ++i)
        {
            // Works on a copy, because a completion that sends another request can grow the list
            // and move its elements.
            ResMgrRequestResourceMsg done = requests[i];
            // A withdrawn request never completes.
            if (done.resourceKind == ResMgrRequestResourceMsg::kKindByExtension &&
                done.completion != nullptr && !cancelled.contains(done.requestID))
            {
                // This local reference keeps the node alive throughout the completion call, which
                // is given only a raw pointer.
                const NiNodePtr model = TriangleModel(triangles);
                done.model = model.data();
                done.completion(&done);
            }
        }
        // Requests passed over, whether cancelled or of another kind, count as handled too and are
        // not looked at again.
        answered = requests.size();
    }
    // The model requests out now never complete.
    void SkipModels() { answered = requests.size(); }
    // The meter's last two numbers.
    std::pair<double, double> Meter() const
    {
        const auto posted = ui.Posted<UISendMessage>();
        // Searched from the newest message back, so the latest meter update wins.
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
        {
            if (std::string((*it)->name.GetString()) == "BudgetMeterUpdate")
            {
                return {(*it)->args.GetMember("budgetValue").GetNumber(),
                        (*it)->args.GetMember("budgetDelta").GetNumber()};
            }
        }
        // Stands for no meter update posted so far.
        return {-1.0, -1.0};
    }

    struct TerrainRequest
    {
        uint32_t world;
        uint32_t flags;
        std::optional<NiTransform> transform;
    };
    struct Ray
    {
        int32_t camera;
        int32_t x;
        int32_t y;
        bool operator==(const Ray&) const = default;
    };
    struct Tooltip
    {
        std::u16string text;
        double milliseconds;
        bool shown = true;
    };

    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface physics;
    RecordingInterface camera;
    RecordingInterface objects;
    RecordingInterface bbb;
    RecordingInterface input;
    RecordingInterface ui;
    RecordingInterface render;
    LocalCharacterFake character;
    std::shared_ptr<Fake::Counts> counts;
    // Compared with the count at the end, so objects already alive before this case do not fail
    // it.
    int liveAtStart;
    std::vector<ResMgrRequestResourceMsg> requests;
    std::set<int32_t> cancelled;
    // Index of the first request GiveModels has yet to handle; it starts at 1 to leave out the
    // archive request at 0.
    size_t answered = 1;
    std::vector<TerrainRequest> terrainRequests;
    std::vector<Ray> rays;
    std::vector<Tooltip> tooltips;
    // Alpha by brick colour id, filled in by the case.
    std::map<int32_t, float> alphas;
    std::map<std::string, Fake::Model> models;
    // The archive bytes of each opener call, in order.
    std::vector<std::string> opened;
    // Null makes the physics interface refuse the terrain copy. A case that sets it gives the
    // fixture one reference, which the destructor releases.
    hkpPhysicsSystem* terrain = nullptr;
    // The database the opener made last. The fixture does not delete it, so it should not be used
    // once the bridge is gone.
    Fake::Database* database = nullptr;
    // When false, the camera still records and fills in the ray but reports it as unanswered.
    bool cameraAnswers = true;
    int32_t cursorX = 320;
    int32_t cursorY = 200;
    NiNodePtr root = new NiNode();
    // Null until MakeBridge is called.
    std::unique_ptr<B3BRIKConnectivity> bridge;
};
