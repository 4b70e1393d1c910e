// Face create taking the screen over from character creation, as the UI loads it when the camera has reached
// the avatar's face: the movies creation played are handed on, and face create brings its own movie beside
// them; its own movie goes with it, creation's stays for the way back.
#include "PanelSceneFixture.h"

#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/FaceCreateScene.h"

#include "kynUIWidgets/KynMannik.h"

#include "kyngame/testing/RecordedRenderRoots.h"
#include "kynresmgr2/ResMgrModelLoader.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIUnloadSubMovie.h"

#include <iterator>
#include <string>

namespace
{
constexpr const char* kFaceMovie = "ui/frontend/FaceCreate";
constexpr const char* kCreationMovie = "ui/frontend/CharacterCreation";

class FaceCreateHandOverTest : public PanelSceneTest
{
protected:
    // A case that stops early leaves no screen or shared avatar behind holding the fixture's interfaces.
    ~FaceCreateHandOverTest() override
    {
        FaceCreateScene::Set(nullptr);
        CharacterCreationScene::Set(nullptr);
        CharacterCreationScene::SetFaceCreateActive(false);
        CharacterCreationScene::ReleaseSharedMannik();
    }
    // The resource manager reads each backdrop asked for anew from the sample content; the scene whose
    // request it is gets it when the case delivers it.
    void AnswerBackdrops()
    {
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = static_cast<int32_t>(backdrops.size()) + 1;
                backdrops.push_back(request);
                std::ifstream file(KYN_SAMPLE_RESOURCE_DIR "/mesh/frontend/character_create.glb",
                                   std::ios::binary);
                ResMgrModelLoader().Load(backdrops.back(), new ResMgrFileData(std::vector<uint8_t>(
                                                               std::istreambuf_iterator<char>(file), {})));
                return true;
            });
    }
    // Creation's movie told the screen has come, as the scene's start posts it: it asks for its backdrop,
    // which arrives.
    NiAVObject* EnterCreation()
    {
        auto* creation = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("CharacterCreation"));
        EXPECT_NE(creation, nullptr);
        if (creation == nullptr)
            return nullptr;
        const size_t asked = backdrops.size();
        UIInvokeFlash enter;
        enter.SetFunctionPath("_root.onEnterCharacterCreateScreen");
        creation->iSendMessage(manager.get(), &enter);
        EXPECT_EQ(backdrops.size(), asked + 1) << "no backdrop asked for";
        if (backdrops.size() == asked)
            return nullptr;
        ResMgrRequestResourceMsg loaded = backdrops.back();
        loaded.msgID = KVUIScaleformScene::kGamebryoSceneLoadedID;
        creation->iSendMessage(manager.get(), &loaded);
        EXPECT_EQ(creation->GetSceneRoot(), backdrops.back().model.data());
        return backdrops.back().model;
    }
    std::vector<ResMgrRequestResourceMsg> backdrops;

    std::vector<std::string> Unloads() const
    {
        std::vector<std::string> names;
        for (const UIUnloadSubMovie* unload : ui.Posted<UIUnloadSubMovie>())
            names.emplace_back(unload->movieName);
        return names;
    }
};
} // namespace

