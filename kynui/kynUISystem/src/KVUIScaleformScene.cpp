/*
 * Runs a scene made of one main movie and named sub-movies. Starting it clears old state, opens
 * the main movie through the UI interface, places it and installs its handlers. Each update then
 * follows the camera and lights, moves the pointer and, when flagged, replays messages held back
 * while a 3D scene loaded. Buttons go to the hovered movie and the other sub-movies, keys to the
 * focused movie, which is state shared between scenes. The viewport corners tie layout to input,
 * since pointer positions are kept relative to them. The scene's callbacks run after the class's
 * own work.
 */
#include "kynUISystem/KVUIScaleformScene.h"

#include "KVUIMovieEvents.h"
#include "KVUIScaleformShared.h"

#include "kynUISystem/KVUIFSCommandHandler.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/UILayoutSettings.h"

#include "client/KYNTranslator.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UILoadScene.h"
#include "kynui/UILoadSubMovie.h"
#include "kynui/UIMsg14025.h"
#include "kynui/UIMsg14070.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginErrorCustom.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UIUnloadSubMovie.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxMovieView.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kMaxMoviePathLength = 259;
constexpr size_t kMaxLoginTextLength = 511;
constexpr int32_t kHitTestVisible = GFxMovieView::HitTest_ShapesNoInvisible;
// Where a movie's events go while input is inactive: off every movie.
constexpr int32_t kNoMousePosition = -99999;
// The mouse buttons a movie takes: left and right.
constexpr uint8_t kMouseLeft = 223;
constexpr uint8_t kMouseRight = 224;
constexpr int32_t kKeyPressed = 0;
constexpr int32_t kKeyReleased = 1;
constexpr int32_t kKeyHeld = 2;
constexpr int32_t kCharacterTyped = 12;
constexpr int32_t kButtonPressed = 4;
constexpr int32_t kButtonReleased = 5;
// The anchor modes of the layout files.
constexpr int32_t kModeLeft = 1;
constexpr int32_t kModeTop = 2;
constexpr int32_t kModeRight = 3;
constexpr int32_t kModeBottom = 4;
constexpr int32_t kModeCenter = 5;
constexpr int32_t kModeDefault = 6;

const char* const kLoginFeedbackKeys[] = {
    "FE_LOGIN_FEEDBACK_INSTRUCTIONS",
    "FE_LOGIN_FEEDBACK_CONNECTING_TO_AUTH",
    "FE_LOGIN_FEEDBACK_HANDSHAKING_WITH_AUTH",
    "FE_LOGIN_FEEDBACK_SUBMITTING_USERNAME",
    "FE_LOGIN_FEEDBACK_CONNECTING_TO_WORLD",
    "FE_LOGIN_FEEDBACK_HANDSHAKING_WITH_WORLD",
    "FE_LOGIN_FEEDBACK_WAITING_FOR_CHARACTER_LIST",
    "FE_LOGIN_FEEDBACK_BAD_LOGIN",
};

KVUIScaleformSharedState& Shared()
{
    return GetKVUIScaleformShared();
}

// Clears the focused movie and its scene id as a pair, and only when this very stream holds the
// focus, so a scene that goes away cannot take the focus from another scene's movie. It has to run
// before the caller drops its pointer to the stream.
void ClearFocusIfHeld(const FxPlayStream* stream)
{
    if (stream != nullptr && Shared().keyboardFocusMovie == stream)
    {
        Shared().keyboardFocusMovie = nullptr;
        Shared().keyboardFocusSceneId = KVUIScaleformScene::kNoFocusScene;
    }
}

void SendEvent(FxPlayStream* stream, GFxEvent::EventType type, float x, float y, int32_t value = 0)
{
    SendMovieEvent(stream, type, x, y, value);
}

bool HitTest(const FxPlayStream* stream, int32_t x, int32_t y)
{
    return MovieHitTest(stream, x, y, kHitTestVisible);
}

// A place of a sub-movie as a fraction of the screen, or of its size for its anchor.
void PlaceMovie(FxPlayStream& movie, const KVUIScaleformScene::MovieSlot& slot, int32_t screenWidth,
                int32_t screenHeight)
{
    const GFxMovieInfo& info = movie.GetMovieInfo();
    // A size above 0 is a fraction of the screen. Zero or less, such as the -1 stored for a
    // missing size, keeps the movie's own size.
    const int32_t width =
        slot.width > 0.0f ? TruncateToInt32(slot.width * static_cast<double>(screenWidth)) : info.width;
    const int32_t height =
        slot.height > 0.0f ? TruncateToInt32(slot.height * static_cast<double>(screenHeight)) : info.height;
    // A movie 200 wide at x 0.5 with anchorX 0.5 on a screen 1000 wide lands at 500 - 100 = 400,
    // which centres it.
    const int32_t x = TruncateToInt32(static_cast<double>(screenWidth) * slot.x -
                                      static_cast<double>(width) * slot.anchorX);
    const int32_t y = TruncateToInt32(static_cast<double>(screenHeight) * slot.y -
                                      static_cast<double>(height) * slot.anchorY);
    movie.SetViewport(x, y, width, height, true);
}
} // namespace

KVUIScaleformScene::~KVUIScaleformScene()
{
    // A scene dropped without its end leaves no focus on its movies.
    ClearFocusIfHeld(mainMovie);
    for (const auto& [name, slot] : movies)
    {
        ClearFocusIfHeld(slot.movie);
    }
    deferredMessages.clear();
}

// The listed ids win over the range test: 11 and 20 lie between 8 and 30 but are front-end scenes,
// and 10 belongs to qm/. Id 12 gives ingame/, while 5 and 31 give an empty folder. isFrontEnd is
// written on every path, so a caller may use the function just to refresh that flag.
const char* KVUIScaleformScene::SceneFolder(int32_t id, bool& isFrontEnd)
{
    isFrontEnd = false;
    switch (id)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 11:
    case 15:
    case 16:
    case 20:
    case 23:
        isFrontEnd = true;
        return "frontend/";
    case 4:
    case 6:
    case 7:
    case 10:
        return "qm/";
    default:
        return id >= 8 && id <= 30 ? "ingame/" : "";
    }
}

// Never null: the given manager's table comes first, then the one kept from the start, then the
// global one. Methods that have no manager at hand therefore pass null.
KYNInterfaceTable* KVUIScaleformScene::Table(KVUIManager* manager) const
{
    if (manager != nullptr)
    {
        return &manager->GetTable();
    }
    return mTable != nullptr ? mTable : &GetKYNInterfaceTable();
}

