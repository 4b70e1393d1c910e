#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The optional named-entry block of a scene file's object record: the client does not interpret it, so it is
// kept as read and written back as it came, so that saving a scene again keeps it.
struct ResMgrNamedEntryBlock
{
    struct Entry
    {
        std::array<uint8_t, 64> name{};
        uint32_t value = 0;
        uint8_t flag = 0;
        std::array<uint8_t, 16> data{};
        bool operator==(const Entry&) const = default;
    };
    std::array<uint8_t, 64> name{};
    // At most SceneLoader::kMaxNamedEntries.
    std::vector<Entry> entries;
    bool operator==(const ResMgrNamedEntryBlock&) const = default;
};

// Asks the resource manager to create a game object of a template: at once, or queued and spread over the
// following frames after an optional delay.
class ResMgrLoadObjectMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11004;
    ResMgrLoadObjectMsg() : BaseMessage(kID) {}

    KYNOBJID objectID = 0;
    ZIM templateID = -1;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    // The third and fourth flag bytes of the request; a laid brick sets the third, which nothing reads yet.
    uint8_t flag3 = 0;
    uint8_t flag4 = 0;
    // The further byte that only a login vignette's objects carry; 0 otherwise.
    uint8_t vignetteByte = 0;
    NiPoint3 position;
    // x, y, z, w.
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int32_t designID = 0;
    int32_t materialID = 0;
    // Set: the resource manager stamps the request with the current zone, queues a copy and creates the
    // object in its sliced creation; clear: the object is created while the message is handled.
    bool stampRequest = false;
    // A queued object is created only once this many milliseconds have passed since it was queued.
    uint32_t creationDelayMs = 0;
    // A queued creation older than this is dropped; 0: never.
    uint32_t expiryMs = 0;

    KYNOBJID spawnerID = 0;
    float scale = 1.0f;
    // The object's kind in the world editor, which its render component hands to the edited level; error
    // markers use 14.
    int32_t loadKind = 1;
    NiPoint3 velocity;
    bool isLocalPlayer = false;
    // The object is loot dropped for the local player: the loader gives it its drop effect or its
    // dropped-loot component.
    bool isLootDrop = false;
    // No ghost component, no controllable physics; handed on to the render component.
    bool displayOnly = false;
    KynNameValue configData;
    // The named-entry block of the scene record the request came from; a request made in the client has none.
    std::optional<ResMgrNamedEntryBlock> namedEntries;
    // An object of the world editor's palette rather than of the level.
    bool editorPaletteObject = false;
    // An object shown in a UI scene (an avatar preview, a login vignette): no editor level, no name
    // billboard.
    bool uiObject = false;
    // Either flag makes the object's model follow it every frame.
    bool dynamicPhysics1 = false;
    bool dynamicPhysics2 = false;
    // The group of merged static geometry the model belongs to; 0: none.
    int32_t glomID = 0;
    // The brick colour of the model; 0: its own colours.
    int32_t brickColorID = 0;
    // The colour of an icon above an object's head, handed on as it is.
    int32_t color = 0;
    // With a spawner: the object is an icon above the spawner's head and follows it.
    bool overheadIcon = false;
    // The object shows no name.
    bool noName = false;
    // Stamped by the resource manager on queueing.
    uint64_t zoneID = 0;
};

// A heap request with the defaults, for callers that post it; null when it cannot be allocated.
std::unique_ptr<ResMgrLoadObjectMsg> CreateResMgrLoadObjectMsg();
