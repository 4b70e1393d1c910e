/*
 * Runs the chat commands that look up objects and spawners, roll loot, read attributes, and switch
 * physics, render, level and profiling settings. Handlers share one pattern: split the line, check
 * the word count if arguments are needed, fill a message, then send it to an object or an
 * interface. Queries are answered inside the sent message, so results are read after the send.
 * Render switches are posted instead, which hands the message over. The searches measure from the
 * controlled object and print through one shared line format.
 */
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/CSlashCommandSystem.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7032.h"
#include "kynlevel/LevelMsg7042.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynphysics/PhysicsReloadWorldConfigMsg.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10033.h"
#include "kynrender/RenderMsg10034.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"

#include "gamemessages/GetAttr.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "gamemessages/SpawnClient.h"
#include "gamemessages/ToggleTacArc.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSphereArea = 1;
// An object line of the search commands: name, template, x, z and id, within 99 characters.
constexpr size_t kObjectLineLength = 99;
// The arguments must follow this order and these widths: a UTF-16 name, a 32-bit template, two
// doubles and a 64-bit id.
constexpr const char16_t* kObjectLine = u"   %s(%d):%.2f,%.2f :%I64d";
constexpr float kRenderSwitchPriority = 0.1f;
// The debug pages the profiler runs for, and those that also record the network statistics.
constexpr int32_t kLastDebugPage = 20;

void PrintObjectLine(const std::u16string& name, int32_t objectTemplate, const NiPoint3& at, KYNOBJID id)
{
    // The height y is left out. "Crate" of template 1234 at x 1.5, z -20 with id 77 prints as "
    // Crate(1234):1.50,-20.00 :77". The casts make the variable arguments match the format.
    PrintChatText(SlashCommandFormat(kObjectLineLength, kObjectLine, name.c_str(), objectTemplate,
                                     static_cast<double>(at.x), static_cast<double>(at.z),
                                     static_cast<long long>(id)));
}

NiPoint3 PositionOf(KYNOBJID object)
{
    GameMsgWrapper<GetPosition> position(object);
    SendToObject(position);
    return position.msg.pos;
}

// A spawner's name from the game data's object table; empty when the template has no named row.
std::u16string TemplateName(int32_t objectTemplate)
{
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.key = objectTemplate;
    std::u16string name;
    // Both checks are needed: the lookup can fail, or succeed without giving a row. Either way the
    // name stays empty, which the caller tests for.
    if (SendToInterface(KYN_INTERFACE_GAMEOBJ, row) && row.row != nullptr)
    {
        GetDBValueWString(row.row, u"Objects", u"name", name);
    }
    return name;
}
} // namespace

// Lists the objects around the controlled object, optionally of one template. The game object
// interface does the distance test; this handler filters by template and asks each remaining
// object for its name and position.
void SlashCommandSearch(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const int32_t distance = SlashCommandReadInt(words[1]);
    const bool filtered = words.size() > 2;
    // The value -1 stands for no filter, so typing -1 as the template lists everything, just like
    // leaving the word out.
    const int32_t filter = filtered ? SlashCommandReadInt(words[2]) : -1;

    KYNMsg5002 around;
    around.position = PositionOf(getControlledObject());
    around.radius = static_cast<float>(distance);
    around.areaKind = kSphereArea;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, around);

    PrintChatText(SlashCommandFormat(kObjectLineLength, u"--------------------\nObjects within radius [%d]: ",
                                     distance));
    for (const KYNOBJID object : around.objectIDs)
    {
        GameMsgWrapper<GetZIM> zim(object);
        SendToObject(zim);
        // The template is checked before the name and position are asked for, which saves two
        // messages for an object that is filtered out.
        if (filtered && filter != -1 && zim.msg.objtemplate != filter)
        {
            continue;
        }
        GameMsgWrapper<GetName> name(object);
        SendToObject(name);
        PrintObjectLine(name.msg.name, zim.msg.objtemplate, PositionOf(object), object);
    }
}

