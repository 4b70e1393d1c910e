/*
 * Runs the in-game Flash UI: it loads and draws movies, carries messages and service calls between
 * game code and those movies, and decides which movie receives the mouse and keyboard. Game code
 * enters through iSendMessage, which sets state, edits the two name tables or forwards to the
 * movies, while DispatchToListeners and DispatchToService look up delegates in those tables by
 * name. Run refreshes mouseX and mouseY, and Process2DUI, PointAt and HandleInput work from those
 * values; Process3DUI computes its own coordinates for movies shown on scene geometry. hoverMovie
 * and mouseOver3DUI link the two mouse paths, saying which movie has the pointer and whether it is
 * a 3D one.
 */
#include "kynUISystem/KVUIScene.h"

#include "KVUIMovieEvents.h"
#include "KVUIScaleformShared.h"
#include "kynUISystem/UIProfileScope.h"

#include "kynUISystem/KVUIClientState.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUISystem/KVUISupervisor.h"

#include "kynUIGfx/FxDrawFrame.h"
#include "kynUIGfx/FxPlaybackManager.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6011.h"
#include "kyninput/InputMsg6025.h"
#include "kyninput/InputMsg6027.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIMouseOn3DUI.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIMsg14136.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UISetLocalCharacter.h"
#include "kynui/UISetWorldDragActive.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiPick.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/movie/GFxMovieView.h"

#include <algorithm>
#include <vector>

namespace
{
// Matched against the code of an input record; SendMouseButton turns them into the movie's button
// numbers 0 and 1.
constexpr uint8_t kMouseLeft = 223;
constexpr uint8_t kMouseRight = 224;
// Values of a record's kind. HandleInput and SendMouseButton act on this pair for the mouse.
constexpr int32_t kButtonPressed = 4;
constexpr int32_t kButtonReleased = 5;
// With keyboard focus on, records of these two kinds are swallowed by HandleInput without reaching
// the movie as keys.
constexpr int32_t kActionPressed = 8;
constexpr int32_t kActionReleased = 9;
// Marks a state the movies are told nothing about; UpdateGameState compares names with it before
// each push and pop.
constexpr const char* kUnknownState = "unknown";

// The game-state name the movie hears for a client state; "unknown" ones are neither pushed nor popped.
const char* GameStateName(int32_t state)
{
    // The numbers have gaps: 1 and 4, for instance, fall to the default and yield the unknown
    // name.
    switch (state)
    {
    case -1:
        return "loading";
    case 0:
        return "gameplay";
    case 2:
        return "building";
    case 3:
        return "quillmark";
    case 5:
        return "escape_menu";
    case 6:
        return "front_end";
    case 7:
        return "rebuild";
    case 8:
        return "shooting_gallery";
    case 9:
        return "mission";
    case 10:
        return "property_editing";
    case 11:
        return "modular_building";
    default:
        return kUnknownState;
    }
}
} // namespace

// Keeps a lifetime token beside the plain scene pointer, because the movie that owns this object
// can be held elsewhere and outlast the scene.
KVUIScene::KVUIExternalInterface::KVUIExternalInterface(KVUIScene& scene, FxPlayStream* stream)
    : m_scene(&scene), m_sceneLife(scene.GetLifetime().Token()), m_stream(stream)
{
}

KVUIScene::KVUIScene(KVUISupervisor& supervisor) : owner(&supervisor)
{
    RegisterBuiltIns(true);
}

// The built-in names are withdrawn first, while the members their delegates point at still exist.
// The player is then told to drop the main movie before the scene lets go of its own pointers.
KVUIScene::~KVUIScene()
{
    RegisterBuiltIns(false);
    if (FxPlaybackManager* player = Player())
    {
        player->RemoveStream(mainMovie);
    }
    mainMovie = nullptr;
    hoverMovie = nullptr;
    keyboardFocusMovie = nullptr;
}

KYNInterfaceTable& KVUIScene::GetTable() const
{
    return owner->GetTable();
}

// Can be null, so callers test the result before they use it.
FxPlaybackManager* KVUIScene::Player() const
{
    return owner->GetInGamePlayer();
}

