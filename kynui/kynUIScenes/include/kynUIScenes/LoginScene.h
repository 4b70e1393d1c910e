#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KVUIScaleformScene;
class KYNInterfaceTable;

// The login screen's program side ("LoginScreen", scene id 0): the login request from the movie's name and
// password, the remembered login name, the version text, the account pages and the first zone's download
// while the player logs in. One instance lives from the scene's start to its end. The password goes to the
// network interface only: it is never stored, logged or shown, and every copy the scene makes is wiped.
class LoginScene
{
public:
    // The most characters a login name or password may have (the movie's fields and the request's buffers).
    static constexpr size_t kMaxFieldLength = 31;
    // The longest account page address handed to the desktop's opener.
    static constexpr size_t kMaxAddressLength = 259;

    explicit LoginScene(KYNInterfaceTable& table) : mTable(table) {}

    bool IsLoginPending() const { return mLoginPending; }
    void SetLoginPending(bool pending) { mLoginPending = pending; }
    bool IsShowingError() const { return mShowingError; }
    void SetShowingError(bool showing) { mShowingError = showing; }

    // The start-up steps of the first two scene updates.
    void Update();
    bool CheckWhetherToRememberLoginInfo();
    void SetWhetherToRememberLoginInfo(bool remember);
    // Remembers the name when REMEMBER_LOGIN is set; clears the saved name otherwise.
    void SaveLoginInformation(const std::u16string& loginName);
    // REMEMBER_LOGIN false, then LOGIN_NAME empty, in two writes.
    void ClearSavedLoginInformation();
    // Fills the movie's name field with the saved name when one is remembered.
    void UseSavedLoginInformation();
    void SendRememberFlagToFlash();
    void InitializeFeedbackInFlash();
    void OpenRegistrationPage();
    void OpenSignInPage();
    // The password page for the login name (UTF-8 from the movie), then the movie's password field cleared.
    void ChooseNewPassword(const std::string& loginName);
    // The movie's 'L': "name:password" in UTF-8, split at the first ':' only.
    void LoginCommand(const std::string& argument);
    // The login itself: a name or password over kMaxFieldLength characters is refused with the bad-login
    // feedback and nothing is sent; false then.
    bool LoginWith(const std::u16string& loginName, const std::u16string& password);

private:
    void OpenAccountPage(const std::string& path);

    KYNInterfaceTable& mTable;
    bool mLoginPending = false;
    bool mShowingError = false;
    int32_t mStartupStep = 0;
};

LoginScene* GetLoginScene();
// Deletes any current instance first.
LoginScene& CreateLoginScene(KYNInterfaceTable& table);
void DestroyLoginScene();

// Sends the login request (8000); false, with nothing sent, for a name of more than 32 characters. True
// whatever the network interface answers.
bool Login(KYNInterfaceTable& table, const std::u16string& loginName, const std::u16string& password);
// Builds the server, address and version lines and posts them to the movie.
void UpdateLegalText(KYNInterfaceTable& table);
// Codes 0 and 7 end a pending login.
void OnLoginFeedback(int32_t code);
// The login movie's scene object of the scene's latest start while the scene is up (the vignettes place
// their helper at its node); null otherwise.
KVUIScaleformScene* GetLoginSceneObject();

// The command line's login: once the login screen is announced the scene fills the name field with the name
// and logs in with both as its login button does; the password never reaches the movie. The scene keeps
// them until then and wipes the password after its use.
void SetLoginSceneAutomaticLogin(const std::u16string& loginName, const std::u16string& password);
bool HasLoginSceneAutomaticLogin();
// Hands the automatic login over once (the caller wipes the password after its use); false without one.
bool TakeLoginSceneAutomaticLogin(std::u16string& loginName, std::u16string& password);
// Overwrites a text's characters before letting them go.
void WipeLoginText(std::u16string& text);
void WipeLoginText(std::string& text);

// The scene's callbacks; Render is the shared one.
void UIS_Login_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
bool UIS_Login_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
// Back from the selection the screen shows its own movie alone, opened afresh as at start-up: the selection's
// movie, the one it may have been given and the turntable behind it are the last screen's.
bool UIS_Login_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char* sceneName,
                                       int32_t sceneId);
void UIS_Login_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
int32_t UIS_Login_InputHandler(KVUIManager* manager, KVUISceneBase* scene, const KVUIInputRecord& record,
                               int32_t cursorX, int32_t cursorY);
bool UIS_Login_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
