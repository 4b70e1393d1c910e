#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <string>

class KYNInterfaceTable;
class NiAVObject;

// The show behind the login and character selection screens ("LoginVignettes", scene id 11): a helper avatar
// standing at the login movie's "cp_login_mannik" node, looping its start animation and reacting when the
// mouse leaves it, and five actors that play short vignettes on request, visible only while they animate. It
// announces the login screen once every asset is there, or after kAssetDeadlineSeconds with whatever came.
class LoginVignettesScene
{
public:
    static constexpr int32_t kActorCount = 5;
    static constexpr std::array<int32_t, kActorCount> kActorTemplates = {1626, 1627, 1628, 1629, 1630};
    // A helper or actor whose graphics never come holds the announcement back no longer than this.
    static constexpr float kAssetDeadlineSeconds = 10.0f;
    // Of the mouse's distances from the helper's head, across over up: below it a roll-off goes up or down.
    static constexpr float kSteepRatio = 1.7320508f;
    static constexpr float kFlatRatio = 999999.875f;

    explicit LoginVignettesScene(KYNInterfaceTable& table);
    ~LoginVignettesScene();
    LoginVignettesScene(const LoginVignettesScene&) = delete;
    LoginVignettesScene& operator=(const LoginVignettesScene&) = delete;

    void SetWaitingForAssets(bool waiting);
    bool IsWaitingForAssets() const { return mWaitingForAssets; }
    // Numbers above 3 do nothing.
    void PlayVignette(uint32_t vignette);
    void PlayHelperMannikAnimation(const std::u16string& body, const std::u16string* face, float priority,
                                   float blendTime);
    // The picker's result under the mouse: the helper's hover and roll-off.
    void UpdateLastPickedObject(NiAVObject* picked);
    bool IsHelperMannikLoaded();
    bool AreVignettesLoaded();
    void PlayActorAnim(KYNOBJID actor, const std::string& animation);
    bool IsActorAnimating(KYNOBJID actor);
    void UpdateVignettes();
    void UpdateHelperMannik();
    // One frame of the scene: the wait for the assets (time in seconds), then the helper and the actors.
    void Update(float time);

    KYNOBJID GetHelperID() const { return mHelperID; }
    const std::u16string& GetMood() const { return mMood; }
    static bool IsHelperHovered();
    static void SetHelperHovered(bool hovered);

private:
    void LoadHelperMannik();
    void LoadVignetteActors();
    void LoadVignetteActor(int32_t actor);
    void DestroyVignettes();
    void DestroyHelperMannik();
    KYNOBJID NewObjectID();
    void SetActorVisible(KYNOBJID actor, bool visible);
    bool HasGraphics(KYNOBJID object);
    std::u16string CurrentAnimation(KYNOBJID object);
    void RollOff();
    void AnnounceLoginScreen();

    KYNInterfaceTable& mTable;
    bool mWaitingForAssets = true;
    // When the current wait began (the scene update's time); negative until its first update.
    float mWaitStart = -1.0f;
    KYNOBJID mHelperID = 0;
    // Made visible; hidden while no login screen places it.
    std::array<KYNOBJID, kActorCount> mActorIDs{};
    std::u16string mMood = u"Blink";
};

LoginVignettesScene* GetLoginVignettesScene();
// Deletes any current instance first.
LoginVignettesScene& CreateLoginVignettesScene(KYNInterfaceTable& table);
void DestroyLoginVignettesScene();

// The scene's callbacks; the start from the preloaded scene, render, input (never consumed) and messages
// (answered true) are the shared ones.
void UIS_LoginVignettes_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
bool UIS_LoginVignettes_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_LoginVignettes_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
