/*
 * Converts faction lists between colon-separated text and sets, and decides whether an object
 * belongs to one of the factions and meets the owner's precondition. The two Responds functions
 * send messages to the object and read the answer from the message fields. An empty set is written
 * and reported as faction 1, but RespondsToFaction matches nothing against it.
 */
#include "kyngame/components/physics/TouchFactions.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/GetFaction.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynTextHelpers.h"

#include <limits>
#include <vector>

namespace TouchFactions
{
// Skips leading whitespace, takes one optional sign and reads digits up to the first other
// character: "12ab" gives 12, and text without digits gives 0.
int32_t ParseInt(const std::u16string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r')))
    {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
    {
        negative = text[at] == u'-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    {
        value = value * 10 + (text[at] - u'0');
        // Capping at 2147483648 after each digit keeps the 64-bit value from overflowing on long
        // input, yet still lets the smallest int32_t through once negated. The positive case is
        // cut to 2147483647 below.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
        {
            value = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
        }
    }
    if (negative)
    {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

std::set<int32_t> Parse(const std::u16string& text)
{
    std::vector<std::u16string> tokens;
    TokenizeWString(tokens, text, u":");
    std::set<int32_t> factions;
    for (const std::u16string& token : tokens)
    {
        // The set drops duplicates and sorts, so "3:1:3" becomes 1 and 3.
        factions.insert(ParseInt(token));
    }
    return factions;
}

std::u16string Join(const std::set<int32_t>& factions)
{
    if (factions.empty())
    {
        // An empty set therefore does not survive a round trip: parsing this text gives a set
        // holding 1.
        return u"1";
    }
    std::string joined;
    for (const int32_t faction : factions)
    {
        if (!joined.empty())
        {
            joined += ':';
        }
        joined += std::to_string(faction);
    }
    return std::u16string(joined.begin(), joined.end());
}

bool RespondsToFaction(KYNInterfaceTable& table, KYNOBJID object, const std::set<int32_t>& factions)
{
    GameMsgWrapper<GetFaction> faction(object);
    SendToGameObjects(&table, faction);
    return factions.count(faction.msg.faction) != 0;
}

bool RespondsToPrecondition(KYNInterfaceTable& table, const KYNGameObject& owner, KYNOBJID object,
                            const std::set<int32_t>& factions)
{
    if (!RespondsToFaction(table, object, factions))
    {
        return false;
    }
    const KynNameValue& config = owner.GetConfigData();
    const std::u16string preconditions =
        config.HasKey(u"CheckPrecondition") ? config.GetWString(u"CheckPrecondition") : std::u16string();
    // A missing key and an empty value both mean that the faction match alone is enough.
    if (preconditions.empty())
    {
        return true;
    }
    // The condition text comes from the owner's config, but the object being tested is the one
    // that evaluates it.
    GameMsgWrapper<CheckAllPreconditions> check(object);
    check.msg.PreconditionsToCheck = preconditions;
    SendToGameObjects(&table, check);
    return check.msg.bPass;
}

void WriteReport(GFxValue& report, const std::set<int32_t>& factions)
{
    GFxValue& list = report.GetOrCreateMember("Responds to factions");
    if (factions.empty())
    {
        list.GetOrCreateMember("Faction 1").SetString("");
        return;
    }
    for (const int32_t faction : factions)
    {
        list.GetOrCreateMember(("Faction " + std::to_string(faction)).c_str()).SetString("");
    }
}
} // namespace TouchFactions