// Needs no manager, because it only drops what the scene holds; RemoveMovies is the one that also
// takes the streams out of the player. The focus is cleared while each stream is still known,
// since the comparison needs the pointer.
void KVUIScaleformScene::ReleaseAll()
{
    ClearFocusIfHeld(mainMovie);
    mainMovie = nullptr;
    hoverMovie = nullptr;
    for (const auto& [movieName, slot] : movies)
    {
        ClearFocusIfHeld(slot.movie);
    }
    movies.clear();
    textureMovieByGeometry.clear();
    namedNodes.clear();
    ReleaseActor();
    sceneRoot = nullptr;
    drawnRoot = nullptr;
    sceneCamera = nullptr;
    viewportLeft = viewportTop = viewportRight = viewportBottom = 0;
}

void KVUIScaleformScene::InstallHandlers(KVUIManager* manager, FxPlayStream& stream)
{
    GFxMovieView* movie = stream.GetMovie();
    if (movie == nullptr)
    {
        return;
    }
    movie->SetFSCommandHandler(new KVUIFSCommandHandler(manager));
    movie->SetExternalInterface(new KVUIExternalInterface(manager));
    // Stored as the base class, just as SceneStartFromPreloaded stores it, so whoever reads the
    // user data must cast it back from KVUISceneBase.
    movie->SetUserData(static_cast<KVUISceneBase*>(this));
}

bool KVUIScaleformScene::SceneStart(KVUIManager* manager, const char* sceneName, int32_t id)
{
    // The old state goes before the arguments are checked, so even a refused start leaves no
    // movies of an earlier one. The request id of -1 keeps a late answer to an earlier 3D load
    // from matching.
    ReleaseAll();
    Shared().cursorOverridden = false;
    frontEnd = false;
    loading3DScene = false;
    pendingRequestId = -1;
    if (manager == nullptr || manager->GetFrontEndPlayer() == nullptr || sceneName == nullptr)
    {
        return false;
    }
    mTable = &manager->GetTable();
    // SceneFolder also sets frontEnd, which OpenMovie reads for its antialias setting, so this
    // must come before the open.
    const char* folder = SceneFolder(id, frontEnd);
    std::string path = std::string("ui/") + folder + sceneName;
    if (path.size() > kMaxMoviePathLength)
    {
        // A path that is too long is cut, not refused, and the open is then tried with what is
        // left.
        path.resize(kMaxMoviePathLength);
    }
    mainMovie = OpenMovie(manager, path);
    if (mainMovie == nullptr)
    {
        return false;
    }
    SetSceneCallbacks(sceneName, id);
    // Each -1 asks for the value of the layout settings. The call comes after the open because it
    // reads the main movie's size and places the movie.
    SetViewport(manager, -1, -1, -1, -1);
    InstallHandlers(manager, *mainMovie);
    // Lights of an earlier start were the world's; they are dropped without telling the render interface.
    directionalLight = nullptr;
    ambientLight = nullptr;
    picker = std::make_unique<NiPick>();
    // The pick settles for one hit, tests triangles rather than bounds, ignores faces turned away
    // and passes over objects that the application has culled.
    picker->SetPickType(NiPick::FIND_FIRST);
    picker->SetSortType(NiPick::SORT);
    picker->SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    picker->SetCoordinateType(NiPick::MODEL_COORDINATES);
    picker->SetFrontOnly(true);
    picker->SetObserveAppCullFlag(true);
    // Advancing by zero time runs the first frame, so the callback below meets an initialised
    // movie. The handlers are installed before it, so that calls made by the first frame's script
    // already reach the program.
    mainMovie->AdvanceMovie(0.0f);
    if (callbacks.SceneStart != nullptr)
    {
        callbacks.SceneStart(manager, this);
    }
    return true;
}

// Takes over the movies and 3D content of a scene loaded ahead instead of opening them again. When
// preloaded is null, of another class or this scene itself, nothing is moved and only the
// callbacks and the layout are set. The result is true in every case.
bool KVUIScaleformScene::SceneStartFromPreloaded(KVUISceneBase* preloaded, KVUIManager* manager,
                                                 const char* sceneName, int32_t id)
{
    auto* other = dynamic_cast<KVUIScaleformScene*>(preloaded);
    if (other != nullptr && other != this)
    {
        mainMovie = std::move(other->mainMovie);
        hoverMovie = std::move(other->hoverMovie);
        keyboardToMovie = other->keyboardToMovie;
        movies = std::move(other->movies);
        // A 3D load still under way comes along with its request id and its waiting messages, so
        // the answer that arrives later is matched by this scene and no longer by the other.
        pendingRequestId = other->pendingRequestId;
        loading3DScene = other->loading3DScene;
        flushDeferred = other->flushDeferred;
        deferredMessages = std::move(other->deferredMessages);
        sceneRoot = std::move(other->sceneRoot);
        // The backdrop drawn for the screen before is this one's now: it is drawn until this screen's own
        // takes its place, and goes with this screen.
        drawnRoot = std::move(other->drawnRoot);
        sceneCamera = std::move(other->sceneCamera);
        picker = std::move(other->picker);
        directionalLight = std::move(other->directionalLight);
        ambientLight = std::move(other->ambientLight);
        textureMovieByGeometry = std::move(other->textureMovieByGeometry);
        namedNodes = std::move(other->namedNodes);
        sequenceChannels = std::move(other->sequenceChannels);
        // The actor's events now reach this scene.
        actorManager = std::move(other->actorManager);
        other->actorManager = nullptr;
        other->animationCallback.reset();
        if (actorManager != nullptr)
        {
            // The new callback object replaces the actor's pointer to the other scene's one, which
            // was destroyed just above. No actor update may run between the two steps.
            animationCallback = std::make_unique<AnimationCallback>(*this);
            actorManager->SetCallbackObject(animationCallback.get());
        }
        // A moved-from container is only guaranteed to be valid, not empty, so the other scene's
        // members are cleared by hand. Otherwise its end or destructor could still act on movies
        // that now belong here.
        other->sceneRoot = nullptr;
        other->drawnRoot = nullptr;
        other->sceneCamera = nullptr;
        other->directionalLight = nullptr;
        other->ambientLight = nullptr;
        other->textureMovieByGeometry.clear();
        other->namedNodes.clear();
        mTable = other->mTable;
        other->mainMovie = nullptr;
        other->hoverMovie = nullptr;
        other->movies.clear();
        other->deferredMessages.clear();
        other->keyboardToMovie = false;
        other->loading3DScene = false;
        other->flushDeferred = false;
        other->pendingRequestId = -1;
        // A focus taken while the movie belonged to the other scene was stored with a scene id of
        // its own, so it is given up here and has to be taken again.
        ClearFocusIfHeld(mainMovie);
        if (mainMovie != nullptr && mainMovie->GetMovie() != nullptr)
        {
            // Until this line the movie's user data still points to the other scene, which may be
            // destroyed before this one.
            mainMovie->GetMovie()->SetUserData(static_cast<KVUISceneBase*>(this));
        }
        for (const auto& [movieName, slot] : movies)
        {
            ClearFocusIfHeld(slot.movie);
            if (slot.movie != nullptr && slot.movie->GetMovie() != nullptr)
            {
                slot.movie->GetMovie()->SetUserData(static_cast<KVUISceneBase*>(this));
            }
        }
    }
    if (manager != nullptr)
    {
        // The manager given to this call wins over the table copied from the other scene.
        mTable = &manager->GetTable();
    }
    SetSceneCallbacks(sceneName, id);
    SetViewport(manager, -1, -1, -1, -1);
    if (callbacks.SceneStartFromPreloaded != nullptr)
    {
        callbacks.SceneStartFromPreloaded(this, manager, sceneName, id);
    }
    return true;
}

