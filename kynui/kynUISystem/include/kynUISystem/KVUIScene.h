#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include "gamemessages/GameIds.h"
#include "kynUIGfx/FxPlayStream.h"
#include "kynui/UIDelegate.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLifetime.h"
#include "platform/engine/NiNode.h"
#include "platform/movie/GFxExternalInterface.h"

#include <bitset>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class BaseMessage;
class FxPlaybackManager;
class KVUISupervisor;
class KYNInterfaceTable;
class NiGeometry;
class UIMouseOn3DUI;
class UIMsg14067;
class UISendMessage;
class UIServiceCall;

// What the in-game scene keeps of one 3D UI movie: the object it belongs to, the object's node that holds the
// surface, and whether it was loaded as a kept stream and takes the mouse.
struct UI3DMovieSettings
{
    KYNOBJID objectId = 0;
    NiNodePtr textureNode;
    bool animated = false;
    bool interactive = false;
};

// The base of the in-game head-up display: one main movie, the small movies drawn on world objects, and the
// two name tables through which the movies reach the program ("sendMessage" listeners and "callService"
// handlers). It tells the movie the client's game state, decides each frame which movie is under the mouse,
// routes buttons and keys to the movies and holds the cursor inside the window while a movie drags.
class KVUIScene
{
public:
    // The ExternalInterface handler of every movie the scene loads: the movie's calls reach the scene's
    // tables. It knows when its scene is gone, as a kept movie may outlive it.
    class KVUIExternalInterface : public GFxExternalInterface
    {
    public:
        KVUIExternalInterface(KVUIScene& scene, FxPlayStream* stream);
        void Callback(GFxMovieView& movie, const char* methodName, const GFxValue* args,
                      unsigned int argCount) override;

    private:
        KVUIScene* m_scene;
        std::weak_ptr<const void> m_sceneLife;
        FxPlayStream* m_stream;
    };

    // Where a movie that lost the mouse is told the mouse went.
    static constexpr int32_t kMouseAway = -9999;

    explicit KVUIScene(KVUISupervisor& owner);
    virtual ~KVUIScene();
    KVUIScene(const KVUIScene&) = delete;
    KVUIScene& operator=(const KVUIScene&) = delete;

    virtual bool iSendMessage(BaseMessage* message);
    virtual int Run(float time, float frameTime);
    virtual bool HandleInput(const KVUIInputRecord& record, bool fromMouse);
    virtual void LoadAssets() {}
    virtual void UnloadAssets() {}

    // "ui/" + the name without its extension + ".gfx", then ".swf"; the movie's calls reach this scene.
    FxPlayStreamPtr LoadMovie(const std::string& movieName, bool animated);
    void ReloadAssets();
    // The main movie, then the screens over it in their order.
    void RenderMainMovie();

    bool AddMessageListener(const std::string& listenerName, const UIDelegate& delegate);
    bool RemoveMessageListener(const std::string& listenerName, const UIDelegate& delegate);
    bool AddServiceHandler(const std::string& serviceName, const UIDelegate& delegate);
    bool RemoveServiceHandler(const std::string& serviceName, const UIDelegate& delegate);
    // The movies' "sendMessage": every live listener of the name, from a copy of the list (dead ones are
    // dropped); false when the name has none.
    bool DispatchToListeners(const std::string& messageName, const GFxValue& value);
    // The movies' "callService": false when no live handler has the name.
    bool DispatchToService(const std::string& serviceName, const GFxValue& arguments, GFxValue& reply);

    void Process2DUI();
    // The pointer's movie becomes the one under it now: the one left hears the pointer go, the game's mouse
    // is taken or given back; false when a surface movie keeps it.
    bool PointAt(bool gameBlocked);
    // Whether the pointer over the main movie's shapes is the movie's (and kept from the game); a derived
    // scene that stands aside for another's panels answers false, and a pointer it held goes back.
    virtual bool TakesPointer() const { return true; }
    void Process3DUI(UIMouseOn3DUI& message);
    void toggleKeyboardFocus(const GFxValue& args, FxPlayStream* movie);
    void SendMouseMove(int32_t x, int32_t y, FxPlayStream* movie);
    void SendMouseWheel(int32_t x, int32_t y, int32_t delta, FxPlayStream* movie);
    bool SendMouseButton(const KVUIInputRecord& record, FxPlayStream* movie);
    void SendKeyEvent(const KVUIInputRecord& record);
    bool AttachMovieToGeometry(NiNode* node, const std::string& geometryName, FxPlayStream* movie);
    void RenderTextureMovies();
    void SwitchToNewCursor(int32_t cursor);
    // The Flash scenes' checked opener.
    static bool OpenURLInBrowser(const char* url);

