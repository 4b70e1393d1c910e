/*
 * Turns typed commands into messages that move the issuer, resize a grid, set jetpack time or
 * toggle the free camera. Handlers that take arguments split the typed line with the shared word
 * helpers, then send a game message to the issuer's object or a message to one of the interfaces.
 * The cursor teleport is the longest path: input gives the pixel, the camera turns it into a ray,
 * and render picks and a physics ray compete for the nearest point. That point is pulled back
 * toward the camera before it is sent as a position. Nothing is kept between calls.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynruzadezoreru/BBBMsg2019.h"
#include "kynutil/KynFormat.h"

#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/SetJetPackTime.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/ToggleFreeCamMode.h"

#include <array>
#include <cmath>
#include <limits>

namespace
{
// Roomy enough for the longest line: "/teleport " is 10 units, two 32-bit integers take at most 11
// each and the space between them one, 33 in all.
constexpr size_t kTeleportLineBuffer = 64;
// The render pick lists a teleport looks through, in order.
constexpr std::array<int32_t, 20> kTeleportPickLists = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                        10, 12, 14, 15, 16, 17, 18, 19, 20, 21};
// The pick reply that writes the hit into the message.
constexpr int32_t kPickReplyInMessage = 3;
constexpr float kTeleportRayLength = 2000.0f;
constexpr uint32_t kTeleportRayFilter = 0x056E1F67;
// The teleport stops this far short of the target, toward the camera, when it is farther than that.
constexpr float kTeleportBackOff = 2.0f;
// At or below this length a direction cannot be taken from the vector without dividing by nearly
// zero.
constexpr float kTeleportMinimumLength = 0.000001f;
constexpr size_t kMaxGridSizes = 3;

// The nearest render hit of all pick lists; an equal distance keeps the earlier list's point.
bool NearestRenderHit(NiPoint3& point)
{
    // Starts at the largest float so that the first finite hit wins. When nothing is hit, point is
    // left as the caller had it, so it may be read only after a true result.
    float best = std::numeric_limits<float>::max();
    bool hit = false;
    for (const int32_t list : kTeleportPickLists)
    {
        RenderRunPickerMsg pick;
        pick.pickListType = list;
        pick.replyMode = kPickReplyInMessage;
        pick.fill = true;
        SendToInterface(KYN_INTERFACE_RENDER, pick);
        // An object id of zero counts as a miss, whatever distance the message holds.
        if (pick.objectID != 0 && pick.distance < best)
        {
            best = pick.distance;
            point = pick.hitPoint;
            hit = true;
        }
    }
    return hit;
}

// The origin moved toward the target, stopping short of it by the back-off when it is farther than that.
NiPoint3 BackedOff(const NiPoint3& origin, const NiPoint3& target)
{
    NiPoint3 along = target - origin;
    const float length = along.Length();
    // Written as a negated comparison so that a NaN length, for which every comparison is false,
    // also returns the origin instead of going on to the division.
    if (!(length > kTeleportMinimumLength))
    {
        return origin;
    }
    along = along * (1.0f / length);
    // A target 10 units away gives a point 8 along the line. One 1.5 units away is reached
    // exactly, because subtracting the back-off there would land behind the origin.
    return origin + along * (length > kTeleportBackOff ? length - kTeleportBackOff : length);
}
} // namespace

void SlashCommandTeleportToCamera(KYNOBJID issuer, const std::u16string&)
{
    CameraGetTransformMsg transform;
    transform.cameraIndex = -1;
    SendToInterface(KYN_INTERFACE_CAMERA, transform);
    // Zero-filled, and the formatter is told of one unit less than there is, so the last unit
    // stays a terminator.
    std::array<char16_t, kTeleportLineBuffer> text{};
    // Whole units toward zero; the height is the server's to find.
    KynSnprintf(text.data(), text.size() - 1, u"/teleport %d %d",
                static_cast<int32_t>(transform.transform.m_Translate.x),
                static_cast<int32_t>(transform.transform.m_Translate.z));
    // Goes out as a chat line through the issuer rather than as a SetPosition, because only x and
    // z are known to be wanted here.
    GameMsgWrapper<ParseChatMessage> line(issuer);
    line.msg.wsString = text.data();
    line.msg.iClientState = SlashCommandClientState();
    SendToObject(line);
}

void SlashCommandTeleportToCursor(KYNOBJID issuer, const std::u16string&)
{
    InputMsg6010 cursor;
    SendToInterface(KYN_INTERFACE_INPUT, cursor);
    CameraMsg3088 ray;
    ray.cameraIndex = -1;
    ray.x = cursor.x;
    ray.y = cursor.y;
    // Needs the cursor pixel read just above. A refusal means there is no ray to follow, so
    // nothing is picked and the player is told why.
    if (!SendToInterface(KYN_INTERFACE_CAMERA, ray))
    {
        PrintChatText(u"There is no cursor in the game window to teleport to.", kSlashChannelCommands);
        return;
    }
    NiPoint3 renderPoint;
    const bool renderHit = NearestRenderHit(renderPoint);
    PhysicsRaycastMsg physics;
    physics.from = ray.origin;
    // The physics ray needs an end point, so the direction is scaled by the ray length; with a
    // unit direction it reaches 2000 units from the origin.
    physics.to = ray.origin + ray.direction * kTeleportRayLength;
    physics.collisionInfo = kTeleportRayFilter;
    const bool physicsHit = SendToInterface(KYN_INTERFACE_PHYSICS, physics);
    if (!physicsHit && !renderHit)
    {
        PrintChatText(u"There are no physics or render meshes found under the cursor, cannot teleport.",
                      kSlashChannelCommands);
        return;
    }
    // Squared distances order the same way as distances and save the square roots. A tie goes to
    // the render point. If physics missed, this is false, and the return above guarantees that the
    // render point was then filled.
    const bool physicsNearer = physicsHit && (!renderHit || (physics.hitPoint - ray.origin).SqrLength() <
                                                                (renderPoint - ray.origin).SqrLength());
    GameMsgWrapper<SetPosition> move(issuer);
    move.msg.pos = BackedOff(ray.origin, physicsNearer ? physics.hitPoint : renderPoint);
    SendToObject(move);
}

void SlashCommandResizeB3Grid(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // The count includes the command word, so two words mean at least one size, and arguments[0]
    // below exists.
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const std::vector<std::u16string> arguments(words.begin() + 1, words.end());
    // More than three sizes drop the command without a message.
    if (arguments.size() > kMaxGridSizes)
    {
        return;
    }
    const int32_t first = SlashCommandReadInt(arguments[0]);
    // Sizes left out repeat the first one, not the one before: "4" gives 4, 4, 4 and "4 8" gives
    // 4, 8, 4.
    const int32_t second = arguments.size() > 1 ? SlashCommandReadInt(arguments[1]) : first;
    BBBMsg2019 resize;
    resize.first = first;
    resize.second = second;
    resize.third = arguments.size() > 2 ? SlashCommandReadInt(arguments[2]) : first;
    SendToInterface(KYN_INTERFACE_BBB, resize);
}

void SlashCommandSetJetPackTime(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    PrintChatText(u"Jetpack time set to: " + words[1], kSlashChannelCommands);
    GameMsgWrapper<SetJetPackTime> set(issuer);
    const int32_t time = SlashCommandReadInt(words[1]);
    // Zero is never sent; it becomes 1. Since a word without leading digits also reads as 0, "abc"
    // sends 1 too.
    set.msg.iTime = time == 0 ? 1 : time;
    SendToObject(set);
}

void SlashCommandToggleFreeCamera(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    GameMsgWrapper<ToggleFreeCamMode> toggle(issuer);
    // The emptiness test must come first, as it guards the index. The word has to match exactly,
    // in lower case; anything else still sends the toggle, with noMouse false.
    toggle.msg.noMouse = !arguments.empty() && arguments[0] == u"nomouse";
    SendToObject(toggle);
}