// One table serves both directions, so whatever the constructor adds the destructor takes away.
// Removal works by equality: the delegate rebuilt here from the same object, method and lifetime
// has to compare equal to the one that was added.
void KVUIScene::RegisterBuiltIns(bool add)
{
    struct Listener
    {
        const char* name;
        void (KVUIScene::*call)(const GFxValue&);
    };
    // Unlike a listener, a service method has a second parameter in which it leaves its reply.
    struct Service
    {
        const char* name;
        void (KVUIScene::*call)(const GFxValue&, GFxValue&);
    };
    // In their order of registration: listeners and services interleaved as the tables list them.
    struct Entry
    {
        Listener listener;
        Service service;
    };
    static const Entry kEntries[] = {
        {{"toggleDragState", &KVUIScene::toggleDragState}, {}},
        {{}, {"UseItemOn", &KVUIScene::UseItemOn}},
        {{}, {"GetConfigValues", &KVUIScene::GetConfigValues}},
        {{"UseItem", &KVUIScene::UseItem}, {}},
        {{}, {"GetGameState", &KVUIScene::GetGameState}},
        {{}, {"GetLocalizedString", &KVUIScene::GetLocalizedString}},
        {{}, {"GetLocalizedStringWithParams", &KVUIScene::GetLocalizedStringWithParams}},
        {{}, {"GetMousePosition", &KVUIScene::GetMousePosition}},
        {{"CLUTEffect", &KVUIScene::CLUTEffect}, {}},
        {{"FadeEffect", &KVUIScene::FadeEffect}, {}},
        {{"BlurEffect", &KVUIScene::BlurEffect}, {}},
        {{"ResetZoneLoadingState", &KVUIScene::resetLoadingState}, {}},
        {{}, {"GetZoneLoadingState", &KVUIScene::getLoadingState}},
        {{"TogglePicoObjectClicks", &KVUIScene::TogglePicoObjectClicks}, {}},
    };
    for (const Entry& entry : kEntries)
    {
        if (entry.listener.name != nullptr)
        {
            const UIDelegate delegate(this, entry.listener.call, lifetime);
            add ? AddMessageListener(entry.listener.name, delegate)
                : RemoveMessageListener(entry.listener.name, delegate);
        }
        else
        {
            const UIDelegate delegate(this, entry.service.call, lifetime);
            add ? AddServiceHandler(entry.service.name, delegate)
                : RemoveServiceHandler(entry.service.name, delegate);
        }
    }
}

// Movies.

FxPlayStreamPtr KVUIScene::LoadMovie(const std::string& movieName, bool animated)
{
    // The base name and the path are kept whole, however long.
    std::string base = movieName;
    // The size test comes first because size() - 4 is unsigned and would wrap round for a shorter
    // name.
    if (base.size() > 3 && base[base.size() - 4] == '.')
    {
        base.resize(base.size() - 4);
    }
    FxPlaybackManager* player = Player();
    if (player == nullptr)
    {
        return nullptr;
    }
    FxPlayStreamPtr stream = player->CreatePlayStream(("ui/" + base + ".gfx").c_str(), false, animated);
    if (stream == nullptr)
    {
        stream = player->CreatePlayStream(("ui/" + base + ".swf").c_str(), false, animated);
    }
    if (stream == nullptr)
    {
        return nullptr;
    }
    // The interface is what ties calls made by the movie to this scene and to this stream, so it
    // is set before the stream is handed to the caller.
    if (GFxMovieView* movie = stream->GetMovie())
    {
        movie->SetExternalInterface(GFxExternalInterfacePtr(new KVUIExternalInterface(*this, stream)));
    }
    return stream;
}

void KVUIScene::ReloadAssets()
{
    // These two are cleared before unloading so that no input goes to a movie that has been
    // replaced.
    hoverMovie = nullptr;
    keyboardFocusMovie = nullptr;
    UnloadAssets();
    LoadAssets();
}

// The main movie is drawn first and the screens follow in list order, so later screens cover
// earlier ones. MovieUnderMouse walks the same list backwards to agree with what is seen.
void KVUIScene::RenderMainMovie()
{
    if (mainMovie != nullptr)
    {
        UIProfileScope scope(mainMovie->GetName().c_str());
        mainMovie->Render(true, false);
    }
    for (const FxPlayStreamPtr& screen : screenMovies)
    {
        UIProfileScope scope(screen->GetName().c_str());
        screen->Render(true, false);
    }
}

// The name tables.

bool KVUIScene::AddMessageListener(const std::string& listenerName, const UIDelegate& delegate)
{
    std::list<UIDelegate>& listeners = UIMessageListeners[listenerName];
    if (std::find(listeners.begin(), listeners.end(), delegate) != listeners.end())
    {
        return false;
    }
    listeners.push_back(delegate);
    return true;
}

// Returns false if the name or the delegate is not in the table. The name goes along with its last
// listener, so a name that has an entry here has had no empty list left behind by a removal.
bool KVUIScene::RemoveMessageListener(const std::string& listenerName, const UIDelegate& delegate)
{
    const auto found = UIMessageListeners.find(listenerName);
    if (found == UIMessageListeners.end())
    {
        return false;
    }
    std::list<UIDelegate>& listeners = found->second;
    const auto at = std::find(listeners.begin(), listeners.end(), delegate);
    if (at == listeners.end())
    {
        return false;
    }
    listeners.erase(at);
    if (listeners.empty())
    {
        UIMessageListeners.erase(found);
    }
    return true;
}

