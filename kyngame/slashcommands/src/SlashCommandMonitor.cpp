/*
 * Searches the data cache's object rows by name, and passes monitor and object list requests on to
 * the world server and the game object interface. A handler that takes an argument splits the line
 * into words and stops early when there are too few, then fills a message and sends it. The search
 * reads its answer back out of the message it sent and prints it to the command channel. Nothing
 * is kept between calls.
 */
#include "kyngame/KYNMsg5027.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "database/KYNDBRowAccessors.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/GetDataCacheObjects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr size_t kFoundLineLength = 99;

// Folds A to Z only, so a search for "é" does not find "É".
std::u16string LowerAZ(std::u16string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char16_t c)
                   { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    return text;
}

// The world server's monitor request: open asks the network client to open the monitor page with the answer.
void RequestMonitorInfo(bool open)
{
    SendWorldPacket(MSG_WORLD_CLIENT_HTTP_MONITOR_INFO_REQUEST, {static_cast<uint8_t>(open ? 1 : 0)});
}
} // namespace

void SlashCommandFindObject(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // The type has to be set before the send, and the rows are read from this same wrapper
    // afterwards.
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"Objects";
    SendToObject(rows);
    // Both sides are folded, so "brick" finds "Red Brick". Words after this one are ignored.
    const std::u16string search = LowerAZ(words[1]);
    bool found = false;
    for (const auto& [key, row] : rows.msg.objects)
    {
        std::u16string name;
        GetDBValueWString(row.get(), u"Objects", u"name", name);
        if (LowerAZ(name).find(search) == std::u16string::npos)
        {
            continue;
        }
        int32_t id = -1;
        // A match whose id cannot be read is still listed, with -1 in place of the id.
        if (!GetDBValueInt32(row.get(), u"Objects", u"id", id))
        {
            id = -1;
        }
        PrintChatText(SlashCommandFormat(kFoundLineLength, u"%d: %s", id, name.c_str()),
                      kSlashChannelCommands);
        found = true;
    }
    if (!found)
    {
        PrintChatText(u"no objects found", kSlashChannelCommands);
    }
}

void SlashCommandGetHttpMonInfo(KYNOBJID, const std::u16string&)
{
    RequestMonitorInfo(false);
}

void SlashCommandOpenHttpMon(KYNOBJID, const std::u16string&)
{
    RequestMonitorInfo(true);
}

void SlashCommandLogObjectList(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    KYNMsg5027 list;
    list.fileName = WStringToString(words[1]);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, list);
}
