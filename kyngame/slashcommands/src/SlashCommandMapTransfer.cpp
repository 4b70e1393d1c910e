/*
 * Turns the map commands into small world-server packets and tells the player in chat what was
 * requested. Pushes and pulls go through Transfer or TransferScene, which refuse the editor where
 * a refusal word is given, let SendTransfer build the body and then print the request line. Scene
 * and trigger transfers first ask the level interface for its scenes and send nothing for a number
 * that is not among them. Lock and unlock share one packet with a one-byte body. The chat lines
 * announce a request and do not report the server's decision.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"

#include "gamemessages/ReloadAllScripts.h"

#include <cstring>
#include <vector>

namespace
{
// What a push or pull moves.
enum MapTransferKind : uint8_t
{
    // These values travel as the first body byte, so renumbering them changes the packets.
    kTransferMap = 0,
    kTransferScene = 1,
    kTransferTerrain = 2,
    kTransferZone = 3,
    kTransferTriggers = 4,
};

// The body after the header: the kind, then the scene number; kinds without a scene carry 0 there.
void SendTransfer(uint32_t packetID, uint8_t kind, uint32_t scene = 0)
{
    std::vector<uint8_t> body(5, 0);
    body[0] = kind;
    // The number starts at the odd offset 1, so it is copied bytewise instead of stored through a
    // uint32_t pointer. On a little-endian host, kind 1 with scene 7 gives the bytes 01 07 00 00
    // 00.
    std::memcpy(body.data() + 1, &scene, sizeof(scene));
    SendWorldPacket(packetID, body);
}

void SendLock(bool lock)
{
    SendWorldPacket(MSG_WORLD_CLIENT_MAP_LOCK, {static_cast<uint8_t>(lock ? 1 : 0)});
}

// The scene commands: the number must be one of the current zone's scenes.
void TransferScene(KYNOBJID issuer, const std::u16string& line, uint32_t packetID, uint8_t kind,
                   const char16_t* refusalWord, const char16_t* done)
{
    // The editor check comes before the words are read, so in the editor even a malformed line
    // gets only the editor message and no help request.
    if (RefusedInEditor(refusalWord))
    {
        return;
    }
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 1, 1))
    {
        return;
    }
    const int32_t scene = SlashCommandReadInt(words[1]);
    LevelMsg7023 scenes;
    SendToInterface(KYN_INTERFACE_LEVEL, scenes);
    // Widening through int64_t keeps the sign, so -1 is looked up as 18446744073709551615 and not
    // as 4294967295. An empty scene list refuses whatever number was typed.
    if (scenes.sceneFiles.count(static_cast<uint64_t>(int64_t{scene})) == 0)
    {
        PrintChatText(u"Your scene number was invalid. Use '/getscenes' to get all of the IDs and names");
        return;
    }
    SendTransfer(packetID, kind, static_cast<uint32_t>(scene));
    PrintChatText(done);
}

void Transfer(const char16_t* refusalWord, uint32_t packetID, uint8_t kind, const char16_t* done)
{
    // A null word means the command may run in the editor. It must be tested first, because
    // RefusedInEditor takes a string and none can be built from a null pointer.
    if (refusalWord != nullptr && RefusedInEditor(refusalWord))
    {
        return;
    }
    SendTransfer(packetID, kind);
    PrintChatText(done);
}
} // namespace

void SlashCommandTestmap(KYNOBJID, const std::u16string& line)
{
    if (RefusedInEditor(u"testmap"))
    {
        return;
    }
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (words.size() < 2)
    {
        // A bare command ends here without a chat line, unlike the scene commands, which report
        // missing arguments.
        return;
    }
    // The server moves the player on the same chat line; the client only says so.
    if ((SlashCommandReadInt(words[1]) & 0xFFFF) == 0)
    {
        // Only the low 16 bits of the number decide: 65536 masks to 0 and is refused here, while
        // 65537 masks to 1 and passes.
        PrintChatText(u"Invalid Map, unable to /testmap to it.", kSlashChannelCommands);
        return;
    }
    PrintTranslatedChatText(u"SHCM_REQUESTING_MAP_CHANGE", kSlashChannelCommands);
}

void SlashCommandReloadMap(KYNOBJID issuer, const std::u16string&)
{
    if (RefusedInEditor(u"reloadmap"))
    {
        return;
    }
    GameMsgWrapper<ReloadAllScripts> scripts(issuer);
    SendToObject(scripts);
    SendWorldPacket(MSG_WORLD_CLIENT_MAP_RELOAD);
    PrintTranslatedChatText(u"SHCM_REQUESTING_MAP_RELOAD", kSlashChannelHelpers);
    // Releases what nothing holds any more, so that the reloaded map reads its files again.
    ResMgrDumpAllMsg dump;
    dump.force = 0;
    SendToInterface(KYN_INTERFACE_RESMGR, dump);
}

void SlashCommandGenerateNavMesh(KYNOBJID, const std::u16string&)
{
    // The server builds the navigation mesh; the client has nothing to do.
}

void SlashCommandPushMap(KYNOBJID, const std::u16string&)
{
    Transfer(u"pushmap", MSG_WORLD_CLIENT_MAP_PUSH, kTransferMap,
             u"Requesting pushmap permission from server...");
}

void SlashCommandPullMap(KYNOBJID, const std::u16string&)
{
    Transfer(u"pullmap", MSG_WORLD_CLIENT_MAP_PULL, kTransferMap, u"Requesting map pull...");
}

// The kind is a plain uint8_t because MapTransferKind is local to this source file and could not
// be named by code elsewhere that refers to the handler.
template <uint8_t kKind> void SlashCommandPushSceneImpl(KYNOBJID issuer, const std::u16string& line)
{
    TransferScene(issuer, line, MSG_WORLD_CLIENT_MAP_PUSH, kKind, u"pushscene",
                  kKind == kTransferScene ? u"Requesting push scene permission from server..."
                                          : u"Requesting push triggers permission from server...");
}

template <uint8_t kKind> void SlashCommandPullSceneImpl(KYNOBJID issuer, const std::u16string& line)
{
    TransferScene(issuer, line, MSG_WORLD_CLIENT_MAP_PULL, kKind, u"pullscene",
                  kKind == kTransferScene ? u"Requesting scene pull..." : u"Requesting trigger pull...");
}

// The template bodies are visible only here, so the instantiations that other files link against
// must be spelled out. A further kind needs its own line, and the text choice above must learn it
// too, since it treats whatever is not a scene as triggers.
template void SlashCommandPushSceneImpl<kTransferScene>(KYNOBJID, const std::u16string&);
template void SlashCommandPushSceneImpl<kTransferTriggers>(KYNOBJID, const std::u16string&);
template void SlashCommandPullSceneImpl<kTransferScene>(KYNOBJID, const std::u16string&);
template void SlashCommandPullSceneImpl<kTransferTriggers>(KYNOBJID, const std::u16string&);

void SlashCommandPushTerrain(KYNOBJID, const std::u16string&)
{
    Transfer(u"pushterrain", MSG_WORLD_CLIENT_MAP_PUSH, kTransferTerrain,
             u"Requesting pushterrain permission from server...");
}

void SlashCommandPullTerrain(KYNOBJID, const std::u16string&)
{
    // Without a refusal word this runs in the editor as well, unlike its push counterpart.
    Transfer(nullptr, MSG_WORLD_CLIENT_MAP_PULL, kTransferTerrain, u"Requesting terrain pull...");
}

void SlashCommandPushZone(KYNOBJID, const std::u16string&)
{
    Transfer(nullptr, MSG_WORLD_CLIENT_MAP_PUSH, kTransferZone,
             u"Requesting pushzone permission from server...");
}

void SlashCommandPullZone(KYNOBJID, const std::u16string&)
{
    Transfer(nullptr, MSG_WORLD_CLIENT_MAP_PULL, kTransferZone, u"Requesting zone pull...");
}

void SlashCommandLockMap(KYNOBJID, const std::u16string&)
{
    SendLock(true);
    PrintChatText(u"Requesting for map to be locked...");
}

void SlashCommandUnlockMap(KYNOBJID, const std::u16string&)
{
    SendLock(false);
    PrintChatText(u"Requesting for map to be unlocked...");
}
