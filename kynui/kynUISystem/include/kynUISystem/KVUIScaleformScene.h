#pragma once

#include "kynUISystem/KVUISceneBase.h"

#include "kynUIGfx/FxPlayStream.h"
#include "kynutil/GFxValue.h"
#include "kynutil/Guid.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiLight.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPick.h"
#include "platform/movie/GFxExternalInterface.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GFxMovieView;
class NiGeometry;
class KYNInterfaceTable;
class UISceneCommand;
class UIMsg14025;

// The scene that plays one Flash movie (the login screen, character selection and creation, the editor's
// Flash screens, overlays): it loads the movie with its sub-movies, lays them out, feeds them input and the
// mouse, draws them, carries UI messages and scene commands to them and answers their calls, then hands each
// step to its screen's callbacks.
class KVUIScaleformScene : public KVUISceneBase
{
public:
    // The keyboard focus scene id that names no scene.
    static constexpr int32_t kNoFocusScene = 31;
    // Messages kept while a 3D scene loads; past this many the newest are dropped (warned once).
    static constexpr size_t kMaxDeferredMessages = 1024;
    // The id under which the resource manager hands a requested 3D scene back: its own request message.
    static constexpr uint32_t kGamebryoSceneLoadedID = 14069;
    // Where a movie that lost the mouse is told the mouse went.
    static constexpr int32_t kRollOutPosition = 9999;

    // A sub-movie or a texture movie with its place as fractions of the screen (and of its own size for the
    // anchor); a width or height of 0 or less keeps the movie's own size.
    struct MovieSlot
    {
        FxPlayStreamPtr movie;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float anchorX = 0.0f;
        float anchorY = 0.0f;
    };

    // The ExternalInterface handler of every movie the scene loads: a movie's calls to the program.
    class KVUIExternalInterface : public GFxExternalInterface
    {
    public:
        explicit KVUIExternalInterface(KVUIManager* manager) : m_manager(manager) {}
        void Callback(GFxMovieView& movie, const char* methodName, const GFxValue* args,
                      unsigned int argCount) override;

    private:
        KVUIManager* m_manager;
    };

    // The animation events of the 3D scene's actor: its audio text keys and the end of its sequences.
    class AnimationCallback : public NiActorManager::CallbackObject
    {
    public:
        explicit AnimationCallback(KVUIScaleformScene& scene);
        // "KVAE: " with a brace-enclosed audio event GUID, or "KVAME: " with a meta event name in braces; a
        // key of another form is logged and ignored.
        void TextKeyEvent(NiActorManager* actor, NiActorManager::SequenceID id, const std::string& textKey,
                          float time, float eventTime) override;
        // A finished sequence that does not loop frees its channel and is reported to the movie.
        void EndOfSequence(NiActorManager* actor, NiActorManager::SequenceID id, float time,
                           float eventTime) override;

    private:
        KVUIScaleformScene& m_scene;
    };

    KVUIScaleformScene() = default;
    ~KVUIScaleformScene() override;

    bool SceneStart(KVUIManager* manager, const char* sceneName, int32_t id) override;
    bool SceneStartFromPreloaded(KVUISceneBase* preloaded, KVUIManager* manager, const char* sceneName,
                                 int32_t id) override;
    void SceneEnd(KVUIManager* manager, const char* sceneName) override;
    void Render(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                NiVisibleArray* visible) override;
    void SceneUpdate(KVUIManager* manager, float time, float frameTime) override;
    int32_t InputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    int32_t MouseInputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    int32_t KeyboardInputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    bool iSendMessage(KVUIManager* manager, BaseMessage* message) override;
    int32_t GetPlayStreamNames(std::vector<std::string>& names) override;

    // The folder under "ui/" of a scene id's movie ("frontend/", "qm/", "ingame/" or none) and whether the
    // scene belongs to the front end.
    static const char* SceneFolder(int32_t sceneId, bool& frontEnd);

    // Calls a function of the main movie with one text argument and gives back its answer as text (empty
    // when the answer is no text); nothing without a main movie or function.
    std::optional<std::string> InvokeFlashString(const char* function, const char* text);
    // The function's return value goes into result when one is given.
    bool InvokeFlashArgs(const char* function, const GFxValue* args, unsigned int count,
                         GFxValue* result = nullptr);
    // Shows the movie of the path alone as the main movie, opened afresh, in place of the movies handed
    // over from the screen before; false when it cannot be opened (the handed-over movies are gone then too).
    bool TakeOwnMainMovie(KVUIManager* manager, const char* moviePath);
    // Lays the main movie and the sub-movies out; -1 takes a value from the scene's layout frame.
    void SetViewport(KVUIManager* manager, int32_t x, int32_t y, int32_t width, int32_t height);
    // Lays the main movie at a place of the screen directly, its layout frame aside; the pointer finds it
    // there.
    void PlaceMainMovie(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent);
    void PlayParticleEffect(const std::string& effectName, bool attach, const std::string& nodeName);
    void SwitchToNewCursor(int32_t cursor);
    static bool IsCursorOverridden();
    // Holds the game's cursor against what lies under the mouse (any cursor but 0) or lets it follow again
    // (0). The input interface's OverrideCursorMsg carries only whether it is held, and shows the standard
    // cursor while it is; the front end's scenes pass true and false.
    void OverrideGameCursor(int32_t cursor);
    // Queues the exit button scene over the front end when the game runs full screen.
    void InitializeFrontendExitButton(KVUIManager* manager);
    // The mouse as fractions of the screen.
    void GetMousePositionRelativeToResolution(float& x, float& y);
    // The character name rules of the creation screens (the movies' "isNameValid").
    static bool IsCharacterNameValid(const std::u16string& proposed);
    // The movies' built-in "logout", "switchCharacter" and "quit"; a logout from a Flash scene also leaves
    // the in-world state.
    static void SendBuiltInMessage(KYNInterfaceTable& table, const std::string& name, bool flashScene);
    // Hands a web page to the desktop's checked opener; false when it is refused or cannot be opened.
    static bool OpenURLInBrowser(const char* url);