TEST_F(FaceCreateHandOverTest, FaceCreateBringsItsOwnMovieBesideCreationsAndTakesItAlongAtItsEnd)
{
    manager->LoadScene("CharacterSelection");
    manager->LoadScene("CharacterCreation");
    ASSERT_NE(CharacterCreationScene::Get(), nullptr);
    CharacterCreationScene::SetFaceCreateActive(true);
    manager->LoadScene("FaceCreate");
    auto* face = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("FaceCreate"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(FaceCreateScene::Get(), nullptr);
    // The main movie is still the one the login handed on; creation's own stays beside face create's, and the
    // selection's, which creation closed, is not handed on.
    ASSERT_NE(face->GetMainMovie(), nullptr);
    EXPECT_EQ(face->GetMainMovie()->GetName().find(kFaceMovie), std::string::npos);
    ASSERT_EQ(face->GetMovies().count(kFaceMovie), 1u);
    EXPECT_EQ(face->GetMovies().count(kCreationMovie), 1u);
    EXPECT_EQ(face->GetMovies().count("ui/frontend/CharacterSelection"), 0u);
    // Creation hands its movie over to face create: nothing of it is closed on the way.
    EXPECT_EQ(Unloads(), std::vector<std::string>{});

    manager->UnloadScene("FaceCreate");
    EXPECT_EQ(FaceCreateScene::Get(), nullptr);
    EXPECT_EQ(Unloads(), std::vector<std::string>{kFaceMovie});
}

TEST_F(FaceCreateHandOverTest, StartedOnItsOwnFaceCreatePlaysOnlyItsMovie)
{
    manager->LoadScene("FaceCreate");
    auto* face = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("FaceCreate"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->GetMainMovie(), nullptr);
    EXPECT_NE(face->GetMainMovie()->GetName().find(kFaceMovie), std::string::npos);
    EXPECT_TRUE(face->GetMovies().empty());
    manager->UnloadScene("FaceCreate");
}

TEST_F(FaceCreateHandOverTest, CreationDrawsItsOneBackdropWithItsAnchorsThereAndBackFromFaceCreate)
{
    // The avatar's and the wheels' anchors where creation's drawn backdrop has them.
    auto expectAnchorsOf = [](NiNode* root)
    {
        KVUIScaleformScene* creation = CharacterCreationScene::Get()->Stage().Scene();
        ASSERT_NE(creation, nullptr);
        for (const char* anchor : {"cp_cc_dummy", "cp_cc_dummy_torso_01"})
        {
            EXPECT_NE(creation->FindNamedNode(anchor), nullptr) << anchor;
            EXPECT_EQ(creation->FindNamedNode(anchor), root->GetObjectByName(anchor)) << anchor;
        }
        const struct
        {
            int32_t part;
            int32_t slot;
            const char* anchor;
        } anchors[] = {{KynMannik::kTorso, 0, "cp_cc_dummy_torso_01"},
                       {KynMannik::kHair, 6, "cp_cc_dummy_hair_07"},
                       {KynMannik::kLegs, 3, "cp_cc_dummy_legs_04"}};
        for (const auto& a : anchors)
        {
            const NiPoint3 at = root->GetObjectByName(a.anchor)->GetWorldTranslate();
            const NiPoint3& read = CharacterCreationScene::Get()->GetAnchorPosition(a.part, a.slot);
            EXPECT_NEAR(read.x, at.x, 1e-4f) << a.anchor;
            EXPECT_NEAR(read.y, at.y, 1e-4f) << a.anchor;
            EXPECT_NEAR(read.z, at.z, 1e-4f) << a.anchor;
        }
    };
    AnswerBackdrops();
    manager->LoadScene("CharacterSelection");
    manager->LoadScene("CharacterCreation");
    ASSERT_NE(CharacterCreationScene::Get(), nullptr);
    auto* first = NiDynamicCast<NiNode>(EnterCreation());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FixedFunctionRoots(render), std::vector<NiNode*>{first});
    // Started on a backdrop without them, creation takes its anchors from its own once it has come.
    expectAnchorsOf(first);

    CharacterCreationScene::SetFaceCreateActive(true);
    manager->LoadScene("FaceCreate");
    auto* face = dynamic_cast<KVUIScaleformScene*>(manager->FindScene("FaceCreate"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetDrawnRoot(), first);
    manager->LoadScene("CharacterCreation");
    ASSERT_NE(CharacterCreationScene::Get(), nullptr);
    EXPECT_FALSE(CharacterCreationScene::IsFaceCreateActive());
    EXPECT_EQ(FixedFunctionRoots(render), std::vector<NiNode*>{first});
    // The backdrop asked for again is drawn alone, the avatar still there and the anchors its own.
    auto* second = NiDynamicCast<NiNode>(EnterCreation());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(FixedFunctionRoots(render), std::vector<NiNode*>{second});
    EXPECT_NE(CharacterCreationScene::GetSharedMannik(), nullptr);
    expectAnchorsOf(second);
    manager->UnloadScene("CharacterCreation");
    EXPECT_EQ(FixedFunctionRoots(render), std::vector<NiNode*>{});
}
