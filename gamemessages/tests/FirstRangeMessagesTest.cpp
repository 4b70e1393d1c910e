/*
 * Holds one table of expected facts for the message classes with ids 0 to 118 and walks it three
 * times. The first walk creates a message through the registry and compares its identity, flags
 * and printed defaults. The second sends a new message through a bit stream and reads it into
 * another. The third runs the Lua and UI conversions and looks for those that the flags leave out.
 * The printed text of a new message is the common yardstick: if a step changes a field it should
 * not touch, the text no longer matches the row.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <set>
#include <string>

namespace
{
// Every class of ids 0 to 118: id, name, flags, the payload bits of a new message (-1: the class has no
// payload operations) and the printed form of a new message, which pins the fields, their order and defaults.
const struct ClassRow
{
    // Key for the registry lookup and the expected messageID. Ids must be distinct across rows,
    // because the first test counts them in a set.
    int32_t id;
    // Compared exactly with getName(). It also works as a lookup key, but only for classes whose
    // flags contain conversion bits.
    const char* name;
    // Must agree in three places: the creator, the message, and the behaviour the later tests
    // observe. The low bits give the routing kind, so 0x7E44 is kind 4 and 0x7940 is kind 0.
    // Higher bits say which Lua and UI conversions the class has.
    uint32_t flags;
    // Counted in bits, since flags take one bit each. Teleport's 226 is two flags plus seven
    // 32-bit numbers. An empty text still costs its 32-bit count, so PlayAnimation has 32 + 2 + 32
    // = 66. Zero differs from -1: RemoveLoot has payload operations that write nothing.
    int bits;
    // Compared character by character, double spaces included. Fields are ordered by character
    // code, so capitals come first: ThreatToAdd stands before newThreatObjID. Members whose
    // contents are not printed show their type name followed by " (]", which keeps addresses out
    // of the expected text.
    const char* printed;
} kClasses[] = {
    {0, "GetPosition", 0x7900, -1, "GetPosition{ pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {1, "GetRotation", 0x7900, -1, "GetRotation{ w=0; x=0; y=0; z=0;  }"},
    {2, "GetLinearVelocity", 0x7900, -1, "GetLinearVelocity{ linVelocity=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {3, "GetAngularVelocity", 0x7900, -1, "GetAngularVelocity{ angVelocity=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {4, "GetPlayerForward", 0x7900, -1, "GetPlayerForward{ fwd=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {5, "SetPosition", 0x7940, -1,
     "SetPosition{ bIgnoreDirtyFlags=false; pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {6, "SetLocalPosition", 0x0140, -1,
     "SetLocalPosition{ bIgnoreDirtyFlags=false; pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {7, "SetRotation", 0x7940, -1, "SetRotation{ bIgnoreDirtyFlags=false; w=0; x=0; y=0; z=0;  }"},
    {8, "SetLinearVelocity", 0x7940, -1,
     "SetLinearVelocity{ bIgnoreDirtyFlags=false; linVelocity=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {9, "SetAngularVelocity", 0x7940, -1,
     "SetAngularVelocity{ angVelocity=NiPoint3{ x=0; y=0; z=0;  }; bIgnoreDirtyFlags=false;  }"},
    {10, "Deflect", 0x7900, -1,
     "Deflect{ ObjIDBouncer=0; bounceSuccess=false; direction=NiPoint3{ x=0; y=0; z=0;  }; elasticity=0; "
     "maxSpeed=0; playerVelocity=NiPoint3{ x=0; y=0; z=0;  }; velocity=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {12, "SetObjectScale", 0x7940, -1,
     "SetObjectScale{ callbackIDForScalingFinished=0; scale=0; scalingTime=-1;  }"},
    {13, "GetObjectScale", 0x7900, -1, "GetObjectScale{ scale=0;  }"},
    {14, "TimedScaleFinished", 0x7940, -1, "TimedScaleFinished{ finishedScale=0; objIDScaled=0;  }"},
    {15, "Teleport", 0x7E44, 226,
     "Teleport{ bIgnoreY=true; bSetRotation=false; pos=NiPoint3{ x=0; y=0; z=0;  }; w=1; x=0; y=0; z=0;  }"},
    {16, "TogglePlayerFwdToCamera", 0x7900, -1, "TogglePlayerFwdToCamera{  }"},
    {17, "LockPlayerRotToCamera", 0x7900, -1, "LockPlayerRotToCamera{  }"},
    {18, "UnlockPlayerRotFromCamera", 0x7900, -1, "UnlockPlayerRotFromCamera{  }"},
    {19, "TogglePlayerRotLockToMouse", 0x7900, -1, "TogglePlayerRotLockToMouse{  }"},
    {20, "LockPlayerRotToMouse", 0x7900, -1, "LockPlayerRotToMouse{  }"},
    {21, "UnlockPlayerRotFromMouse", 0x7900, -1, "UnlockPlayerRotFromMouse{  }"},
    {22, "SetPlayerControlScheme", 0x7F01, 33, "SetPlayerControlScheme{ bSwitchCam=true; iScheme=0;  }"},
    {23, "GetPlayerControlScheme", 0x7900, -1, "GetPlayerControlScheme{ iScheme=0;  }"},
    {24, "ResetPlayerControlScheme", 0x7900, -1, "ResetPlayerControlScheme{  }"},
    {25, "PlayerToPreviousControlScheme", 0x7900, -1, "PlayerToPreviousControlScheme{  }"},
    {26, "DropLoot", 0x7E44, 353,
     "DropLoot{ bUsePosition=false; iCurrency=0; itemTemplate=-1; lootID=0; owner=0; sourceObj=0; "
     "spawnPosition=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {27, "RemoveLoot", 0x7F43, 0, "RemoveLoot{  }"},
    {28, "GetSpeed", 0x7900, -1, "GetSpeed{ speed=0;  }"},
    {29, "GetRotSpeed", 0x7900, -1, "GetRotSpeed{ rotSpeed=0;  }"},
    {30, "IsDead", 0x7900, -1, "IsDead{ bDead=false;  }"},
    {31, "Die", 0x7F44, 225,
     "Die{ bClientDeath=false; deathType=; directionRelative_AngleXZ=0; directionRelative_AngleY=0; "
     "directionRelative_Force=0; killType=VIOLENT; killerID=0;  }"},
    {32, "RequestDie", 0x1E42, 225,
     "RequestDie{ bDieAccepted=false; deathType=; directionRelative_AngleXZ=0; directionRelative_AngleY=0; "
     "directionRelative_Force=0; killType=VIOLENT; killerID=0;  }"},
    {33, "AddObject", 0x0140, -1, "AddObject{ bLocalChar=false; groups=; object=void* (]; parentID=0;  }"},
    {34, "GetDataCacheObjects", 0x0140, -1,
     "GetDataCacheObjects{ bReload=false; key=-1; keyname=id; objects=TMapMappedObjects (]; type=;  }"},
    {35, "RollCurrency", 0x7900, -1, "RollCurrency{ iCurrency=0; iLevel=0; iTable=0;  }"},
    {36, "PlayEmote", 0x7F42, 96, "PlayEmote{ emoteID=0; targetID=0;  }"},
    {37, "PreloadAnimation", 0x7F41, 129,
     "PreloadAnimation{ animationID=; handled=false; respondObjID=0; userData=KYNNameValue (];  }"},
    {38, "PlayAnimation", 0x7F41, 66,
     "PlayAnimation{ animationID=; bPlayImmediate=false; bTriggerOnCompleteMsg=false; fPriority=0.4;  }"},
    {39, "AnimationComplete", 0x7F41, 33, "AnimationComplete{ animationID=; bPlayed=true;  }"},
    {40, "EnableHighlight", 0x7900, -1, "EnableHighlight{ alpha=1; blue=0; green=0; red=1;  }"},
    {41, "DisableHighlight", 0x7940, -1, "DisableHighlight{  }"},
    {42, "GetAnimationNames", 0x0100, -1,
     "GetAnimationNames{ animationNames=std::vector<std::wstring> (];  }"},
    {43, "SendPicoMessageToServer", 0x6642, 104,
     "SendPicoMessageToServer{ args=[ GFxValue ]; receiverID=0; strMessageName=;  }"},
    {44, "ControlBehaviors", 0x6742, 40, "ControlBehaviors{ args=[ GFxValue ]; command=;  }"},
    {46, "BlendPrimaryAnimation", 0x7940, -1,
     "BlendPrimaryAnimation{ animationID=; fBlendTime=0; fPriority=0; fScale=0;  }"},
    {47, "SetOffscreenAnimation", 0x7940, -1, "SetOffscreenAnimation{ bAnimateOffscreen=false;  }"},
    {48, "GetMovementInputValues", 0x7900, -1,
     "GetMovementInputValues{ bEndJump=false; bHover=false; bJetPack=false; bJump=false; bRolling=false; "
     "bUseSmoothedRotation=false; fDeltaRotationPitch=0; fDeltaRotationYaw=0; fDeltaRotationYawAbs=0; "
     "fDeltaVelocityForward=0; fDeltaVelocityLeft=0;  }"},
    {49, "SwapTexture", 0x0140, -1,
     "SwapTexture{ bodyPiece=0; decalPath=; texIndex=0; texture=NiTexturingPropertyPtr (];  }"},
    {50, "SwapColor", 0x7940, -1, "SwapColor{ bodyPiece=0; color=0;  }"},
    {51, "AttachHair", 0x7940, -1, "AttachHair{ color=0; hairIndex=0;  }"},
    {52, "GetEntityStruct", 0x0100, -1, "GetEntityStruct{ EntityInfo=sEntity (];  }"},
    {53, "SetEntityStruct", 0x0140, -1, "SetEntityStruct{ EntityInfo=sEntity (];  }"},
    {54, "SetAttr", 0x7940, -1, "SetAttr{ ID=0; string=; useBase=false; value=0;  }"},
    {55, "GetAttr", 0x7E41, 97, "GetAttr{ ID=0; string=; useBase=false;  }"},
    {56, "OnHit", 0x1F44, 353,
     "OnHit{ attacker=0; bClientHit=false; directionRelative_AngleXZ=0; directionRelative_AngleY=0; "
     "directionRelative_Force=0; statusChangeInfo=StatusChangeInfo (];  }"},
    {57, "HitOrHealResult", 0x0140, -1,
     "HitOrHealResult{ armorDamageDealt=0; dealer=0; healingDealt=0; lifeDamageDealt=0; receiver=0; "
     "statusChangeInfo=StatusChangeInfo (];  }"},
    {58, "ShowAttack", 0x7F44, 64, "ShowAttack{ targetID=0;  }"},
    {59, "GoTo", 0x7940, -1,
     "GoTo{ bMaintainCurrentHeading=false; bRequireValidPath=false; bValidPathFound=false; heading=NiPoint3{ "
     "x=0; y=0; z=0;  }; speed=1; target=NiPoint3{ x=0; y=0; z=0;  }; tether=false; timeout=inf;  }"},
    {60, "GetConfigData", 0x0180, -1, "GetConfigData{ configData=KynNameValue (]; type=CLIENT;  }"},
    {61, "SetConfigData", 0x0140, -1, "SetConfigData{ configData=KynNameValue (];  }"},
    {62, "GetName", 0x7900, -1, "GetName{ name=;  }"},
    {63, "SetName", 0x7F44, 32, "SetName{ name=;  }"},
    {64, "IsNameLocalized", 0x7900, -1, "IsNameLocalized{ bIsLocalized=false;  }"},
    {65, "GetHairColor", 0x7900, -1, "GetHairColor{ iHairColor=0;  }"},
    {66, "SetHairColor", 0x7940, -1, "SetHairColor{ iHairColor=0;  }"},
    {67, "GetHairStyle", 0x7900, -1, "GetHairStyle{ iHairStyle=0;  }"},
    {68, "SetHairStyle", 0x7940, -1, "SetHairStyle{ iHairStyle=0;  }"},
    {69, "GetHead", 0x7900, -1, "GetHead{ iHead=0; iHeadColor=0;  }"},
    {70, "SetHead", 0x7940, -1, "SetHead{ iHead=-1; iHeadColor=-1;  }"},
    {71, "GetTorso", 0x7900, -1, "GetTorso{ iTorso=0; iTorsoColor=0;  }"},
    {72, "SetTorso", 0x7940, -1, "SetTorso{ bEquipped=0; iTorso=0; iTorsoColor=0;  }"},
    {73, "GetLegs", 0x7900, -1, "GetLegs{ iLegs=0;  }"},
    {74, "SetLegs", 0x7940, -1, "SetLegs{ bEquipped=0; iLegs=0;  }"},
    {75, "SetProximityRadius", 0x7940, -1, "SetProximityRadius{ FOVradius=0; name=; radius=0;  }"},
    {76, "ProximityUpdate", 0x7940, -1, "ProximityUpdate{ name=; objId=0; objType=; status=ENTER;  }"},
    {77, "GetProximityObjects", 0x1900, -1,
     "GetProximityObjects{ name=; objType=; objects=std::set<KYNOBJID> (];  }"},
    {78, "UnsetProximityRadius", 0x7940, -1, "UnsetProximityRadius{ name=;  }"},
    {79, "ClearProximityRadius", 0x7900, -1, "ClearProximityRadius{  }"},
    {82, "ToggleTacArc", 0x7940, -1, "ToggleTacArc{  }"},
    {83, "SpawnClient", 0x7940, -1, "SpawnClient{ distance=0; objectID=0; templateID=0;  }"},
    {84, "CastSkill", 0x7840, -1,
     "CastSkill{ bLocalCastOnly=false; bUsedMouse=false; fCasterLatency=0; iCastType=0; "
     "lastClickedPosit=NiPoint3{ x=0; y=0; z=0;  }; optionalOriginatorID=0; optionalTargetID=0; "
     "originatorRot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  }; skillID=0; succeeded=false; "
     "timeToRecast=0;  }"},
    {85, "CastLocalSkill", 0x7840, -1,
     "CastLocalSkill{ iCastType=0; optionalOriginatorID=0; optionalTargetID=0; sOutBitStream=; skillID=0; "
     "succeeded=false;  }"},
    {86, "EchoLocalSkill", 0x7840, -1,
     "EchoLocalSkill{ fCasterLatency=0; iCastType=0; optionalOriginatorID=0; optionalTargetID=0; "
     "sBitStream=; skillID=0; succeeded=false;  }"},
    {87, "QueueAISkill", 0x7E42, 32, "QueueAISkill{ skillID=-1;  }"},
    {88, "AddThreatRating", 0x7E42, 96, "AddThreatRating{ ThreatToAdd=90; newThreatObjID=0;  }"},
    {89, "GetThreatRating", 0x7E42, 96, "GetThreatRating{ ThreatRating=0; threatObjID=0;  }"},
    {90, "AddedToThreatList", 0x7840, -1, "AddedToThreatList{ objIDListOwner=0; objIDThreat=0;  }"},
    {91, "RemovedFromThreatList", 0x7840, -1, "RemovedFromThreatList{ objIDListOwner=0; objIDRemoved=0;  }"},
    {92, "ClearThreatList", 0x7840, -1, "ClearThreatList{  }"},
    {93, "EnemyHealNotification", 0x7840, -1, "EnemyHealNotification{ iHealAmount=0; objIDHealer=0;  }"},
    {94, "ResetScriptedAIState", 0x7840, -1, "ResetScriptedAIState{  }"},
    {95, "EnableCombatAIComponent", 0x7840, -1, "EnableCombatAIComponent{ bEnable=false;  }"},
    {96, "CombatAIForceTether", 0x7840, -1, "CombatAIForceTether{  }"},
    {97, "SuspendMovementAI", 0x0040, -1, "SuspendMovementAI{ bInCombat=false;  }"},
    {98, "NotifyScriptVarsInitialized", 0x0040, -1, "NotifyScriptVarsInitialized{  }"},
    {99, "EchoStartSkill", 0x7F41, 546,
     "EchoStartSkill{ bUsedMouse=false; fCasterLatency=0; iCastType=0; lastClickedPosit=NiPoint3{ x=0; y=0; "
     "z=0;  }; optionalOriginatorID=0; optionalTargetID=0; originatorRot=NiQuaternion{ m_fW=0; m_fX=0; "
     "m_fY=0; m_fZ=0;  }; sBitStream=; skillID=0; succeeded=false; timeToRecast=0; uiSkillHandle=0;  }"},
    {100, "StartSkill", 0x7F42, 546,
     "StartSkill{ bUsedMouse=false; fCasterLatency=0; iCastType=0; lastClickedPosit=NiPoint3{ x=0; y=0; z=0; "
     " }; optionalOriginatorID=0; optionalTargetID=0; originatorRot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; "
     "m_fZ=0;  }; sBitStream=; skillID=0; succeeded=false; timeToRecast=0; uiSkillHandle=0;  }"},
    {101, "CasterDead", 0x0642, 96, "CasterDead{ i64Caster=0; uiSkillHandle=0;  }"},
    {102, "VerifyAck", 0x0642, 65, "VerifyAck{ bDifferent=false; sBitStream=; uiHandle=0;  }"},
    {103, "AddPendingVerify", 0x0140, -1,
     "AddPendingVerify{ bDifferent=false; baPtr=BehaviorArgs* (]; bsOffset=0; bsPtr=RakNet::BitStream* (]; "
     "iAction=0; uiHandle=0;  }"},
    {104, "MapSkill", 0x7E43, 64, "MapSkill{ skillID=0; slot=-1;  }"},
    {105, "SelectSkill", 0x7F45, 32, "SelectSkill{ skillID=0;  }"},
    {106, "CastActiveSkill", 0x7940, -1,
     "CastActiveSkill{ bIsMouse=false; i64ObjectID=0; ni3Posit=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {107, "StartSkillCooldown", 0x7E41, 64, "StartSkillCooldown{ fCooldown=0; skillID=0;  }"},
    {108, "ModifySkillCooldown", 0x7E44, 65,
     "ModifySkillCooldown{ bAddToExisting=false; fAmount=0; skillID=0;  }"},
    {109, "AddSkill", 0x7F43, 98,
     "AddSkill{ AICombatWeight=0; castType=0; skillID=0; temporary=false; temporaryReplaceAttack=true;  }"},
    {110, "RemoveSkill", 0x7E43, 32, "RemoveSkill{ skillID=0;  }"},
    {111, "Log", 0x7F41, 32, "Log{ string=;  }"},
    {112, "LogChat", 0x7E41, 32, "LogChat{ string=;  }"},
    {113, "SetMaxCurrency", 0x7E44, 64, "SetMaxCurrency{ walletSize=0;  }"},
    {114, "GetMaxCurrency", 0x7900, -1, "GetMaxCurrency{ walletSize=0;  }"},
    {115, "SetCurrency", 0x7E44, 192,
     "SetCurrency{ currency=0; position=NiPoint3{ x=0; y=0; z=0;  }; source=0;  }"},
    {116, "GetCurrency", 0x7900, -1, "GetCurrency{ currency=0;  }"},
    {118, "AddPendingCurrency", 0x7940, -1, "AddPendingCurrency{ currency=0;  }"},
};

// The gaps in the id range. With the 114 rows above they account for the 119 ids from 0 to 118, so
// giving one of these ids a class means moving it from here into the table and adjusting the row
// count in the first test.
const int32_t kIdsWithoutAClass[] = {11, 45, 80, 81, 117};

// Narrows each UTF-16 unit to one char. That is lossless only for ASCII, which is enough for the
// names, digits and punctuation in the expected texts.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}
} // namespace

// Checks the table against the registry in both directions: a listed id must give a class with the
// listed properties, and an unlisted id in the range must give none.
TEST(FirstRangeMessages, EveryClassIsMadeByIdAndByItsPublishedName)
{
    const auto& registry = GameMessageRegistry::Instance();
    // Guards the table itself. A row added or dropped without updating this number stops the test
    // before the loops run over an incomplete list.
    ASSERT_EQ(std::size(kClasses), 114u);
    // A set, so that a repeated id collapses into one entry and shows up in the total after the
    // loops.
    std::set<int32_t> listed;
    for (const ClassRow& row : kClasses)
    {
        // Adds the class name to any failure in this pass; without it a failed check would not
        // tell which row it belongs to.
        SCOPED_TRACE(row.name);
        listed.insert(row.id);
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(row.id);
        // Fatal because the pointer is used right below. A missing creator therefore ends the
        // whole test, and later rows are not looked at.
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        // 77 is an arbitrary nonzero target, so a wrapper that ignored the argument and kept 0
        // would fail the next check.
        auto wrapper = creator->Create(77);
        EXPECT_EQ(wrapper->targetID, 77u);
        // Only a reference into the wrapper, so the wrapper has to stay alive for as long as m is
        // used.
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(m.rerouteID, 0u);
        EXPECT_EQ(m.ignoreID, 0u);
        // One comparison covers the field names, their order, the defaults and the number format.
        EXPECT_EQ(Printed(m), row.printed);

        // Scripts and the UI name only the classes that convert for them; names are exact.
        const bool converts = (row.flags & GameMessageBase::kConversionMask) != 0;
        // Compares pointers: the lookup by name must return the very creator that the lookup by id
        // returned. A class without conversions is reachable by id but gives null here.
        EXPECT_EQ(registry.FindCreatorByName(row.name), converts ? creator : nullptr);
        EXPECT_EQ(creator->GetName() != nullptr, converts);
        std::string lower(row.name);
        // Relies on the names in the table starting with an ASCII capital. "GetPosition" becomes
        // "getPosition", which must not be found, so the lookup respects case.
        lower[0] = static_cast<char>(lower[0] + ('a' - 'A'));
        EXPECT_EQ(registry.FindCreatorByName(lower), nullptr);

        // Routing kind 0 is local only and has no payload; every other kind has one.
        const uint32_t kind = row.flags & GameMessageBase::kRoutingKindMask;
        EXPECT_LE(kind, 5u);
        // Ties the flags to the payload column. Teleport (0x7E44) is kind 4 with 226 bits,
        // SetPosition (0x7940) is kind 0 with -1. The test is >= 0 rather than > 0 because
        // RemoveLoot is kind 3 with an empty payload.
        EXPECT_EQ(kind != 0, row.bits >= 0);
    }
    for (int32_t id = 0; id <= 118; ++id)
    {
        // Listed ids were already resolved in the loop above, so only the gaps are probed here.
        if (listed.count(id) == 0)
        {
            EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
        }
    }
    // 114 distinct ids plus 5 gaps make 119. If two rows shared an id, the set would hold 113 and
    // the sum would fall to 118.
    EXPECT_EQ(listed.size() + std::size(kIdsWithoutAClass), 119u);
    // The sum alone would still hold if a wrong id stood among the gaps, so each gap is also
    // checked to be absent from the rows.
    for (int32_t id : kIdsWithoutAClass)
        EXPECT_EQ(listed.count(id), 0u) << id;
}

// Writes each new message and reads it into a second new one. Classes without payload operations
// go through the same calls, which for them must succeed and leave the stream empty.
TEST(FirstRangeMessages, PayloadsOfNewMessagesReadBackWhole)
{
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto sent = GameMessageRegistry::Instance().FindCreatorByID(row.id)->Create(0);
        BitStream stream;
        sent->GetGameMessage().serialize(stream);
        // Rows with -1 and rows with 0 both expect an empty stream; the difference between them is
        // checked through the routing kind in the first test.
        EXPECT_EQ(static_cast<int>(stream.GetNumberOfBitsUsed()), row.bits < 0 ? 0 : row.bits);

        auto received = GameMessageRegistry::Instance().FindCreatorByID(row.id)->Create(0);
        // Must return true for a class without a payload too, although there is nothing in the
        // stream to read.
        EXPECT_TRUE(received->GetGameMessage().unserialize(stream));
        EXPECT_EQ(Printed(received->GetGameMessage()), row.printed);
        if (row.bits >= 0)
        {
            // Needed beside the text comparison: sender and receiver both hold defaults, so the
            // texts would match even if the reader stopped early. Leftover bits reveal a reader
            // that consumes less than the writer produced.
            EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        }
    }
}

// For a conversion missing from the flags, the call must have no effect: toLua pushes nothing,
// toGFx creates no object, and the two readers leave the message as it was.
TEST(FirstRangeMessages, ClassesKeepTheBaseConversionsTheirFlagsLeaveOut)
{
    LuaState lua;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto wrapper = GameMessageRegistry::Instance().FindCreatorByID(row.id)->Create(0);
        GameMessageBase& m = wrapper->GetGameMessage();

        // The Lua state is shared by all rows. Clearing the stack first means that the depth
        // measured after toLua counts only what this message pushed.
        lua_settop(lua.L, 0);
        m.toLua(lua.L);
        EXPECT_EQ(lua_gettop(lua.L), (row.flags & GameMessageBase::kHasToLua) ? 1 : 0);
        // Index -1 is meaningful only when something was pushed, so the type check is skipped for
        // an empty stack.
        if (lua_gettop(lua.L) == 1)
        {
            EXPECT_TRUE(lua_istable(lua.L, -1));
        }

        // A table and a UI object that name fields of many classes with odd values reach only classes
        // that read them; the others keep every default.
        if (!(row.flags & GameMessageBase::kHasFromLua))
        {
            // The values differ from the defaults of the fields they name. If AddPendingVerify
            // read this table, for instance, it would print bDifferent=true and iAction=3 instead
            // of false and 0.
            lua.Eval("return {pos = {x = 5}, bIgnoreDirtyFlags = true, bLocalChar = true, key = 3, "
                     "bodyPiece = 2, configData = {a = 1}, EntityInfo = 4, bDifferent = true, "
                     "bInCombat = true, i64Caster = 9, iAction = 3, armorDamageDealt = 8}");
            m.fromLua(lua.L);
            // The table must still be the one stack entry: a fromLua that does nothing neither
            // pops its argument nor leaves anything behind.
            EXPECT_EQ(lua_gettop(lua.L), 1);
            EXPECT_EQ(Printed(m), row.printed);
        }
        GFxValue value;
        m.toGFx(value);
        // Two conditions must hold for an object to appear: the flag is set and the class has at
        // least one field. An equals sign in the printed text stands for the second, so
        // "DisableHighlight{  }" must leave the value without an object even if its flag is set.
        EXPECT_EQ(value.GetType() == GFxValue::VT_Object,
                  (row.flags & GameMessageBase::kHasToGFx) &&
                      std::string(row.printed).find('=') != std::string::npos);
        if (!(row.flags & GameMessageBase::kHasFromGFx))
        {
            // Gives every listed name the number 3, including names of points, flags and texts, so
            // the members are of the wrong kind for some classes as well as unexpected.
            GFxValue odd;
            for (const char* name : {"pos", "bIgnoreDirtyFlags", "key", "bodyPiece", "bDifferent",
                                     "bInCombat", "healingDealt", "deathType", "bDieAccepted"})
                odd.GetOrCreateMember(name).SetNumber(3);
            m.fromGFx(odd);
            EXPECT_EQ(Printed(m), row.printed);
        }
    }
}