// A name has one handler at a time: while the present one is alive a newcomer is refused and the
// caller gets false.
bool KVUIScene::AddServiceHandler(const std::string& serviceName, const UIDelegate& delegate)
{
    const auto found = UIServiceHandlers.find(serviceName);
    if (found != UIServiceHandlers.end())
    {
        // A dead owner's handler holds no name.
        if (found->second.IsAlive())
        {
            return false;
        }
        UIServiceHandlers.erase(found);
    }
    UIServiceHandlers.emplace(serviceName, delegate);
    return true;
}

// The delegate must equal the stored one, so an owner whose registration was refused cannot remove
// the handler that holds the name.
bool KVUIScene::RemoveServiceHandler(const std::string& serviceName, const UIDelegate& delegate)
{
    const auto found = UIServiceHandlers.find(serviceName);
    if (found == UIServiceHandlers.end() || found->second != delegate)
    {
        return false;
    }
    UIServiceHandlers.erase(found);
    return true;
}

// Returns true if at least one listener was alive when its turn came. False therefore covers both
// an unknown name and a name whose owners have all gone.
bool KVUIScene::DispatchToListeners(const std::string& messageName, const GFxValue& value)
{
    const auto found = UIMessageListeners.find(messageName);
    if (found == UIMessageListeners.end())
    {
        return false;
    }
    // Listeners may add or remove listeners while they run: the copy is what this message reaches.
    const std::vector<UIDelegate> listeners(found->second.begin(), found->second.end());
    bool anyAlive = false;
    for (const UIDelegate& listener : listeners)
    {
        // Checked just before each call and not once for the whole copy, because an earlier
        // listener may have destroyed the owner of a later one.
        if (listener.IsAlive())
        {
            anyAlive = true;
            listener.Invoke(value);
        }
    }
    // Dead owners' delegates go from the table (the calls above may have changed it).
    const auto after = UIMessageListeners.find(messageName);
    if (after != UIMessageListeners.end())
    {
        after->second.remove_if([](const UIDelegate& listener) { return !listener.IsAlive(); });
        if (after->second.empty())
        {
            UIMessageListeners.erase(after);
        }
    }
    return anyAlive;
}

// Returns false, with the reply untouched, if the name has no live handler. A dead one is erased
// on the way, which frees the name.
bool KVUIScene::DispatchToService(const std::string& serviceName, const GFxValue& arguments, GFxValue& reply)
{
    const auto found = UIServiceHandlers.find(serviceName);
    if (found == UIServiceHandlers.end())
    {
        return false;
    }
    if (!found->second.IsAlive())
    {
        UIServiceHandlers.erase(found);
        return false;
    }
    // A copy: the handler may withdraw itself.
    const UIDelegate handler = found->second;
    handler.Invoke(arguments, reply);
    return true;
}

// UI messages.

bool KVUIScene::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    case UISetWorldDragActive::kID:
        worldDragActive = static_cast<UISetWorldDragActive*>(message)->dragging;
        return true;
    case UIMsg14067::kID:
    {
        auto& request = *static_cast<UIMsg14067*>(message);
        // Object 0 is refused because SendToMovies reads a target of 0 as "no particular object",
        // so such a movie could not be addressed.
        if (request.objectID == 0)
        {
            return false;
        }
        Create3DUIMovie(request);
        return true;
    }
    case UISetLocalCharacter::kID:
    {
        const KYNOBJID id = static_cast<UISetLocalCharacter*>(message)->objectID;
        // Going from 0 to a first character loads nothing anew; going from character 5 to 7 does.
        // The id is stored after the reload, so localCharacterId still holds the old character
        // while assets load.
        if (localCharacterId != 0 && localCharacterId != id)
        {
            ReloadAssets();
        }
        localCharacterId = id;
        return true;
    }
    case SetMouseOverGameMsg::kID:
        mouseOverWindow = static_cast<SetMouseOverGameMsg*>(message)->mouseOver;
        return true;
    case UIMsg14097::kID:
        ReloadAssets();
        return true;
    case UISendMessage::kID:
        SendToMovies(*static_cast<UISendMessage*>(message));
        return true;
    case UIServiceCall::kID:
        CallMovieService(*static_cast<UIServiceCall*>(message));
        return true;
    case UIAddMessageHandlerMsg::kID:
    {
        auto& add = *static_cast<UIAddMessageHandlerMsg*>(message);
        add.result = AddMessageListener(add.name, add.delegate);
        return true;
    }
    case UIRemoveMessageHandlerMsg::kID:
    {
        auto& remove = *static_cast<UIRemoveMessageHandlerMsg*>(message);
        remove.result = RemoveMessageListener(remove.name, remove.delegate);
        return true;
    }
    case UIRegisterServiceHandler::kID:
    {
        auto& add = *static_cast<UIRegisterServiceHandler*>(message);
        add.result = AddServiceHandler(add.name, add.delegate);
        return true;
    }
    case UIUnregisterServiceHandler::kID:
    {
        auto& remove = *static_cast<UIUnregisterServiceHandler*>(message);
        remove.result = RemoveServiceHandler(remove.name, remove.delegate);
        return true;
    }
    case UIMouseOn3DUI::kID:
        Process3DUI(*static_cast<UIMouseOn3DUI*>(message));
        return true;
    case UIMsg14136::kID:
        Remove3DUIMovies(static_cast<UIMsg14136*>(message)->objectID);
        return true;
    default:
        return false;
    }
}

