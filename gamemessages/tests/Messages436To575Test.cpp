/*
 * Pins the game messages with ids 436 to 575 against two tables: kClasses holds the flags, size
 * and printed form of a new message, and kPayloads the exact bits of a filled one. The tests get a
 * creator from the registry, make a wrapper, and drive the message inside it through printing,
 * serializing, reading back, and the Lua and UI conversions. Printed text serves as the equality
 * check between messages. The tables and the counts asserted in the tests depend on each other, so
 * a class that is added, removed or given another field needs changes in several places.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <cstdio>
#include <set>
#include <string>

namespace
{
// Every class of ids 436 to 575: id, name, flags, the payload bits of a new message (-1: the class has no
// payload operations) and the printed form of a new message, which pins the fields, their order and defaults.
const struct ClassRow
{
    // Ids must be unique and lie within 436 to 575. The first test gathers them in a set, so a
    // duplicate makes the set smaller and breaks the sum of 140 even though the table still has
    // 137 rows.
    int32_t id;
    // Compared with getName() and also used for the lookup by name, which succeeds only for
    // classes whose flags share a bit with kConversionMask. A class with flags 0, such as 573,
    // must therefore be reachable by id alone.
    const char* name;
    // The lowest hex digit goes with the routing kind and 0x40 with several listeners, as the
    // routing test shows: 0x7F02 (440) gives kind 2 and a single listener, 0x7F42 (448) kind 2 and
    // several, 0x7940 (436) kind 0 and several.
    uint32_t flags;
    // 0 and -1 are different cases: 441 is a network class whose payload is empty, while 442 has
    // no payload at all. For the others this is the sum of the field widths. SpawnPet gives 64 for
    // PetDBID, 1 for the bool, 96 for three floats and 32 for templateID, which makes 193. An
    // empty string still costs 32 bits for its length.
    int bits;
    // Compared character by character, including the two spaces before the closing brace. Fields
    // stand in the order the class prints them, which need not be alphabetical:
    // GetEquippedItemType prints zimID before slot. Defaults that aren't zero show up here too,
    // such as 3.40282e+38, the largest finite float, for the positions of TransferToZone.
    const char* printed;
} kClasses[] = {
    {436, "DisplayChatBubble", 0x7940, -1, "DisplayChatBubble{ wsText=;  }"},
    {437, "RequestChatBubbleElement", 0x0140, -1,
     "RequestChatBubbleElement{ i64ObjectID=0; iDisplayTime=0; ni2Size=NiPoint2 (]; "
     "pkElement=NiScreenElementsPtr "
     "(]; wsText=;  }"},
    {438, "Update2DPosit", 0x0140, -1, "Update2DPosit{  }"},
    {439, "GetMissionData", 0x1900, -1,
     "GetMissionData{ bAchievement=false; bActive=false; bAvailable=false; bComplete=false; "
     "bCompleted=false; "
     "bDisplayProgress=false; bFail=false; bReadyToComplete=false; bReadytoCompleteReported=false; "
     "bTimed=false; "
     "bViewed=false; chat1=; chat2=; chat3=; chat4=; fTaskPercent=std::vector<float> (]; iCopper=0; iGold=0; "
     "iNumDone=std::vector<int> (]; iNumTasks=0; iNumTotal=std::vector<int> (]; iOfferStatus=0; iOrder=0; "
     "iRewardCount=std::vector<int> (]; iSilver=0; iTaskType=std::vector<int> (]; iTimeRemaining=0; "
     "missionID=0; "
     "strComicImage=; strDescription=; strLargeTaskIcon=std::vector<std::wstring> (]; strMissionText=; "
     "strNPCImage=; strRewardIcon=std::vector<std::wstring> (]; strRewardName=std::vector<std::wstring> (]; "
     "strTaskIcon=std::vector<std::wstring> (]; strTaskText=std::vector<std::wstring> (]; subtype=; type=;  "
     "}"},
    {440, "SpawnPet", 0x7F02, 193,
     "SpawnPet{ PetDBID=0; bOverrideSpawnPos=false; niOverridePos=NiPoint3{ x=0; y=0; z=0;  }; "
     "templateID=-1;  }"},
    {441, "DespawnPet", 0x7F02, 0, "DespawnPet{  }"},
    {442, "SetPlatformRecalcCooldown", 0x0100, -1, "SetPlatformRecalcCooldown{ bCooldownState=false;  }"},
    {443, "SetLocalSpaceState", 0x0140, -1,
     "SetLocalSpaceState{ bLocalSpaceState=false; localInitLinVel=NiPoint3{ x=0; y=0; z=0;  }; "
     "localInitPos=NiPoint3{ x=0; y=0; z=0;  }; objIDLocalSpace=0;  }"},
    {444, "GetLocalSpaceState", 0x7900, -1,
     "GetLocalSpaceState{ bLocalSpaceLinVel=NiPoint3{ x=0; y=0; z=0;  }; bLocalSpacePos=NiPoint3{ x=0; y=0; "
     "z=0;  "
     "}; bLocalSpaceState=false;  }"},
    {445, "SetPositionToLocalPos", 0x0140, -1,
     "SetPositionToLocalPos{ bForceLocalState=false; objIDLocalSpace=0;  }"},
    {446, "AllowLocalSpaceUpdate", 0x0100, -1, "AllowLocalSpaceUpdate{  }"},
    {447, "ToggleFreeCamMode", 0x7900, -1, "ToggleFreeCamMode{ noMouse=false;  }"},
    {448, "PlayerLoaded", 0x7F42, 64, "PlayerLoaded{ playerID=0;  }"},
    {449, "ObjectLoaded", 0x7940, -1, "ObjectLoaded{ objectID=0; templateID=-1;  }"},
    {450, "GetPlayerReady", 0x7900, -1, "GetPlayerReady{ bIsReady=false;  }"},
    {451, "PlayerReady", 0x7E44, 0, "PlayerReady{  }"},
    {453, "IsLootableChest", 0x7900, -1, "IsLootableChest{  }"},
    {454, "LootOpenWindow", 0x6641, 0, "LootOpenWindow{  }"},
    {455, "LootSelectionUpdate", 0x0641, 32, "LootSelectionUpdate{ lootList=TMapItem (];  }"},
    {456, "TakeLootChestItem", 0x7F42, 32, "TakeLootChestItem{ templateID=-1;  }"},
    {457, "RequestLinkedMission", 0x7F45, 97,
     "RequestLinkedMission{ bMissionOffered=false; missionID=0; playerID=0;  }"},
    {458, "DisplayFloatyText", 0x7E41, 32, "DisplayFloatyText{ strText=;  }"},
    {459, "TransferToZone", 0x7E44, 313,
     "TransferToZone{ bCheckTransferAllowed=false; cloneID=0; pos_x=3.40282e+38; pos_y=3.40282e+38; "
     "pos_z=3.40282e+38; rot_w=1; rot_x=0; rot_y=0; rot_z=0; spawnPoint=; ucInstanceType=0; zoneID=0;  }"},
    {460, "InvalidZoneTransferList", 0x7E41, 66,
     "InvalidZoneTransferList{ CustomerFeedbackURL=; InvalidMapTransferList=; bCustomerFeedbackOnExit=false; "
     "bCustomerFeedbackOnInvalidMapTransfer=false;  }"},
    {461, "MissionDialogueOK", 0x7F45, 129,
     "MissionDialogueOK{ bIsComplete=false; iMissionState=0; missionID=0; responder=0;  }"},
    {462, "GetObjectInScope", 0x7900, -1, "GetObjectInScope{ inscope=false;  }"},
    {463, "SetLaunchedState", 0x0100, -1, "SetLaunchedState{ bLaunched=false;  }"},
    {464, "PCreateEffectFinished", 0x7940, -1, "PCreateEffectFinished{  }"},
    {465, "SmashedObject", 0x7940, -1, "SmashedObject{ templateID=-1;  }"},
    {466, "CheckSmashchainOverride", 0x7900, -1,
     "CheckSmashchainOverride{ currencyIndex=0; currencyLevel=0; lootMatrixID=0; rarityTableIndex=0;  }"},
    {467, "RollLootSpecial", 0x0140, -1,
     "RollLootSpecial{ items=LOOT_RETURN (]; looterID=0; rarityOverride=0; table=0;  }"},
    {468, "DisplayRebuildActivator", 0x7940, -1, "DisplayRebuildActivator{ bShow=false;  }"},
    {469, "TransferToLastNonInstance", 0x7E44, 289,
     "TransferToLastNonInstance{ bUseLastPosition=true; playerID=0; pos_x=3.40282e+38; pos_y=3.40282e+38; "
     "pos_z=3.40282e+38; rot_w=1; rot_x=0; rot_y=0; rot_z=0;  }"},
    {470, "SetActiveLocalCharacterID", 0x7900, -1, "SetActiveLocalCharacterID{ playerID=0;  }"},
    {471, "DisplayMessageBox", 0x7E41, 161,
     "DisplayMessageBox{ bShow=false; callbackClient=0; identifier=; imageID=0; text=;  }"},
    {472, "MessageBoxRespond", 0x7F45, 64, "MessageBoxRespond{ iButton=0; identifier=;  }"},
    {473, "ServerSetUserCtrlCompPause", 0x7E01, 1, "ServerSetUserCtrlCompPause{ bPaused=false;  }"},
    {474, "FollowWaypoints", 0x7940, -1,
     "FollowWaypoints{ bPaused=false; bUseNewPath=false; newPathName=; newStartingPoint=0;  }"},
    {475, "SwapDecalAndColor", 0x7940, -1, "SwapDecalAndColor{ bodyPiece=0; color=0; decalIndex=0;  }"},
    {476, "ContinueWaypoints", 0x7940, -1, "ContinueWaypoints{  }"},
    {477, "Smash", 0x7F44, 128, "Smash{ force=0; ghostOpacity=0; killerID=0;  }"},
    {478, "UnSmash", 0x7F44, 96, "UnSmash{ builderID=0; duration=3;  }"},
    {479, "GetUpVector", 0x7900, -1, "GetUpVector{ niUpVector=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {480, "SetGravityScale", 0x7E41, 32, "SetGravityScale{ scale=0;  }"},
    {481, "StopMoving", 0x7900, -1, "StopMoving{  }"},
    {482, "SetPathingSpeed", 0x7940, -1, "SetPathingSpeed{ speed=0;  }"},
    {483, "SetShielded", 0x7E43, 1, "SetShielded{ bShielded=false;  }"},
    {484, "SetShootingGalleryReticuleEffect", 0x7E41, 64,
     "SetShootingGalleryReticuleEffect{ cooldownType=; inRangeType=;  }"},
    {485, "PlaceModelResponse", 0x7E01, 320,
     "PlaceModelResponse{ position=NiPoint3{ x=0; y=0; z=0;  }; propertyPlaqueID=0; response=0; "
     "rotation=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  };  }"},
    {486, "SetDodgeInfo", 0x7E43, 1, "SetDodgeInfo{ bDodgeEnable=false;  }"},
    {487, "GetDodgeInfo", 0x7940, -1, "GetDodgeInfo{ bDodgeEnabled=false; fDodgeSpeed=0;  }"},
    {488, "SetSkillAttackSpeed", 0x7E43, 96, "SetSkillAttackSpeed{ Caster=0; Modifier=0;  }"},
    {489, "GetSkillCooldown", 0x7940, -1, "GetSkillCooldown{ inSkillID=0; outCooldown=0;  }"},
    {490, "GetSkillCooldownRemaining", 0x7940, -1,
     "GetSkillCooldownRemaining{ inSkillID=0; outCooldown=0;  }"},
    {491, "SetSkillRunSpeed", 0x7E43, 96, "SetSkillRunSpeed{ Caster=0; Modifier=0;  }"},
    {492, "SetLootBuff", 0x7E41, 32, "SetLootBuff{ fBuffPaddingRadius=0;  }"},
    {493, "FindInventoryItem", 0x0100, -1,
     "FindInventoryItem{ invType=0; item=InventoryItem (]; itemID=0;  }"},
    {494, "PathStuck", 0x7940, -1, "PathStuck{  }"},
    {495, "SetCurrentPath", 0x7940, -1, "SetCurrentPath{ bReverse=false; pathName=; startPoint=-1;  }"},
    {496, "SetJetPackMode", 0x7940, -1, "SetJetPackMode{ bDoHover=false; bUse=false; effectID=-1;  }"},
    {497, "SetPortalExitXXX", 0x7F42, 96, "SetPortalExitXXX{ ExitPortal=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {498, "PortalSetKYNOBJIDXXX", 0x7940, -1, "PortalSetKYNOBJIDXXX{ objID=0; templateID=0;  }"},
    {499, "SetJetPackTime", 0x7940, -1, "SetJetPackTime{ iTime=0;  }"},
    {500, "PetFollowOwner", 0x7940, -1, "PetFollowOwner{ bFollowState=false;  }"},
    {501, "PlayerDied", 0x7940, -1, "PlayerDied{ killerID=0; playerID=0;  }"},
    {502, "ArcadeScoreEvent", 0x7F44, 96, "ArcadeScoreEvent{ objectID=0; templateID=-1;  }"},
    {503, "RegisterPetID", 0x6644, 64, "RegisterPetID{ objID=0;  }"},
    {504, "UpdatePetIDForOwner", 0x6000, -1, "UpdatePetIDForOwner{ objID=0;  }"},
    {505, "GetPetID", 0x7900, -1, "GetPetID{ objID=0;  }"},
    {506, "ShowActivityCountdown", 0x7E41, 66,
     "ShowActivityCountdown{ bPlayAdditionalSound=false; bPlayCountdownSound=false; sndName=; "
     "stateToPlaySoundOn=0;  }"},
    {507, "DisplayTooltip", 0x7E41, 98,
     "DisplayTooltip{ bShow=false; bTranslate=false; iTime=0; strImageName=; strText=;  }"},
    {508, "SetPhantomBase", 0x6641, 96, "SetPhantomBase{ fHeight=1; fRadius=1; uiCollisionGroupID=1;  }"},
    {509, "GetMotionState", 0x7900, -1, "GetMotionState{ state=0;  }"},
    {510, "GetMotionConfig", 0x7900, -1, "GetMotionConfig{ jumpHeight=0;  }"},
    {511, "ShowBigHelp", 0x7E41, 96, "ShowBigHelp{ callbackClient=0; helpScreen=;  }"},
    {512, "ArcadeActivateDoor", 0x7940, -1, "ArcadeActivateDoor{  }"},
    {513, "SetActiveProjectileSkill", 0x7940, -1, "SetActiveProjectileSkill{ skillID=0;  }"},
    {514, "InitializeMissionVisuals", 0x7940, -1, "InitializeMissionVisuals{  }"},
    {515, "GetMissions", 0x6100, -1,
     "GetMissions{ achievements=std::vector<int> (]; activeMissions=std::vector<int> (]; "
     "completedMissions=std::vector<int> (];  }"},
    {516, "StartActivityTime", 0x7E44, 32, "StartActivityTime{ startTime=0;  }"},
    {517, "AddActivityTime", 0x7E44, 32, "AddActivityTime{ timeToAdd=0;  }"},
    {518, "GuildGetSize", 0x7940, -1, "GuildGetSize{ uiSize=0;  }"},
    {519, "GuildCanWeInvite", 0x7940, -1, "GuildCanWeInvite{ bResult=false;  }"},
    {520, "GuildCanWeKick", 0x7940, -1, "GuildCanWeKick{ bResult=false;  }"},
    {521, "SetCharGuildInfo", 0x7940, -1, "SetCharGuildInfo{ i64GuildID=0; wsGuildName=;  }"},
    {522, "GetCharGuildInfo", 0x7940, -1, "GetCharGuildInfo{ bInGuild=false; i64GuildID=0; wsGuildName=;  }"},
    {523, "GetCharIsInGuild", 0x7940, -1, "GetCharIsInGuild{ bInGuild=false;  }"},
    {524, "GetIsInGuildXXX", 0x7940, -1, "GetIsInGuildXXX{ bInGuild=false;  }"},
    {525, "ReRenderNameBillboard", 0x7940, -1, "ReRenderNameBillboard{  }"},
    {526, "IsInLocalCharProximty", 0x0140, -1, "IsInLocalCharProximty{ bEntering=false;  }"},
    {527, "GuildSetStatus", 0x7940, -1, "GuildSetStatus{ i64GuildID=0; ucRank=0; wsGuildName=;  }"},
    {528, "GuildAddPlayer", 0x7940, -1,
     "GuildAddPlayer{ bOnline=false; i64PlayerID=0; ucRank=0; wsPlayerName=; wsZoneName=;  }"},
    {529, "GuildRemovePlayer", 0x7940, -1, "GuildRemovePlayer{ i64PlayerID=0; wsPlayerName=;  }"},
    {530, "GuildUpdatePlayerName", 0x7940, -1, "GuildUpdatePlayerName{ wsNewName=; wsOldName=;  }"},
    {531, "GuildSetPlayerRank", 0x7940, -1, "GuildSetPlayerRank{ i64PlayerID=0; ucRank=0;  }"},
    {532, "GuildSetOnlineStatus", 0x7940, -1,
     "GuildSetOnlineStatus{ bOnline=false; i64PlayerID=0; wsZoneName=;  }"},
    {533, "GuildInvite", 0x7940, -1, "GuildInvite{ wsGuildName=; wsSenderName=;  }"},
    {534, "RequestGuildData", 0x7940, -1, "RequestGuildData{  }"},
    {535, "PopulateGuild", 0x0140, -1,
     "PopulateGuild{ iReputation=0; pGuildBuffer=char * (]; uiNumMembers=0; wsFoundDate=; wsGuildName=; "
     "wsJoinDate=;  }"},
    {536, "GetCachedGuildData", 0x0100, -1, "GetCachedGuildData{ mGuildData=GuildData (];  }"},
    {537, "GuildRenderName", 0x7940, -1, "GuildRenderName{ i64GuildID=0;  }"},
    {540, "GetIsSupported", 0x7940, -1, "GetIsSupported{ isSupported=false;  }"},
    {541, "ActivityPause", 0x7E44, 1, "ActivityPause{ bPause=false;  }"},
    {542, "AddBlueprintModelToQueueXXX", 0x7940, -1,
     "AddBlueprintModelToQueueXXX{ uniqueInventoryModelID=0;  }"},
    {543, "UseNonEquipmentItem", 0x7E42, 64, "UseNonEquipmentItem{ itemToUse=0;  }"},
    {544, "RequestUseItemOn", 0x7840, -1,
     "RequestUseItemOn{ itemZIM=-1; itemToUse=0; targetObject=0; targetPosition=NiPoint3{ x=0; y=0; z=0;  }; "
     " }"},
    {545, "RequestUseItemOnTarget", 0x7E42, 256,
     "RequestUseItemOnTarget{ itemZIM=-1; itemToUse=0; targetObject=0; targetPosition=NiPoint3{ x=0; y=0; "
     "z=0;  "
     "};  }"},
    {546, "UseItemOn", 0x7E44, 288,
     "UseItemOn{ itemToUse=0; serverPlayerID=0; targetObject=0; targetPosition=NiPoint3{ x=0; y=0; z=0;  };  "
     "}"},
    {547, "GetParentObj", 0x7900, -1, "GetParentObj{ objIDParent=0;  }"},
    {548, "SetParentObj", 0x7F44, 65, "SetParentObj{ bSetToSelf=false; objIDParent=0;  }"},
    {549, "ParentRemoved", 0x2940, -1, "ParentRemoved{ parentID=0;  }"},
    {550, "ParentLeftScope", 0x2940, -1, "ParentLeftScope{ parentID=0;  }"},
    {551, "ParentEnteredScope", 0x2940, -1, "ParentEnteredScope{ parentID=0;  }"},
    {552, "ChildLoaded", 0x2940, -1, "ChildLoaded{ childID=0; templateID=-1;  }"},
    {553, "ChildRemoved", 0x2940, -1, "ChildRemoved{ childID=0;  }"},
    {554, "ChildDetached", 0x2940, -1, "ChildDetached{ childID=0;  }"},
    {555, "GetChildObjects", 0x0100, -1, "GetChildObjects{ childObjects=std::set<KYNOBJID> (];  }"},
    {556, "ZoneTransferFinished", 0x7E41, 1, "ZoneTransferFinished{ bFailed=false;  }"},
    {557, "ChatConnectionUpdate", 0x7940, -1, "ChatConnectionUpdate{ bIsConnected=false;  }"},
    {558, "PlatformAtLastWaypoint", 0x7940, -1, "PlatformAtLastWaypoint{  }"},
    {559, "LootTakeAll", 0x7F42, 0, "LootTakeAll{  }"},
    {560, "GetEquippedItemType", 0x7900, -1, "GetEquippedItemType{ zimID=-1; slot=;  }"},
    {561, "DisplayGuildCreateBox", 0x7E41, 1, "DisplayGuildCreateBox{ bShow=false;  }"},
    {562, "GetEditorLevel", 0x7900, -1, "GetEditorLevel{ editorEnabled=false; editorLevel=0;  }"},
    {563, "GetAccountID", 0x0100, -1, "GetAccountID{ accountID=0;  }"},
    {564, "GetLastLogout", 0x0100, -1, "GetLastLogout{ lastLogout=0;  }"},
    {565, "GetLastPropModDisplayTime", 0x0100, -1, "GetLastPropModDisplayTime{ lastDisplayTime=0;  }"},
    {566, "SetLastPropModDisplayTime", 0x7F45, 64, "SetLastPropModDisplayTime{ lastDisplayTime=0;  }"},
    {567, "ShowActivitySummary", 0x7E41, 544,
     "ShowActivitySummary{ callbackObj=0; longestStreak=0; numKills=0; numShots=0; rewardItem1Image=; "
     "rewardItem1Name=; rewardItem1StackSize=0; rewardItem2Image=; rewardItem2Name=; rewardItem2StackSize=0; "
     "rewardMoney=0; totalScore=0; waveScore1=0; waveScore2=0; waveScore3=0; waveScore4=0;  }"},
    {568, "ShowFlashingText", 0x7E41, 32, "ShowFlashingText{ text=;  }"},
    {569, "CanReceiveAllRewards", 0x7900, -1, "CanReceiveAllRewards{ bCanReceiveAll=false; iMissionID=0;  }"},
    {570, "GetActivityReward", 0x7900, -1,
     "GetActivityReward{ playerID=0; rewardItem1Image=; rewardItem1Name=; rewardItem1StackSize=0; "
     "rewardItem2Image=; rewardItem2Name=; rewardItem2StackSize=0; rewardMoney=0;  }"},
    {571, "LootCloseWindow", 0x6641, 0, "LootCloseWindow{  }"},
    {572, "GetBlueprintMetadata", 0x0100, -1,
     "GetBlueprintMetadata{ pMetadata=const BlueprintMetadata* (];  }"},
    {573, "SetBlueprintOptimizedFlag", 0x0000, -1, "SetBlueprintOptimizedFlag{ bIsOptimized=true;  }"},
    {574, "SetBlueprintModerationStatus", 0x0000, -1, "SetBlueprintModerationStatus{ newStatus=0;  }"},
    {575, "DownloadBlueprintMetadataRequest", 0x7F02, 65,
     "DownloadBlueprintMetadataRequest{ fromDB=false; id=0;  }"},
};

// These three gaps and the 137 rows of kClasses make up the 140 ids of the range. Giving one of
// them a class means removing it here, adding a row above and raising the asserted row count.
const int32_t kIdsWithoutAClass[] = {452, 538, 539};

// The payload of every network class filled from FilledUiObject (LootSelectionUpdate, which has no UI form,
// with an empty list): its size in bits and its bytes in hexadecimal.
const struct PayloadRow
{
    // Must be an id from kClasses with a routing kind other than 0; the payload test stops at a
    // row that names a local class.
    int32_t id;
    // Larger than the size in kClasses where the class has strings, because each is filled with
    // two 16-bit units, or 32 more bits. TransferToZone has one string and grows from 313 to 345;
    // ShowActivitySummary has four and grows from 544 to 672.
    uint32_t bits;
    // Bits fill each byte from the high end, and integers go out low byte first. Nothing is
    // aligned, so a leading bool shifts all that follows. In 457 the bool 1 is followed by
    // missionID 3, whose first byte 00000011 splits into 0000001 and 1: that gives 81 80.
    // TransferToZone also shows narrower integers, with 8 bits for ucInstanceType and 16 for
    // zoneID.
    const char* hex;
} kPayloads[] = {
    {440, 193, "02010000000000008000401f800000600000001f8100000000"},
    {441, 0, ""},
    {448, 64, "0201000000000000"},
    {451, 0, ""},
    {454, 0, ""},
    {455, 32, "00000000"},
    {456, 32, "02000000"},
    {457, 97, "81800000010080000000000000"},
    {458, 64, "0200000061006200"},
    {459, 345, "8200000000005020000060200000702000000020800008208000102080001820810000003080310006068000"},
    {460, 130, "0200000061006200020000006100620080"},
    {461, 129, "8700000001800000010080000000000000"},
    {469, 289, "01008000000000000000502000006020000070200000002080000820800010208000182080"},
    {471, 225, "8100800000000000010000003080310007800000010000003080310000"},
    {472, 96, "100000000200000061006200"},
    {473, 1, "80"},
    {477, 128, "00008841000090410201000000000000"},
    {478, 96, "020100000000000000009841"},
    {480, 32, "0000a041"},
    {483, 1, "80"},
    {484, 128, "02000000610062000200000061006200"},
    {485, 320, "0000803f000000c00000003f0201000000000000150000000000803f0000000000000000000080bf"},
    {486, 1, "80"},
    {488, 96, "020100000000000016000000"},
    {491, 96, "020100000000000016000000"},
    {492, 32, "0000b841"},
    {497, 96, "0000803f000000c00000003f"},
    {502, 96, "020100000000000002000000"},
    {503, 64, "0201000000000000"},
    {506, 98, "40800000184018800600000000"},
    {507, 162, "c64000000080000018401880008000001840188000"},
    {508, 96, "0000d0410000d8411c000000"},
    {511, 128, "02010000000000000200000061006200"},
    {516, 32, "0000e841"},
    {517, 32, "0000f041"},
    {541, 1, "80"},
    {543, 64, "0201000000000000"},
    {545, 256, "1f000000020100000000000002010000000000000000803f000000c00000003f"},
    {546, 288, "0201000000000000020100000000000002010000000000000000803f000000c00000003f"},
    {548, 65, "810080000000000000"},
    {556, 1, "80"},
    {559, 0, ""},
    {561, 1, "80"},
    {566, 64, "2000000000000000"},
    {567, 672,
     "0201000000000000210000002200000023000000020000006100620002000000610062002400000002000000610062000200000"
     "0"
     "6100620025000000260000002700000028000000290000002a0000002b000000"},
    {568, 64, "0200000061006200"},
    {571, 0, ""},
    {575, 65, "810080000000000000"},
};

// A UI object that gives every field of the network classes a value that differs from its default.
GFxValue FilledUiObject()
{
    // One object serves all the classes, since fields are found by name. A name used by several
    // classes therefore has the same value in each of their payloads: templateID is 2 in 440, 456
    // and 502, and text is "ab" in both 471 and 568.
    GFxValue v;
    for (const char* name :
         {"bOverrideSpawnPos", "bMissionOffered", "bCheckTransferAllowed", "bCustomerFeedbackOnExit",
          "bIsComplete", "bShow", "bPaused", "bShielded", "bDodgeEnable", "bPlayCountdownSound", "bTranslate",
          "bPause", "bSetToSelf", "bFailed", "fromDB"})
        v.GetOrCreateMember(name).SetBoolean(true);
    // False beside a true neighbour makes the bit order visible. In 506 bPlayAdditionalSound and
    // bPlayCountdownSound give the bits 01, so the payload starts with 40; if both were true,
    // swapping them would leave the bytes unchanged. For bUseLastPosition false is the value that
    // differs from the default.
    for (const char* name :
         {"bCustomerFeedbackOnInvalidMapTransfer", "bUseLastPosition", "bPlayAdditionalSound"})
        v.GetOrCreateMember(name).SetBoolean(false);
    // Object ids are given as decimal text rather than as numbers. 258 is 0x102, so its two low
    // bytes differ and the payload 02 01 00 00 00 00 00 00 reveals the byte order as well as the
    // width.
    for (const char* name : {"PetDBID", "playerID", "responder", "callbackClient", "killerID", "builderID",
                             "propertyPlaqueID", "Caster", "objectID", "objID", "itemToUse", "targetObject",
                             "serverPlayerID", "objIDParent", "callbackObj", "id"})
        v.GetOrCreateMember(name).SetString("258");
    // The counter is raised before each use, so the first name gets 2, missionID 3 and cloneID 4,
    // up to 43 for waveScore4. Differing values make two swapped fields show up in the hex.
    int number = 1;
    // The position in this list decides the value. A name inserted in the middle raises every
    // later number and so changes the expected hex of all the classes that use them; a name
    // appended at the end gets 44 and disturbs nothing.
    for (const char* name : {"templateID",
                             "missionID",
                             "cloneID",
                             "pos_x",
                             "pos_y",
                             "pos_z",
                             "rot_w",
                             "rot_x",
                             "rot_y",
                             "rot_z",
                             "ucInstanceType",
                             "zoneID",
                             "iMissionState",
                             "imageID",
                             "iButton",
                             "force",
                             "ghostOpacity",
                             "duration",
                             "scale",
                             "response",
                             "Modifier",
                             "fBuffPaddingRadius",
                             "stateToPlaySoundOn",
                             "iTime",
                             "fHeight",
                             "fRadius",
                             "uiCollisionGroupID",
                             "startTime",
                             "timeToAdd",
                             "itemZIM",
                             "lastDisplayTime",
                             "longestStreak",
                             "numKills",
                             "numShots",
                             "rewardItem1StackSize",
                             "rewardItem2StackSize",
                             "rewardMoney",
                             "totalScore",
                             "waveScore1",
                             "waveScore2",
                             "waveScore3",
                             "waveScore4"})
        v.GetOrCreateMember(name).SetNumber(++number);
    // Two characters are enough to show the string layout: a 32-bit length counted in units, then
    // the units themselves without a terminator, as in 02000000 6100 6200 for 458.
    for (const char* name :
         {"strText", "spawnPoint", "CustomerFeedbackURL", "InvalidMapTransferList", "identifier", "text",
          "cooldownType", "inRangeType", "sndName", "strImageName", "helpScreen", "rewardItem1Image",
          "rewardItem1Name", "rewardItem2Image", "rewardItem2Name"})
        v.GetOrCreateMember(name).SetString("ab");
    // The three values are exact as floats and have distinct bytes, 0000803f, 000000c0 and
    // 0000003f, so neither the order of x, y and z nor a lost sign can go unnoticed.
    for (const char* name : {"niOverridePos", "position", "ExitPortal", "targetPosition"})
    {
        GFxValue& p = v.GetOrCreateMember(name);
        p.GetOrCreateMember("x").SetNumber(1);
        p.GetOrCreateMember("y").SetNumber(-2);
        p.GetOrCreateMember("z").SetNumber(0.5);
    }
    // m_fX and m_fY are left out on purpose of the check: they must go out as zero. The last 16
    // bytes of 485 show the order w, x, y, z as 1, 0, 0, -1.
    GFxValue& q = v.GetOrCreateMember("rotation");
    q.GetOrCreateMember("m_fW").SetNumber(1);
    q.GetOrCreateMember("m_fZ").SetNumber(-1);
    return v;
}

// Narrows each UTF-16 unit to one char, which keeps the text intact only while it is ASCII, as the
// class names, field names and filled values here are.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

// Covers whole bytes, so the unused low bits of the last byte are compared as well and have to be
// zero: a payload of one set bit gives "80", and one of 65 bits gives nine bytes.
std::string Hex(const BitStream& s)
{
    std::string hex;
    char digits[3];
    for (uint32_t i = 0; i < s.GetNumberOfBytesUsed(); ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02x", s.GetData()[i]);
        hex += digits;
    }
    return hex;
}

// The id must have a class, because the creator is used without a null check and the registry
// returns null for ids such as 452. The tests reach the message by reference through the wrapper,
// so they keep the wrapper in a local variable for as long as they use the message.
std::unique_ptr<GameMsgWrapperBase> Make(int32_t id)
{
    return GameMessageRegistry::Instance().FindCreatorByID(id)->Create(0);
}
} // namespace

TEST(Messages436To575, EveryClassIsMadeByIdAndByItsPublishedName)
{
    const auto& registry = GameMessageRegistry::Instance();
    // A fatal check on the row count, so that a dropped or added row is noticed before the rows
    // are compared one by one.
    ASSERT_EQ(std::size(kClasses), 137u);
    std::set<int32_t> listed;
    int networkClasses = 0;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        listed.insert(row.id);
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        // Flags are compared twice, here on the creator and below on the message it makes, because
        // the two are read from different objects and must agree.
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        auto wrapper = creator->Create(77);
        EXPECT_EQ(wrapper->targetID, 77u);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(Printed(m), row.printed);

        const bool converts = (row.flags & GameMessageBase::kConversionMask) != 0;
        // The lookup by name must return the very same creator object as the lookup by id, or null
        // when the class has no conversion flag.
        EXPECT_EQ(registry.FindCreatorByName(row.name), converts ? creator : nullptr);

        // Routing kind 0 is local only and has no payload; every other kind has one.
        const uint32_t kind = m.GetRoutingKind();
        EXPECT_LE(kind, 5u);
        // Ties the two columns of the row together: a size of 0 or more requires a kind from 1 to
        // 5, and -1 requires kind 0.
        EXPECT_EQ(kind != 0, row.bits >= 0);
        networkClasses += kind != 0;
    }
    // This is also the number of rows that the payload test demands of kPayloads. A new network
    // class therefore needs a payload row and a change to both counts.
    EXPECT_EQ(networkClasses, 48);
    for (int32_t id = 436; id <= 575; ++id)
    {
        if (listed.count(id) == 0)
        {
            EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
            BitStream empty;
            // An id without a class must also be refused when it arrives from the network. The
            // result is null rather than some generic message, even though the stream holds
            // nothing to read.
            EXPECT_EQ(registry.CreateFromNetwork(id, 0, empty), nullptr) << id;
        }
    }
    EXPECT_EQ(listed.size() + std::size(kIdsWithoutAClass), 140u);
    for (int32_t id : kIdsWithoutAClass)
        EXPECT_EQ(listed.count(id), 0u) << id;
}

// Kind and multiplicity vary independently of each other: 440 and 448 share kind 2 but only 448
// allows several listeners, and kind 0 likewise occurs both with several (436) and without (439).
TEST(Messages436To575, RoutingKindsAndMultiplicityFollowTheFlags)
{
    // One class per routing kind and multiplicity, as the handlers rely on them.
    const struct
    {
        int32_t id;
        uint32_t kind;
        bool several;
    } kCases[] = {
        {436, 0, true},  {439, 0, false}, {440, 2, false}, {448, 2, true}, {451, 4, true},
        {454, 1, true},  {457, 5, true},  {473, 1, false}, {483, 3, true}, {485, 1, false},
        {504, 0, false}, {573, 0, false}, {575, 2, false},
    };
    for (const auto& c : kCases)
    {
        auto wrapper = Make(c.id);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.GetRoutingKind(), c.kind) << c.id;
        EXPECT_EQ(m.AllowsSeveralListeners(), c.several) << c.id;
    }
}

// Sends a message with default values through a stream into a second new message. Sender and
// receiver start out equal, so this proves the sizes and that reading consumes exactly what was
// written, but it can't reveal swapped or skipped fields; the filled payloads do that.
TEST(Messages436To575, NewMessagesTravelAndLocalOnesWriteNothing)
{
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto sent = Make(row.id);
        BitStream stream;
        sent->GetGameMessage().serialize(stream);
        EXPECT_EQ(static_cast<int>(stream.GetNumberOfBitsUsed()), row.bits < 0 ? 0 : row.bits);

        auto received = Make(row.id);
        // Local classes take this path too: with nothing written, reading from the empty stream
        // still has to report success and leave the defaults alone.
        EXPECT_TRUE(received->GetGameMessage().unserialize(stream));
        // The reader must stop exactly at the last written bit. A field read too narrowly would
        // still succeed and leave bits behind, which only this comparison shows.
        EXPECT_EQ(stream.GetReadOffset(), stream.GetNumberOfBitsUsed());
        EXPECT_EQ(Printed(received->GetGameMessage()), row.printed);
    }
}

// For each network class, fills a message through its UI conversion, compares the bits with the
// table, reads them into a second message, and finally tries again with the last bit missing.
TEST(Messages436To575, FilledPayloadsMatchTheirBitImagesAndFailOneBitShort)
{
    ASSERT_EQ(std::size(kPayloads), 48u);
    const GFxValue filled = FilledUiObject();
    for (const PayloadRow& row : kPayloads)
    {
        SCOPED_TRACE(row.id);
        auto sent = Make(row.id);
        GameMessageBase& m = sent->GetGameMessage();
        // Fatal, because a local class writes no payload and the comparisons below would have no
        // meaning for it.
        ASSERT_NE(m.GetRoutingKind(), 0u);
        GFxValue source = filled;
        m.fromGFx(source);
        BitStream stream;
        m.serialize(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), row.bits);
        EXPECT_EQ(Hex(stream), row.hex);

        auto whole = Make(row.id);
        ASSERT_TRUE(whole->GetGameMessage().unserialize(stream));
        // The receiver began with defaults, so a filled field that is missing from the payload
        // prints differently on the two sides. For LootSelectionUpdate both sides still print the
        // defaults, as the UI object doesn't reach it.
        EXPECT_EQ(Printed(whole->GetGameMessage()), Printed(m));

        // An empty payload can't be shortened: the unsigned 0 - 1 used below would wrap to
        // 4294967295.
        if (row.bits == 0)
            continue;
        BitStream shortStream(stream.GetData(), stream.GetNumberOfBytesUsed(), true);
        // Moves the end of the data back by one bit, which a byte count can't express. For 440 the
        // 25 bytes hold 193 payload bits, and the reader may see only 192 of them, so its last
        // field is incomplete and the read must return false.
        shortStream.SetWriteOffset(row.bits - 1);
        auto cut = Make(row.id);
        EXPECT_FALSE(cut->GetGameMessage().unserialize(shortStream));
    }
}

// Checks both sides of the conversion flags: toLua pushes a value exactly when kHasToLua is set,
// and a class without kHasFromLua or kHasFromGFx must come through that conversion unchanged. One
// message per row goes through all the steps, so anything altered by the Lua step would also show
// in the UI step.
TEST(Messages436To575, ClassesKeepTheBaseConversionsTheirFlagsLeaveOut)
{
    LuaState lua;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto wrapper = Make(row.id);
        GameMessageBase& m = wrapper->GetGameMessage();

        // The Lua state is shared by all rows, so the stack is emptied first; otherwise values
        // from an earlier row would be counted below.
        lua_settop(lua.L, 0);
        m.toLua(lua.L);
        EXPECT_EQ(lua_gettop(lua.L), (row.flags & GameMessageBase::kHasToLua) ? 1 : 0);

        // Classes that read neither from scripts nor from the UI keep every default, among them the
        // outward-only parent and child notices.
        if (!(row.flags & GameMessageBase::kHasFromLua))
        {
            lua_settop(lua.L, 0);
            // The table uses field names of the local classes with values other than their
            // defaults, for example templateID 7 against -1 and bIsOptimized false against true. A
            // conversion that did read them would change the printed form.
            lua.Eval("return {parentID = 5, childID = 6, templateID = 7, bLaunched = true, table = 3, "
                     "lootList = 1, uiNumMembers = 4, accountID = 9, bIsOptimized = false, newStatus = 2, "
                     "objID = 8, bEntering = true, invType = 1, bFollowState = true}");
            m.fromLua(lua.L);
            // The table must still be the only value on the stack, so fromLua may neither pop its
            // argument nor leave anything extra behind.
            EXPECT_EQ(lua_gettop(lua.L), 1);
            EXPECT_EQ(Printed(m), row.printed);
        }
        if (!(row.flags & GameMessageBase::kHasFromGFx))
        {
            // Starts from the filled object, so that names shared with network classes are present
            // too, and adds names that occur only in classes outside kPayloads.
            GFxValue odd = FilledUiObject();
            for (const char* name : {"parentID", "childID", "bLaunched", "table", "newStatus", "bIsOptimized",
                                     "accountID", "bEntering", "invType"})
                odd.GetOrCreateMember(name).SetNumber(3);
            // Replaces the number 3 set by the loop with text, the form in which FilledUiObject
            // supplies its object ids. parentID keeps the number, so both forms are tried.
            odd.GetOrCreateMember("childID").SetString("12");
            m.fromGFx(odd);
            EXPECT_EQ(Printed(m), row.printed);
        }
    }
}