FxPlayStreamPtr KVUIScaleformScene::OpenMovie(KVUIManager* manager, const std::string& path)
{
    UILoadScene load;
    load.movieName = path;
    load.antialias1 = frontEnd;
    load.chooseExtension = true;
    // The send is answered before it returns: the opened stream is in load.result, and
    // TakeAnsweredStream takes it from there. Callers treat a null stream as a failed open.
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_UI, &load, KYN_MSG_SITE);
    return TakeAnsweredStream(load.result);
}

// The manager and its player must exist; both callers check that first. Afterwards the scene has
// no movie at all, and the keyboard focus is gone if one of them held it.
void KVUIScaleformScene::RemoveMovies(KVUIManager* manager)
{
    while (!movies.empty())
    {
        // RemoveMovie erases the entry, which would break a range loop, so the first entry is
        // taken until none is left. Hover is not dropped per movie because it is cleared once at
        // the end.
        RemoveMovie(manager, movies.begin(), false);
    }
    ClearFocusIfHeld(mainMovie);
    if (mainMovie != nullptr)
    {
        manager->GetFrontEndPlayer()->RemoveStream(mainMovie);
        mainMovie = nullptr;
    }
    hoverMovie = nullptr;
}

// Replaces the scene's movies with one main movie. The path is used as given, without the ui/
// folder that SceneStart puts in front. The old movies are gone even when the new one cannot be
// opened, and no scene callback is called.
bool KVUIScaleformScene::TakeOwnMainMovie(KVUIManager* manager, const char* moviePath)
{
    if (manager == nullptr || manager->GetFrontEndPlayer() == nullptr || moviePath == nullptr)
    {
        return false;
    }
    RemoveMovies(manager);
    keyboardToMovie = false;
    // Called only for the frontEnd flag that OpenMovie reads next; the folder it returns is not
    // needed.
    SceneFolder(GetSceneId(), frontEnd);
    mainMovie = OpenMovie(manager, moviePath);
    if (mainMovie == nullptr)
    {
        return false;
    }
    SetViewport(manager, -1, -1, -1, -1);
    InstallHandlers(manager, *mainMovie);
    mainMovie->AdvanceMovie(0.0f);
    return true;
}

// With dropHover false the caller has to clear hoverMovie itself. The erase invalidates entry, so
// everything needed from the slot is used before it.
void KVUIScaleformScene::RemoveMovie(KVUIManager* manager, std::map<std::string, MovieSlot>::iterator entry,
                                     bool dropHover)
{
    FxPlayStream* movie = entry->second.movie;
    // A released movie keeps no keyboard focus, whichever road released it.
    ClearFocusIfHeld(movie);
    if (dropHover && hoverMovie == movie)
    {
        hoverMovie = nullptr;
    }
    if (movie != nullptr && manager != nullptr && manager->GetFrontEndPlayer() != nullptr)
    {
        manager->GetFrontEndPlayer()->RemoveStream(movie);
    }
    movies.erase(entry);
}

// Without a manager or player nothing is released here, and the callback is not called.
void KVUIScaleformScene::SceneEnd(KVUIManager* manager, const char*)
{
    if (manager == nullptr || manager->GetFrontEndPlayer() == nullptr)
    {
        return;
    }
    // Runs first, while the scene root and camera are still held; they are dropped only after the
    // movies and the actor.
    ReleaseScene(manager);
    RemoveMovies(manager);
    deferredMessages.clear();
    textureMovieByGeometry.clear();
    namedNodes.clear();
    ReleaseActor();
    sceneCamera = nullptr;
    sceneRoot = nullptr;
    drawnRoot = nullptr;
    picker.reset();
    if (callbacks.SceneEnd != nullptr)
    {
        // The callback comes last and therefore sees a scene whose movies, actor and 3D objects
        // are already gone.
        callbacks.SceneEnd(manager, this);
    }
}

void KVUIScaleformScene::Render(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                                NiVisibleArray* visible)
{
    auto draw = [](FxPlayStream* stream)
    {
        // A movie that renders to a texture is left out, since it appears on a surface of the 3D
        // scene and not on the screen. Returning before the push also keeps the profiler's scopes
        // paired.
        if (stream == nullptr || stream->RendersToTexture())
        {
            return;
        }
        GetPerfProfiler().PushScope(GetPerfProfiler().Label(stream->GetName()));
        stream->Render(false, false);
        GetPerfProfiler().PopScope();
    };
    // The main movie is drawn first, so sub-movies lie over it. Among themselves they follow the
    // sort order of their names, which is the order of the map.
    draw(mainMovie);
    for (const auto& [movieName, slot] : movies)
    {
        draw(slot.movie);
    }
    if (callbacks.Render != nullptr)
    {
        callbacks.Render(manager, this, camera, culling, visible);
    }
}

void KVUIScaleformScene::SceneUpdate(KVUIManager* manager, float time, float frameTime)
{
    if (manager == nullptr || manager->GetFrontEndPlayer() == nullptr)
    {
        return;
    }
    FollowSceneCameraAndLights(manager, time);
    ProcessMouseMovement(manager);
    if (flushDeferred)
    {
        // Cleared before the flush, so that a new request for a flush raised by a replayed message
        // is not lost.
        flushDeferred = false;
        FlushDeferredMessages(manager);
    }
    if (callbacks.SceneUpdate != nullptr)
    {
        callbacks.SceneUpdate(manager, this, time, frameTime);
    }
}

