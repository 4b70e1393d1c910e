/*
 * Gives render tests a controllable surrounding: recording neighbours in the process-wide
 * interface table, a renderer over a recording backend, and a shader manager built on top. A
 * message sent to a neighbour is logged by id, then answered from the maps and lists a test has
 * filled beforehand. Texture requests are copied and parked until CompleteNext runs their
 * completion, so a test decides when a resource arrives. The fixture creates the renderer before
 * the manager and releases them the other way round. DrawKind then takes one kind through
 * preparation, its passes and presentation.
 */
#pragma once

#include "FunctionNeighbour.h"

#include "kynrender/KVCuller.h"
#include "kynrender/RenderMsg10062.h"
#include "kynrender/ShaderManager.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A neighbour interface of the render tests that records what reaches it: the configuration (0) answers from
// its values, the resource manager (1) keeps texture requests until a test completes them, the UI (14) keeps
// posted notices, and the render interface (15) answers the active environment ids.
class RenderTestNeighbour : public KYNMainInterface
{
public:
    explicit RenderTestNeighbour(int32_t id) : m_id(id) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // Logged before any dispatch, so Count also sees the messages that are answered with false
        // below.
        received.push_back(message->msgID);
        if (message->msgID == GetCfgDataMsg::kID)
        {
            auto& request = static_cast<GetCfgDataMsg&>(*message);
            // A value is written only where the request reports a nonzero type for its key; other
            // entries of the maps are skipped. The three maps are applied in turn, so for a key
            // held in more than one the later setter runs last.
            for (const auto& [key, value] : floats)
                if (request.cfgData.GetType(key) != 0)
                    request.cfgData.SetFloat(key, value);
            for (const auto& [key, value] : uints)
                if (request.cfgData.GetType(key) != 0)
                    request.cfgData.SetUInt32(key, value);
            for (const auto& [key, value] : bools)
                if (request.cfgData.GetType(key) != 0)
                    request.cfgData.SetBool(key, value);
            return true;
        }
        if (message->msgID == ResMgrRequestResourceMsg::kID)
        {
            auto& request = static_cast<ResMgrRequestResourceMsg&>(*message);
            // The id is the index the copy is about to take in requests: 0 for the first, 1 for
            // the second. It is set before the copy, so the sender's message and the parked one
            // carry the same id.
            request.requestID = static_cast<int32_t>(requests.size());
            requests.push_back(request);
            return true;
        }
        if (message->msgID == ResMgrCancelRequestMsg::kID)
        {
            // Only the requester is noted. The parked request stays in requests, and CompleteNext
            // still reaches it in its turn.
            cancelled.push_back(static_cast<ResMgrCancelRequestMsg&>(*message).requester);
            return true;
        }
        if (message->msgID == RenderMsg10062::kID)
        {
            static_cast<RenderMsg10062&>(*message).environmentIds = environments;
            return true;
        }
        return false;
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        if (message->msgID == UIObjectAppearanceChangedMsg::kID)
        {
            auto& notice = static_cast<UIObjectAppearanceChangedMsg&>(*message);
            notices.push_back(notice.text);
            priorities.push_back(priority);
        }
        // The parameter is an rvalue reference, so the call alone moves nothing: this reset
        // destroys the message and leaves the caller's pointer empty. The text was copied out
        // before.
        message.reset();
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // Completes the oldest request not yet completed, with a texture of the file's name (null for none).
    bool CompleteNext(bool withTexture = true)
    {
        if (completed >= requests.size())
            return false;
        // The index moves on before the completion runs, so a request is completed at most once.
        // With two requests parked, calls take 0, then 1, then return false.
        ResMgrRequestResourceMsg& request = requests[completed++];
        // The texture is made from a new NiPixelData(1, 1) whatever the request names; without it
        // the request's texture stays as it was sent.
        if (withTexture)
            request.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
        // The completion receives the parked copy, so the texture is to be found there and not in
        // the sender's own message.
        request.completion(&request);
        return true;
    }
    size_t Count(uint32_t id) const
    {
        // Counts sent messages only; those that arrive through PostMessage never enter received.
        size_t n = 0;
        for (uint32_t got : received)
            n += got == id ? 1 : 0;
        return n;
    }

    std::vector<uint32_t> received;
    std::map<std::u16string, float> floats;
    std::map<std::u16string, uint32_t> uints;
    std::map<std::u16string, bool> bools;
    std::vector<ResMgrRequestResourceMsg> requests;
    // Index of the next request to complete; those before it are done.
    size_t completed = 0;
    std::vector<const void*> cancelled;
    std::vector<std::string> notices;
    // Runs parallel to notices: priorities[i] came with notices[i].
    std::vector<float> priorities;
    // Starts with id 1, the environment that ShaderFixture::Add uses by default.
    std::vector<int32_t> environments{1};

private:
    int32_t m_id;
};