// Lists placed spawners rather than live objects. The level gives the ids of its placements, then
// the configuration and position of each one, and the distance test is done here.
void SlashCommandSearchSpawners(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // The radius is read as a fraction here, while the object search reads a whole number.
    const float distance = SlashCommandReadNumber(words[1]);
    const NiPoint3 from = PositionOf(getControlledObject());
    LevelMsg7032 placements;
    SendToInterface(KYN_INTERFACE_LEVEL, placements);

    PrintChatText(SlashCommandFormat(kObjectLineLength,
                                     u"--------------------\nSpawners within radius [%0.2f]: ",
                                     static_cast<double>(distance)));
    for (const KYNOBJID object : placements.objectIDs)
    {
        // The configuration as placed, which the level keeps whether or not the object is alive here.
        LevelMsg7031 placed;
        placed.objectID = object;
        // The order matters: configData may be looked into only after the request succeeded, the
        // placement was found and the pointer is not null. A placement without a spawntemplate key
        // is not a spawner and is passed over.
        if (!SendToInterface(KYN_INTERFACE_LEVEL, placed) || !placed.found || placed.configData == nullptr ||
            !placed.configData->HasKey(u"spawntemplate"))
        {
            continue;
        }
        // The place as placed, which a spawner keeps whether or not its object lives here now.
        const NiPoint3 at = placed.position;
        const NiPoint3 offset = at - from;
        // Squares are compared, so no root is needed. An offset of (3, 0, 4) gives 25, which is
        // not greater than 5 * 5, so a spawner exactly on the edge is listed. A radius of 0 or
        // less turns the test off and lists every spawner.
        if (distance > 0.0f && offset.x * offset.x + offset.y * offset.y + offset.z * offset.z > distance * distance)
        {
            continue;
        }
        const KynNameValue& config = *placed.configData;
        const int32_t objectTemplate = config.GetInt32(u"spawntemplate");
        // The name is chosen in three steps: the one in the placement's own configuration, then
        // the template's name from the object table, then a fixed placeholder. An empty configured
        // name counts as missing.
        std::u16string name = config.HasKey(u"name") ? config.GetWString(u"name") : std::u16string();
        if (name.empty())
        {
            name = TemplateName(objectTemplate);
        }
        if (name.empty())
        {
            name = u"<unknown name>";
        }
        PrintObjectLine(name, objectTemplate, at, object);
    }
}

// Rolls either items or currency, chosen by the third word. With "12 i" after the command, table
// 12 is rolled for items; with "12 30", currency table 12 is rolled at level 30.
void SlashCommandRollLoot(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    const int32_t table = SlashCommandReadInt(words[1]);
    // Only the first letter is looked at, and only in lower case: "i" and "items" both roll items,
    // while "Items" falls through to the currency roll.
    if (!words[2].empty() && words[2][0] == u'i')
    {
        GameMsgWrapper<RollLoot> roll(0);
        roll.msg.table = table;
        roll.msg.looterID = issuer;
        SendToObject(roll);
        // One line is printed for each pair, so a roll without items prints nothing.
        for (const auto& [item, count] : roll.msg.items)
        {
            PrintChatText(SlashCommandFormat(kObjectLineLength, u"item %d count:%d", item, count));
        }
        return;
    }
    GameMsgWrapper<RollCurrency> roll(0);
    roll.msg.iTable = table;
    roll.msg.iLevel = SlashCommandReadInt(words[2]);
    SendToObject(roll);
    PrintChatText(SlashCommandFormat(kObjectLineLength, u"currency %d", roll.msg.iCurrency));
}

// Takes the attribute name, then an optional base switch, then an optional target id. The words
// are read by position, so naming a target means typing the switch as well. Without a target the
// controlled object is asked.
void SlashCommandGetAttr(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // A typed id is a 32-bit number, sign-extended.
    const KYNOBJID target = words.size() > 3 ? static_cast<KYNOBJID>(int64_t{SlashCommandReadInt(words[3])})
                                             : getControlledObject();
    GameMsgWrapper<GetAttr> get(target);
    get.msg.string = words[1];
    // Only the number 1 asks for the base value; a missing word or another number does not.
    get.msg.useBase = words.size() > 2 && SlashCommandReadInt(words[2]) == 1;
    // The id is given twice: the wrapper's target decides who receives the message, and this field
    // tells the receiver which object is meant.
    get.msg.ID = target;
    SendToObject(get);
}

void SlashCommandSetAttr(KYNOBJID, const std::u16string&)
{
    // The server sets the attribute from the typed line, which reaches it as every chat line does.
}

// Sends the request to the issuer with a template and an optional distance, which is 0 when not
// typed.
void SlashCommandSpawnClient(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    GameMsgWrapper<SpawnClient> spawn(issuer);
    spawn.msg.templateID = SlashCommandReadInt(words[1]);
    spawn.msg.distance = words.size() > 2 ? SlashCommandReadNumber(words[2]) : 0.0f;
    spawn.msg.objectID = 0;
    SendToObject(spawn);
}