// With a target object the message goes to that object's movies alone, and their answers are not
// looked at. Without one it goes to the main movie and then to each screen, even after one of them
// has handled it.
void KVUIScene::SendToMovies(UISendMessage& message)
{
    PrepareMovieMessageArgs(GetTable(), message, true);
    if (message.targetObject != 0)
    {
        // Only that object's own movies hear it; copies, as a movie's answer may remove them.
        std::vector<FxPlayStreamPtr> movies;
        const auto range = moviesByObject.equal_range(message.targetObject);
        for (auto it = range.first; it != range.second; ++it)
        {
            movies.push_back(it->second);
        }
        for (const FxPlayStreamPtr& movie : movies)
        {
            movie->Invoke("sendMessage", message.values, 2);
        }
        return;
    }
    // Copies: a movie's answer may reload the scene's movies. A movie that handles the name answers true.
    std::vector<FxPlayStreamPtr> movies;
    if (mainMovie != nullptr)
    {
        movies.push_back(mainMovie);
    }
    movies.insert(movies.end(), screenMovies.begin(), screenMovies.end());
    bool handled = false;
    for (const FxPlayStreamPtr& movie : movies)
    {
        GFxValue answer;
        if (movie->Invoke("sendMessage", message.values, 2, &answer))
        {
            // The answer is ORed in, so a later movie that says false cannot undo an earlier true.
            handled = handled || IsFlagSet(answer);
        }
    }
    // With no movies loaded nothing is logged and the name is not remembered, so the first miss
    // with a movie present still gets its line in the log.
    if (!handled && !movies.empty())
    {
        const std::string name =
            message.name.GetType() == GFxValue::VT_String && message.name.GetString() != nullptr
                ? message.name.GetString()
                : "";
        // The insert succeeds only the first time a name is seen, which limits the log to one line
        // per name however often the message is sent.
        if (unhandledNames.insert(name).second)
        {
            GetKynLogger().LogF(2, u"No movie handles the UI message \"%S\".", name.c_str());
        }
    }
}

void KVUIScene::CallMovieService(UIServiceCall& call)
{
    PrepareMovieMessageArgs(GetTable(), call, false);
    // The main movie first, then the screens from the top, until one gives an answer that does not say it
    // left the call alone ("handled" false); an answer that says so stands unless a later movie answers.
    std::vector<FxPlayStreamPtr> movies;
    if (mainMovie != nullptr)
    {
        movies.push_back(mainMovie);
    }
    movies.insert(movies.end(), screenMovies.rbegin(), screenMovies.rend());
    for (const FxPlayStreamPtr& movie : movies)
    {
        GFxValue reply;
        // An undefined or null reply counts as no answer, the same as a movie that lacks the
        // function, and leaves an earlier movie's reply in place.
        if (movie->GetMovie() == nullptr ||
            !movie->GetMovie()->Invoke("callService", &reply, call.values, 2) ||
            reply.GetType() == GFxValue::VT_Undefined || reply.GetType() == GFxValue::VT_Null)
        {
            continue;
        }
        // Stored before the "handled" test so that a refusal survives if no one else answers. If
        // the main movie replies with handled false and the top screen then replies 5, the caller
        // gets 5; if the screen gives nothing, it gets the main movie's object.
        call.reply = reply;
        const GFxValue* handled =
            reply.GetType() == GFxValue::VT_Object ? reply.FindMember("handled") : nullptr;
        // A reply that is no object, or an object without the member, is taken as a full answer
        // and ends the search.
        if (handled == nullptr || IsFlagSet(*handled))
        {
            return;
        }
    }
}

// Searches from the last screen, which is drawn on top, down to the first, and tries the main
// movie only when no screen is hit. Returns null when the point lies on none of them.
FxPlayStream* KVUIScene::MovieUnderMouse(int32_t x, int32_t y) const
{
    // A screen's hidden window takes no hits.
    for (auto it = screenMovies.rbegin(); it != screenMovies.rend(); ++it)
    {
        if (MovieHitTest(*it, x, y, GFxMovieView::HitTest_ShapesNoInvisible))
        {
            return *it;
        }
    }
    return MovieHitTest(mainMovie, x, y, GFxMovieView::HitTest_Shapes) ? mainMovie.data() : nullptr;
}

// The frame.

