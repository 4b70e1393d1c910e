/*
 * Passes debugging and vehicle commands on to the physics, level and BBB interfaces and to game
 * objects. Commands without arguments send an empty message; the others read a switch word or a
 * number first. Vehicle commands ask the issuer which object it possesses and send to that object,
 * so they depend on the possession at that moment. Small templates hold the shared steps, and the
 * handlers supply the message type and the field to fill.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelPath.h"
#include "kynphysics/PhysicsFindBadHKXMsg.h"
#include "kynphysics/PhysicsGenTerrainHKXMsg.h"
#include "kynphysics/PhysicsHavokSnapshotMsg.h"
#include "kynphysics/PhysicsPrintHKMemMsg.h"
#include "kynphysics/PhysicsSetVisualDebugRayCastsMsg.h"
#include "kynphysics/PhysicsSetVisualDebugTextMsg.h"
#include "kynruzadezoreru/BBBMsg2022.h"

#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/ResetPlayerControlScheme.h"
#include "gamemessages/VehicleDebugCollisions.h"
#include "gamemessages/VehicleSetPowerslideLockWheels.h"
#include "gamemessages/VehicleSetPowerslideMethod.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The racing paths' type among the level's paths.
constexpr int32_t kRacingPathType = 6;

// The message type alone says what is asked for, so it is sent as constructed and any reply in it
// is dropped.
template <typename Message> void SendWithoutPayload(int32_t interfaceID)
{
    Message message;
    SendToInterface(interfaceID, message);
}

// The visual debugger's switches of world 0: only the exact word on switches a display on.
template <typename Message> void SwitchVisualDebugger(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    Message display;
    display.worldIndex = 0;
    // The word is compared without folding, so "ON" switches the display off, just like "off".
    display.enabled = words[1] == u"on";
    SendToInterface(KYN_INTERFACE_PHYSICS, display);
}

KYNOBJID PossessedBy(KYNOBJID issuer)
{
    // The answer is 0 when nothing is possessed, and the callers deal with that in their own way.
    GameMsgWrapper<GetPossessedObject> possessed(issuer);
    SendToObject(possessed);
    return possessed.msg.possessedObject;
}

// The powerslide settings reach only a vehicle the issuer possesses, never the issuer itself.
template <typename Message, typename Fill>
void SendToPossessedVehicle(KYNOBJID issuer, const std::u16string& line, Fill fill)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const int32_t number = SlashCommandReadInt(words[1]);
    const KYNOBJID vehicle = PossessedBy(issuer);
    // The issuer can be named as its own possessed object, which means it is not in a vehicle. In
    // both cases the command ends without a chat line.
    if (vehicle == 0 || vehicle == issuer)
    {
        return;
    }
    GameMsgWrapper<Message> setting(vehicle);
    // The caller's function decides how the number becomes a field, so the checks above are
    // written once for both powerslide settings.
    fill(setting.msg, number);
    SendToObject(setting);
}
} // namespace

void SlashCommandPrintHKMem(KYNOBJID, const std::u16string&)
{
    SendWithoutPayload<PhysicsPrintHKMemMsg>(KYN_INTERFACE_PHYSICS);
}

void SlashCommandGenTerrainHKX(KYNOBJID, const std::u16string&)
{
    SendWithoutPayload<PhysicsGenTerrainHKXMsg>(KYN_INTERFACE_PHYSICS);
}

void SlashCommandGenBBBHKX(KYNOBJID, const std::u16string&)
{
    SendWithoutPayload<BBBMsg2022>(KYN_INTERFACE_BBB);
}

void SlashCommandFindBadHKX(KYNOBJID, const std::u16string&)
{
    SendWithoutPayload<PhysicsFindBadHKXMsg>(KYN_INTERFACE_PHYSICS);
}

void SlashCommandHavokSnapshot(KYNOBJID, const std::u16string&)
{
    SendWithoutPayload<PhysicsHavokSnapshotMsg>(KYN_INTERFACE_PHYSICS);
}

void SlashCommandVisualDebugText(KYNOBJID issuer, const std::u16string& line)
{
    SwitchVisualDebugger<PhysicsSetVisualDebugTextMsg>(issuer, line);
}

void SlashCommandVisualDebugRayCasts(KYNOBJID issuer, const std::u16string& line)
{
    SwitchVisualDebugger<PhysicsSetVisualDebugRayCastsMsg>(issuer, line);
}

// Works by resetting the control scheme on the issuer; the possessed object is not asked for or
// told here.
void SlashCommandDepossess(KYNOBJID issuer, const std::u16string&)
{
    GameMsgWrapper<ResetPlayerControlScheme> reset(issuer);
    SendToObject(reset);
}

// Switches collision debugging on the possessed object. After "on 0.5" the tolerance is 0.5; after
// "on" alone, or "off 0.5", it is 0.
void SlashCommandVehicleDebugCollisions(KYNOBJID issuer, const std::u16string& line)
{
    // Not const, because the switch word is folded in place below.
    std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // Sent as answered: without a possessed vehicle the empty id, which no object has.
    GameMsgWrapper<VehicleDebugCollisions> debug(PossessedBy(issuer));
    // Folding must come before the comparison; it lets "ON" and "On" count as on here, unlike in
    // the visual debugger switches.
    std::transform(words[1].begin(), words[1].end(), words[1].begin(),
                   [](char16_t c)
                   { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    debug.msg.bTurnOn = words[1] == u"on";
    debug.msg.fMinTolerance = debug.msg.bTurnOn && words.size() > 2 ? SlashCommandReadNumber(words[2]) : 0.0f;
    SendToObject(debug);
}

// Passes the typed number on unchanged, without a range check on this side.
void SlashCommandSetPowerslideMethod(KYNOBJID issuer, const std::u16string& line)
{
    SendToPossessedVehicle<VehicleSetPowerslideMethod>(
        issuer, line, [](VehicleSetPowerslideMethod& method, int32_t number) { method.iMethod = number; });
}

// Only the number 1 locks the wheels; 0, 2 or a word that reads as 0 unlocks them.
void SlashCommandSetPowerslideLockWheels(KYNOBJID issuer, const std::u16string& line)
{
    SendToPossessedVehicle<VehicleSetPowerslideLockWheels>(
        issuer, line, [](VehicleSetPowerslideLockWheels& lock, int32_t number) { lock.bLock = number == 1; });
}

// Shows or hides the planes of the level's racing paths. The word sets the state outright, so
// typing "on" twice leaves them shown.
void SlashCommandToggleRacingPlanes(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    LevelMsg7196 racing;
    // The type must be set before the send, as it selects which paths the level puts in the list.
    racing.pathType = kRacingPathType;
    SendToInterface(KYN_INTERFACE_LEVEL, racing);
    const bool on = words[1] == u"on";
    for (LevelPath* path : racing.paths)
    {
        // The list may hold empty entries, which are passed over.
        if (path != nullptr)
        {
            path->ShowRacingPlanes(on);
        }
    }
}