void SlashCommandToggleTacArc(KYNOBJID, const std::u16string&)
{
    GameMsgWrapper<ToggleTacArc> toggle(getControlledObject());
    SendToObject(toggle);
}

void SlashCommandReloadPhysics(KYNOBJID, const std::u16string&)
{
    PhysicsReloadWorldConfigMsg reload;
    SendToInterface(KYN_INTERFACE_PHYSICS, reload);
}

void SlashCommandReloadDB(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    // A line without an object id ends here silently, unlike the handlers that use RequireWords.
    if (words.size() < 2)
    {
        return;
    }
    const int64_t object = SlashCommandReadInt(words[1]);
    // Without a second number the template is passed as -1.
    const int32_t objectTemplate = words.size() > 2 ? SlashCommandReadInt(words[2]) : -1;
    CSlashCommandSystem::Instance().Table().ReloadFromDataCacheAll(object, objectTemplate);
}

void SlashCommandReloadShaders(KYNOBJID, const std::u16string&)
{
    // The message is made on the heap because posting takes ownership of it, unlike the stack
    // messages passed to SendToInterface.
    PostToInterface(KYN_INTERFACE_RENDER, kRenderSwitchPriority, std::make_unique<RenderMsg10033>());
}

void SlashCommandToggleShaderFlags(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 2, 2))
    {
        return;
    }
    // The switch is read as a number: only a number not 0 switches the flag on, so the words on and off,
    // which read as 0, both switch it off.
    auto flag = std::make_unique<RenderMsg10034>();
    flag->value = SlashCommandReadInt(words[1]) != 0;
    flag->mode = SlashCommandReadInt(words[2]);
    // After the move flag is empty, so the fields have to be filled before this line and must not
    // be touched after it.
    PostToInterface(KYN_INTERFACE_RENDER, kRenderSwitchPriority, std::move(flag));
}

// Sets the terrain's detail distances from three typed numbers, in the order they are typed.
void SlashCommandSetTerrainLOD(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireArguments(issuer, words, 3, 3))
    {
        return;
    }
    LevelMsg7042 lod;
    // The words are offset by one because words[0] is the command itself. The array must not hold
    // more entries than the three arguments asked for, or the loop would read past the words.
    for (size_t i = 0; i < lod.lodDistances.size(); ++i)
    {
        lod.lodDistances[i] = SlashCommandReadInt(words[i + 1]);
    }
    SendToInterface(KYN_INTERFACE_LEVEL, lod);
}

// Picks a debug page and sets the profiler and the network statistics to suit it. Both messages
// are built with their defaults first and sent at the end, so a word other than "on" or "off"
// still sends them unchanged, but leaves the profiler as it was.
void SlashCommandShowDebug(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    NetworkMsg8042 network;
    RenderMsg10032 pages;
    PerfProfiler& profiler = GetPerfProfiler();
    if (words[1] == u"on")
    {
        // The page number is needed only for "on", so this second check cannot be part of the one
        // above.
        if (words.size() < 3)
        {
            SlashCommandInvalidParametersClient(issuer, u"showdebug");
            return;
        }
        // The profiler is stopped first, so switching from a page that uses it to one that does
        // not leaves it off.
        profiler.SetEnabled(false);
        for (int32_t page = 1; page <= kLastDebugPage; ++page)
        {
            // The page is compared as text, so "7" matches but "07" does not. A word that matches
            // no page, such as "21", leaves the flags at their default.
            if (words[2] != StringToWString(std::to_string(page)))
            {
                continue;
            }
            // The page number is the bit's position: page 1 gives 2 and page 6 gives 64. Bit 0 is
            // not used by any page.
            pages.debugShowFlags = uint64_t{1} << page;
            if (page == 1 || page == 6 || page == 7 || page == 9)
            {
                profiler.SetEnabled(true);
            }
            // Page 8 records the statistics without the detailed history, page 10 with it. For
            // other pages the network message keeps its defaults.
            if (page == 8 || page == 10)
            {
                network.recordStatistics = 1;
                network.detailedHistory = page == 10 ? 1 : 0;
            }
        }
    }
    else if (words[1] == u"off")
    {
        profiler.SetEnabled(false);
    }
    SendToInterface(KYN_INTERFACE_NETWORK, network);
    SendToInterface(KYN_INTERFACE_RENDER, pages);
}