void KVUIScene::UpdateGameState()
{
    const int32_t state = GetKVUIClientState();
    if (state == gameStateId)
    {
        return;
    }
    const std::string newName = GameStateName(state);
    if (gameStateName != kUnknownState)
    {
        UISendMessage pop("popGameState");
        pop.args.GetOrCreateMember("state").SetString(gameStateName.c_str());
        iSendMessage(&pop);
    }
    if (newName != kUnknownState)
    {
        UISendMessage push("pushGameState");
        push.args.GetOrCreateMember("state").SetString(newName.c_str());
        iSendMessage(&push);
    }
    // Updated after both messages, so code that runs in answer to them still reads the previous
    // state from these members.
    gameStateName = newName;
    gameStateId = state;
}

// The game state goes out first, so texture movies are drawn with it already applied. The mouse
// position is read next, as the clamp below works on these fresh values.
int KVUIScene::Run(float, float)
{
    UpdateGameState();
    RenderTextureMovies();
    InputMsg6010 position;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &position, KYN_MSG_SITE);
    mouseX = position.x;
    mouseY = position.y;
    InputMsg6006 focus;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
    ClampCursorWhileDragging(focus.hasFocus);
    return 0;
}

// Keeps the pointer inside the screen during a drag. Nothing is done when the window lacks focus,
// so the cursor is not pulled back while the user works in another program.
void KVUIScene::ClampCursorWhileDragging(bool windowFocused)
{
    if (!dragging || !windowFocused)
    {
        return;
    }
    RenderGetScreenSizeMsg size;
    // Starting values that stay in use if the renderer does not fill in the message.
    size.width = 100;
    size.height = 100;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    int32_t x = mouseX;
    int32_t y = mouseY;
    // The last valid pixel is one less than the size: at width 1920 a mouseX of 1920 becomes 1919,
    // and -5 becomes 0. At exactly 0 the value is unchanged, so no move is sent for that axis.
    if (mouseX <= 0)
        x = 0;
    else if (mouseX >= size.width)
        x = size.width - 1;
    if (mouseY <= 0)
        y = 0;
    else if (mouseY >= size.height)
        y = size.height - 1;
    if (x != mouseX || y != mouseY)
    {
        InputMsg6011 move;
        move.x = x;
        move.y = y;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &move, KYN_MSG_SITE);
        // Stored at once, so later code works with the clamped position without waiting for the
        // next Run.
        mouseX = x;
        mouseY = y;
    }
}

// Draws the enabled movies that render to a texture. All the early returns come before the
// capture, so each captured device state is put back at the end.
void KVUIScene::RenderTextureMovies()
{
    FxPlaybackManager* player = Player();
    if (player == nullptr)
    {
        return;
    }
    UIProfileScope scope("Texture streams");
    FxDeviceStateBlock* state = player->GetDeviceState();
    NiRenderer* renderer = player->GetEngineRenderer();
    if (state == nullptr || renderer == nullptr || !player->IsInitialised())
    {
        return;
    }
    // Lives until the function returns, so it still exists when the saved device state is applied
    // below.
    const FxDrawFrame frame(*renderer);
    state->Capture(*renderer);
    // A movie drawn may change the player's list.
    const std::vector<FxPlayStreamPtr> streams = player->GetStreams();
    for (const FxPlayStreamPtr& stream : streams)
    {
        if (stream->RendersToTexture() && stream->textureEnabled)
        {
            UIProfileScope named(stream->GetName().c_str());
            stream->Render(false, false);
        }
    }
    state->Apply(*renderer);
}

// The mouse.

void KVUIScene::Process2DUI()
{
    InputMsg6009 moved;
    moved.bypassBlock = true;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
    if ((moved.dx != 0 || moved.dy != 0 || moved.blocked) && !PointAt(moved.blocked))
    {
        return;
    }
    // A movie on scene geometry is left out because Process3DUI sends it the wheel with
    // coordinates of its own; sending here too would scroll it twice.
    if (hoverMovie != nullptr && !mouseOver3DUI)
    {
        SendMouseWheel(mouseX, mouseY, moved.wheel, hoverMovie);
    }
}

// Works out which movie has the pointer, tells the old and new one, and switches the input block
// to match. Returns false only when a 3D movie keeps the pointer, in which case hoverMovie is left
// alone.
bool KVUIScene::PointAt(bool gameBlocked)
{
    FxPlayStream* target = nullptr;
    // A drag stays with the movie it began in, even when the pointer leaves that movie's shapes,
    // so the movie goes on getting the moves.
    if (dragging && hoverMovie != nullptr)
    {
        target = hoverMovie;
    }
    else if (FxPlayStream* under = TakesPointer() ? MovieUnderMouse(mouseX, mouseY) : nullptr)
    {
        target = under;
    }
    else if (mouseOver3DUI && hoverMovie != nullptr)
    {
        owner->m_controlsCursor = true;
        return false;
    }
    // The old movie gets a last move to the away position, so its controls do not stay highlighted
    // once the pointer has gone.
    if (hoverMovie != nullptr && hoverMovie != target)
    {
        SendMouseMove(kMouseAway, kMouseAway, hoverMovie);
    }
    // The block is sent only when the pointer passes between "no movie" and "some movie". Going
    // from movie A straight to movie B sends neither message, as the input is blocked already.
    if (hoverMovie == nullptr && target != nullptr)
    {
        InputMsg6025 block;
        block.block = true;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &block, KYN_MSG_SITE);
    }
    else if ((hoverMovie != nullptr || gameBlocked) && target == nullptr)
    {
        InputMsg6025 unblock;
        unblock.block = false;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &unblock, KYN_MSG_SITE);
    }
    owner->m_controlsCursor = hoverMovie != nullptr;
    hoverMovie = target;
    if (target != nullptr)
    {
        SendMouseMove(mouseX, mouseY, target);
    }
    return true;
}

