/*
 * Turns vectors, quaternions and numeric codes into text and weighs a colour into one brightness
 * value. The functions are independent and keep no state apart from constant name tables. Codes
 * outside a table become "Other", so the name lookups never return null.
 */
#include "kynutil/KynReportText.h"

#include "kynutil/KynFormat.h"

std::u16string FormatVec3(const NiPoint3& v)
{
    // The fields are separated by the ASCII unit separator 0x1F. The escape ends at the percent
    // sign; a hex digit placed directly after it would be read as part of the escape. The text is
    // cut to 254 UTF-16 units.
    return KynFormat(u"%.4f\x1f%.4f\x1f%.4f", double(v.x), double(v.y), double(v.z)).substr(0, 254);
}

std::u16string FormatQuaternion(const NiQuaternion& q)
{
    // W comes first, and here the separators have a space on both sides, unlike in FormatVec3, so
    // a parser has to treat the two formats differently.
    return KynFormat(u"%.4f \x1f %.4f \x1f %.4f \x1f %.4f", double(q.m_fW), double(q.m_fX), double(q.m_fY),
                     double(q.m_fZ))
        .substr(0, 254);
}

const char* GetCollisionGroupName(uint32_t group)
{
    // The position in the table is the group number, so entries must not be reordered or removed:
    // 0 is "Collides with all other groups" and 25 is "Collide With Nothing". Groups 15 and 24
    // share the text "Other" with unknown groups, so a name can't be mapped back to its number.
    static const char* const kNames[] = {"Collides with all other groups",
                                         "Fixed",
                                         "Small environmental objects",
                                         "NPC",
                                         "Blocking Volume",
                                         "Projectile",
                                         "Server-side Only",
                                         "Walkable",
                                         "Ghost",
                                         "Water",
                                         "Human Player",
                                         "Terrain",
                                         "Enemy",
                                         "Loot",
                                         "Loot Buff",
                                         "Other",
                                         "Rebuild",
                                         "Eyes",
                                         "Collides only with NPCs",
                                         "BRIK Brick",
                                         "Spawned Objects",
                                         "Camera Only",
                                         "Vehicle Wheels",
                                         "Vehicle Chassis",
                                         "Other",
                                         "Collide With Nothing"};
    return group < std::size(kNames) ? kNames[group] : "Other";
}

const char* GetPickTypeName(int32_t pickType)
{
    static const char* const kNames[] = {"None",
                                         "Generic",
                                         "Loot Chest",
                                         "NPC",
                                         "Vendor",
                                         "Mission Giver",
                                         "Human Player",
                                         "Smashable",
                                         "Enemy",
                                         "Build",
                                         "Shooting Gallery",
                                         "B3",
                                         "Portal",
                                         "Pet",
                                         "Pet Nest",
                                         "Interactive",
                                         "RocketLaunch",
                                         "Exhibit",
                                         "Moderation",
                                         "Property Entrance",
                                         "Property Management",
                                         "Object Reporting Only",
                                         "Property Vendor"};
    // The table starts at pick type -1, so -1 gives "None", 0 gives "Generic" and 21 gives
    // "Property Vendor". Widening to 64 bits before adding 1 keeps the largest int32_t from
    // overflowing.
    const int64_t index = int64_t(pickType) + 1;
    return index >= 0 && index < int64_t(std::size(kNames)) ? kNames[index] : "Other";
}

float Luminance(float red, float green, float blue)
{
    // Rec. 709 weights for linear colour. They add up to 1, so a grey of 0.5 stays 0.5 and the
    // result keeps the scale of the input.
    return 0.212671f * red + 0.71516f * green + 0.072169f * blue;
}