    // The one UI audio emitter of the Flash scenes, made on the first play request.
    static bool PlayKVAudioEmitter(KYNInterfaceTable& table, const Guid& event);
    static bool PlayKVAudioEmitter(KYNInterfaceTable& table, const std::string& metaEventName);
    static bool StopKVAudioEmitter(KYNInterfaceTable& table, const Guid& event);
    static void ShutDownKVAudioEmitter(KYNInterfaceTable& table);

    // Fills the scene manager's Flash-scene factory and the UI interface's audio shut-down where they are
    // empty.
    static void InstallHooks(KYNInterfaceTable& table);

    // The 3D scene inside the Flash scene: requested by file name, taken over when the resource manager has
    // loaded it (its camera, its texture movies on "obj_" geometry, its "cp_" nodes), with its two lights.
    void CreateGamebryoScene(KVUIManager* manager, const std::string& fileName);
    // With an actor its model is the scene; without one the root is.
    void OnGamebryoSceneLoaded(KVUIManager* manager, NiActorManager* actor, NiAVObject* root);
    // The actor's named sequences, one playing per channel (the first three characters of the name).
    void PlaySequence(const std::string& sequenceName, float frequency);
    void StopSequence(const std::string& sequenceName);
    bool IsSequencePlaying(const std::string& sequenceName) const;
    NiActorManager* GetActorManager() const { return actorManager; }
    void ParseGamebryoScene(KVUIManager* manager, NiNode& node, bool lowResolution);
    // Depth first, the first directional or ambient light whose name before any "__" is the name.
    static NiLight* FindLightByName(const std::string& lightName, NiNode& node);
    void RemoveLightFromWorld(NiLight* light);
    void AddSceneLight(const std::string& lightName);
    void RemoveSceneLight(const std::string& lightName);
    NiNode* FindNamedNode(const std::string& nodeName) const;
    NiAVObject* GetSceneRoot() const { return sceneRoot; }
    // The 3D scene the render interface draws for this scene: the scene root, or while a new one loads the
    // one before it; null when none is drawn.
    NiAVObject* GetDrawnRoot() const { return drawnRoot; }
    NiCamera* GetSceneCamera() const { return sceneCamera; }
    NiLight* GetDirectionalLight() const { return directionalLight; }
    NiLight* GetAmbientLight() const { return ambientLight; }
    // The texture movie shown on a geometry of the 3D scene, or null.
    FxPlayStream* GetTextureMovie(const NiGeometry* geometry) const;
    // Shows a play stream's render texture on a geometry in place of its texturing (the avatar creation
    // wheels); nothing when either is missing.
    static void AttachPlayStreamTexture(NiGeometry* geometry, FxPlayStream* stream);
    // The texture movie on the 3D scene's surface under a window point, and the point in that movie's
    // texture; null when the ray meets no surface that shows one.
    FxPlayStream* PickTextureMovie(KVUIManager* manager, int32_t windowX, int32_t windowY, int32_t& movieX,
                                   int32_t& movieY);

    // The scene commands of movies (fscommand) and of other code.
    void CommandHandler(KVUIManager* manager, const UISceneCommand& command);
    // The play stream of that movie view among the main movie and the sub-movies, or null.
    FxPlayStream* FindMovieByView(const GFxMovieView* view) const;
    bool OwnsMovieView(const GFxMovieView* view) const;

    FxPlayStream* GetMainMovie() const { return mainMovie; }
    FxPlayStream* GetHoverMovie() const { return hoverMovie; }
    const std::map<std::string, MovieSlot>& GetMovies() const { return movies; }
    void GetViewportRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    bool IsFrontEnd() const { return frontEnd; }
    bool IsKeyboardToMovie() const { return keyboardToMovie; }
    bool IsLoading3DScene() const { return loading3DScene; }
    size_t GetDeferredCount() const { return deferredMessages.size(); }