// Follows the picked geometry to its movie and on to that movie's settings, and gives up at the
// first missing link or when the movie is not interactive. Sets handled if the pick hits a visible
// shape, and moves the hover to that movie.
void KVUIScene::Process3DUI(UIMouseOn3DUI& message)
{
    if (message.pick != nullptr)
    {
        const auto* geometry = NiDynamicCast<NiGeometry>(message.pick->GetAVObject());
        const auto shown = geometry != nullptr ? movieByGeometry.find(geometry) : movieByGeometry.end();
        const auto settings =
            shown != movieByGeometry.end() ? movieSettings3D.find(shown->second) : movieSettings3D.end();
        if (settings != movieSettings3D.end() && settings->second.interactive)
        {
            FxPlayStreamPtr movie = shown->second;
            const GFxMovieInfo& info = movie->GetMovieInfo();
            int32_t width = info.width;
            int32_t height = info.height;
            // The render texture's size is preferred to the size stated in the movie, as the
            // picked coordinates are fractions of that texture.
            if (NiRenderedTexture* texture = movie->GetRenderTexture())
            {
                width = static_cast<int32_t>(texture->GetWidth());
                height = static_cast<int32_t>(texture->GetHeight());
            }
            // On a texture 512 wide, a coordinate of 0.25 gives x = 128. The helper bounds the
            // result, so a coordinate that is not a number gives 0 and a huge one stops at the end
            // of the range, where a plain cast would be undefined.
            const int32_t x = TruncateToInt32(static_cast<double>(width) * message.pick->GetTexture().x);
            const int32_t y = TruncateToInt32(static_cast<double>(height) * message.pick->GetTexture().y);
            if (MovieHitTest(movie, x, y, GFxMovieView::HitTest_ShapesNoInvisible))
            {
                InputMsg6009 moved;
                GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
                SendMouseMove(x, y, movie);
                SendMouseWheel(x, y, moved.wheel, movie);
                hoverMovie = movie;
                mouseOver3DUI = true;
                // Kept for SendMouseButton, since a click on a 3D movie has to use these
                // coordinates and not the screen position.
                mouse3DX = x;
                mouse3DY = y;
                message.handled = true;
            }
        }
    }
    // The pointer has left the 3D movie. Without the mouseOver3DUI test this would also take the
    // hover from an ordinary 2D movie.
    if (!message.handled && mouseOver3DUI && hoverMovie != nullptr)
    {
        SendMouseMove(kMouseAway, kMouseAway, hoverMovie);
        hoverMovie = nullptr;
    }
    mouseOver3DUI = message.handled;
}

void KVUIScene::SendMouseMove(int32_t x, int32_t y, FxPlayStream* movie)
{
    SendMovieEvent(movie, GFxEvent::MouseMove, static_cast<float>(x), static_cast<float>(y));
}

void KVUIScene::SendMouseWheel(int32_t x, int32_t y, int32_t delta, FxPlayStream* movie)
{
    if (movie == nullptr || delta == 0)
    {
        return;
    }
    SendMovieWheel(movie, static_cast<float>(x), static_cast<float>(y), delta);
}

// The result says whether the UI takes the input, not whether an event was sent. It is false only
// without a movie: buttons other than left and right, or a press outside the window, return true
// and send nothing.
bool KVUIScene::SendMouseButton(const KVUIInputRecord& record, FxPlayStream* movie)
{
    if (movie == nullptr)
    {
        return false;
    }
    if (record.code != kMouseLeft && record.code != kMouseRight)
    {
        return true;
    }
    const float x = static_cast<float>(mouseOver3DUI ? mouse3DX : mouseX);
    const float y = static_cast<float>(mouseOver3DUI ? mouse3DY : mouseY);
    const int32_t button = record.code == kMouseLeft ? 0 : 1;
    if (record.kind == kButtonPressed && mouseOverWindow)
    {
        SendMovieEvent(movie, GFxEvent::MouseDown, x, y, button);
    }
    else if (record.kind == kButtonReleased && (mouseOverWindow || dragging))
    {
        SendMovieEvent(movie, GFxEvent::MouseUp, x, y, button);
    }
    return true;
}