// Keeps a copy, since the sender's message need not outlive the call. Only the two kinds below are
// kept; their casts rest on the message id matching the class. At the limit the newest message is
// the one dropped, so those already waiting keep their order.
void KVUIScaleformScene::Defer(const BaseMessage& message)
{
    if (deferredMessages.size() >= kMaxDeferredMessages)
    {
        if (!deferralWarned)
        {
            GetKynLogger().LogF(
                3, u"Flash scene %S: more than %d messages wait for its 3D scene; later ones dropped",
                name.c_str(), static_cast<int32_t>(kMaxDeferredMessages));
            // One warning for each backlog: FlushDeferredMessages resets this when the queue has
            // run empty.
            deferralWarned = true;
        }
        return;
    }
    if (message.msgID == UIInvokeFlash::kID)
    {
        deferredMessages.push_back(
            std::make_unique<UIInvokeFlash>(static_cast<const UIInvokeFlash&>(message)));
    }
    else if (message.msgID == UISceneCommand::kID)
    {
        deferredMessages.push_back(
            std::make_unique<UISceneCommand>(static_cast<const UISceneCommand&>(message)));
    }
}

void KVUIScaleformScene::FlushDeferredMessages(KVUIManager* manager)
{
    // loading3DScene is tested in every round because a replayed message may start another load.
    // The messages behind it then stay queued in their order.
    while (!deferredMessages.empty() && !loading3DScene)
    {
        // Taken off the queue before it is handled, so handling that adds to or clears the queue
        // cannot touch the message in hand.
        std::unique_ptr<BaseMessage> message = std::move(deferredMessages.front());
        deferredMessages.pop_front();
        iSendMessage(manager, message.get());
    }
    if (deferredMessages.empty())
    {
        deferralWarned = false;
    }
}

// Input.

int32_t KVUIScaleformScene::InputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    InputMsg6006 active;
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    bool sent = false;
    bool anySent = false;
    // Without focus no movie hears the record, but the scene's callback below still does.
    if (active.hasFocus)
    {
        PointAtPress(manager, record);
        if (hoverMovie != nullptr)
        {
            // The hovered movie hears the record first and is left out of the loop below, so it
            // gets it once. For a movie that is not null the answer is just mouseOverWindow, so it
            // does not matter that the last one is kept.
            sent = SendMouseButton(record, hoverMovie);
            anySent = true;
        }
        for (const auto& [movieName, slot] : movies)
        {
            if (slot.movie != hoverMovie && slot.movie != nullptr && !slot.movie->RendersToTexture())
            {
                sent = SendMouseButton(record, slot.movie);
                anySent = true;
            }
        }
        if (Shared().keyboardFocusMovie != nullptr && keyboardToMovie)
        {
            SendKeyEvent(record);
        }
    }
    const int32_t answer =
        callbacks.InputHandler != nullptr ? callbacks.InputHandler(manager, this, record, mouseX, mouseY) : 0;
    // The callback has run in either case; its answer counts only when no movie was offered the
    // record.
    return anySent && sent ? 1 : answer;
}

// Unlike InputHandler it returns 0 without focus before the callback can run. With no sub-movies,
// the record counts only while the pointer is on a visible shape of the hovered movie. With
// sub-movies, each one on the screen is offered the record and the callback alone decides the
// answer.
int32_t KVUIScaleformScene::MouseInputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    InputMsg6006 active;
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    if (!active.hasFocus)
    {
        return 0;
    }
    PointAtPress(manager, record);
    auto callback = [&]
    {
        return callbacks.InputHandler != nullptr
                   ? callbacks.InputHandler(manager, this, record, mouseX, mouseY)
                   : 0;
    };
    if (movies.empty())
    {
        // mouseX and mouseY are relative to the viewport, while the hit test wants window pixels,
        // so the corner is added back: a local 30 with a left edge of 100 is window pixel 130.
        if (hoverMovie == nullptr || !HitTest(hoverMovie, mouseX + viewportLeft, mouseY + viewportTop))
        {
            return 0;
        }
        const bool sent = SendMouseButton(record, hoverMovie);
        const int32_t answer = callback();
        return sent ? 1 : answer;
    }
    // hoverMovie may be null here, for which SendMouseButton does nothing.
    SendMouseButton(record, hoverMovie);
    for (const auto& [movieName, slot] : movies)
    {
        if (slot.movie != hoverMovie && slot.movie != nullptr && !slot.movie->RendersToTexture())
        {
            SendMouseButton(record, slot.movie);
        }
    }
    return callback();
}

int32_t KVUIScaleformScene::KeyboardInputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    InputMsg6006 active;
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    // Read before the key is sent, so the ownership test below concerns the movie that got the key
    // even if the key moved the focus.
    FxPlayStream* focus = Shared().keyboardFocusMovie;
    const bool toMovie = active.hasFocus && focus != nullptr && keyboardToMovie;
    if (toMovie)
    {
        SendKeyEvent(record);
    }
    const int32_t answer =
        callbacks.InputHandler != nullptr ? callbacks.InputHandler(manager, this, record, mouseX, mouseY) : 0;
    // The keys typed into a field of this scene's movie are the field's: none of them reaches another scene,
    // the HUD's shortcuts or a binding of the game.
    const bool key = record.kind == kKeyPressed || record.kind == kKeyReleased || record.kind == kKeyHeld ||
                     record.kind == kCharacterTyped;
    // A callback answer other than 0 is kept as it is. The 1 is given only when the focused movie
    // belongs to this scene, so keys sent to another scene's movie are not claimed here.
    if (answer == 0 && toMovie && key && OwnsMovieView(focus->GetMovie()))
    {
        return 1;
    }
    return answer;
}

// True means that the movie could be offered the record, not that an event went out: a key or
// another mouse button also gives true. False comes only from a missing movie or a pointer that is
// not over the window.
bool KVUIScaleformScene::SendMouseButton(const KVUIInputRecord& record, FxPlayStream* movie) const
{
    if (movie == nullptr || !mouseOverWindow)
    {
        return false;
    }
    if ((record.kind == kButtonPressed || record.kind == kButtonReleased) &&
        (record.code == kMouseLeft || record.code == kMouseRight))
    {
        SendEvent(movie, record.kind == kButtonPressed ? GFxEvent::MouseDown : GFxEvent::MouseUp, MovieX(),
                  MovieY(), record.code == kMouseLeft ? 0 : 1);
    }
    return true;
}

void KVUIScaleformScene::SendKeyEvent(const KVUIInputRecord& record) const
{
    FxPlayStream* focus = Shared().keyboardFocusMovie;
    // Typed characters end here even when nothing was sent, so such a record is not tried again as
    // a key.
    if (SendTypedText(*Table(nullptr), record, focus))
    {
        return;
    }
    GFxEvent event;
    // A held key makes no event, because MakeFlashKeyEvent takes only presses and releases.
    if (focus != nullptr && focus->GetMovie() != nullptr && MakeFlashKeyEvent(record, event))
    {
        focus->GetMovie()->HandleEvent(event);
    }
}