    // The fourteen built-in entries.
    void toggleDragState(const GFxValue& args);
    void TogglePicoObjectClicks(const GFxValue& args);
    void UseItem(const GFxValue& args);
    void UseItemOn(const GFxValue& args, GFxValue& reply);
    void GetConfigValues(const GFxValue& args, GFxValue& reply);
    void GetGameState(const GFxValue& args, GFxValue& reply);
    void GetLocalizedString(const GFxValue& args, GFxValue& reply);
    void GetLocalizedStringWithParams(const GFxValue& args, GFxValue& reply);
    void GetMousePosition(const GFxValue& args, GFxValue& reply);
    void CLUTEffect(const GFxValue& args);
    void FadeEffect(const GFxValue& args);
    void BlurEffect(const GFxValue& args);
    void resetLoadingState(const GFxValue& args);
    void getLoadingState(const GFxValue& args, GFxValue& reply);

    bool HandlePicoObjectClick(bool released);
    void ConfirmEnterBBB(KYNOBJID item);
    void RegisterEnterBBBConfirmationDialogDelegates();
    void UnegisterEnterBBBConfirmationDialogDelegates();
    void LaunchBBBWithBrickOnClickStick(KYNOBJID item);
    void OnConfirmEnterBBB(const GFxValue& args);
    void OnCancelEnterBBB(const GFxValue& args);
    bool IsPropertyEditing() const;

    KYNInterfaceTable& GetTable() const;
    KVUISupervisor& GetOwner() const { return *owner; }
    const KynLifetime& GetLifetime() const { return lifetime; }
    FxPlayStream* GetMainMovie() const { return mainMovie; }
    const std::vector<FxPlayStreamPtr>& GetScreenMovies() const { return screenMovies; }
    FxPlayStream* GetHoverMovie() const { return hoverMovie; }
    FxPlayStream* GetKeyboardFocusMovie() const { return keyboardFocusMovie; }
    const std::string& GetGameStateName() const { return gameStateName; }
    bool HasKeyboardFocus() const { return keyboardFocus; }
    bool IsDragging() const { return dragging; }
    bool ArePicoClicksEnabled() const { return picoClicksEnabled; }
    bool IsMouseOver3DUI() const { return mouseOver3DUI; }
    KYNOBJID GetLocalCharacterId() const { return localCharacterId; }
    const std::map<std::string, std::list<UIDelegate>>& GetMessageListeners() const
    {
        return UIMessageListeners;
    }
    const std::map<std::string, UIDelegate>& GetServiceHandlers() const { return UIServiceHandlers; }
    const std::multimap<KYNOBJID, FxPlayStreamPtr>& GetMoviesByObject() const { return moviesByObject; }
    const std::map<const NiGeometry*, FxPlayStreamPtr>& GetMovieByGeometry() const { return movieByGeometry; }

protected:
    FxPlaybackManager* Player() const;
    void UpdateGameState();
    void SendToMovies(UISendMessage& message);
    void CallMovieService(UIServiceCall& call);
    void Create3DUIMovie(UIMsg14067& request);
    void Remove3DUIMovies(KYNOBJID objectId);
    void ClampCursorWhileDragging(bool windowFocused);

    std::string movieFolder;
    bool worldDragActive = false;
    KYNOBJID localCharacterId = 0;
    bool keyboardFocus = false;
    bool picoClicksEnabled = false;
    bool mouseOver3DUI = false;
    std::map<std::string, std::list<UIDelegate>> UIMessageListeners;
    std::map<std::string, UIDelegate> UIServiceHandlers;
    FxPlayStreamPtr mainMovie;
    // The windows and panels over the main movie, each over the whole screen and transparent where it draws
    // nothing: they hear the UI messages the main movie hears and take the mouse where they draw a control.
    std::vector<FxPlayStreamPtr> screenMovies;
    FxPlayStreamPtr hoverMovie;
    FxPlayStreamPtr keyboardFocusMovie;
    std::map<const NiGeometry*, FxPlayStreamPtr> movieByGeometry;
    std::multimap<KYNOBJID, FxPlayStreamPtr> moviesByObject;
    std::map<const FxPlayStream*, UI3DMovieSettings> movieSettings3D;
    KVUISupervisor* owner;
    std::string gameStateName = "unknown";
    int32_t gameStateId = -1;
    int32_t mouseX = kMouseAway;
    int32_t mouseY = kMouseAway;
    int32_t mouse3DX = 0;
    int32_t mouse3DY = 0;
    bool dragging = false;
    bool mouseOverWindow = true;
    // The mouse buttons (by code) whose press a movie took and whose release has not come yet.
    std::bitset<256> buttonsHeldByMovies;

private:
    // Every delegate of the fourteen built-in entries, in their order.
    void RegisterBuiltIns(bool add);

    // The topmost screen, else the main movie, that takes a hit at the point.
    FxPlayStream* MovieUnderMouse(int32_t x, int32_t y) const;

    // The names of the UI messages that no movie handled, each logged once.
    std::set<std::string> unhandledNames;
    // The liveness the scene's own delegates and its movies' handlers carry.
    KynLifetime lifetime;
};