    // The process-wide keyboard focus: the movie that gets key events and the scene that set it.
    static FxPlayStream* GetKeyboardFocusMovie();
    static int32_t GetKeyboardFocusSceneId();
    static uint32_t GetUIAudioEmitterId();
    // Puts the process-wide state back as at start (tests).
    static void ResetSharedState();

private:
    KYNInterfaceTable* Table(KVUIManager* manager) const;
    void ReleaseAll();
    void InstallHandlers(KVUIManager* manager, FxPlayStream& stream);
    void RemoveMovie(KVUIManager* manager, std::map<std::string, MovieSlot>::iterator entry, bool clearFocus);
    // The main movie and every sub-movie taken from the front end's player.
    void RemoveMovies(KVUIManager* manager);
    // A movie of the front end's player by its path, its extension chosen by the loader; null when none
    // opens.
    FxPlayStreamPtr OpenMovie(KVUIManager* manager, const std::string& path);
    void Defer(const BaseMessage& message);
    void FlushDeferredMessages(KVUIManager* manager);
    void HandleLoginText(KVUIManager* manager, const char* function, const std::u16string& text);
    // A Flash call typed as a slash command: the scene of the typed name (A-Z in any case) calls the function
    // of its main movie with the typed words and leaves the answer in the call's result; any other scene, or
    // a movie without that function, leaves the result as it was.
    void CallFlashFunction(UIMsg14025& call);
    bool SameSceneName(const std::u16string& typed) const;
    void InvokeFlash(const class UIInvokeFlash& invoke);
    void LoadSubMovie(KVUIManager* manager, const class UILoadSubMovie& load);
    void UnloadSubMovie(KVUIManager* manager, const class UIUnloadSubMovie& unload);
    void SendMessageToSubMovies(class UISendMessage& send);
    void LayOutSubMovies(int32_t screenWidth, int32_t screenHeight);
    void ProcessMouseMovement(KVUIManager* manager);
    // The pointer's movie becomes the one found: the one left hears the pointer go (and this frame's wheel).
    void PointAt(FxPlayStream* found, int32_t wheelDelta);
    // On a button's press, the movie under the pointer now takes it, moved over or not.
    void PointAtPress(KVUIManager* manager, const KVUIInputRecord& record);
    FxPlayStream* FindMovieUnderMouse(KVUIManager* manager, int32_t& x, int32_t& y);
    void ScreenToLocalCoordinates(int32_t& x, int32_t& y) const;
    bool SendMouseButton(const KVUIInputRecord& record, FxPlayStream* movie) const;
    void SendKeyEvent(const KVUIInputRecord& record) const;
    void ScreenSize(int32_t& width, int32_t& height, int32_t& windowed) const;
    // The mouse as the movie kit takes it: in the pixels of the buffer the viewports are placed in, where the
    // scene's own mouse position is local to its viewport.
    float MovieX() const { return static_cast<float>(mouseX + viewportLeft); }
    float MovieY() const { return static_cast<float>(mouseY + viewportTop); }
    void AttachTextureMovie(KVUIManager* manager, NiGeometry& geometry, bool lowResolution);
    void FollowSceneCameraAndLights(KVUIManager* manager, float time);
    void ReleaseScene(KVUIManager* manager);
    void StopDrawing(KVUIManager* manager);
    void TakeActor(NiActorManager* actor);
    void ReleaseActor();

    // The table of the manager that started the scene; the process's before that.
    KYNInterfaceTable* mTable = nullptr;
    FxPlayStreamPtr mainMovie;
    FxPlayStreamPtr hoverMovie;
    int32_t viewportLeft = 0;
    int32_t viewportTop = 0;
    int32_t viewportRight = 0;
    int32_t viewportBottom = 0;
    int32_t mouseX = -9999;
    int32_t mouseY = -9999;
    NiPointer<NiActorManager> actorManager;
    std::unique_ptr<AnimationCallback> animationCallback;
    std::map<std::string, NiActorManager::SequenceID> sequenceChannels;
    NiAVObjectPtr sceneRoot;
    // The root last handed to the render interface, drawn until the next one is taken over or the scene
    // ends: one 3D scene of a screen is drawn at a time, and a screen's is drawn only while it holds it.
    NiAVObjectPtr drawnRoot;
    NiPointer<NiCamera> sceneCamera;
    // Finds the surface under the mouse in the 3D scene; made at the start.
    std::unique_ptr<NiPick> picker;
    NiPointer<NiLight> directionalLight;
    NiPointer<NiLight> ambientLight;
    std::map<const NiGeometry*, FxPlayStreamPtr> textureMovieByGeometry;
    std::map<std::string, NiNodePtr> namedNodes;
    int32_t pendingRequestId = -1;
    bool loading3DScene = false;
    bool flushDeferred = false;
    bool deferralWarned = false;
    std::deque<std::unique_ptr<BaseMessage>> deferredMessages;
    std::map<std::string, MovieSlot> movies;
    bool keyboardToMovie = false;
    bool frontEnd = false;
    bool mouseOverWindow = true;
};