void KVUIScaleformScene::ScreenSize(int32_t& width, int32_t& height, int32_t& windowed) const
{
    RenderGetScreenSizeMsg size;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    width = size.width;
    height = size.height;
    windowed = size.windowed;
}

void KVUIScaleformScene::ScreenToLocalCoordinates(int32_t& x, int32_t& y) const
{
    // A viewport larger than the screen keeps the same subtraction: its local point may lie beyond the
    // screen's edges, where the movie's own coordinates still hold. Every conversion still asks the render
    // interface for the screen, as the other users of the scene's viewport do.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t windowed = 0;
    ScreenSize(screenWidth, screenHeight, windowed);
    x -= viewportLeft;
    y -= viewportTop;
}

// Tries the screen's sub-movies first, then movies on surfaces of the 3D scene, then the main
// movie, and returns the first hit or null. It also stores the pointer in mouseX and mouseY, which
// later events and callbacks use, so it must run before PointAt.
FxPlayStream* KVUIScaleformScene::FindMovieUnderMouse(KVUIManager* manager, int32_t& x, int32_t& y)
{
    InputMsg6006 active;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &active, KYN_MSG_SITE);
    int32_t windowX = kNoMousePosition;
    int32_t windowY = kNoMousePosition;
    if (active.hasFocus)
    {
        InputMsg6010 position;
        Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &position, KYN_MSG_SITE);
        windowX = position.x;
        windowY = position.y;
    }
    x = windowX;
    y = windowY;
    // Only x and y become local. The window position is kept apart, because the hit tests, the
    // surface pick and the viewport test below need it.
    ScreenToLocalCoordinates(x, y);
    mouseX = x;
    mouseY = y;
    for (const auto& [movieName, slot] : movies)
    {
        if (slot.movie != nullptr && !slot.movie->RendersToTexture() && HitTest(slot.movie, windowX, windowY))
        {
            return slot.movie;
        }
    }
    if (sceneRoot != nullptr && active.hasFocus)
    {
        int32_t textureX = 0;
        int32_t textureY = 0;
        FxPlayStream* onSurface = PickTextureMovie(manager, windowX, windowY, textureX, textureY);
        if (onSurface != nullptr && HitTest(onSurface, textureX, textureY))
        {
            // The point in the texture is the movie's mouse position, kept like a window point (so that the
            // events, placed back by the viewport's corner, arrive at the texture point).
            x = textureX;
            y = textureY;
            ScreenToLocalCoordinates(x, y);
            mouseX = x;
            mouseY = y;
            return onSurface;
        }
    }
    // The viewport test counts all four edges as inside. The main movie comes last, so it is found
    // only where nothing lies over it.
    if (mainMovie != nullptr && windowX >= viewportLeft && windowX <= viewportRight &&
        windowY >= viewportTop && windowY <= viewportBottom && HitTest(mainMovie, windowX, windowY))
    {
        return mainMovie;
    }
    return nullptr;
}

// Moves the pointer to found, which may be null: the send then does nothing and no movie is
// hovered afterwards. The movie left behind gets a move to the roll-out position so that it stops
// seeing the pointer over it, together with the wheel's turn at that place. hoverMovie changes
// last because the old one is needed until then.
void KVUIScaleformScene::PointAt(FxPlayStream* found, int32_t wheelDelta)
{
    SendEvent(found, GFxEvent::MouseMove, MovieX(), MovieY());
    if (hoverMovie != nullptr && hoverMovie != found)
    {
        SendEvent(hoverMovie, GFxEvent::MouseMove, kRollOutPosition, kRollOutPosition);
        SendMovieWheel(hoverMovie, kRollOutPosition, kRollOutPosition, wheelDelta);
    }
    hoverMovie = found;
}

void KVUIScaleformScene::PointAtPress(KVUIManager* manager, const KVUIInputRecord& record)
{
    // A movie or button may have come under a pointer that has not moved since (a dialog opened where it
    // rests): the press belongs to what is under the pointer now, not to what it last moved over.
    if (record.kind != kButtonPressed)
    {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    FxPlayStream* found = FindMovieUnderMouse(manager, x, y);
    if (found != hoverMovie)
    {
        // A press carries no wheel turn, and the zero makes SendMovieWheel send nothing. When the
        // movie has not changed, no extra move is sent.
        PointAt(found, 0);
    }
}

void KVUIScaleformScene::ProcessMouseMovement(KVUIManager* manager)
{
    InputMsg6009 moved;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
    // With a 3D scene the search runs on every update, since the camera or a surface can move
    // under a pointer that rests. Without one, a resting pointer costs no search.
    if (moved.dx != 0 || moved.dy != 0 || sceneRoot != nullptr)
    {
        int32_t x = 0;
        int32_t y = 0;
        PointAt(FindMovieUnderMouse(manager, x, y), moved.wheel);
    }
    // Sent after the search, so the wheel goes to the movie now under the pointer. A zero delta
    // sends nothing.
    SendMovieWheel(hoverMovie, MovieX(), MovieY(), moved.wheel);
}

void KVUIScaleformScene::GetMousePositionRelativeToResolution(float& x, float& y)
{
    InputMsg6010 position;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &position, KYN_MSG_SITE);
    int32_t width = 0;
    int32_t height = 0;
    int32_t windowed = 0;
    ScreenSize(width, height, windowed);
    // Gives a fraction of the screen, so 400 on a width of 1600 is 0.25. A screen size of 0 gives
    // 0 instead of a division by zero.
    x = width != 0 ? static_cast<float>(position.x) / static_cast<float>(width) : 0.0f;
    y = height != 0 ? static_cast<float>(position.y) / static_cast<float>(height) : 0.0f;
}

// Layout.

void KVUIScaleformScene::GetViewportRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    left = viewportLeft;
    top = viewportTop;
    right = viewportRight;
    bottom = viewportBottom;
}

