#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class KVUIScene;
class KVUISceneBase;
class KVUISupervisor;

// What the scene manager and the UI interface reach of the UI pieces built above them: the Flash scene class,
// its shared audio emitter and cursor, and the front-end avatar preview. Each is filled at start-up by the
// piece that owns it; an empty one does nothing.
struct KVUIHooks
{
    // A new, not started Flash scene for a name that is not an engine-only scene.
    std::function<std::unique_ptr<KVUISceneBase>()> createScaleformScene;
    // Shuts the Flash scenes' audio emitter down (UI message 14137).
    std::function<void()> shutDownAudioEmitters;
    // Switches the game cursor for the Flash scenes (UI message 14094).
    std::function<void(int32_t cursor)> switchCursor;
    // The game's in-game HUD scene for the supervisor; empty: the plain head-up display of "ingame".
    std::function<std::unique_ptr<KVUIScene>(KVUISupervisor& supervisor)> createInGameHUD;
    // Deletes the front-end avatar preview of character creation when one exists.
    std::function<void()> releaseMannikPreview;
};

// The process-wide hooks, created on first use.
KVUIHooks& GetKVUIHooks();
