// Face create taking the screen over from character creation, as the UI loads it when the camera has reached
// the avatar's face: the movies creation played are handed on, and face create brings its own movie beside
// them; its own movie goes with it, creation's stays for the way back.
#include "PanelSceneFixture.h"

#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/FaceCreateScene.h"

#include "kynui/UIUnloadSubMovie.h"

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