// Places the main movie by the scene's layout frame and then lays out the sub-movies. An argument
// of -1 takes the layout's value, so -1 cannot be given as a real position. When the scene
// referred to is not found, or an anchor is of a kind not handled here, it returns early and the
// old viewport and sub-movie places stay.
void KVUIScaleformScene::SetViewport(KVUIManager* manager, int32_t x, int32_t y, int32_t width,
                                     int32_t height)
{
    const UILayoutFrame frame = UILayoutSettings::Instance().GetFrame(name);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t windowed = 0;
    ScreenSize(screenWidth, screenHeight, windowed);
    // Without a main movie the screen's size stands in for the movie's, so the anchors still have
    // lengths to work with.
    int32_t movieWidth = screenWidth;
    int32_t movieHeight = screenHeight;
    if (mainMovie != nullptr)
    {
        int32_t movieX = 0;
        int32_t movieY = 0;
        mainMovie->GetViewport(movieX, movieY, movieWidth, movieHeight);
    }
    const UILayoutAnchor& self = frame.selfAnchor;
    const UILayoutAnchor& ref = frame.refAnchor;
    if (x == -1)
    {
        x = ref.xOffset;
    }
    if (y == -1)
    {
        y = ref.yOffset;
    }
    auto size = [](int32_t frameSize, int32_t screen, int32_t movie)
    {
        // A frame size of 1 or more is in pixels. Apart from the screen-size mark, anything lower
        // gives the smaller of screen and movie: a movie of 1000 gets 800 on a screen of 800, and
        // 1000 on a screen of 1200.
        if (frameSize >= 1)
        {
            return frameSize;
        }
        return frameSize == UILayoutFrame::kScreenSize || screen < movie ? screen : movie;
    };
    if (width == -1)
    {
        width = size(frame.width, screenWidth, movieWidth);
    }
    if (height == -1)
    {
        height = size(frame.height, screenHeight, movieHeight);
    }

    bool hasRect = false;
    int32_t refLeft = 0;
    int32_t refTop = 0;
    int32_t refRight = 0;
    int32_t refBottom = 0;
    int32_t refWidth = screenWidth;
    int32_t refHeight = screenHeight;
    if (ref.kind == UILayoutAnchor::kFrame)
    {
        auto* other = manager != nullptr
                          ? dynamic_cast<KVUIScaleformScene*>(manager->FindScene(ref.relativeTo.c_str()))
                          : nullptr;
        if (other == nullptr)
        {
            return;
        }
        // The anchor is worked out from the other scene's viewport as it is now, so that scene
        // must be placed before this one.
        other->GetViewportRect(refLeft, refTop, refRight, refBottom);
        refWidth = std::abs(refRight - refLeft);
        refHeight = std::abs(refBottom - refTop);
        hasRect = true;
    }
    else if (ref.kind != UILayoutAnchor::kScreen)
    {
        return;
    }
    if (self.kind != UILayoutAnchor::kSelf)
    {
        return;
    }

    // Gives a point along a length, negative when it is counted from the far edge; the callers
    // then add the length or the far edge. Right or bottom with 25 percent of 800 gives -200,
    // which becomes 600, while left or top with 25 percent gives 200. Without a percent the edge
    // modes give just 1 or -1.
    auto anchorValue = [&ref](const UILayoutAnchor& anchor, bool isSelf, bool alongX, int32_t length)
    {
        const int32_t ownMode = alongX ? anchor.xMode : anchor.yMode;
        int32_t mode = ownMode;
        if (isSelf && mode == kModeDefault)
        {
            // An own anchor left at the default mode follows the reference's mode, so naming only
            // the reference's right edge puts the movie's right edge there.
            mode = alongX ? ref.xMode : ref.yMode;
        }
        int32_t value = mode;
        if (mode == kModeLeft || mode == kModeTop)
        {
            value = 1;
        }
        else if (mode == kModeRight || mode == kModeBottom)
        {
            value = -1;
        }
        else if (mode == kModeCenter)
        {
            // Both signs round down: 5 gives 2 and -5 gives -3.
            value = length >= 0 ? length / 2 : -((-length + 1) / 2);
        }
        const int32_t percent = alongX ? anchor.xPercent : anchor.yPercent;
        if (percent > 0 && ownMode != kModeCenter)
        {
            value = TruncateToInt32(static_cast<double>(length) * percent / 100.0 * value);
        }
        return value;
    };
    int32_t selfX = anchorValue(self, true, true, movieWidth);
    if (selfX < 0)
    {
        selfX += movieWidth;
    }
    int32_t selfY = anchorValue(self, true, false, movieHeight);
    if (selfY < 0)
    {
        selfY += movieHeight;
    }
    auto place = [&](bool alongX, int32_t offset, int32_t screen, int32_t movie, int32_t selfPoint)
    {
        // On the screen, a movie that is as large as the screen or larger is put at 0 and its
        // offset is ignored. Against another scene's viewport this does not apply.
        if (!hasRect && screen <= movie)
        {
            return 0;
        }
        int32_t value = anchorValue(ref, false, alongX, alongX ? refWidth : refHeight);
        if (value < 0)
        {
            // Counted from the far edge: the other scene's right or bottom edge, or else the
            // screen's. A value that is not negative needs the near edge added, and only for
            // another scene, since the screen starts at 0.
            value += hasRect ? (alongX ? refRight : refBottom) : (alongX ? refWidth : refHeight);
        }
        else if (hasRect)
        {
            value += alongX ? refLeft : refTop;
        }
        // With right anchors on both sides, a screen 1000 wide and a movie 200 wide, the points
        // are 999 and 199, which gives x = 800 plus the offset.
        return value - selfPoint + offset;
    };
    x = place(true, x, screenWidth, movieWidth, selfX);
    y = place(false, y, screenHeight, movieHeight, selfY);
    if (mainMovie != nullptr)
    {
        mainMovie->SetViewport(x, y, width, height, !frame.backgroundVisible);
    }
    // Stored from the final place, the same numbers the movie was given. Pointer conversion and
    // hit tests go wrong if the two differ.
    viewportLeft = x;
    viewportTop = y;
    viewportRight = x + width;
    viewportBottom = y + height;
    // Sub-movies are placed by the screen's size, not by the viewport just set.
    LayOutSubMovies(screenWidth, screenHeight);
}

// Sets the place directly, without the layout settings. The corners change along with it even when
// there is no main movie, and sub-movies stay where they are.
void KVUIScaleformScene::PlaceMainMovie(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent)
{
    if (mainMovie != nullptr)
    {
        mainMovie->SetViewport(x, y, width, height, transparent);
    }
    viewportLeft = x;
    viewportTop = y;
    viewportRight = x + width;
    viewportBottom = y + height;
}

void KVUIScaleformScene::LayOutSubMovies(int32_t screenWidth, int32_t screenHeight)
{
    for (auto& [movieName, slot] : movies)
    {
        // A movie drawn into a texture has no place on the screen, so its viewport is left alone.
        if (slot.movie != nullptr && !slot.movie->RendersToTexture())
        {
            PlaceMovie(*slot.movie, slot, screenWidth, screenHeight);
        }
    }
}

// Messages.

FxPlayStream* KVUIScaleformScene::FindMovieByView(const GFxMovieView* view) const
{
    // Refused first, because a stream without a movie would otherwise match a null view.
    if (view == nullptr)
    {
        return nullptr;
    }
    if (mainMovie != nullptr && mainMovie->GetMovie() == view)
    {
        return mainMovie;
    }
    for (const auto& [movieName, slot] : movies)
    {
        if (slot.movie != nullptr && slot.movie->GetMovie() == view)
        {
            return slot.movie;
        }
    }
    return nullptr;
}