// Offers the record as typed text first and builds a key event only if that declines, so one key
// press does not reach the movie twice.
void KVUIScene::SendKeyEvent(const KVUIInputRecord& record)
{
    // Held: the movie's handler may reload the HUD.
    if (FxPlayStreamPtr typedInto = mainMovie; SendTypedText(GetTable(), record, typedInto))
    {
        return;
    }
    GFxEvent event;
    if (mainMovie != nullptr && mainMovie->GetMovie() != nullptr && MakeFlashKeyEvent(record, event))
    {
        FxPlayStreamPtr movie = mainMovie;
        movie->GetMovie()->HandleEvent(event);
    }
}

// Returns true when the UI keeps the input and false when the game may have it. Keyboard records
// are settled by keyboardFocus alone; mouse records are left to the game during a world drag and
// otherwise go to the movie under the pointer.
bool KVUIScene::HandleInput(const KVUIInputRecord& record, bool fromMouse)
{
    if (!fromMouse && keyboardFocus)
    {
        if (record.kind != kActionPressed && record.kind != kActionReleased)
        {
            SendKeyEvent(record);
        }
        return true;
    }
    if (!fromMouse || worldDragActive)
    {
        return false;
    }
    // A press outside the focused movie ends its focus. That movie is told that the pointer is
    // away and then gets the press, so it can react to a click elsewhere, and the press carries on
    // below to whatever was really hit.
    if (keyboardFocusMovie != nullptr && keyboardFocusMovie != hoverMovie && record.kind == kButtonPressed)
    {
        // A held copy, because toggleKeyboardFocus clears keyboardFocusMovie while still using the
        // movie it was given.
        FxPlayStreamPtr focused = keyboardFocusMovie;
        SendMouseMove(kMouseAway, kMouseAway, focused);
        SendMouseButton(record, focused);
        GFxValue off;
        off.GetOrCreateMember("focus").SetBoolean(false);
        toggleKeyboardFocus(off, focused);
    }
    // A control may have come under a pointer that has not moved since (a window opened or a button shown
    // where it rests): the press belongs to what is under the pointer now, not to what it last moved over.
    if (record.kind == kButtonPressed && !dragging && !mouseOver3DUI &&
        (TakesPointer() ? MovieUnderMouse(mouseX, mouseY) : nullptr) != hoverMovie)
    {
        PointAt(false);
    }
    // Read before the bit is cleared, because a release needs to know whether its press was taken
    // by a movie. A press clears the bit as well, so a release that never arrived cannot affect
    // the next click.
    const bool heldByMovie = buttonsHeldByMovies.test(record.code);
    if (record.kind == kButtonPressed || record.kind == kButtonReleased)
    {
        buttonsHeldByMovies.reset(record.code);
    }
    if (hoverMovie != nullptr)
    {
        FxPlayStreamPtr hovered = hoverMovie;
        const bool taken = SendMouseButton(record, hovered);
        // With left pressed over a window, the bit for 223 is set here. If the window closes and
        // hoverMovie is null at the release, heldByMovie is still true and the release is kept
        // from the world.
        if (taken && record.kind == kButtonPressed)
        {
            buttonsHeldByMovies.set(record.code);
        }
        return taken;
    }
    // A window that closed on the press (its button acts as it goes down) leaves the world under the pointer:
    // the release belongs to the UI all the same and is no click on whatever object stands there.
    if (heldByMovie && record.kind == kButtonReleased)
    {
        return true;
    }
    // Reached only with no movie under the pointer, so a click on the UI never selects an object
    // behind it.
    if (picoClicksEnabled && record.code == kMouseLeft)
    {
        return HandlePicoObjectClick(record.kind == kButtonReleased);
    }
    return false;
}

// A missing "focus" member counts as false. The pointer to the focused movie is cleared only when
// that same movie gives up the focus.
void KVUIScene::toggleKeyboardFocus(const GFxValue& args, FxPlayStream* movie)
{
    const bool before = keyboardFocus;
    const GFxValue* focus = args.FindMember("focus");
    keyboardFocus = focus != nullptr && IsFlagSet(*focus);
    if (keyboardFocus)
    {
        // Sent only on the change from off to on. When focus passes from one movie to another,
        // just keyboardFocusMovie changes.
        if (!before)
        {
            InputMsg6027 release;
            GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &release, KYN_MSG_SITE);
        }
        keyboardFocusMovie = movie;
    }
    else if (movie != nullptr && movie == keyboardFocusMovie)
    {
        keyboardFocusMovie = nullptr;
    }
}

void KVUIScene::SwitchToNewCursor(int32_t cursor)
{
    SetCursorMsg set;
    set.cursor = cursor;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &set, KYN_MSG_SITE);
}

bool KVUIScene::OpenURLInBrowser(const char* url)
{
    return KVUIScaleformScene::OpenURLInBrowser(url);
}

// 3D UI movies.

