#pragma once

#include "FlashSceneTestKit.h"

#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrModelLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiNode.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A Flash scene holding the 3D scene of fixtures/stage/stage.glb (see make_stage.py): the resource manager
// reads it as its model loader does (with the actor for a ".kfm" name) and answers request 7; the movies on
// its "obj_" geometry are recorder movies of their own sizes. The UI camera takes the front-end camera's
// orthographic view of 0.01 units a pixel on the 1280 x 720 screen when the scene arrives, and the scene
// camera's place, so a screen pixel over the screen geometry is one pixel of its movie.
class FlashScene3DTest : public FlashSceneTest
{
protected:
    FlashScene3DTest() : level(8, nullptr, &log)
    {
        table.RegisterInterface(&level);
        for (const char* movie : {"Screen", "Slant", "Hidden"})
            files.insert(std::string("ui\\frontend\\") + movie + ".gfx");
        sources["ui\\frontend\\Screen.gfx"] = SizedRecorder(512, 256);
        sources["ui\\frontend\\Slant.gfx"] = SizedRecorder(200, 100);
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = 7;
                ResMgrRequestResourceMsg loaded = request;
                std::ifstream file("fixtures/stage/stage.glb", std::ios::binary);
                ResMgrModelLoader().Load(loaded, new ResMgrFileData(std::vector<uint8_t>(
                                                     std::istreambuf_iterator<char>(file), {})));
                requests.push_back(loaded);
                return true;
            });
        uiCamera = new KYNCameraFreeLook(table, u"UI", false);
        frontEndCamera = new KYNCameraFreeLook(table, u"CAMERA_FRONT_END", false);
        camera.Answer<CameraMsg3023>(
            [this](CameraMsg3023& asked)
            {
                asked.camera = manager == nullptr ? uiCamera.data() : frontEndCamera.data();
                return true;
            });
        scenes.clear();
        manager.reset();
        manager = std::make_unique<KVUIManager>(table);
        frontEndCamera->SetViewFrustum(NiFrustum(-6.4f, 6.4f, 3.6f, -3.6f, 0.1f, 100.0f, true));
        UICreatePlaybackManagers create;
        manager->iSendMessage(&create);
    }

    static std::string SizedRecorder(int width, int height)
    {
        std::string movie = kRecorderMovie;
        for (const auto& [from, to] : {std::pair{std::string("1024"), std::to_string(width)},
                                       std::pair{std::string("768"), std::to_string(height)}})
        {
            for (size_t at = movie.find(from); at != std::string::npos; at = movie.find(from, at))
                movie.replace(at, from.size(), to);
        }
        return movie;
    }

    // The resource manager's answer to the scene's last request, with that request id, as loaded or empty.
    void Deliver(KVUIScaleformScene& scene, int32_t requestID, bool withScene = true)
    {
        ResMgrRequestResourceMsg done(requests.back());
        done.msgID = KVUIScaleformScene::kGamebryoSceneLoadedID;
        done.requestID = requestID;
        if (!withScene)
        {
            done.model = nullptr;
            done.actorManager = nullptr;
        }
        scene.iSendMessage(manager.get(), &done);
    }

    // The scene's object of that kind and name, depth first.
    template <typename Object> static Object* Find(NiAVObject* object, const std::string& name)
    {
        if (object == nullptr)
            return nullptr;
        if (auto* found = NiDynamicCast<Object>(object); found != nullptr && object->GetName() == name)
            return found;
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
            {
                if (Object* found = Find<Object>(node->GetAt(i), name))
                    return found;
            }
        }
        return nullptr;
    }
    template <typename Message> size_t RenderPosts() const { return render.Posted<Message>().size(); }
    NiAVObject* Root() const { return requests.empty() ? nullptr : requests.back().model.data(); }

    RecordingInterface level;
    std::vector<ResMgrRequestResourceMsg> requests;
    NiPointer<KYNCamera> uiCamera;
    NiPointer<KYNCamera> frontEndCamera;
};
