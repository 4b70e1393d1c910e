#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <set>
#include <string>

class GFxValue;
class KYNGameObject;
class KYNInterfaceTable;

// What the touch components (bouncer, springpad) share: the set of factions they answer, read from the
// colon-separated "respond_to_faction", and the tests of a touching object's faction and preconditions.
namespace TouchFactions
{
// A number as the C library's wide _wtoi reads it: leading blanks, an optional sign and the digits that
// follow; 0 without digits, the int32 limits beyond them.
int32_t ParseInt(const std::u16string& text);
// Every token between colons, converted (a text without digits gives 0).
std::set<int32_t> Parse(const std::u16string& text);
// The set joined by ":", "1" for an empty set.
std::u16string Join(const std::set<int32_t>& factions);
// The faction the object answers (0 when nobody does) is in the set.
bool RespondsToFaction(KYNInterfaceTable& table, KYNOBJID object, const std::set<int32_t>& factions);
// The faction test, then the owner's "CheckPrecondition" text when it has one.
bool RespondsToPrecondition(KYNInterfaceTable& table, const KYNGameObject& owner, KYNOBJID object,
                            const std::set<int32_t>& factions);
// "Responds to factions" with one "Faction %d" member per faction, "Faction 1" for an empty set.
void WriteReport(GFxValue& report, const std::set<int32_t>& factions);
} // namespace TouchFactions
