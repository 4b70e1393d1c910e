/*
 * Keeps a character's state in two outside forms: named config values for loading and saving, and
 * a bit stream for replication. The config side is a pair, LoadConfigData and WriteConfigData,
 * that must agree on key names and on the numbering of indexed lists. The stream side is a pair
 * too: Serialize writes fields without tags, so ReadReplicaState must read them in the same order
 * and widths. Receiving runs in two steps, with Unserialize first filling a ReplicaState and
 * handing it to ApplyReplicaState if the whole read succeeded. ApplyReplicaState then updates the
 * members and tells the UI, the zone control object and the owner.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynui/UIRefreshGuild.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CharacterUnserialized.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GuildRenderName.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/SetPossessedObject.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kCustomBuildFlag = 32;
constexpr float kCharacterUnserializedPriority = 1.0f;
constexpr uint32_t kUnitBits = 16;

// Copies char by char without decoding, so it fits plain ASCII such as the digits and key names
// passed in here. UTF-8 text with multi-byte characters would come out as separate wrong units.
std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Builds list keys such as "Visited[3]". Loading and saving both go through it, which keeps the
// two spellings identical.
std::u16string IndexedKey(const char* base, int32_t index)
{
    return Wide(std::string(base) + "[" + std::to_string(index) + "]");
}

// n UTF-16 units of 16 bits each; a count the stream cannot hold reads nothing and marks the stream.
bool ReadUnits(BitStream& stream, uint32_t count, std::u16string& text)
{
    // Checked before the resize, so a large count with little data behind it allocates nothing.
    // Five units need 80 unread bits. The product is taken in 64 bits because a 32-bit one would
    // wrap from 2^28 units on.
    if (static_cast<uint64_t>(count) * kUnitBits > stream.GetNumberOfUnreadBits())
    {
        stream.SetReadError();
        return false;
    }
    text.resize(count);
    for (char16_t& unit : text)
    {
        uint16_t value = 0;
        stream.Read(value);
        unit = static_cast<char16_t>(value);
    }
    return true;
}

// Writes the units without their count. The caller must write the length first, in the width the
// reader expects, and must keep count within text.size(), since the index is not checked.
void WriteUnits(BitStream& stream, const std::u16string& text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        stream.Write(static_cast<uint16_t>(text[i]));
    }
}
} // namespace

// Everything one update may carry, read before any of it is applied.
struct KYNCharacterComponent::ReplicaState
{
    Appearance appearance;
    int64_t accountID = 0;
    int64_t lastLogout = 0;
    int64_t lastPropModDisplayTime = 0;
    bool needsTransition = false;
    std::u16string lastCustomBuild;
    // ApplyReplicaState tests this outside its initialUpdate block, so the false default is what
    // keeps later updates, which never read it, from touching possession.
    bool hasPossessed = false;
    KYNOBJID possessedID = 0;
    bool hasGM = false;
    bool pvpEnabled = false;
    bool isGM = false;
    uint8_t gmLevel = 0;
    bool editorEnabled = false;
    uint8_t editorLevel = 0;
    bool hasActivity = false;
    int32_t activity = 0;
    bool hasGuild = false;
    uint64_t guildID = 0;
    // Kept apart from guildName because a length above zero means the update named a guild, even
    // when the name itself is refused.
    uint8_t guildNameLength = 0;
    // Starts true so that an update without a guild name is not logged as a refusal.
    bool guildNameUsable = true;
    std::u16string guildName;
};

// Skips leading white space, takes one optional sign and stops at the first non-digit. "12ab"
// gives 12, while empty text or text without leading digits gives 0, so callers cannot tell a bad
// token from a real zero.
int32_t KYNCharacterComponent::WideToInt(const std::u16string& text)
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
    // Saturates like the standard conversion, so that a forged long number cannot overflow.
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    {
        // The cap is 2147483648, one above INT32_MAX, so that "-2147483648" can still reach
        // INT32_MIN. The final clamp brings the positive case down to 2147483647. Capping at each
        // digit keeps the next multiplication by ten far inside 64 bits.
        value = std::min<int64_t>(value * 10 + (text[at] - u'0'), int64_t{INT32_MAX} + 1);
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Map 1200 and a stat called "Coins" would give "PlayerZoneData[1200].Coins". The same key serves
// the config and mZoneStats, so a change here also changes what saved data can be found.
std::u16string KYNCharacterComponent::ZoneStatKey(int32_t mapID, const std::u16string& statName)
{
    return u"PlayerZoneData[" + Wide(std::to_string(mapID)) + u"]." + statName;
}

// Values guarded by present() keep the member's current value when the key is missing. The
// unguarded ones are overwritten with whatever the getter returns for a missing key, so a partial
// config resets those.
bool KYNCharacterComponent::LoadConfigData(const KynNameValue& config)
{
    KYNMannikComponent::LoadConfigData(config);
    auto present = [&config](const char16_t* key) { return config.HasKey(key); };
    if (present(u"currencymax"))
    {
        mCurrencyMax = config.GetInt64(u"currencymax");
    }
    mCurrency = config.GetInt64(u"currency");
    mIsGM = config.GetBool(u"gm");
    // Keeps the low byte, because the member is eight bits wide: 260 would be stored as 4.
    mGMLevel = static_cast<uint8_t>(config.GetInt32(u"gmlevel") & 0xFF);
    if (present(u"editor_enabled"))
    {
        mEditorEnabled = config.GetBool(u"editor_enabled");
    }
    if (present(u"editor_level"))
    {
        mEditorLevel = static_cast<uint8_t>(config.GetInt32(u"editor_level") & 0xFF);
    }
    if (present(u"requiresrename"))
    {
        mRequiresRename = config.GetBool(u"requiresrename");
    }
    if (present(u"accountID"))
    {
        mAccountID = config.GetInt64(u"accountID");
    }
    if (present(u"lastlogout"))
    {
        mLastLogout = config.GetInt64(u"lastlogout");
    }
    if (present(u"propertyLastDisplayTime"))
    {
        mLastPropModDisplayTime = config.GetInt64(u"propertyLastDisplayTime");
    }
    mTooltipFlags = static_cast<uint64_t>(config.GetInt64(u"tooltip_flags"));
    mGuildID = static_cast<uint64_t>(config.GetInt64(u"guildid"));
    mGuildName = config.GetWString(u"guildname");
    mLastCustomBuild = config.GetWString(u"player_last_custom_build_parts");
    mVotesLeft = config.GetInt32(u"nVotes");
    mVoteDate = config.GetInt64(u"voteDate");
    mReputation = config.GetInt64(u"reputation");
    mTimePlayed = config.GetUInt32(u"time");
    mRespawnPosition =
        NiPoint3(config.GetFloat(u"rspPosX"), config.GetFloat(u"rspPosY"), config.GetFloat(u"rspPosZ"));
    // The respawn rotation is stored W first, at index 0. The previous rotation below is stored X
    // first with W at index 3, so the two arrays cannot be copied into each other element by
    // element.
    mRespawnRotation[0] = config.GetFloat(u"rspRotW");
    mRespawnRotation[1] = config.GetFloat(u"rspRotX");
    mRespawnRotation[2] = config.GetFloat(u"rspRotY");
    mRespawnRotation[3] = config.GetFloat(u"rspRotZ");
    // One 64-bit number holds the whole zone: map in bits 0 to 15, instance in bits 16 to 31,
    // clone in the upper 32. 0x00000005000204B0 gives map 1200, instance 2, clone 5. Going
    // unsigned first makes the right shifts fill with zeros.
    const auto previous = static_cast<uint64_t>(config.GetInt64(u"previous_level_id"));
    mPreviousZone.mapID = static_cast<uint16_t>(previous & 0xFFFF);
    mPreviousZone.instanceID = static_cast<uint16_t>((previous >> 16) & 0xFFFF);
    mPreviousZone.cloneID = static_cast<uint32_t>(previous >> 32);
    mPreviousPosition = NiPoint3(config.GetFloat(u"prev_pos.x"), config.GetFloat(u"prev_pos.y"),
                                 config.GetFloat(u"prev_pos.z"));
    mPreviousRotation[0] = config.GetFloat(u"prev_rot.x");
    mPreviousRotation[1] = config.GetFloat(u"prev_rot.y");
    mPreviousRotation[2] = config.GetFloat(u"prev_rot.z");
    mPreviousRotation[3] = config.GetFloat(u"prev_rot.w");

    // The list has no stored count, so reading runs from index 0 to the first missing key. Entries
    // behind a gap would not be loaded, which is why WriteConfigData numbers them without gaps.
    for (int32_t i = 0; config.HasKey(IndexedKey("unlockedEmote", i)); ++i)
    {
        mUnlockedEmotes.insert(config.GetInt32(IndexedKey("unlockedEmote", i)));
    }
    for (int32_t i = 0; config.HasKey(IndexedKey("Visited", i)); ++i)
    {
        mVisitedMaps.insert(static_cast<uint16_t>(config.GetInt64(IndexedKey("Visited", i)) & 0xFFFF));
    }
    std::vector<std::u16string> maps;
    TokenizeWString(maps, config.GetWString(u"player_zone_stats_maps_stored"), u";");
    for (const std::u16string& map : maps)
    {
        // Adding at the front reverses the stored order: "1100;1200" leaves 1200 ahead of 1100.
        // The value is cut to 16 bits, and a token that is no number becomes map 0.
        mZoneStatMaps.push_front(static_cast<uint16_t>(static_cast<uint32_t>(WideToInt(map)) & 0xFFFF));
    }
    // Runs after the map list is complete, since the list decides which keys are looked up.
    // WriteConfigData leaves out stats that are zero, so missing keys are normal here.
    for (uint16_t map : mZoneStatMaps)
    {
        for (const char16_t* stat : kStatNames)
        {
            const std::u16string key = ZoneStatKey(map, stat);
            mZoneStats.SetInt32(key, config.GetInt32(key));
        }
    }
    return true;
}

// Writes under the key names LoadConfigData reads. A key renamed in one of the two must be renamed
// in the other, or the value is lost on the next load.
void KYNCharacterComponent::WriteConfigData(KynNameValue& config) const
{
    config.SetInt64(u"currencymax", mCurrencyMax);
    config.SetInt64(u"currency", mCurrency);
    config.SetBool(u"gm", mIsGM);
    config.SetInt32(u"gmlevel", static_cast<int32_t>(mGMLevel));
    config.SetBool(u"editor_enabled", mEditorEnabled);
    config.SetInt32(u"editor_level", static_cast<int32_t>(mEditorLevel));
    config.SetInt64(u"accountID", mAccountID);
    config.SetInt64(u"lastlogout", mLastLogout);
    config.SetInt64(u"tooltip_flags", static_cast<int64_t>(mTooltipFlags));
    config.SetInt64(u"propertyLastDisplayTime", mLastPropModDisplayTime);
    config.SetInt64(u"previous_level_id", mPreviousZone.AsNumber());
    config.SetFloat(u"prev_pos.x", mPreviousPosition.x);
    config.SetFloat(u"prev_pos.y", mPreviousPosition.y);
    config.SetFloat(u"prev_pos.z", mPreviousPosition.z);
    config.SetFloat(u"prev_rot.x", mPreviousRotation[0]);
    config.SetFloat(u"prev_rot.y", mPreviousRotation[1]);
    config.SetFloat(u"prev_rot.z", mPreviousRotation[2]);
    config.SetFloat(u"prev_rot.w", mPreviousRotation[3]);
    config.SetUInt64(u"guildid", mGuildID);
    config.SetWString(u"guildname", mGuildName);
    config.SetWString(u"player_last_custom_build_parts", mLastCustomBuild);
    config.SetInt32(u"nVotes", mVotesLeft);
    config.SetInt64(u"voteDate", mVoteDate);
    config.SetInt64(u"reputation", mReputation);
    // Saves the total computed at this moment, not the mTimePlayed value that was loaded.
    config.SetUInt32(u"time", TotalSecondsPlayed());
    config.SetFloat(u"rspPosX", mRespawnPosition.x);
    config.SetFloat(u"rspPosY", mRespawnPosition.y);
    config.SetFloat(u"rspPosZ", mRespawnPosition.z);
    config.SetFloat(u"rspRotW", mRespawnRotation[0]);
    config.SetFloat(u"rspRotX", mRespawnRotation[1]);
    config.SetFloat(u"rspRotY", mRespawnRotation[2]);
    config.SetFloat(u"rspRotZ", mRespawnRotation[3]);
    // Counts up from 0 with no holes, as the loading loops need. It is reset before the visited
    // maps because each list has its own numbering.
    int32_t index = 0;
    for (int32_t emote : mUnlockedEmotes)
    {
        config.SetInt32(IndexedKey("unlockedEmote", index++), emote);
    }
    index = 0;
    for (uint16_t map : mVisitedMaps)
    {
        config.SetInt64(IndexedKey("Visited", index++), map);
    }
    std::u16string stored;
    for (uint16_t map : mZoneStatMaps)
    {
        // A map whose stats are all zero is dropped from the stored list and is therefore not
        // tracked after the next load. With 1200 holding a score and 1100 holding none, the list
        // becomes "1200".
        bool any = false;
        for (const char16_t* stat : kStatNames)
        {
            const std::u16string key = ZoneStatKey(map, stat);
            if (const int32_t value = mZoneStats.GetInt32(key); value != 0)
            {
                config.SetInt32(key, value);
                any = true;
            }
        }
        if (any)
        {
            stored += (stored.empty() ? u"" : u";") + Wide(std::to_string(map));
        }
    }
    config.SetWString(u"player_zone_stats_maps_stored", stored);
}

// Touches no member, so a failed read leaves the component as it was. Most reads are not checked
// one by one: the stream's error mark is looked at once at the end, and it covers the text lengths
// refused by ReadUnits too.
bool KYNCharacterComponent::ReadReplicaState(BitStream& stream, bool initialUpdate, ReplicaState& state) const
{
    if (initialUpdate)
    {
        Appearance& look = state.appearance;
        for (int32_t* field :
             {&look.hairColor, &look.hairStyle, &look.head, &look.chest, &look.legs, &look.chestDecal,
              &look.headColor, &look.eyebrowStyle, &look.eyesStyle, &look.mouthStyle})
        {
            stream.Read(*field);
        }
        stream.Read(state.accountID);
        stream.Read(state.lastLogout);
        stream.Read(state.lastPropModDisplayTime);
        state.needsTransition = stream.ReadBit();
        // The length and text are present just when this bit is set. A length of 0 leaves the
        // string empty, which ApplyReplicaState takes as no new text.
        if (state.needsTransition)
        {
            uint16_t length = 0;
            if (stream.Read(length) && length > 0)
            {
                ReadUnits(stream, length, state.lastCustomBuild);
            }
        }
        state.hasPossessed = stream.ReadBit();
        if (state.hasPossessed)
        {
            stream.Read(state.possessedID);
        }
    }
    // From here on, initial and later updates share one layout: a bit for each of the GM, activity
    // and guild groups, followed by the group's fields if it is set. A later update with nothing
    // to report is just three zero bits.
    state.hasGM = stream.ReadBit();
    if (state.hasGM)
    {
        state.pvpEnabled = stream.ReadBit();
        state.isGM = stream.ReadBit();
        stream.Read(state.gmLevel);
        state.editorEnabled = stream.ReadBit();
        stream.Read(state.editorLevel);
    }
    state.hasActivity = stream.ReadBit();
    if (state.hasActivity)
    {
        stream.Read(state.activity);
    }
    state.hasGuild = stream.ReadBit();
    if (state.hasGuild)
    {
        stream.Read(state.guildID);
        if (stream.Read(state.guildNameLength) && state.guildNameLength > 0)
        {
            // A name longer than allowed is still read in full, so that the stream ends up behind
            // it and whatever follows stays aligned. It is then marked unusable instead of failing
            // the update.
            ReadUnits(stream, state.guildNameLength, state.guildName);
            state.guildNameUsable = state.guildNameLength <= kMaxGuildNameLength;
        }
    }
    return !stream.GetReadError();
}

void KYNCharacterComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    ReplicaState state;
    if (!ReadReplicaState(stream, initialUpdate, state))
    {
        // Half an update would zero what the missing part holds (GM level, activity, guild).
        GetKynLogger().LogF(3, u"Character %I64d: replicated state too short, nothing applied",
                            static_cast<int64_t>(OwnerID()));
        return;
    }
    // Refuses the name alone. The guild ID and the rest of the update are still applied below.
    if (!state.guildNameUsable)
    {
        GetKynLogger().LogF(3, u"Character %I64d: guild name of %u units refused",
                            static_cast<int64_t>(OwnerID()), static_cast<uint32_t>(state.guildNameLength));
    }
    ApplyReplicaState(state, initialUpdate);
}

void KYNCharacterComponent::ApplyReplicaState(const ReplicaState& state, bool initialUpdate)
{
    // Gathers every reason to redraw the name billboard, so that it is drawn once, after the
    // members hold their new values.
    bool changed = false;
    const bool local = IsLocal();
    if (initialUpdate)
    {
        changed = true;
        const Appearance now = GetAppearance();
        const Appearance& read = state.appearance;
        if (read.hairColor != now.hairColor || read.hairStyle != now.hairStyle || read.head != now.head ||
            read.chest != now.chest || read.legs != now.legs || read.eyebrowStyle != now.eyebrowStyle ||
            read.eyesStyle != now.eyesStyle || read.mouthStyle != now.mouthStyle)
        {
            Appearance stored = read;
            // Stores the colors AllowedColor returns in place of the raw ones, using the same
            // second arguments as Serialize: 2 for legs, 1 for chest.
            stored.legs = AllowedColor(read.legs, 2);
            stored.chest = AllowedColor(read.chest, 1);
            SetAppearance(stored);
            if (IsRenderReady())
            {
                ApplyAppearance();
            }
        }
        mAccountID = state.accountID;
        mLastLogout = state.lastLogout;
        mLastPropModDisplayTime = state.lastPropModDisplayTime;
        mNeedsTransition = state.needsTransition;
        // Empty means the update brought no text, so a value loaded from the config stays.
        if (!state.lastCustomBuild.empty())
        {
            mLastCustomBuild = state.lastCustomBuild;
        }
        if (GetOwner() != nullptr && GetOwner()->IsDead())
        {
            // Just records that the owner was dead on arrival; nothing is revived at this point.
            mCheckResurrection = true;
        }
    }
    if (state.hasGM)
    {
        if (state.pvpEnabled != mPVPEnabled)
        {
            mPVPEnabled = state.pvpEnabled;
            changed = true;
            if (local)
            {
                ::PVPRenderName pvp;
                DeliverToCharacters(pvp);
            }
        }
        // Editor rights are taken over without setting changed, so they cause no billboard redraw
        // by themselves.
        mEditorEnabled = state.editorEnabled;
        mEditorLevel = state.editorLevel;
        if (state.isGM != mIsGM || state.gmLevel != mGMLevel)
        {
            mIsGM = state.isGM;
            mGMLevel = state.gmLevel;
            changed = true;
        }
    }
    // The initial update reports its activity even when it equals the current one, so
    // OnActivityChanged also runs for a character that starts out in its default activity. The new
    // value is in place before the call, and the old one is passed along.
    if (state.hasActivity && (state.activity != mCurrentActivity || initialUpdate))
    {
        const int32_t previous = mCurrentActivity;
        mCurrentActivity = state.activity;
        OnActivityChanged(previous);
    }
    if (state.hasGuild)
    {
        // Saved before the overwrite because leaving a guild is announced with the old ID. If the
        // member was in guild 77 and the update has an empty name, GuildRenderName below still
        // carries 77.
        const uint64_t previousGuild = mGuildID;
        mGuildID = state.guildID;
        const bool named = state.guildNameLength > 0;
        if (named)
        {
            // With a refused name the former text stays, although mGuildID has already moved to
            // the new guild.
            if (state.guildNameUsable)
            {
                mGuildName = state.guildName;
            }
            if (local)
            {
                ::GuildRenderName render;
                render.i64GuildID = mGuildID;
                DeliverToCharacters(render);
            }
        }
        else if (local && !initialUpdate)
        {
            UIRefreshGuild refresh;
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &refresh, KYN_MSG_SITE);
            ::GuildRenderName render;
            render.i64GuildID = previousGuild;
            DeliverToCharacters(render);
        }
        // Guild changes of other characters are shown by redrawing their billboard. The local
        // character's go out through GuildRenderName above.
        if (!local && !(initialUpdate && !named))
        {
            changed = true;
        }
    }
    if (changed)
    {
        ReRenderNameBillboard();
    }
    if (initialUpdate)
    {
        if (const KYNOBJID zoneControl = ZoneControlID(); zoneControl != 0)
        {
            // All fields must be filled in before the post, because std::move gives the message
            // away and leaves this pointer null. The owner gets its own copy below by a direct
            // send.
            auto posted = std::make_unique<GameMsgWrapper<CharacterUnserialized>>(zoneControl);
            posted->msg.charID = OwnerID();
            posted->msg.lastMapID = mPreviousZone.mapID;
            posted->msg.lastInstanceID = mPreviousZone.instanceID;
            posted->msg.lastCloneID = mPreviousZone.cloneID;
            Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kCharacterUnserializedPriority,
                                         std::move(posted), KYN_MSG_SITE);
        }
        CharacterUnserialized arrived;
        SendToOwner(arrived);
    }
    if (state.hasPossessed && state.possessedID != 0)
    {
        KYNObjectExistsMsg exists;
        exists.objectID = state.possessedID;
        // Possession is passed on just when the existence query succeeds, so the owner is not
        // pointed at an object this client does not have.
        if (Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE))
        {
            ::SetPossessedObject possess;
            possess.objToPossess = state.possessedID;
            SendToOwner(possess);
        }
    }
}

// The initial block depends on initialUpdate, but the GM, activity and guild groups depend on
// dirtyFlags alone. A caller sending a first update must therefore set those flags too if the
// receiver is to get these values.
void KYNCharacterComponent::Serialize(BitStream& stream, bool initialUpdate, uint32_t dirtyFlags)
{
    if (initialUpdate)
    {
        Appearance look = GetAppearance();
        // Works on a local copy: a negative color is raised to 0 and then passed through
        // AllowedColor, and the component's own appearance stays as it is.
        look.chest = AllowedColor(std::max(0, look.chest), 1);
        look.legs = AllowedColor(std::max(0, look.legs), 2);
        for (int32_t field :
             {look.hairColor, look.hairStyle, look.head, look.chest, look.legs, look.chestDecal,
              look.headColor, look.eyebrowStyle, look.eyesStyle, look.mouthStyle})
        {
            stream.Write(field);
        }
        stream.Write(mAccountID);
        stream.Write(mLastLogout);
        stream.Write(mLastPropModDisplayTime);
        GetFlag customBuild;
        customBuild.iFlagID = kCustomBuildFlag;
        // The flag is asked of the owner by message, and the answer is read from bFlag. The bit
        // written next tells the reader whether a length and text follow.
        SendToOwner(customBuild);
        stream.Write(customBuild.bFlag);
        if (customBuild.bFlag)
        {
            // The length travels in 16 bits. Without the cap, 65536 units would be announced as 0
            // and the reader would take the text for the next fields.
            const size_t length = std::min<size_t>(mLastCustomBuild.size(), UINT16_MAX);
            stream.Write(static_cast<uint16_t>(length));
            WriteUnits(stream, mLastCustomBuild, length);
        }
        stream.Write(mPossessedObject != 0);
        if (mPossessedObject != 0)
        {
            stream.Write(mPossessedObject);
        }
    }
    stream.Write((dirtyFlags & kDirtyGM) != 0);
    if ((dirtyFlags & kDirtyGM) != 0)
    {
        stream.Write(mPVPEnabled);
        stream.Write(mIsGM);
        stream.Write(mGMLevel);
        stream.Write(mEditorEnabled);
        stream.Write(mEditorLevel);
    }
    stream.Write((dirtyFlags & kDirtyActivity) != 0);
    if ((dirtyFlags & kDirtyActivity) != 0)
    {
        stream.Write(mCurrentActivity);
    }
    stream.Write((dirtyFlags & kDirtyGuild) != 0);
    if ((dirtyFlags & kDirtyGuild) != 0)
    {
        stream.Write(mGuildID);
        // Cut to the limit that ReadReplicaState accepts. The limit must stay at or below 255,
        // because the length is sent as one byte.
        const size_t length = std::min<size_t>(mGuildName.size(), kMaxGuildNameLength);
        stream.Write(static_cast<uint8_t>(length));
        WriteUnits(stream, mGuildName, length);
    }
}