// The four neighbours in the process-wide table, cleared again after the test.
struct RenderNeighbours
{
    RenderNeighbours()
    {
        // Drops whatever an earlier test left registered. The members below are already
        // constructed when this body runs, so their addresses can be handed out.
        GetKYNInterfaceTable().Reset();
        for (RenderTestNeighbour* n : {&config, &resources, &ui, &render})
            GetKYNInterfaceTable().RegisterInterface(n);
    }
    // The body runs before the members are destroyed, so the table is emptied while its pointers
    // are still valid.
    ~RenderNeighbours() { GetKYNInterfaceTable().Reset(); }

    RenderTestNeighbour config{KYN_INTERFACE_CONFIG};
    RenderTestNeighbour resources{KYN_INTERFACE_RESMGR};
    RenderTestNeighbour ui{KYN_INTERFACE_UI};
    RenderTestNeighbour render{KYN_INTERFACE_RENDER};
};

// The build's effect library, precompiled once per test program into a folder of its own.
inline ShaderManager::LibrarySettings BuildLibrarySettings()
{
    // Built on the first call and then kept, so TearDown removes the same folder the manager was
    // given. The process id keeps test programs running side by side apart.
    static const std::string precompiled =
        (std::filesystem::temp_directory_path() / ("kynrender-tests-" + std::to_string(::getpid()))).string();
    ShaderManager::LibrarySettings settings;
    settings.sourceFolder = KYN_ENGINE_SHADER_FOLDER;
    settings.precompiledFolder = precompiled;
    return settings;
}

// Neighbours, a recording renderer, the shared culler and visible array, and the shader manager over them.
class ShaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<NiRecordingBackend>();
        // Taken before the backend is moved into the renderer, which owns it from then on; the
        // pointer is valid only as long as the renderer lives.
        recorder = backend.get();
        renderer = NiRenderer::Create(std::move(backend));
        MakeManager();
    }
    void TearDown() override
    {
        // The manager goes first, while the renderer it worked with still exists. The neighbours
        // are members and stay registered until after this method.
        manager.reset();
        renderer.reset();
        std::filesystem::remove_all(BuildLibrarySettings().precompiledFolder);
    }
    void MakeManager()
    {
        // Assigning alone would build the new manager while the old one was still alive; the reset
        // keeps two from sharing the culler and visible array.
        manager.reset();
        manager = std::make_unique<ShaderManager>(&culler, &visible, BuildLibrarySettings());
    }

public:
    // A square of side 1 at x.
    static NiTriShapePtr MakeSquare(const char* name, float x = 5.0f)
    {
        const NiPoint3 verts[4] = {{0, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}};
        const NiPoint3 normals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
        const NiPoint2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        // The winding agrees with the normals: for 0, 2, 1 the edges are (0, 1, 1) and (0, 1, 0),
        // whose cross product is (-1, 0, 0), towards a camera at the origin.
        const unsigned short tris[6] = {0, 2, 1, 0, 3, 2};
        NiTriShapePtr square = new NiTriShape(new NiTriShapeData(4, verts, normals, nullptr, uv, 1, 2, tris));
        square->SetName(name);
        square->SetTranslate(x, 0, 0);
        return square;
    }
    // Camera at the origin looking down +x.
    static NiCameraPtr MakeCamera(float farPlane = 1000.0f)
    {
        NiCameraPtr camera = new NiCamera;
        camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, farPlane));
        camera->Update(0.0f);
        return camera;
    }

protected:
    static void Refresh(NiNode* node)
    {
        node->UpdateProperties();
        node->Update(0.0f);
    }
    bool Add(NiNode* root, int32_t kind, int32_t environment = 1, NiNode* display = nullptr)
    {
        ShaderAddObjectRequest request;
        request.kind = kind;
        request.shadedRoot = root;
        request.displayNode = display;
        request.environmentId = environment;
        return manager->AddObject(&request);
    }
    // One frame of a kind in the default target: prepare for the environments, then draw the passes.
    void DrawKind(int32_t kind, const std::vector<int32_t>& environments, const std::vector<int32_t>& passes,
                  NiCamera* camera)
    {
        manager->PrepareKind(kind, environments, camera);
        // A failed assertion returns from this helper only, so the calling test carries on after
        // it.
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        for (int32_t pass : passes)
            manager->RenderKind(kind, pass, camera);
        renderer->EndFrame();
        renderer->DisplayFrame();
    }

    // Members are destroyed in reverse order, so the neighbours outlive all the rest. The visible
    // array stands before the culler, which takes its address.
    RenderNeighbours neighbours;
    NiRecordingBackend* recorder = nullptr;
    std::unique_ptr<NiRenderer> renderer;
    NiVisibleArray visible{1024};
    KVCuller culler{&visible};
    std::unique_ptr<ShaderManager> manager;
};
