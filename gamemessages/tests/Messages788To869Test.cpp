/*
 * Pins down the game messages with ids 788 to 869: how the registry makes them, which bits they
 * write to a stream, and how they convert to and from Lua and UI values. Three of the tests walk
 * the kClasses table row by row, so a changed default, flag or payload width shows up there; the
 * others set fields by hand and compare exact bytes, printed text or error texts. Messages are
 * made through the registry or directly, written with serialize, shortened with Cut where a failed
 * read is wanted, and compared through Printed or Hex. The tests share no message, stream or Lua
 * state.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClientTradeReply.h"
#include "gamemessages/ClientTradeRequest.h"
#include "gamemessages/ClientTradeUpdate.h"
#include "gamemessages/ForceMovement.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/MoveCameraNetworked.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/OrientToAngle.h"
#include "gamemessages/OrientToPosition.h"
#include "gamemessages/PropertyModerationActionResponse.h"
#include "gamemessages/PropertyModerationLogResponse.h"
#include "gamemessages/PropertyNeedsGMAttention.h"
#include "gamemessages/RebuildActivated.h"
#include "gamemessages/RequestClientBounce.h"
#include "gamemessages/ServerTradeInitialReply.h"
#include "gamemessages/ServerTradeInvite.h"
#include "gamemessages/ServerTradeUpdate.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/UpdateProperty.h"
#include "gamemessages/VoteOnProperty.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <cstdio>
#include <set>
#include <string>

namespace
{
// Every class of ids 788 to 869: id, name, flags, the payload bits of a new message (-1: the class has no
// payload operations) and the printed form of a new message, which pins the fields, their order and defaults.
const struct ClassRow
{
    // Must be unique across the rows: the first test gathers the ids in a set and compares its
    // size, so a repeated id makes the total come out short.
    int32_t id;
    // Compared with getName() and also used as the key for the registry's lookup by name, so the
    // spelling has to match exactly.
    const char* name;
    // The low six bits hold the routing kind, and higher bits say which conversions the class has.
    // For 0x7F45 the kind is 0x7F45 & 0x3F = 5.
    uint32_t flags;
    // Counted with default fields, so an empty string or map adds just its 32-bit length:
    // UpdateProperty has two empty strings and a 32-bit number, 32 + 32 + 32 = 96. A 0 is a
    // networked message without fields, such as ClientTradeCancel, and is not the same as -1.
    int bits;
    // Compared character for character, including the two spaces before the closing brace. Fields
    // that do not travel are printed too, such as bAdd of ServerTradeUpdate, so this text can list
    // more than the payload holds.
    const char* printed;
} kClasses[] = {
    {788, "VoteOnProperty", 0x2702, 32, "VoteOnProperty{ count=0;  }"},
    {789, "UpdateProperty", 0x2702, 96, "UpdateProperty{ description=; name=; renew=0;  }"},
    {790, "PhysicsSystemLoaded", 0x0140, -1,
     "PhysicsSystemLoaded{ genericID=0; physSystem=PePhysicsSystemBase* (];  }"},
    {791, "ToggleBBB", 0x5601, 33, "ToggleBBB{ action=TOGGLE; buildInWorld=false;  }"},
    {792, "ClientTradeRequest", 0x7F02, 65, "ClientTradeRequest{ bNeedInvitePopUp=false; i64Invitee=0;  }"},
    {793, "ServerTradeRequest", 0x7900, -1,
     "ServerTradeRequest{ bNeedInvitePopUp=false; i64Requestor=0; wsName=;  }"},
    {794, "ServerTradeInvite", 0x7E01, 97,
     "ServerTradeInvite{ bNeedInvitePopUp=false; i64Requestor=0; wsName=;  }"},
    {795, "ClientTradeReply", 0x7F02, 33, "ClientTradeReply{ bResult=false; wsName=;  }"},
    {796, "ServerTradeReply", 0x7900, -1, "ServerTradeReply{ bResult=false; i64Invitee=0; wsName=;  }"},
    {797, "ServerTradeInitialReply", 0x7E01, 128,
     "ServerTradeInitialReply{ i64Invitee=0; resultType=NOTFOUND; wsName=;  }"},
    {798, "ServerTradeFinalReply", 0x7E01, 97,
     "ServerTradeFinalReply{ bResult=false; i64Invitee=0; wsName=;  }"},
    {799, "ClientTradeUpdate", 0x0702, 96, "ClientTradeUpdate{ i64Currency=0; inventoryMap=TMapItem (];  }"},
    {800, "ServerSideTradeUpdate", 0x0100, -1,
     "ServerSideTradeUpdate{ bAdd=false; i64Currency=0; inventoryMap=TMapItem (]; itemID=0;  }"},
    {801, "ServerTradeUpdate", 0x0601, 96,
     "ServerTradeUpdate{ bAdd=false; i64Currency=0; inventoryMap=TMapItem (]; itemID=0; itemZIM=-1;  }"},
    {802, "ClientTradeCancel", 0x7F02, 0, "ClientTradeCancel{  }"},
    {803, "ClientTradeAccept", 0x7F02, 0, "ClientTradeAccept{  }"},
    {804, "ServerSideTradeAccept", 0x7900, -1, "ServerSideTradeAccept{  }"},
    {805, "ServerSideTradeCancel", 0x7900, -1, "ServerSideTradeCancel{  }"},
    {806, "ServerTradeCancel", 0x7E01, 0, "ServerTradeCancel{  }"},
    {807, "ServerTradeAccept", 0x7E01, 0, "ServerTradeAccept{  }"},
    {808, "GetTradeInfo", 0x0100, -1, "GetTradeInfo{ i64Currency=0; inventoryMap=TMapItem (];  }"},
    {809, "KFLoaded", 0x0140, -1, "KFLoaded{ kSequence=NiControllerSequencePtr (]; seqID=4294967294;  }"},
    {810, "BricksLoaded", 0x0140, -1, "BricksLoaded{ pLoader=void* (];  }"},
    {811, "ReadyForUpdates", 0x0602, 64, "ReadyForUpdates{ objectID=0;  }"},
    {812, "SendReadyForUpdates", 0x0000, -1, "SendReadyForUpdates{  }"},
    {813, "SetLastCustomBuild", 0x7F45, 32, "SetLastCustomBuild{ tokenizedZIMList=;  }"},
    {814, "GetLastCustomBuild", 0x7F41, 32, "GetLastCustomBuild{ tokenizedZIMList=;  }"},
    {815, "GetStatusEffectsByID", 0x0100, -1,
     "GetStatusEffectsByID{ results=std::list<KYNStatusEffect*> (]; statusID=-1;  }"},
    {816, "GetAllStatusEffects", 0x0100, -1,
     "GetAllStatusEffects{ results=std::multimap<int,KYNStatusEffect*> (];  }"},
    {817, "ChildRenderComponentReady", 0x7940, -1, "ChildRenderComponentReady{ childID=0; childZIM=-1;  }"},
    {818, "NotifyAppearanceChangedMsg", 0x7F41, 32, "NotifyAppearanceChangedMsg{ param=;  }"},
    {819, "SetPhysicsMotionState", 0x7940, -1, "SetPhysicsMotionState{ motionType=0;  }"},
    {820, "GetPhysicsMotionState", 0x7940, -1, "GetPhysicsMotionState{ motionType=0;  }"},
    {821, "AttachGrayscaleEffect", 0x7900, -1,
     "AttachGrayscaleEffect{ alpha=0; effectTime=0; fadeEnd=0; fadeStart=0;  }"},
    {822, "AttachFadeEffect", 0x7900, -1,
     "AttachFadeEffect{ alpha=0; effectTime=0; fadeEnd=0; fadeStart=0;  }"},
    {823, "SetHomespaceMapXXX", 0x0100, -1, "SetHomespaceMapXXX{ mapID=0;  }"},
    {824, "ForceMovement", 0x7E44, 160,
     "ForceMovement{ fDuration=0; fRotationYaw=0; fRotationYawAbs=0; fVelocityForward=0; fVelocityLeft=0;  "
     "}"},
    {825, "CancelForceMovement", 0x7E44, 0, "CancelForceMovement{  }"},
    {826, "OrientToObject", 0x7F44, 64, "OrientToObject{ objID=0;  }"},
    {827, "OrientToPosition", 0x7F44, 96, "OrientToPosition{ ni3Posit=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {828, "OrientToAngle", 0x7F44, 33, "OrientToAngle{ bRelativeToCurrent=false; fAngle=0;  }"},
    {830, "NotifyClientB3ModelReady", 0x7E01, 64, "NotifyClientB3ModelReady{ blueprintID=0;  }"},
    {831, "PropertyModerationAction", 0x0702, 128,
     "PropertyModerationAction{ action=-1; characterID=0; info=;  }"},
    {832, "PropertyModerationActionResponse", 0x0641, 224,
     "PropertyModerationActionResponse{ info=; propertyID=0; propertyObjectID=0; result=OK; status=-1;  }"},
    {833, "PropertyModerationStatusUpdate", 0x0744, 64,
     "PropertyModerationStatusUpdate{ info=; status=-1;  }"},
    {834, "PropertyModerationLogRequest", 0x0702, 160,
     "PropertyModerationLogRequest{ resultCount=5; resultsListener=0; startingDate=0;  }"},
    {835, "PropertyModerationLogResponse", 0x0641, 161,
     "PropertyModerationLogResponse{ logEntries=; propertyID=0; propertyObjectID=0; success=false;  }"},
    {836, "PropertyModerationHistoryClear", 0x0702, 0, "PropertyModerationHistoryClear{  }"},
    {837, "PropertyNeedsGMAttention", 0x0601, 160,
     "PropertyNeedsGMAttention{ propertyID=0; type=APPROVAL; zoneID=0;  }"},
    {838, "PropertyVisibilityChanged", 0x0100, -1,
     "PropertyVisibilityChanged{ newStatus=-1; propertyID=0;  }"},
    {839, "SetPropertyExpiration", 0x0100, -1, "SetPropertyExpiration{ datestamp=0; requestorID=0;  }"},
    {840, "PropertySurrender", 0x0702, 0, "PropertySurrender{  }"},
    {841, "InventoryRefreshItemDetails", 0x0601, 64, "InventoryRefreshItemDetails{ itemToRefresh=0;  }"},
    {842, "GetStatusEffectsByType", 0x0100, -1,
     "GetStatusEffectsByType{ lEffectType=-1; results=std::multimap<int,KYNStatusEffect*> (];  }"},
    {843, "ReleaseChargedSkill", 0x1840, -1, "ReleaseChargedSkill{  }"},
    {844, "PropertyReloadDB", 0x0100, -1, "PropertyReloadDB{ propertyID=0;  }"},
    {845, "SetPlayerTarget", 0x7900, -1, "SetPlayerTarget{ target=0;  }"},
    {846, "GetPlayerTarget", 0x7900, -1, "GetPlayerTarget{ target=0;  }"},
    {847, "LockCameraNetworked", 0x7E41, 1, "LockCameraNetworked{ bLock=false;  }"},
    {848, "MoveCameraNetworked", 0x7E41, 258,
     "MoveCameraNetworked{ bLookatRelative=false; bPosRelative=false; lookat=NiPoint3{ x=0; y=0; z=0;  }; "
     "objRelative=0; pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {849, "RebuildActivated", 0x7F42, 97,
     "RebuildActivated{ bConditionsToActivateBuildMet=true; fEffectStartDelay=0; userID=0;  }"},
    {850, "BounceNotification", 0x7F42, 129,
     "BounceNotification{ ObjIDBounced=0; ObjIDBouncer=0; bSuccess=false;  }"},
    {852, "RequestClientBounce", 0x7E01, 225,
     "RequestClientBounce{ BounceTargetID=0; BouncedObjLinVel=NiPoint3{ x=0; y=0; z=0;  }; "
     "RequestSourceID=0; "
     "bAllBounced=false;  }"},
    {853, "SetActiveState", 0x7900, -1, "SetActiveState{ bActiveState=false; objIDActivator=0;  }"},
    {854, "GetActiveState", 0x7900, -1, "GetActiveState{ bActiveState=false;  }"},
    {855, "HasComponentType", 0x7940, -1, "HasComponentType{ bHasComponent=false; iComponent=0;  }"},
    {856, "RespondsToFaction", 0x7900, -1, "RespondsToFaction{ bResponds=false; iFaction=0;  }"},
    {857, "BouncerActiveStatus", 0x7F01, 1, "BouncerActiveStatus{ bActive=false;  }"},
    {858, "QMAttributesPush", 0x0140, -1,
     "QMAttributesPush{ attributes=KYNNameValue (]; needsControlRefresh=false;  }"},
    {859, "QMAttributesPull", 0x0180, -1,
     "QMAttributesPull{ attributes=KYNNameValue (]; pullType=SAVE; wantsSpawned=false;  }"},
    {860, "QMControlsPull", 0x0180, -1,
     "QMControlsPull{ controls=QMControlManager* (]; wantsSpawned=false;  }"},
    {861, "QMObjectSelected", 0x0140, -1, "QMObjectSelected{ selected=false;  }"},
    {862, "QMPlaceholderUpdate", 0x0140, -1,
     "QMPlaceholderUpdate{ placeholderID=0; pos=NiPoint3{ x=0; y=0; z=0;  }; rot=NiQuaternion{ m_fW=0; "
     "m_fX=0; "
     "m_fY=0; m_fZ=0;  }; scale=1;  }"},
    {863, "QMPlaceholderToggle", 0x0140, -1, "QMPlaceholderToggle{ show=false;  }"},
    {864, "QMGetAssociatedPaths", 0x0180, -1,
     "QMGetAssociatedPaths{ paths=std::list<const LevelPath *> (];  }"},
    {865, "QMGetWantsPath", 0x0180, -1, "QMGetWantsPath{ wantsPath=false;  }"},
    {866, "GetRecentMovementKeys", 0x7900, -1,
     "GetRecentMovementKeys{ bForwardPressed=false; bJumpPressed=false; bLeftPressed=false; "
     "bReversePressed=false; bRightPressed=false; fTimeAllowance=1;  }"},
    {867, "TrackRecentMovementKeys", 0x7900, -1,
     "TrackRecentMovementKeys{ bTrackForward=false; bTrackJump=false; bTrackLeft=false; bTrackReverse=false; "
     "bTrackRight=false;  }"},
    {868, "MoveInventoryBatch", 0x7E43, 258,
     "MoveInventoryBatch{ bAllowPartial=false; bOutSuccess=false; count=1; dstBag=0; moveZIM=-1; "
     "moveSubkey=0; "
     "srcBag=0; startObjectID=0;  }"},
    {869, "MiniGameSetParameters", 0x7900, -1, "MiniGameSetParameters{ numTeams=0; playersPerTeam=0;  }"},
};

// The two gaps in the range. Together with the 80 rows they account for all 869 - 788 + 1 = 82
// ids. A class added for one of them has to move from here into kClasses, and the counts in the
// first test change with it.
const int32_t kIdsWithoutAClass[] = {829, 851};

// Narrows the UTF-16 text one unit at a time, which keeps ASCII intact but not other characters.
// Expected texts and string fields used with it therefore have to stay ASCII.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

// Gives two lower-case digits for each byte in use, in stream order. A last byte that is partly
// filled is shown whole, so 33 bits come out as 5 bytes or 10 digits, and the bit count has to be
// checked separately.
std::string Hex(const BitStream& s)
{
    std::string hex;
    // Two digits and the terminating zero that snprintf adds.
    char digits[3];
    for (uint32_t i = 0; i < s.GetNumberOfBytesUsed(); ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02x", s.GetData()[i]);
        hex += digits;
    }
    return hex;
}

// The lookup result is used without a check, so the id must have a class: 829 and 851 have no
// creator. The new message has target 0 and its default fields.
std::unique_ptr<GameMsgWrapperBase> Make(int32_t id)
{
    return GameMessageRegistry::Instance().FindCreatorByID(id)->Create(0);
}

// The first bits of a written stream, as a reader on the network would get them.
std::unique_ptr<BitStream> Cut(const BitStream& whole, uint32_t bits)
{
    auto cut = std::make_unique<BitStream>(whole.GetData(), whole.GetNumberOfBytesUsed(), true);
    // Moving the write offset back makes the stream end there for a reader, even though the buffer
    // still holds the later bytes. The offset is in bits, so a payload can be cut in the middle of
    // a byte.
    cut->SetWriteOffset(bits);
    return cut;
}

// Sets the three members the trade tests care about; the rest of the item stays as InventoryItem
// initializes it.
InventoryItem Item(KYNOBJID id, ZIM templateID, uint32_t count)
{
    InventoryItem item;
    item.id = id;
    item.templateID = templateID;
    item.count = count;
    return item;
}
} // namespace

// Checks each row in three places that have to agree: the registry entry, the wrapper it creates
// and the message inside. It then proves that the rows and the two gaps cover the id range
// completely.
TEST(Messages788To869, EveryClassIsMadeByIdAndByItsPublishedName)
{
    const auto& registry = GameMessageRegistry::Instance();
    // Guards the table itself: a row that is dropped or added fails here before the loop runs.
    ASSERT_EQ(std::size(kClasses), 80u);
    std::set<int32_t> listed;
    int networkClasses = 0;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        listed.insert(row.id);
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        // A target other than zero, so a wrapper that ignored the argument would not pass by
        // accident.
        auto wrapper = creator->Create(77);
        EXPECT_EQ(wrapper->targetID, 77u);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        // The creator and the message each report flags, and both have to equal the row. The
        // registry's view of a class and the message's own view cannot drift apart unnoticed.
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(Printed(m), row.printed);

        // A class with none of the conversion bits is found by id but not by name: the name lookup
        // has to return null for it. For the others it must return the very same creator object as
        // the id lookup.
        const bool converts = (row.flags & GameMessageBase::kConversionMask) != 0;
        EXPECT_EQ(registry.FindCreatorByName(row.name), converts ? creator : nullptr);

        const uint32_t kind = m.GetRoutingKind();
        EXPECT_EQ(kind, row.flags & 0x3Fu);
        // Ties the two columns together: a routing kind other than 0 goes with a payload, even an
        // empty one of 0 bits, and kind 0 goes with -1.
        EXPECT_EQ(kind != 0, row.bits >= 0);
        // The comparison adds 1 or 0, so this counts the rows with a routing kind.
        networkClasses += kind != 0;
    }
    EXPECT_EQ(networkClasses, 40);
    for (int32_t id : kIdsWithoutAClass)
    {
        EXPECT_EQ(listed.count(id), 0u) << id;
        EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
        BitStream empty;
        // An id from the network that has no class must give null instead of a message; the empty
        // stream shows that no payload is needed to get that answer.
        EXPECT_EQ(registry.CreateFromNetwork(id, 0, empty), nullptr) << id;
    }
    // 80 distinct ids and 2 gaps make 82. The set drops repeats, so a duplicated row would leave
    // the sum at 81 even though the table still had 80 entries.
    EXPECT_EQ(listed.size() + std::size(kIdsWithoutAClass), 82u);
}

// Uses kinds written out by hand, so it does not depend on the mask that the table test applies to
// the flags.
TEST(Messages788To869, RoutingKindsAndMultiplicityFollowTheFlags)
{
    const struct
    {
        int32_t id;
        uint32_t kind;
        // In these cases the answer is true when 0x40 or 0x80 is set in the flags: 790 has 0x0140
        // and 859 has 0x0180, while 857 with 0x7F01 has neither. It does not depend on the kind,
        // as 790 has kind 0 and still allows several.
        bool several;
    } kCases[] = {
        {788, 2, false}, {790, 0, true}, {794, 1, false}, {813, 5, true}, {824, 4, true},
        {833, 4, true},  {849, 2, true}, {857, 1, false}, {859, 0, true}, {868, 3, true},
    };
    for (const auto& c : kCases)
    {
        auto wrapper = Make(c.id);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.GetRoutingKind(), c.kind) << c.id;
        EXPECT_EQ(m.AllowsSeveralListeners(), c.several) << c.id;
    }
}

// Sends a default message of each class through a stream and reads it into a second one. Local
// classes take the same path: they write no bits, and reading them succeeds without consuming
// anything.
TEST(Messages788To869, NewMessagesTravelAndLocalOnesWriteNothing)
{
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto sent = Make(row.id);
        BitStream stream;
        sent->GetGameMessage().serialize(stream);
        // The -1 of a local class is turned into 0 here, since its serialize call leaves the
        // stream empty.
        EXPECT_EQ(static_cast<int>(stream.GetNumberOfBitsUsed()), row.bits < 0 ? 0 : row.bits);

        auto received = Make(row.id);
        EXPECT_TRUE(received->GetGameMessage().unserialize(stream));
        // The reader has to stop exactly where the writer did. A field read too narrowly could
        // still give the right defaults, but it would leave bits behind.
        EXPECT_EQ(stream.GetReadOffset(), stream.GetNumberOfBitsUsed());
        EXPECT_EQ(Printed(received->GetGameMessage()), row.printed);

        // One bit short of a payload is a refused read, never a half-read success.
        if (row.bits > 0)
        {
            // Guarded by the check for more than 0 bits, because subtracting 1 from 0 or -1 would
            // not give a usable length. Just the last bit is missing, which is the hardest
            // shortfall to notice.
            auto cut = Cut(stream, row.bits - 1);
            EXPECT_FALSE(Make(row.id)->GetGameMessage().unserialize(*cut));
            // The stream remembers the failure, so a caller can see it there as well as in the
            // returned false.
            EXPECT_TRUE(cut->GetReadError());
        }
    }
}

// For each conversion a class lacks, the inherited one must do nothing: toLua pushes no value,
// toGFx adds no member, and fromLua and fromGFx leave the fields alone. All four run on the same
// message, so a stray change by an earlier one would show in a later comparison.
TEST(Messages788To869, ClassesKeepTheBaseConversionsTheirFlagsLeaveOut)
{
    LuaState lua;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto wrapper = Make(row.id);
        GameMessageBase& m = wrapper->GetGameMessage();

        // Empties the stack first, so the count below is exactly what toLua pushed.
        lua_settop(lua.L, 0);
        m.toLua(lua.L);
        EXPECT_EQ(lua_gettop(lua.L), (row.flags & GameMessageBase::kHasToLua) ? 1 : 0);
        if (row.flags & GameMessageBase::kHasToLua)
        {
            EXPECT_TRUE(lua_istable(lua.L, -1));
        }

        GFxValue out;
        m.toGFx(out);
        if (!(row.flags & GameMessageBase::kHasToGFx))
        {
            EXPECT_EQ(out.GetMemberCount(), 0u);
        }

        if (!(row.flags & GameMessageBase::kHasFromLua))
        {
            lua_settop(lua.L, 0);
            // Offers field names taken from many of the classes, with values that differ from
            // their defaults, such as count = 4 where VoteOnProperty starts at 0. A class that
            // read the table despite its flags would print differently or raise an error.
            lua.Eval("return {count = 4, renew = 2, i64Currency = 3, objectID = 5, tokenizedZIMList = 'x', "
                     "motionType = 6, mapID = 7, action = 1, info = 'i', propertyID = 9, itemToRefresh = 2, "
                     "wantsPath = true, selected = true, numTeams = 2}");
            m.fromLua(lua.L);
            // The table is still the one value on the stack: the inherited fromLua neither pops it
            // nor pushes anything.
            EXPECT_EQ(lua_gettop(lua.L), 1);
            EXPECT_EQ(Printed(m), row.printed);
        }
        if (!(row.flags & GameMessageBase::kHasFromGFx))
        {
            GFxValue odd;
            for (const char* name : {"count", "renew", "i64Currency", "motionType", "mapID", "action",
                                     "propertyID", "numTeams", "status", "genericID"})
                odd.GetOrCreateMember(name).SetNumber(3);
            for (const char* name : {"objectID", "itemToRefresh", "characterID"})
                odd.GetOrCreateMember(name).SetString("12");
            odd.GetOrCreateMember("name").SetString("n");
            m.fromGFx(odd);
            EXPECT_EQ(Printed(m), row.printed);
        }
    }
}

// Compares exact bytes, since a round trip cannot tell whether reader and writer agree on a wrong
// layout. Two rules explain the images: numbers go low byte first, and bits fill each byte from
// its highest bit down, so a single bool in front shifts all that follows.
TEST(Messages788To869, PayloadImagesOfTheDeparturesFromNameOrderAndFixedWidths)
{
    {
        ToggleBBB m;
        m.action = BBBAction::TOGGLE;
        m.buildInWorld = true;
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 33u);
        // The enumeration takes a full 32 bits, 02 00 00 00 for TOGGLE, and the bool is the top
        // bit of a fifth byte: 80.
        EXPECT_EQ(Hex(s), "0200000080");
    }
    {
        OrientToAngle m;
        m.bRelativeToCurrent = true;
        m.fAngle = 1.5f;
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 33u);
        // The leading bit pushes the float one place to the right. C0 becomes 60, 3F becomes 1F,
        // and the last bit of 3F falls into a fifth byte as 80.
        EXPECT_EQ(Hex(s), "8000601f80"); // a 1 bit, then 00 00 C0 3F
    }
    {
        // The two bools lead, bLookatRelative first.
        MoveCameraNetworked m;
        BitStream zero;
        m.serialize(zero);
        // 2 bools, two points of 96 bits and a 64-bit id: 2 + 96 + 64 + 96 = 258 bits, which fill
        // 33 bytes or 66 digits.
        EXPECT_EQ(zero.GetNumberOfBitsUsed(), 258u);
        EXPECT_EQ(Hex(zero), std::string(66, '0'));
        m.bLookatRelative = true;
        BitStream first;
        m.serialize(first);
        EXPECT_EQ(first.GetData()[0], 0x80);
        m.bLookatRelative = false;
        m.bPosRelative = true;
        BitStream second;
        m.serialize(second);
        // 0x40 is the second bit from the top, which places bPosRelative directly behind
        // bLookatRelative.
        EXPECT_EQ(second.GetData()[0], 0x40);
    }
    {
        // moveZIM travels before moveSubkey, against the name order.
        MoveInventoryBatch m;
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 258u);
        // After two 0 bits the count of 1 starts in the third bit, so its low byte 01 appears as
        // 00 40. The moveZIM default of -1 is 32 one bits starting at bit 66, seen as 3f ff ff ff
        // c0.
        EXPECT_EQ(Hex(s), "00400000000000003fffffffc00000000000000000000000000000000000000000");
        // Each number gets its own value, so two swapped fields cannot cancel out in the image.
        m.bAllowPartial = true;
        m.count = 5;
        m.dstBag = 9;
        m.moveZIM = 7;
        m.moveSubkey = 11;
        m.srcBag = 2;
        m.startObjectID = 12;
        BitStream filled;
        m.serialize(filled);
        // All numbers start two bits into a byte. With the flags 1 and 0 in front, count 5 turns
        // the first two bytes into 81 40; dstBag 9 gives 02 40, moveZIM 7 gives 01 c0 and
        // moveSubkey 11 gives 02 c0.
        EXPECT_EQ(Hex(filled), "814000000240000001c0000002c000000000000000800000030000000000000000");
        MoveInventoryBatch back;
        ASSERT_TRUE(back.unserialize(filled));
        EXPECT_EQ(Printed(back),
                  "MoveInventoryBatch{ bAllowPartial=true; bOutSuccess=false; count=5; dstBag=9; "
                  "moveZIM=7; moveSubkey=11; srcBag=2; startObjectID=12;  }");
    }
    {
        // Map 1100, instance 2, clone 3 as one 64-bit value.
        PropertyNeedsGMAttention m;
        m.propertyID = 1;
        m.type = GMAttentionType::REVIEW_NEEDED;
        // The parts are widened to 64 bits before the shift, as shifting a 32-bit int by 32 is
        // undefined. The result is 1100 + 2 * 65536 + 3 * 4294967296 = 12885034060, and its bytes
        // read 4c 04 02 00 03 00 00 00.
        m.zoneID = 1100 | int64_t{2} << 16 | int64_t{3} << 32;
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(Hex(s), "0100000000000000020000004c04020003000000");
        EXPECT_EQ(Printed(m),
                  "PropertyNeedsGMAttention{ propertyID=1; type=REVIEW_NEEDED; zoneID=12885034060;  }");
    }
    {
        UpdateProperty m;
        m.renew = 1;
        BitStream s;
        m.serialize(s);
        // Two empty strings, each a zero length of 4 bytes, come before renew, so the 01 stands at
        // byte 8.
        EXPECT_EQ(Hex(s), "000000000000000001000000");
    }
    {
        NotifyAppearanceChangedMsg m;
        m.param = "equip-on";
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 96u);
        // The length counts characters, here 8, and they follow as one byte each: 32 + 8 * 8 = 96
        // bits. Wide strings such as wsName take 16 bits for a character.
        EXPECT_EQ(Hex(s), "0800000065717569702d6f6e");
        EXPECT_EQ(Printed(m), "NotifyAppearanceChangedMsg{ param=equip-on;  }");
        m.param = "abc";
        // A shorter text after a longer one must leave nothing of the old one behind in the
        // output.
        EXPECT_EQ(Printed(m), "NotifyAppearanceChangedMsg{ param=abc;  }");
    }
}

// Name-ordered payloads the server reads field by field, pinned by their bits rather than by a round trip,
// which a swap of two fields would pass.
TEST(Messages788To869, NameOrderedPayloadsKeepTheirFieldPositions)
{
    {
        // A new activation says the conditions are met: its first bit is 1.
        BitStream s;
        RebuildActivated().serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 97u);
        // 1 + 32 + 64 = 97 bits need 13 bytes: the set first bit gives 80, and the 12 zero bytes
        // after it make 24 digits.
        EXPECT_EQ(Hex(s), "80" + std::string(24, '0'));
    }
    {
        // BounceTargetID, BouncedObjLinVel, RequestSourceID, bAllBounced.
        RequestClientBounce m;
        // The two ids have the same width, so they get different values: if they changed places,
        // the image would differ while the bit count stayed at 225.
        m.BounceTargetID = 0x11;
        m.BouncedObjLinVel = NiPoint3(1.0f, 2.0f, 3.0f);
        m.RequestSourceID = 0x22;
        m.bAllBounced = true;
        BitStream s;
        m.serialize(s);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), 225u);
        // 64 + 96 + 64 + 1 bits. The numbers come before the bool and so stay on byte boundaries,
        // which lets the floats be read directly: 1.0 is 3F800000, stored as 00 00 80 3f.
        EXPECT_EQ(Hex(s), "1100000000000000"
                          "0000803f0000004000004040"
                          "2200000000000000"
                          "80");
    }
}

// A batch move the server sent carries the mark that keeps its routing kind 3 from sending it back.
TEST(Messages788To869, ABatchMoveFromTheNetworkIsMarkedAsReceived)
{
    BitStream payload;
    MoveInventoryBatch().serialize(payload);
    // A default payload is enough, because the mark comes from the way the message is made and not
    // from its contents.
    auto received = GameMessageRegistry::Instance().CreateFromNetwork(MoveInventoryBatch::kID, 5, payload);
    ASSERT_NE(received, nullptr);
    const GameMessageBase& message = received->GetGameMessage();
    EXPECT_EQ(message.GetRoutingKind(), 3u);
    EXPECT_NE(message.flags & GameMessageBase::kFromNetwork, 0u);
    // The counterpart: a message constructed locally must not carry the mark, or it would look
    // like a received one.
    EXPECT_EQ(MoveInventoryBatch().flags & GameMessageBase::kFromNetwork, 0u);
}

// Shows that fields are read in order and a failed read does not undo the earlier ones. After a
// false result the message can be partly filled, so callers have to look at the return value
// before using it.
TEST(Messages788To869, ForceMovementOneBitShortKeepsTheLastSpeedAtZero)
{
    ForceMovement m;
    m.fDuration = 1;
    m.fRotationYaw = 2;
    m.fRotationYawAbs = 3;
    m.fVelocityForward = 4;
    m.fVelocityLeft = 5;
    BitStream s;
    m.serialize(s);
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 160u);
    // Five floats of 32 bits make 160. At 159 the first four are complete and fVelocityLeft lacks
    // a single bit, so it stays at its default instead of taking a nearly right value.
    auto cut = Cut(s, 159);
    ForceMovement back;
    EXPECT_FALSE(back.unserialize(*cut));
    EXPECT_EQ(Printed(back),
              "ForceMovement{ fDuration=1; fRotationYaw=2; fRotationYawAbs=3; fVelocityForward=4; "
              "fVelocityLeft=0;  }");
}

TEST(Messages788To869, TradeMapsGoInUnsignedKeyOrderAndKeepTheFirstOfADuplicate)
{
    ClientTradeUpdate sent;
    sent.i64Currency = -2;
    // The large key goes in first and has its top bit set. Compared as a signed number it would be
    // negative and sort before 3; compared unsigned it comes last.
    sent.inventoryMap[0x8000000000000001ull] = Item(0x8000000000000001ull, 20, 1);
    sent.inventoryMap[3] = Item(3, 10, 2);
    BitStream s;
    sent.serialize(s);
    // Currency 64 bits and entry count 32, then for each entry a 64-bit key and the item's 72
    // bytes, which are 576 bits.
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 64u + 32u + 2u * (64u + 576u));
    const uint8_t* d = s.GetData();
    EXPECT_EQ(d[12], 3); // the smaller key first
    // The second key starts at 12 + 8 + 72 = 92, after the header, the first key and the first
    // item. Its highest byte is the last of the eight, at offset 99.
    EXPECT_EQ(d[12 + 8 + 72 + 7], 0x80);

    // The same key twice: one entry, the first one read.
    BitStream twice;
    const int64_t currency = 7;
    // Written by hand, since a map cannot hold the same key twice and so could never produce this
    // payload. The order and widths must match what serialize writes: currency, count, then key
    // and item.
    twice.Write(currency);
    const uint32_t count = 2;
    twice.Write(count);
    for (uint32_t templateID : {10u, 99u})
    {
        const KYNOBJID key = 3;
        twice.Write(key);
        InventoryItem item = Item(3, static_cast<ZIM>(templateID), 1);
        twice.WriteBytes(&item, sizeof(item));
    }
    // Prepared here but used at the end of the test: its three fields are set away from their
    // defaults to show that serialize leaves them out.
    ServerTradeUpdate received;
    received.bAdd = true;
    received.itemID = 4;
    received.itemZIM = 5;
    ServerTradeUpdate fresh;
    ASSERT_TRUE(fresh.unserialize(twice));
    ASSERT_EQ(fresh.inventoryMap.size(), 1u);
    EXPECT_EQ(fresh.inventoryMap.at(3).templateID, 10);
    EXPECT_EQ(fresh.i64Currency, 7);
    // The fields that never travel read back at their defaults.
    EXPECT_FALSE(fresh.bAdd);
    EXPECT_EQ(fresh.itemID, 0u);
    EXPECT_EQ(fresh.itemZIM, -1);

    BitStream again;
    received.serialize(again);
    // Just the currency and an empty map, 64 + 32 bits, in spite of the three fields set above.
    EXPECT_EQ(again.GetNumberOfBitsUsed(), 96u);
    ServerTradeUpdate back;
    ASSERT_TRUE(back.unserialize(again));
    EXPECT_EQ(Printed(back),
              "ServerTradeUpdate{ bAdd=false; i64Currency=0; inventoryMap=TMapItem (]; itemID=0; "
              "itemZIM=-1;  }");
}

TEST(Messages788To869, CutPayloadsStopAtTheFieldThatIsShort)
{
    ServerTradeInvite invite;
    invite.bNeedInvitePopUp = true;
    invite.i64Requestor = 9;
    invite.wsName = u"abc";
    BitStream s;
    invite.serialize(s);
    // Flag, id, name length and three characters of 16 bits: 145 bits. The cuts below are placed
    // by these widths.
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 1u + 64u + 32u + 48u);

    // Ending right after the id: the name's length cannot be read.
    auto afterId = Cut(s, 65);
    ServerTradeInvite a;
    EXPECT_FALSE(a.unserialize(*afterId));
    EXPECT_TRUE(afterId->GetReadError());
    EXPECT_EQ(Printed(a), "ServerTradeInvite{ bNeedInvitePopUp=true; i64Requestor=9; wsName=;  }");

    // Ending inside the characters: the length promises more than is left, and the name is emptied.
    auto inside = Cut(s, 1 + 64 + 32 + 20);
    ServerTradeInvite b;
    // An old value makes the emptying visible; with a new message an untouched name would look the
    // same.
    b.wsName = u"old";
    EXPECT_FALSE(b.unserialize(*inside));
    EXPECT_TRUE(b.wsName.empty());

    PropertyModerationLogResponse log;
    log.logEntries = u"x";
    log.propertyID = 4;
    log.propertyObjectID = 5;
    log.success = true;
    BitStream l;
    log.serialize(l);
    // The last bit is the success flag. Losing it must read as false, the default, while the three
    // fields before it keep what was sent.
    auto noBit = Cut(l, l.GetNumberOfBitsUsed() - 1);
    PropertyModerationLogResponse r;
    EXPECT_FALSE(r.unserialize(*noBit));
    EXPECT_EQ(Printed(r), "PropertyModerationLogResponse{ logEntries=x; propertyID=4; propertyObjectID=5; "
                          "success=false;  }");
}

TEST(Messages788To869, EnumerationValuesOutsideTheirListPrintAsUnknownAndAreLeftOut)
{
    const struct
    {
        int value;
        const char* printed;
    } kResults[] = {{15, "result=ERR_MAX;"},
                    {16, "result=???;"},
                    {-1, "result=???;"},
                    {3, "result=ERR_VALIDATION_NO_CHARACTER_ID;"}};
    for (const auto& c : kResults)
    {
        PropertyModerationActionResponse m;
        m.result = static_cast<PropertyModerationResult>(c.value);
        EXPECT_NE(Printed(m).find(c.printed), std::string::npos) << c.value;
    }

    ServerTradeInitialReply reply;
    reply.resultType = static_cast<TradeInitialResult>(5);
    EXPECT_EQ(Printed(reply), "ServerTradeInitialReply{ i64Invitee=0; resultType=???; wsName=;  }");
    LuaState lua;
    reply.toLua(lua.L);
    lua_getfield(lua.L, -1, "resultType");
    // A field that was left out reads as nil from the table.
    EXPECT_TRUE(lua_isnil(lua.L, -1));
    // The nil from the lookup before is still on top of the stack, so the table is now at -2.
    lua_getfield(lua.L, -2, "wsName");
    EXPECT_TRUE(lua_isstring(lua.L, -1));
    GFxValue ui;
    reply.toGFx(ui);
    EXPECT_EQ(ui.FindMember("resultType"), nullptr);
    // The field after the bad one must still be there: the conversion skips one member and goes
    // on.
    ASSERT_NE(ui.FindMember("wsName"), nullptr);
}

// FromLuaError returns an empty text when the conversion went through and the raised message
// otherwise. The same object is filled several times, so what an earlier table set has to survive
// the next one.
TEST(Messages788To869, ScriptTablesRaiseOnWrongTypesAndKeepFieldsTheyLeaveOut)
{
    LuaState lua;
    {
        ClientTradeReply m;
        m.wsName = u"kept";
        lua.Eval("return {bResult = true}");
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_EQ(Printed(m), "ClientTradeReply{ bResult=true; wsName=kept;  }");

        // A number is not accepted as a truth value, and the error names the field and the type it
        // expected.
        lua.Eval("return {bResult = 1}");
        EXPECT_EQ(lua.FromLuaError(m), "Invalid type for argument '(*this).bResult', expecting boolean");
    }
    {
        ToggleBBB m;
        m.buildInWorld = false;
        lua.Eval("return {buildInWorld = true}");
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_EQ(m.action, BBBAction::TOGGLE);
        EXPECT_TRUE(m.buildInWorld);
        lua.Eval("return {action = 'ENTER'}");
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_EQ(m.action, BBBAction::ENTER);
        // Names are matched with their case, so the lower-case form is unknown. The failed
        // conversion leaves the ENTER that was set before.
        lua.Eval("return {action = 'toggle'}");
        EXPECT_EQ(lua.FromLuaError(m), "Unknown enum value: toggle");
        EXPECT_EQ(m.action, BBBAction::ENTER);
    }
    {
        OrientToPosition m;
        m.ni3Posit = NiPoint3(1, 2, 3);
        // Leaving out also works inside a nested table: y is replaced, while x and z keep 1 and 3.
        lua.Eval("return {ni3Posit = {y = 5}}");
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_EQ(Printed(m), "OrientToPosition{ ni3Posit=NiPoint3{ x=1; y=5; z=3;  };  }");
    }
}

// The opposite of the Lua rule: a member that is absent from the UI value resets the field, so a
// caller has to supply all the fields it wants to keep.
TEST(Messages788To869, UiValuesSetMissingMembersToZeroAndCarryIdsAsSignedText)
{
    {
        OrientToPosition m;
        m.ni3Posit = NiPoint3(1, 2, 3);
        GFxValue in;
        // Setting y alone turns the point (1, 2, 3) into (0, 5, 0), where the same input from Lua
        // gave (1, 5, 3).
        in.GetOrCreateMember("ni3Posit").GetOrCreateMember("y").SetNumber(5);
        m.fromGFx(in);
        EXPECT_EQ(Printed(m), "OrientToPosition{ ni3Posit=NiPoint3{ x=0; y=5; z=0;  };  }");
    }
    {
        auto wrapper = Make(817); // ChildRenderComponentReady: a missing member is 0, not the default -1
        GFxValue in;
        in.GetOrCreateMember("childID").SetString("44");
        wrapper->GetGameMessage().fromGFx(in);
        EXPECT_EQ(Printed(wrapper->GetGameMessage()),
                  "ChildRenderComponentReady{ childID=44; childZIM=0;  }");
    }
    {
        ClientTradeRequest m;
        // Above the signed range on purpose. Printing shows it unsigned, as 2^63 + 5, while the UI
        // text shows the same 64 bits as signed, -2^63 + 5; reading the text back must restore the
        // bits.
        m.i64Invitee = 0x8000000000000005ull;
        EXPECT_EQ(Printed(m),
                  "ClientTradeRequest{ bNeedInvitePopUp=false; i64Invitee=9223372036854775813;  }");
        GFxValue out;
        m.toGFx(out);
        ASSERT_NE(out.FindMember("i64Invitee"), nullptr);
        EXPECT_STREQ(out.FindMember("i64Invitee")->GetString(), "-9223372036854775803");
        ClientTradeRequest back;
        back.fromGFx(out);
        EXPECT_EQ(back.i64Invitee, m.i64Invitee);
    }
    {
        // Both property classes only write UI values.
        VoteOnProperty vote;
        vote.count = 3;
        GFxValue v;
        vote.toGFx(v);
        ASSERT_NE(v.FindMember("count"), nullptr);
        EXPECT_EQ(v.FindMember("count")->GetNumber(), 3.0);
        UpdateProperty update;
        update.name = u"Home";
        update.renew = 1;
        GFxValue u;
        update.toGFx(u);
        ASSERT_NE(u.FindMember("name"), nullptr);
        EXPECT_EQ(std::u16string(u.FindMember("name")->GetStringW()), u"Home");
        EXPECT_EQ(u.FindMember("renew")->GetNumber(), 1.0);
    }
}