bool KVUIScaleformScene::OwnsMovieView(const GFxMovieView* view) const
{
    return FindMovieByView(view) != nullptr;
}

// No value means that the call could not be made or failed. A call that succeeded without a text
// answer gives an empty string, so the two can be told apart.
std::optional<std::string> KVUIScaleformScene::InvokeFlashString(const char* function, const char* text)
{
    if (mainMovie == nullptr || mainMovie->GetMovie() == nullptr || function == nullptr)
    {
        return std::nullopt;
    }
    const GFxValue argument = GFxValue::FromString(text != nullptr ? text : "");
    GFxValue answer;
    if (!mainMovie->Invoke(function, &argument, 1, &answer))
    {
        return std::nullopt;
    }
    const char* answered = answer.GetType() == GFxValue::VT_String ? answer.GetString() : nullptr;
    return std::string(answered != nullptr ? answered : "");
}

bool KVUIScaleformScene::InvokeFlashArgs(const char* function, const GFxValue* args, unsigned int count,
                                         GFxValue* result)
{
    return mainMovie != nullptr && function != nullptr && mainMovie->Invoke(function, args, count, result);
}

void KVUIScaleformScene::CallFlashFunction(UIMsg14025& call)
{
    // A call meant for another scene is ignored. The caller's result is written only after the
    // movie's function has succeeded, so otherwise it keeps what it held.
    if (call.result == nullptr || call.functionName.empty() || !SameSceneName(call.target))
    {
        return;
    }
    std::vector<GFxValue> args;
    args.reserve(call.arguments.size());
    for (const std::u16string& argument : call.arguments)
    {
        args.push_back(GFxValue::FromStringW(argument.c_str()));
    }
    const std::string function = WStringToString(call.functionName);
    GFxValue answer;
    if (!InvokeFlashArgs(function.c_str(), args.data(), static_cast<unsigned int>(args.size()), &answer))
    {
        return;
    }
    // The caller reads wide text; a narrow answer of the movie is handed on widened.
    if (answer.GetType() == GFxValue::VT_String)
    {
        const char* text = answer.GetString();
        const std::u16string wide = UTF8ToWString(text != nullptr ? text : "");
        call.result->SetStringW(wide.c_str());
    }
    else
    {
        *call.result = answer;
    }
}

bool KVUIScaleformScene::SameSceneName(const std::u16string& typed) const
{
    const std::string& own = GetName();
    if (typed.size() != own.size())
    {
        return false;
    }
    // Folds only A to Z, so LOGIN matches login while accented letters must match exactly.
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    for (size_t i = 0; i < own.size(); ++i)
    {
        // Through unsigned char the byte 0xE9 stays 233. Where char is signed it would turn into a
        // huge number and match no character.
        if (lower(typed[i]) != lower(static_cast<unsigned char>(own[i])))
        {
            return false;
        }
    }
    return true;
}

void KVUIScaleformScene::HandleLoginText(KVUIManager* manager, const char* function,
                                         const std::u16string& text)
{
    UIInvokeFlash invoke;
    invoke.SetFunctionPath(function);
    // Text beyond 511 units is cut. An empty text is fine too, since position 0 is valid in it.
    invoke.SetArgument(text.substr(0, kMaxLoginTextLength));
    // Goes through iSendMessage rather than straight to the movie, so a login text that comes
    // during a 3D load waits like other invokes.
    iSendMessage(manager, &invoke);
}

// A message that names a view reaches that movie alone. Without one, the sub-movies are called
// first and the main movie last.
void KVUIScaleformScene::InvokeFlash(const UIInvokeFlash& invoke)
{
    const GFxValue argument = GFxValue::FromStringW(invoke.argument);
    if (invoke.movieToCall != nullptr)
    {
        if (FxPlayStream* stream = FindMovieByView(invoke.movieToCall))
        {
            stream->Invoke(invoke.functionPath, &argument, 1);
        }
        else
        {
            // The view is not one of this scene's, so there is no stream to go through; the view
            // is called directly and gets the argument by a format.
            invoke.movieToCall->Invoke(invoke.functionPath, nullptr, "%ls", invoke.argument);
        }
        return;
    }
    for (const auto& [movieName, slot] : movies)
    {
        if (slot.movie != nullptr)
        {
            slot.movie->Invoke(invoke.functionPath, &argument, 1);
        }
    }
    InvokeFlashArgs(invoke.functionPath, &argument, 1);
}

void KVUIScaleformScene::LoadSubMovie(KVUIManager* manager, const UILoadSubMovie& load)
{
    const std::string movieName = load.movieName;
    // The name serves both as the movie to open and as its key, so the same movie cannot be loaded
    // twice; it has to be unloaded first.
    if (movieName.empty() || movies.count(movieName) != 0)
    {
        return;
    }
    UILoadScene request;
    request.movieName = movieName;
    request.antialias1 = frontEnd;
    request.chooseExtension = true;
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_UI, &request, KYN_MSG_SITE);
    FxPlayStreamPtr stream = TakeAnsweredStream(request.result);
    if (stream == nullptr)
    {
        return;
    }
    MovieSlot slot;
    slot.movie = stream;
    // Fractions that are not numbers place nothing: they count as the missing value.
    auto fraction = [](float value, float missing) { return std::isfinite(value) ? value : missing; };
    slot.x = fraction(load.x, 0.0f);
    slot.y = fraction(load.y, 0.0f);
    // A missing size becomes -1, which PlaceMovie takes as the movie's own size. The position and
    // the anchor fall back to 0.
    slot.width = fraction(load.width, -1.0f);
    slot.height = fraction(load.height, -1.0f);
    slot.anchorX = fraction(load.anchorX, 0.0f);
    slot.anchorY = fraction(load.anchorY, 0.0f);
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t windowed = 0;
    ScreenSize(screenWidth, screenHeight, windowed);
    PlaceMovie(*stream, slot, screenWidth, screenHeight);
    InstallHandlers(manager, *stream);
    // Entered before the first advance, so a call made by the first frame's script already finds
    // its movie among this scene's.
    movies[movieName] = slot;
    stream->AdvanceMovie(0.0f);
}

// A given view decides alone: when it is not a sub-movie of this scene nothing is closed, and the
// name is not tried. A name that is not found is ignored too.
void KVUIScaleformScene::UnloadSubMovie(KVUIManager* manager, const UIUnloadSubMovie& unload)
{
    auto entry = movies.end();
    if (unload.movieToClose != nullptr)
    {
        for (auto it = movies.begin(); it != movies.end(); ++it)
        {
            if (it->second.movie != nullptr && it->second.movie->GetMovie() == unload.movieToClose)
            {
                entry = it;
                break;
            }
        }
    }
    else
    {
        entry = movies.find(unload.movieName);
    }
    if (entry != movies.end())
    {
        // The pointer may still be on this movie, so hoverMovie is dropped with it; otherwise the
        // next mouse event would go to a removed movie.
        RemoveMovie(manager, entry, true);
    }
}