void KVUIScene::Create3DUIMovie(UIMsg14067& request)
{
    FxPlayStreamPtr movie = LoadMovie(request.movieName, request.animated);
    // Set before the null test, so the sender sees a null result when loading fails.
    request.result = movie;
    if (movie == nullptr)
    {
        return;
    }
    const GFxMovieInfo& info = movie->GetMovieInfo();
    movie->SetRenderTexture(info.width, info.height, true, true);
    movieSettings3D[movie] = {request.objectID, request.textureNode, request.animated, request.interactive};
    if (GFxMovieView* view = movie->GetMovie())
    {
        view->SetVariable("_global.uiObjectID", GFxValue::GFxValueFromUInt64(request.objectID),
                          GFxMovieView::SV_Permanent);
        if (!request.elementName.empty())
        {
            view->SetVariable("_global.uiElementName", GFxValue::FromString(request.elementName.c_str()),
                              GFxMovieView::SV_Permanent);
        }
    }
    // One object may own several movies, so an emplace adds to those already there and replaces
    // none.
    moviesByObject.emplace(request.objectID, movie);
    AttachMovieToGeometry(request.textureNode, request.nodeName, movie);
}

// Gives the matching strips or shape a new texturing property that draws the movie's render
// texture, and records the geometry for later mouse picks. Returns false for a null node or movie,
// or when no match is found.
bool KVUIScene::AttachMovieToGeometry(NiNode* node, const std::string& geometryName, FxPlayStream* movie)
{
    if (node == nullptr || movie == nullptr)
    {
        return false;
    }
    for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        // The engine's child arrays can contain empty slots, so an index below the count may still
        // give null.
        if (child == nullptr)
        {
            continue;
        }
        if (NiIsKindOf<NiTriStrips>(child) || NiIsKindOf<NiTriShape>(child))
        {
            if (child->GetName() != geometryName)
            {
                continue;
            }
            auto* texturing = new NiTexturingProperty(movie->GetRenderTexture());
            NiTexturingProperty::Map* base = texturing->GetMap(NiTexturingProperty::BASE_INDEX);
            auto* old = static_cast<NiTexturingProperty*>(child->GetProperty(NiProperty::TEXTURING));
            const NiTexturingProperty::Map* oldBase =
                old != nullptr ? old->GetMap(NiTexturingProperty::BASE_INDEX) : nullptr;
            // The old base map's clamping, filter, texture set and transform are carried over so
            // that the movie lies on the surface as the old texture did. Without an old map it
            // wraps, uses nearest filtering and reads texture set 0 with no transform.
            if (base != nullptr)
            {
                base->SetClampMode(oldBase != nullptr ? oldBase->GetClampMode()
                                                      : NiTexturingProperty::WRAP_S_WRAP_T);
                base->SetFilterMode(oldBase != nullptr ? oldBase->GetFilterMode()
                                                       : NiTexturingProperty::FILTER_NEAREST);
                base->SetTextureIndex(oldBase != nullptr ? oldBase->GetTextureIndex() : 0);
                base->SetTextureTransform(oldBase != nullptr ? oldBase->GetTextureTransform() : nullptr);
            }
            // Detached only after its settings were read: oldBase points into the old property,
            // which may be freed once the child lets go of it.
            if (old != nullptr)
            {
                child->DetachProperty(old);
            }
            child->AttachProperty(texturing);
            // The engine does not pick up an attached property by itself; this passes the new
            // property state to the geometry before it is next drawn.
            child->UpdateProperties();
            child->Update(GetKynFrameTimer().GetTimeSeconds());
            movieByGeometry[static_cast<NiGeometry*>(child)] = movie;
            return true;
        }
        if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            return AttachMovieToGeometry(inner, geometryName, movie);
        }
    }
    return false;
}

// Takes an object's movies out of every table that refers to them and then out of the player. An
// object without movies gives an empty range and nothing happens.
void KVUIScene::Remove3DUIMovies(KYNOBJID objectId)
{
    const auto range = moviesByObject.equal_range(objectId);
    // Filled before the erase because it holds the movies alive; they are still needed as keys and
    // for comparison in the loop below.
    std::vector<FxPlayStreamPtr> movies;
    for (auto it = range.first; it != range.second; ++it)
    {
        movies.push_back(it->second);
    }
    moviesByObject.erase(range.first, range.second);
    for (const FxPlayStreamPtr& movie : movies)
    {
        const auto shown = std::find_if(movieByGeometry.begin(), movieByGeometry.end(),
                                        [&](const auto& entry) { return entry.second == movie; });
        if (shown != movieByGeometry.end())
        {
            movieByGeometry.erase(shown);
        }
        movieSettings3D.erase(movie);
        // Both hover fields are reset together, so that the next click is not sent with 3D
        // coordinates to a movie that is gone.
        if (hoverMovie == movie)
        {
            hoverMovie = nullptr;
            mouseOver3DUI = false;
        }
        if (keyboardFocusMovie == movie)
        {
            keyboardFocusMovie = nullptr;
        }
        if (FxPlaybackManager* player = Player())
        {
            player->RemoveStream(movie);
        }
    }
}
