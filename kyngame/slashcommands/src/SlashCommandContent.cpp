/*
 * Turns typed chat commands about resources, scenes, zone files and terrain into messages for the
 * level, the resource manager, the renderer and the world server. Where a command takes arguments,
 * the line is split into words, with the command as word 0, and the handler leaves early when the
 * words do not fit. A message given to SendToInterface is filled in during the call, so its answer
 * is read from the same object right after. A message given to PostToInterface is handed over with
 * its ownership and a priority, and is not touched again.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/BlendMapResolution.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7169.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelMsg7191.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynrender/RenderMsg10058.h"
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrMsg11015.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/QBXLoader.h"
#include "platform/system/SystemFolders.h"

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t kSceneChunkLength = 512;
// Length of the account name field in UTF-16 units; at two bytes each, the packet body is 64 bytes
// however short the name is.
constexpr size_t kAccountUnits = 32;
// The buffer is one longer than this and starts zeroed, so its last character stays a terminator.
constexpr size_t kTimeTextLength = 259;
constexpr float kLevelPostPriority = 0.1f;

void SendGameChat(const std::u16string& text)
{
    UISendMessage chat("SendChatString_GametoUI");
    FillChatLine(chat, text);
    SendToInterface(KYN_INTERFACE_UI, chat);
}

// A zone as one number: the clone above the instance above the map, as KynZoneID::AsNumber writes it.
KynZoneID ZoneFromNumber(uint64_t number)
{
    KynZoneID zone;
    // For example, 0x00000003000204B0 gives map 0x04B0 (1200), instance 2 and clone 3.
    zone.mapID = static_cast<uint16_t>(number & 0xFFFF);
    zone.instanceID = static_cast<uint16_t>((number >> 16) & 0xFFFF);
    zone.cloneID = static_cast<uint32_t>(number >> 32);
    return zone;
}

// The file's own name: what follows its last folder separator, either kind.
std::u16string WithoutFolders(const std::u16string& path)
{
    // "maps\city/a.luz" gives "a.luz"; a path without a separator comes back whole, and one that
    // ends in a separator gives an empty name.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}
} // namespace

void SlashCommandDumpAllResource(KYNOBJID, const std::u16string&)
{
    ResMgrDumpAllMsg dump;
    dump.force = 1;
    SendToInterface(KYN_INTERFACE_RESMGR, dump);
    RenderMsg10058 trim;
    SendToInterface(KYN_INTERFACE_RENDER, trim);
}

void SlashCommandReloadAnims(KYNOBJID issuer, const std::u16string&)
{
    ResMgrMsg11015 reload;
    SendToInterface(KYN_INTERFACE_RESMGR, reload);
    SlashCommandReloadMap(issuer, std::u16string());
}

void SlashCommandGetSceneNames(KYNOBJID, const std::u16string&)
{
    LevelMsg7023 scenes;
    SendToInterface(KYN_INTERFACE_LEVEL, scenes);
    std::u16string text = u"Scenes:";
    for (const auto& [id, record] : scenes.sceneFiles)
    {
        // Sends what has gathered before the next entry would pass the limit. The 4 counts the
        // line break and the three characters of " - ": with 480 units gathered and a name of 30,
        // the sum is 514, so the text goes out and the entry starts a new one.
        if (text.size() + record.sceneName.size() + 4 > kSceneChunkLength)
        {
            SendGameChat(text);
            text.clear();
        }
        // A text that was just sent leaves an empty string, and the next chat text must not begin
        // with a blank line.
        if (!text.empty())
        {
            text += u"\n";
        }
        // The id is cut to 32 bits and shown as signed, so 0xFFFFFFFF reads as -1.
        text += StringToWString(std::to_string(static_cast<int32_t>(static_cast<uint32_t>(id)))) + u" - " +
                record.sceneName;
    }
    // Sends the rest. The text is not empty here: it holds at least the heading or the last entry,
    // so a level without scenes still answers "Scenes:".
    SendGameChat(text);
}

void SlashCommandClearUserContent(KYNOBJID issuer, const std::u16string&)
{
    SendWorldPacket(MSG_WORLD_CLIENT_MODELS_CLEAR);
    SlashCommandReloadMap(issuer, std::u16string());
}

void SlashGetBBBObjs(KYNOBJID, const std::u16string& line)
{
    if (!KYNLevel::IsQMActive())
    {
        PrintChatText(u"You can only use this command while in Quillmark");
        return;
    }
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // An empty name asks for the issuer's own account.
    std::vector<uint8_t> body(2 * kAccountUnits, 0);
    if (words.size() > 1)
    {
        WritePacketText(body.data(), words[1], kAccountUnits);
    }
    SendWorldPacket(MSG_WORLD_CLIENT_BLUEPRINT_GET_ALL_DATA_REQUEST, body);
    PrintChatText(u"Requesting BBB object info");
}

void SlashShowMapVersion(KYNOBJID, const std::u16string&)
{
    // The revisions are keyed by scene id only; the names come from the second message, and the
    // two are joined by id below. If either goes unanswered, nothing is printed.
    LevelMsg7171 revisions;
    if (!SendToInterface(KYN_INTERFACE_LEVEL, revisions))
    {
        return;
    }
    LevelMsg7023 scenes;
    if (!SendToInterface(KYN_INTERFACE_LEVEL, scenes))
    {
        return;
    }
    std::u16string text =
        u"Map file revisions:\nZone: " + StringToWString(std::to_string(revisions.zoneRevision)) + u"\n";
    for (const auto& [scene, revision] : revisions.sceneRevisions)
    {
        const auto found = scenes.sceneFiles.find(scene);
        // A revision whose scene has no file record has no name to show, so it is left out of the
        // list.
        if (found == scenes.sceneFiles.end())
        {
            continue;
        }
        text += u"Scene \"" + found->second.sceneName + u"\": " +
                StringToWString(std::to_string(static_cast<uint32_t>(revision))) + u"\n";
    }
    PrintChatText(text);
}

void SlashCommandSpawnQBXML(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    QBXLoader loader;
    loader.spawnQBXML(WStringToString(words[1]));
}

void SlashCommandDownloadZone(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    std::string fileName;
    // The first argument chooses how the second is read: non-zero means a file name below
    // maps/zones/, zero means a zone number to look up.
    if (SlashCommandReadInt(words[1]) != 0)
    {
        fileName = "maps/zones/" + WStringToString(words[2]);
    }
    else
    {
        // An unknown zone answers no name; the request still goes, and the resource manager says why.
        ResMgrGetZoneFilenameMsg zone;
        // A plain map id leaves instance and clone at 0, while 132272 (2 * 65536 + 1200) means
        // instance 2 of map 1200.
        zone.zoneID = ZoneFromNumber(static_cast<uint64_t>(int64_t{SlashCommandReadInt(words[2])}));
        zone.withFolder = true;
        SendToInterface(KYN_INTERFACE_RESMGR, zone);
        fileName = zone.fileName;
    }
    ResMgrRequestResourceMsg request;
    request.resourceKind = ResMgrRequestResourceMsg::kKindZoneAssets;
    request.fileName = fileName;
    request.downloadKey = DOWNLOAD_KEY_DEFAULT;
    SendToInterface(KYN_INTERFACE_RESMGR, request);
}

void SlashCommandAssetReport(KYNOBJID, const std::u16string&)
{
    LevelGetZoneFileNamesMsg files;
    if (!SendToInterface(KYN_INTERFACE_LEVEL, files))
    {
        return;
    }
    const std::time_t now = static_cast<std::time_t>(CSlashCommandSystem::Instance().CalendarNow());
    std::tm local{};
    std::array<char, kTimeTextLength + 1> stamp{};
    // A time that cannot be converted or does not fit the buffer ends the command before a report
    // is requested. The format has dashes between hours, minutes and seconds because some file
    // systems refuse colons in names.
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(stamp.data(), kTimeTextLength, "%Y-%m-%d %H-%M-%S", &local) == 0)
    {
        return;
    }
    // The folders must come off the zone's name first, or its separators would become part of the
    // report's path.
    const std::u16string name = u"Asset report for " + WithoutFolders(files.zoneFileName) + u" " +
                                StringToWString(stamp.data()) + u".csv";
    // The host's folder separator: the level writes the report at this path as it stands.
    auto report = std::make_unique<LevelMsg7169>();
    report->reportFileName = JoinWithSeparator(UTF8ToWString(SystemFolders::GetDesktopFolder()), name, u'/');
    PostToInterface(KYN_INTERFACE_LEVEL, kLevelPostPriority, std::move(report));
}

void SlashCommandChangeTerrainBlendRes(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 2, 2))
    {
        return;
    }
    const int32_t size = SlashCommandReadInt(words[2]);
    // The sign is tested before the cast, which would turn -1 into 4294967295. By the text below,
    // 16, 32, 64, 128, 256, 512 and 1024 pass, while 100 is refused.
    if (size < 0 || !IsValidBlendResolution(static_cast<uint32_t>(size)))
    {
        PrintChatText(words[2] +
                      u" is not a valid blend map resolution.  The blend map resolution must be an "
                      u"integer from 16 to 1024 that is a power of two.");
        return;
    }
    auto resolution = std::make_unique<QMSetBlendMapResolutionMsg>();
    resolution->chunkIndex = static_cast<uint32_t>(SlashCommandReadInt(words[1]));
    resolution->blendMapSize = static_cast<uint32_t>(size);
    PostToInterface(KYN_INTERFACE_LEVEL, kLevelPostPriority, std::move(resolution));
}

void SlashCommandFlairMatchShadow(KYNOBJID, const std::u16string&)
{
    LevelMsg7191 flair;
    SendToInterface(KYN_INTERFACE_LEVEL, flair);
}
