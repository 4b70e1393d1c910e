/*
 * Brings a loaded settings set up to the current version by deleting keys that older versions
 * held. UpgradeConfig reads the version stored in the set, writes the current one over it, and
 * removes the keys of each table row whose bound lies above the old version. The result is
 * separate from the deletions: it is true only when the old version lies below a second bound and
 * the tier callback then says yes.
 */
#include "client/KYNConfigUpgrade.h"

#include "kynutil/KynNameValue.h"

#include <initializer_list>

namespace
{
struct RemovedKeys
{
    // The keys are removed from files whose version is below this bound.
    uint32_t bound;
    // The list only points at its array, which lives as long as the table because the rows are
    // initialised in place.
    std::initializer_list<const char16_t*> keys;
};

// A key may stand in several rows, because a file past one bound can still fall under a later one:
// a file of version 18 skips the INTERACT rows 13 and 18 but loses the key to row 22.
const RemovedKeys kRemovedKeys[] = {
    {2, {u"CAMERA_TYPE_DEFAULT"}},
    {3,
     {u"CONTROL_SCHEME_DEFAULT", u"CAMERA_ZOOM_IN", u"CAMERA_ZOOM_OUT", u"FIELD_OF_VIEW",
      u"FIELD_OF_VIEW_TEST", u"CAMERA_BACKWARD", u"CAMERA_DIST_LONG", u"CAMERA_DIST_MEDIUM",
      u"CAMERA_DIST_SHORT", u"CAMERA_FORWARD", u"CAMERA_PITCH_LONG", u"CAMERA_PITCH_MEDIUM",
      u"CAMERA_PITCH_SHORT", u"R_CAST_SHADOW", u"R_CAST_SHADOW_TERRAIN_ONLY"}},
    {4, {u"CAMERA_SNAP"}},
    {5, {u"JUMP", u"CAST_SKILL", u"SMASHABLES_BRICK_PERCENTAGE"}},
    {6, {u"USEKVAUDIO"}},
    {7, {u"BBB_ROT_BRICK_UP", u"BBB_ROT_BRICK_DOWN", u"BBB_ROT_BRICK_LEFT", u"BBB_ROT_BRICK_RIGHT"}},
    {8, {u"USEMUSIC", u"USESOUND"}},
    {9, {u"MOVE_LEFT", u"MOVE_RIGHT", u"CAMERA_ROTATE_RIGHT", u"CAMERA_ROTATE_LEFT", u"UI_AA"}},
    {10, {u"CAMERA_ROTATE_RIGHT", u"CAMERA_ROTATE_LEFT", u"ROTATE_LEFT", u"ROTATE_RIGHT"}},
    {11, {u"VEHICLE_DIVE", u"VEHICLE_CLIMB", u"THROTTLE_UP", u"THROTTLE_DOWN"}},
    {12, {u"R_ANIM_LOD"}},
    {13, {u"INTERACT"}},
    {14, {u"HDR", u"R_EFFECTS"}},
    {15,
     {u"DRIVING_VEHICLE_BOOST", u"DRIVING_VEHICLE_POWERSLIDE", u"DRIVING_VEHICLE_RESET",
      u"DRIVING_VEHICLE_FIRE", u"DRIVING_VEHICLE_JUMP"}},
    {16, {u"QUICKBUILD_MAX_BOUNCING_BRICKS"}},
    {18, {u"CAMERA_UNLOCK", u"CAMERA_UNLOCK_VERT", u"INTERACT", u"CAST_SKILL_MOUSE"}},
    {19, {u"SMASHABLES_BRICK_PERCENTAGE", u"SMASHABLES_MAX_BRICK_COUNT"}},
    {20, {u"FACTION_SKILL_KEY"}},
    {22, {u"CAMERA_UNLOCK", u"CAMERA_UNLOCK_VERT", u"INTERACT", u"CAST_SKILL_MOUSE"}},
    {24, {u"INTERACT"}},
    {25, {u"ENABLE_CHAT_TYPING_SOUND"}},
    {26,
     {u"FACTION_SKILL_KEY", u"INTERACT", u"WALK_MODIFIER", u"CAMERA_STRAFE_LEFT", u"CAMERA_STRAFE_RIGHT",
      u"CHAT_NEXT", u"CHAT_PREVIOUS", u"SPEEDCHAT_BACK", u"TERRAIN_TOGGLE_EDIT",
      u"TERRAIN_TOGGLE_MODIFICATION", u"TERRAIN_TOGGLE_OBJECT_PLACEMENT", u"TOGGLE_DISPLAY_INTERFACE"}},
    {27, {u"TOGGLE_HIDE_INTERFACE"}},
    {28, {u"WALK_MODIFIER"}},
    {29,
     {u"DRIVING_VEHICLE_ACCELERATE", u"DRIVING_VEHICLE_BOOST", u"DRIVING_VEHICLE_DECELERATE",
      u"DRIVING_VEHICLE_FIRE", u"DRIVING_VEHICLE_JUMP", u"DRIVING_VEHICLE_LEFT",
      u"DRIVING_VEHICLE_POWERSLIDE", u"DRIVING_VEHICLE_RESET", u"DRIVING_VEHICLE_RIGHT", u"INTERACT"}},
    {30, {u"INTERACT", u"INTERACT_WITH_PLAYER"}},
};
} // namespace

bool KYNConfigUpgrade::UpgradeConfig(KynNameValue& set, bool& dirty,
                                     const std::function<bool()>& lowOrMediumTier)
{
    uint32_t version = set.GetUInt32(u"CONFIG_VERSION");
    if (version >= kConfigVersion)
    {
        return false;
    }
    set.SetUInt32(u"CONFIG_VERSION", kConfigVersion);
    dirty = true;
    for (const RemovedKeys& row : kRemovedKeys)
    {
        // The bound is exclusive: a version 13 file skips row 13 and starts at row 14.
        if (row.bound > version)
        {
            for (const char16_t* key : row.keys)
            {
                set.Remove(key);
            }
        }
    }
    // An empty callback yields false instead of throwing, and a recent set does not run the
    // callback.
    return version < kRetierBelowVersion && lowOrMediumTier && lowOrMediumTier();
}