void KVUIScaleformScene::SendMessageToSubMovies(UISendMessage& send)
{
    // Done once before the loop, because the sub-movies share the same values and held input
    // should be released once, not per movie. The main movie does not get this message.
    PrepareMovieMessageArgs(*Table(nullptr), send, true);
    for (const auto& [movieName, slot] : movies)
    {
        if (slot.movie != nullptr)
        {
            slot.movie->Invoke("sendMessage", send.values, 2);
        }
    }
}

// Handles the messages known to the class, then offers each message that is not null to the
// scene's callback, even one that was meant for another movie or held back. The answer is the
// callback's alone. The casts rest on msgID, so an id must belong to exactly the class named in
// its case.
bool KVUIScaleformScene::iSendMessage(KVUIManager* manager, BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    // A message without a target is not foreign, so it is taken by each scene that gets it.
    auto foreign = [this](const GFxMovieView* target) { return target != nullptr && !OwnsMovieView(target); };
    const bool hasPlayer = manager != nullptr && manager->GetFrontEndPlayer() != nullptr;
    switch (message->msgID)
    {
    case UISetLoginFeedback::kID:
    {
        const int32_t code = static_cast<UISetLoginFeedback*>(message)->code;
        // Only the eight feedback texts exist; any other number shows nothing.
        if (code >= 0 && code < static_cast<int32_t>(std::size(kLoginFeedbackKeys)))
        {
            const std::u16string key(kLoginFeedbackKeys[code],
                                     kLoginFeedbackKeys[code] +
                                         std::char_traits<char>::length(kLoginFeedbackKeys[code]));
            HandleLoginText(manager, "_root.setLoginFeedback", GetKYNTranslator().Translate(key.c_str()));
        }
        break;
    }
    case UISetLoginError::kID:
    {
        // Widened before the 1 is added, so the largest 32-bit code cannot overflow; code 4 is
        // shown as 5.
        const int64_t shown = static_cast<int64_t>(static_cast<UISetLoginError*>(message)->code) + 1;
        const std::string text = std::to_string(shown);
        // The text holds only digits and perhaps a minus sign, so widening it byte by byte is
        // enough.
        HandleLoginText(manager, "_root.setLoginError", std::u16string(text.begin(), text.end()));
        break;
    }
    case UISetLoginErrorCustom::kID:
        HandleLoginText(manager, "_root.setLoginErrorCustom",
                        static_cast<UISetLoginErrorCustom*>(message)->message);
        break;
    case UIInvokeFlash::kID:
    {
        const auto& invoke = *static_cast<UIInvokeFlash*>(message);
        if (foreign(invoke.targetMovie))
        {
            break;
        }
        if (loading3DScene)
        {
            // Held back in order until the 3D scene is there; SceneUpdate replays it once the
            // flush is flagged.
            Defer(invoke);
        }
        else
        {
            InvokeFlash(invoke);
        }
        break;
    }
    case UIMsg14025::kID:
        CallFlashFunction(*static_cast<UIMsg14025*>(message));
        break;
    case UISceneCommand::kID:
        CommandHandler(manager, *static_cast<UISceneCommand*>(message));
        break;
    case UILoadSubMovie::kID:
    {
        const auto& load = *static_cast<UILoadSubMovie*>(message);
        if (hasPlayer && !foreign(load.targetMovie))
        {
            LoadSubMovie(manager, load);
        }
        break;
    }
    case UIUnloadSubMovie::kID:
    {
        const auto& unload = *static_cast<UIUnloadSubMovie*>(message);
        if (hasPlayer && !foreign(unload.targetMovie))
        {
            UnloadSubMovie(manager, unload);
        }
        break;
    }
    case kGamebryoSceneLoadedID:
    {
        // The resource manager answers with the request itself under this id.
        const auto& loaded = *static_cast<ResMgrRequestResourceMsg*>(message);
        // An answer to an earlier request carries another id and is ignored, so a load that was
        // given up cannot replace the present one.
        if (loading3DScene && loaded.requestID == pendingRequestId)
        {
            OnGamebryoSceneLoaded(manager, loaded.actorManager, loaded.model);
        }
        break;
    }
    case UIMsg14070::kID:
        if (loading3DScene)
        {
            // The count travels in the message itself, so each scene that is still loading adds
            // one for the sender to read.
            ++static_cast<UIMsg14070*>(message)->pendingCount;
        }
        break;
    case SetMouseOverGameMsg::kID:
        // SendMouseButton tests this, so while it is false no button reaches a movie.
        mouseOverWindow = static_cast<SetMouseOverGameMsg*>(message)->mouseOver;
        break;
    case UISendMessage::kID:
        SendMessageToSubMovies(*static_cast<UISendMessage*>(message));
        break;
    default:
        break;
    }
    return callbacks.iSendMessage != nullptr && callbacks.iSendMessage(manager, this, message);
}

// Adds to names without clearing it, so one list can gather several scenes; the count covers only
// what this scene added. The main movie gives its stream's name, a sub-movie the name it was
// loaded under.
int32_t KVUIScaleformScene::GetPlayStreamNames(std::vector<std::string>& names)
{
    int32_t count = 0;
    if (mainMovie != nullptr)
    {
        names.push_back(mainMovie->GetName());
        ++count;
    }
    for (const auto& [movieName, slot] : movies)
    {
        names.push_back(movieName);
        ++count;
    }
    return count;
}

FxPlayStream* KVUIScaleformScene::GetKeyboardFocusMovie()
{
    return Shared().keyboardFocusMovie;
}

int32_t KVUIScaleformScene::GetKeyboardFocusSceneId()
{
    return Shared().keyboardFocusSceneId;
}

bool KVUIScaleformScene::IsCursorOverridden()
{
    return Shared().cursorOverridden;
}

uint32_t KVUIScaleformScene::GetUIAudioEmitterId()
{
    return Shared().audioEmitterId;
}

void KVUIScaleformScene::ResetSharedState()
{
    // Replaces the whole state with a fresh one, so the focus, the cursor flag and the audio
    // emitter id go back to their defaults for all scenes at once.
    Shared() = KVUIScaleformSharedState();
}

KVUIScaleformSharedState& GetKVUIScaleformShared()
{
    // Built on the first call and kept until the program ends, so the scenes and the other users
    // of this function share one state.
    static KVUIScaleformSharedState state;
    return state;
}
