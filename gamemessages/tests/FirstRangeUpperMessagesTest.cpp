/*
 * Checks the message classes registered for ids 119 to 276 against one table that states what each
 * class should look like. Three tests walk that table; each finds the creator by id, makes a new
 * message through it and compares the result with the row. The first covers identity, flags,
 * defaults and the ids that have no class, the second the bit stream payloads, and the third the
 * Lua and UI conversions. The first also asserts that each row has a creator, which the other two
 * rely on when they call Create on the lookup result directly.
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
// Every class of ids 119 to 276: id, name, flags, the payload bits of a new message (-1: the class has no
// payload operations) and the printed form of a new message, which pins the fields, their order and defaults.
const struct ClassRow
{
    // Must be unique across the rows: the ids are collected in a set, so a repeated one would
    // shrink the set and break the count of 158 further down.
    int32_t id;
    // Compared exactly with getName(). It has to start with a capital letter, because the lookup
    // test makes a wrong spelling by shifting the first character to lower case.
    const char* name;
    // One value checked in three ways: from the creator, from a new message, and as the switch
    // that decides what the other tests expect. The low bits hold the routing kind and the two
    // bits above 0x3F the multiplicity, so 0x7F42 is kind 2 with multiplicity 1, while 0x7940 is
    // kind 0 with multiplicity 1.
    uint32_t flags;
    // Zero is not the same as -1: RequestResurrect has a routing kind and an empty payload, so its
    // row says 0. The count is for default values and follows from the fields. SetStunned, for
    // example, has a 64 bit id, a 32 bit state change type and six one bit booleans, which gives
    // 64 + 32 + 6 = 102.
    int bits;
    // The fields stand in ASCII order, capitals before lower case, so SetStunned lists Originator
    // and StateChangeType ahead of bCantAttack. That order is not evidence of the order in the
    // payload. A field shown as a type name followed by "(]" appears without a value. The text is
    // matched character for character, including the two spaces before a closing brace.
    const char* printed;
} kClasses[] = {
    {119, "PickupCurrency", 0x7F42, 160,
     "PickupCurrency{ currency=0; position=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {120, "PickupItem", 0x7F42, 64, "PickupItem{ lootObjectID=0;  }"},
    {121, "ServerPickup", 0x7940, -1, "ServerPickup{ addToInventory=false; playerID=0;  }"},
    {122, "CollisionPhantom", 0x7940, -1,
     "CollisionPhantom{ objectID=0; phantomIndex=0; phantomType=0; senderID=0;  }"},
    {123, "OffCollisionPhantom", 0x7940, -1,
     "OffCollisionPhantom{ objectID=0; phantomIndex=0; phantomType=0; senderID=0;  }"},
    {124, "CollisionProximity", 0x0140, -1,
     "CollisionProximity{ objectID=0; proximityIndex=0; senderID=0;  }"},
    {125, "OffCollisionProximity", 0x0140, -1,
     "OffCollisionProximity{ objectID=0; proximityIndex=0; senderID=0;  }"},
    {126, "GetSkills", 0x1900, -1, "GetSkills{ skills=TSkillInfoCnt (];  }"},
    {128, "ClearFXSingleEffect", 0x7900, -1, "ClearFXSingleEffect{ particleEffectID=0;  }"},
    {129, "GetFXExistEffect", 0x7900, -1, "GetFXExistEffect{ effectName=; outExist=false;  }"},
    {130, "PlayFXEffect", 0x7F04, 192,
     "PlayFXEffect{ effectID=-1; effectType=; name=; priority=1; secondary=0;  }"},
    {131, "StopFXEffect", 0x7F04, 32, "StopFXEffect{ name=;  }"},
    {132, "ClearFXAllCreateEffects", 0x7940, -1, "ClearFXAllCreateEffects{  }"},
    {133, "UpdateFXAllCreateEffects", 0x7900, -1, "UpdateFXAllCreateEffects{ bpCreate=false;  }"},
    {134, "RollLoot", 0x0140, -1, "RollLoot{ items=LOOT_RETURN (]; looterID=0; table=0;  }"},
    {135, "RequestResurrect", 0x7E42, 0, "RequestResurrect{  }"},
    {136, "Resurrect", 0x7F44, 1, "Resurrect{ bRezImmediately=false;  }"},
    {137, "SetGhostDirtyFlags", 0x7940, -1, "SetGhostDirtyFlags{ bClear=false; ulDirtyFlags=0;  }"},
    {138, "UpdateFromGhost", 0x0140, -1, "UpdateFromGhost{ pGhost=NetGhostObject* (];  }"},
    {139, "FetchGhost", 0x0140, -1, "FetchGhost{ pGhost=NetGhostObject* (];  }"},
    {140, "KFMLoaded", 0x0140, -1, "KFMLoaded{ objNode=KYNActorManagerPtr (];  }"},
    {141, "NIFLoaded", 0x0140, -1, "NIFLoaded{ fScale=1; objNode=NiNodePtr (];  }"},
    {142, "HKXLoaded", 0x0140, -1, "HKXLoaded{ genericID=0; objNode=PeRigidBodyBase* (];  }"},
    {143, "LoadHKXFileXXXX", 0x0140, -1, "LoadHKXFileXXXX{ objNode=PeBrickRigidBodyBase* (];  }"},
    {144, "MoveToDeleteQueue", 0x6100, -1, "MoveToDeleteQueue{  }"},
    {145, "RestoreFromDeleteQueue", 0x6100, -1, "RestoreFromDeleteQueue{  }"},
    {146, "IsEnemy", 0x7900, -1, "IsEnemy{ enemy=false; sourceFaction=-2; targetID=0; targetsFaction=0;  }"},
    {147, "GetFaction", 0x7900, -1, "GetFaction{ faction=0;  }"},
    {148, "SetImagination", 0x7F42, 32, "SetImagination{ imagination=0;  }"},
    {149, "GetImagination", 0x7940, -1, "GetImagination{ imagination=0;  }"},
    {150, "SetMaxImagination", 0x7F42, 32, "SetMaxImagination{ imagination=0;  }"},
    {151, "GetMaxImagination", 0x7940, -1, "GetMaxImagination{ imagination=0;  }"},
    {152, "ModifyImagination", 0x1F42, 32, "ModifyImagination{ amount=0;  }"},
    {153, "ModifyMaxImagination", 0x1F42, 32, "ModifyMaxImagination{ amount=0;  }"},
    {154, "SetHealth", 0x7F42, 32, "SetHealth{ health=0;  }"},
    {155, "GetHealth", 0x7940, -1, "GetHealth{ health=0;  }"},
    {156, "SetMaxHealth", 0x7F42, 32, "SetMaxHealth{ health=0;  }"},
    {157, "GetMaxHealth", 0x7940, -1, "GetMaxHealth{ health=0;  }"},
    {158, "ModifyHealth", 0x1F42, 32, "ModifyHealth{ amount=0;  }"},
    {159, "ModifyMaxHealth", 0x1F42, 32, "ModifyMaxHealth{ amount=0;  }"},
    {160, "SetArmor", 0x7F42, 32, "SetArmor{ armor=0;  }"},
    {161, "GetArmor", 0x7940, -1, "GetArmor{ armor=0;  }"},
    {162, "SetMaxArmor", 0x7F42, 32, "SetMaxArmor{ armor=0;  }"},
    {163, "GetMaxArmor", 0x7940, -1, "GetMaxArmor{ armor=0;  }"},
    {164, "ModifyArmor", 0x1F42, 32, "ModifyArmor{ amount=0;  }"},
    {165, "ModifyMaxArmor", 0x1F42, 32, "ModifyMaxArmor{ amount=0;  }"},
    {166, "SetGMLevel", 0x7E44, 9, "SetGMLevel{ bIsGM=false; ucGMLevel=0;  }"},
    {167, "GetGMLevel", 0x7900, -1, "GetGMLevel{ bIsGM=false; ucGMLevel=0;  }"},
    {168, "SlashSpawnLoot", 0x7F42, 64, "SlashSpawnLoot{ iCurrency=0; itemTemplate=-1;  }"},
    {169, "AddStatusEffect", 0x0140, -1, "AddStatusEffect{ effect=KYNStatusEffect* (]; statusID=-1;  }"},
    {170, "RemoveStatusEffect", 0x0140, -1,
     "RemoveStatusEffect{ bIsEarlyRemove=true; effect=KYNStatusEffect* (];  }"},
    {171, "SetStunned", 0x7F44, 102,
     "SetStunned{ Originator=0; StateChangeType=PUSH; bCantAttack=false; bCantEquip=false; "
     "bCantInteract=false; bCantMove=false; bCantTurn=false; bIgnoreImmunity=true;  }"},
    {172, "GetStunned", 0x7900, -1,
     "GetStunned{ bCanAttack=true; bCanEquip=true; bCanInteract=true; bCanMove=true; bCanTurn=true; "
     "uiCantAttackTime=0;  }"},
    {173, "SetStunImmunity", 0x7F44, 109,
     "SetStunImmunity{ Caster=0; StateChangeType=PUSH; bImmuneToBasicAttack=false; bImmuneToDOT=false; "
     "bImmuneToImaginationGain=false; bImmuneToImaginationLoss=false; bImmuneToInterrupt=false; "
     "bImmuneToKnockback=false; bImmuneToQuickbuildInterrupt=false; bImmuneToSpeed=false; "
     "bImmuneToStunAttack=false; bImmuneToStunEquip=false; bImmuneToStunInteract=false; "
     "bImmuneToStunMove=false; bImmuneToStunTurn=false;  }"},
    {174, "GetStunImmunity", 0x7900, -1,
     "GetStunImmunity{ bImmuneToBasicAttack=false; bImmuneToDOT=false; bImmuneToImaginationGain=false; "
     "bImmuneToImaginationLoss=false; bImmuneToInterrupt=false; bImmuneToKnockback=false; "
     "bImmuneToQuickbuildInterrupt=false; bImmuneToSpeed=false; bImmuneToStunAttack=false; "
     "bImmuneToStunEquip=false; bImmuneToStunInteract=false; bImmuneToStunMove=false; "
     "bImmuneToStunTurn=false;  }"},
    {175, "Knockback", 0x7F44, 224,
     "Knockback{ Caster=0; Originator=0; vector=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {176, "SetVisible", 0x7940, -1, "SetVisible{ fadeTime=0.1; visible=false;  }"},
    {177, "GetVisible", 0x7900, -1, "GetVisible{ visible=false;  }"},
    {178, "SetEdgeHighlightXXX", 0x7940, -1, "SetEdgeHighlightXXX{  }"},
    {179, "ReportItemInfo", 0x7940, -1, "ReportItemInfo{  }"},
    {181, "GetRebuildState", 0x7900, -1, "GetRebuildState{ iState=0;  }"},
    {183, "RebuildCancel", 0x7F42, 65, "RebuildCancel{ bEarlyRelease=false; userID=0;  }"},
    {185, "RebuildStart", 0x7F42, 96, "RebuildStart{ fEffectStartDelay=0; userID=0;  }"},
    {186, "NotifyServerRebuildState", 0x7940, -1, "NotifyServerRebuildState{ iState=0; ownerID=0;  }"},
    {187, "EnableRebuild", 0x7F41, 131,
     "EnableRebuild{ bEnable=false; bFail=false; bSuccess=false; eFailReason=REASON_NOT_GIVEN; fDuration=0; "
     "user=0;  }"},
    {188, "SkillFailure", 0x7E41, 32, "SkillFailure{ skillenum=0;  }"},
    {190, "IsAttackStance", 0x7940, -1, "IsAttackStance{ isattack=false;  }"},
    {191, "SetObjectRender", 0x7940, -1, "SetObjectRender{ isRendering=false;  }"},
    {192, "RequestMappedSkills", 0x7940, -1, "RequestMappedSkills{  }"},
    {193, "UISelectMappedSkill", 0x7940, -1, "UISelectMappedSkill{ slot=0;  }"},
    {194, "GetInventoryItemInSlot", 0x7940, -1,
     "GetInventoryItemInSlot{ inventoryType=0; itemID=0; slot=0;  }"},
    {195, "ReportInven", 0x7940, -1, "ReportInven{  }"},
    {196, "MoveItemInInventory", 0x7E43, 128, "MoveItemInInventory{ iObjID=0; inventoryType=0; slot=0;  }"},
    {197, "AddItemToInventory", 0x7E05, 450,
     "AddItemToInventory{ eLootTypeSource=0; iLootTypeSourceID=0; iObjID=0; iObjTemplate=-1; iSubkey=0; "
     "invType=0; itemCount=1; lootType=0; ni3FlyingLootPosit=NiPoint3{ x=0; y=0; z=0;  }; "
     "showFlyingLoot=true; wasAdded=false;  }"},
    {198, "AddNewItemToInventory", 0x7800, -1,
     "AddNewItemToInventory{ eLootTypeSource=0; iLootTypeSourceID=0; iObjTemplate=-1; iSubkey=0; invType=0; "
     "itemCount=1; lootType=0; newObjID=0; ni3FlyingLootPosit=NiPoint3{ x=0; y=0; z=0;  }; "
     "showFlyingLoot=true; wasAdded=false;  }"},
    {199, "AddItemToInventoryClientSync", 0x7E04, 385,
     "AddItemToInventoryClientSync{ iObjTemplate=-1; iSubkey=0; invType=0; itemCount=1; lootType=0; "
     "newObjID=0; ni3FlyingLootPosit=NiPoint3{ x=0; y=0; z=0;  }; showFlyingLoot=true; slotID=0;  }"},
    {201, "GetEquippedItems", 0x0100, -1, "GetEquippedItems{ equippedList=TMapEquipped (];  }"},
    {202, "RemoveItemFromInventory", 0x7E03, 388,
     "RemoveItemFromInventory{ bConfirmed=false; bDeleteItem=true; bOutSuccess=false; eInvType=12; "
     "eLootTypeSource=0; forceDeletion=false; iLootTypeSourceID=0; iObjID=0; iObjTemplate=-1; "
     "iRequestingObjID=0; iStackCount=1; iSubkey=0;  }"},
    {203, "EquipInventory", 0x7E43, 64, "EquipInventory{ itemtoequip=0;  }"},
    {204, "UnEquipInventory", 0x7E43, 64, "UnEquipInventory{ itemtounequip=0;  }"},
    {205, "EquipItem", 0x7940, -1, "EquipItem{ bImmediate=false;  }"},
    {206, "UnEquipItem", 0x7940, -1, "UnEquipItem{ bImmediate=false;  }"},
    {207, "IsItemRespond", 0x7940, -1, "IsItemRespond{ isitem=false;  }"},
    {208, "IsItemEquipped", 0x7940, -1, "IsItemEquipped{ bIsEquipped=false;  }"},
    {209, "AttachItem", 0x0140, -1, "AttachItem{ equiplocation=; itemToAttach=0; rnode=NiNodePtr (];  }"},
    {210, "DetachItem", 0x0140, -1, "DetachItem{ equiplocation=; itemToDetach=0; rnode=NiNodePtr (];  }"},
    {211, "GetNode", 0x0140, -1, "GetNode{ rnode=NiNodePtr (];  }"},
    {212, "GetZIM", 0x7940, -1, "GetZIM{ objtemplate=-1;  }"},
    {213, "IsItemEquippable", 0x7940, -1,
     "IsItemEquippable{ EquippingPlayer=0; FailedReason=; check=false;  }"},
    {214, "GetCurrentAnimation", 0x7900, -1,
     "GetCurrentAnimation{ primaryAnimationID=; secondaryAnimationID=;  }"},
    {215, "GetInvItemCount", 0x7940, -1,
     "GetInvItemCount{ eInvType=12; iObjID=0; iObjTemplate=-1; iSubkey=0; itemCount=0;  }"},
    {216, "PostLoadEquip", 0x7940, -1, "PostLoadEquip{ bImmediate=false; itemID=0; templateID=-1;  }"},
    {217, "SetPhysicsActiveState", 0x7940, -1, "SetPhysicsActiveState{ isActive=false;  }"},
    {218, "GetCurrentSkillTacArc", 0x7900, -1,
     "GetCurrentSkillTacArc{ OptionalSkillID=-1; arc=0; maxRange=0; minRange=0;  }"},
    {219, "OfferMission", 0x7E41, 96, "OfferMission{ missionID=0; offerer=0;  }"},
    {220, "RespondToMission", 0x7E45, 64, "RespondToMission{ missionID=0; rewardItem=-1;  }"},
    {221, "GetMissionState", 0x7940, -1, "GetMissionState{ missionID=0; missionState=0;  }"},
    {223, "NotifyMission", 0x7E41, 65,
     "NotifyMission{ missionID=0; missionState=0; sendingRewards=false;  }"},
    {224, "NotifyMissionTask", 0x0641, 72,
     "NotifyMissionTask{ missionID=0; taskMask=0; updates=std::vector<float> (];  }"},
    {226, "AreGfxLoaded", 0x7900, -1, "AreGfxLoaded{ bGfxExist=false; bGotLoadMsg=false;  }"},
    {227, "AddedtoWorld", 0x6140, -1, "AddedtoWorld{ parentID=0;  }"},
    {228, "RemoveExtraGfxFromPipe", 0x7940, -1, "RemoveExtraGfxFromPipe{  }"},
    {229, "HideEquipedWeapon", 0x7940, -1, "HideEquipedWeapon{  }"},
    {230, "UnHideEquipedWeapon", 0x7940, -1, "UnHideEquipedWeapon{  }"},
    {231, "GetItemSlot", 0x7940, -1, "GetItemSlot{ bTwoHanded=false; equipslot=;  }"},
    {232, "IsCharacter", 0x7900, -1, "IsCharacter{ isChar=false;  }"},
    {233, "SetImmunity", 0x7940, -1, "SetImmunity{ immunity=false;  }"},
    {234, "ToggleTooltips", 0x7940, -1, "ToggleTooltips{ bToggle=false;  }"},
    {235, "GetTooltipsDisabled", 0x7900, -1, "GetTooltipsDisabled{ bDisabled=false;  }"},
    {236, "GetBoundingInfo", 0x7900, -1,
     "GetBoundingInfo{ bGetCorners=true; bGetHeight=true; bGetRadius=true; botCorner=NiPoint3{ x=0; y=0; "
     "z=0;  }; height=0; radius=0; topCorner=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {237, "GetOffscreen", 0x7940, -1, "GetOffscreen{ isOffscreen=false;  }"},
    {238, "UpdateCollisionGroup", 0x7E44, 65, "UpdateCollisionGroup{ bToggle=false; playerID=0;  }"},
    {239, "UseStateMachine", 0x7940, -1, "UseStateMachine{  }"},
    {240, "AddState", 0x7940, -1, "AddState{ functionName=; stateName=;  }"},
    {241, "AddSubState", 0x7940, -1, "AddSubState{ functionName=; subStateName=;  }"},
    {242, "SetState", 0x7940, -1, "SetState{ stateName=;  }"},
    {243, "SetSubState", 0x7940, -1, "SetSubState{ subStateName=;  }"},
    {244, "AddMessage", 0x7940, -1, "AddMessage{ messageName=;  }"},
    {245, "ReloadScript", 0x7940, -1, "ReloadScript{  }"},
    {246, "ReloadAllScripts", 0x7F44, 0, "ReloadAllScripts{  }"},
    {247, "AddFriendResponseMsg", 0x0140, -1,
     "AddFriendResponseMsg{ bOnline=unsigned char (]; wsName=; wsZoneName=;  }"},
    {248, "RemoveFriendResponseMsg", 0x7940, -1, "RemoveFriendResponseMsg{ wsName=;  }"},
    {249, "AddFriendFromUIMsg", 0x7940, -1, "AddFriendFromUIMsg{ bStatus=false; wsName=;  }"},
    {250, "GetCachedFriendsListMsg", 0x0100, -1,
     "GetCachedFriendsListMsg{ m_FriendsList=std::vector<FriendData> (];  }"},
    {251, "RequestNewFriendsListMsg", 0x7940, -1, "RequestNewFriendsListMsg{  }"},
    {252, "RepopulateFriendsListMsg", 0x0140, -1,
     "RepopulateFriendsListMsg{ friendBuffer=char * (]; uiNumFriends=unsigned short (];  }"},
    {253, "PMFriendMsg", 0x0140, -1, "PMFriendMsg{ uiFriendPos=unsigned short (];  }"},
    {254, "AddIgnoreResponseMsg", 0x0140, -1, "AddIgnoreResponseMsg{ wsName=; wsZoneName=;  }"},
    {255, "RemoveIgnoreResponseMsg", 0x7940, -1, "RemoveIgnoreResponseMsg{ wsName=;  }"},
    {256, "AddIgnoreFromUIMsg", 0x7940, -1, "AddIgnoreFromUIMsg{ bStatus=false; wsName=;  }"},
    {257, "GetCachedIgnoreListMsg", 0x0100, -1,
     "GetCachedIgnoreListMsg{ m_IgnoreList=std::vector<IgnoreData> (];  }"},
    {258, "RequestNewIgnoreListMsg", 0x7940, -1, "RequestNewIgnoreListMsg{  }"},
    {259, "RemoveFriendByName", 0x0000, -1, "RemoveFriendByName{ wsName=;  }"},
    {260, "RemoveIgnoreByName", 0x0000, -1, "RemoveIgnoreByName{ wsName=;  }"},
    {261, "IsPlayerInIgnoreListMsg", 0x0000, -1, "IsPlayerInIgnoreListMsg{ bIsIgnored=false; wsName=;  }"},
    {262, "RepopulateIgnoreListMsg", 0x0140, -1,
     "RepopulateIgnoreListMsg{ IgnoreBuffer=char * (]; uiNumIgnores=unsigned short (];  }"},
    {263, "GetInventoryList", 0x0100, -1,
     "GetInventoryList{ bSynched=false; inventoryList=TMapItem (]; inventoryType=12;  }"},
    {264, "RequestInventorySynch", 0x7F02, 32, "RequestInventorySynch{ inventoryType=0;  }"},
    {265, "InventorySynch", 0x0641, 64, "InventorySynch{ inventoryList=TMapItem (]; inventoryType=0;  }"},
    {266, "UpdateFriendMsg", 0x0140, -1,
     "UpdateFriendMsg{ bOnline=unsigned char (]; wsName=; wsZoneName=;  }"},
    {267, "UpdateFriendNameMsg", 0x0140, -1, "UpdateFriendNameMsg{ wsNewName=; wsOldName=;  }"},
    {268, "UpdateIgnoreNameMsg", 0x0140, -1, "UpdateIgnoreNameMsg{ wsNewName=; wsOldName=;  }"},
    {269, "Departed", 0x0140, -1, "Departed{ pathType=; wayPoint=0; wayPointPath=LevelPath* (];  }"},
    {270, "Arrived", 0x1940, -1, "Arrived{ pathType=; wayPoint=0; wayPointPath=LevelPath* (];  }"},
    {271, "TemplateChangeWaypoints", 0x7840, -1, "TemplateChangeWaypoints{  }"},
    {272, "Cancelled", 0x7940, -1, "Cancelled{ pathType=;  }"},
    {273, "FlushCachedGraphics", 0x7940, -1, "FlushCachedGraphics{  }"},
    {274, "FollowTarget", 0x7940, -1,
     "FollowTarget{ keepFollowing=false; numCrumbs=10; offset=NiPoint3{ x=0; y=0; z=0;  }; radius=1; "
     "speed=1; targetID=0;  }"},
    {275, "TimerDone", 0x7940, -1, "TimerDone{ name=;  }"},
    {276, "TimerCancelled", 0x7940, -1, "TimerCancelled{ name=;  }"},
};

// The gaps in the range. Giving one of these ids a class means moving it from here to a row above,
// raising the expected row count from 150 to 151, and raising the payload count from 41 to 42 if
// the class has a payload. The total of 158 stays as it is.
const int32_t kIdsWithoutAClass[] = {127, 180, 182, 184, 189, 200, 222, 225};

// Payloads made only of fixed-width fields: any bit image of the right length reads and writes back
// unchanged.
bool HasFixedPayload(const ClassRow& row)
{
    // Copied into a std::string so that the comparisons below look at the characters; comparing
    // the raw pointer with a literal would compare addresses.
    const std::string name = row.name;
    // The four named classes hold strings or containers, so their length depends on the content
    // and the row's bit count fits only a new message. StopFXEffect already takes 32 bits with an
    // empty name. Random bits could be read there as a huge length. A class that gains such a
    // field has to be added to this list. A payload of 0 bits counts as fixed here, and the caller
    // filters it out itself.
    return row.bits >= 0 && name != "PlayFXEffect" && name != "StopFXEffect" && name != "NotifyMissionTask" &&
           name != "InventorySynch";
}

// Gives the message text in a form that can be compared with the table's narrow literals and that
// gtest can show when a comparison fails.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    // Narrows each UTF-16 unit to one char. This is exact for ASCII, which is what the table
    // holds; a unit above 0xFF would lose its upper byte.
    return std::string(out.begin(), out.end());
}
} // namespace

// Ties each row to its creator, wrapper and message, then proves that the table and the list of
// gaps together cover the range exactly.
TEST(FirstRangeUpperMessages, EveryClassIsMadeByIdAndByItsPublishedName)
{
    const auto& registry = GameMessageRegistry::Instance();
    // Stops the test at once if a row was added or dropped, before the totals below are judged.
    ASSERT_EQ(std::size(kClasses), 150u);
    std::set<int32_t> listed;
    int network = 0;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        listed.insert(row.id);
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        auto wrapper = creator->Create(77);
        // 77 is an arbitrary non-zero target, so a wrapper that ignored the argument and kept 0
        // would be noticed.
        EXPECT_EQ(wrapper->targetID, 77u);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(m.rerouteID, 0u);
        EXPECT_EQ(m.ignoreID, 0u);
        EXPECT_EQ(Printed(m), row.printed);

        // Scripts and the UI name only the classes that convert for them; names are exact.
        const bool converts = (row.flags & GameMessageBase::kConversionMask) != 0;
        // Expects the very same creator object that the id lookup gave, not merely an equal one.
        // With flags 0x0000, RemoveFriendByName has no conversion bit, so it is found by id 259
        // but its name gives null.
        EXPECT_EQ(registry.FindCreatorByName(row.name), converts ? creator : nullptr);
        std::string lower(row.name);
        // Adds 32 to the first letter, so "PickupItem" becomes "pickupItem". The lookup must then
        // fail even for a class whose proper name is found.
        lower[0] = static_cast<char>(lower[0] + ('a' - 'A'));
        EXPECT_EQ(registry.FindCreatorByName(lower), nullptr);

        // Routing kind 0 is local only and has no payload; every other kind has one. Multiplicity 3 is
        // unused.
        const uint32_t kind = row.flags & GameMessageBase::kRoutingKindMask;
        EXPECT_LE(kind, 5u);
        // Extracts the two multiplicity bits: 0x7F42 >> 6 is 0x1FD, and its lowest two bits are 1.
        EXPECT_NE((row.flags >> 6) & 3, 3u);
        // Must hold in both directions. 0x7940 has kind 0 and a bit count of -1, while
        // ReloadAllScripts has kind 4 and a bit count of 0, which still counts as having a
        // payload.
        EXPECT_EQ(kind != 0, row.bits >= 0);
        network += row.bits >= 0 ? 1 : 0;
    }
    // Counts the rows whose bit count is 0 or more, so the two classes with an empty payload are
    // included.
    EXPECT_EQ(network, 41);
    for (int32_t id = 119; id <= 276; ++id)
    {
        // Catches the opposite mistake to the loop above: a class that is registered in this range
        // but has no row.
        if (listed.count(id) == 0)
        {
            EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
        }
    }
    // The range holds 276 - 119 + 1 = 158 ids, and 150 rows plus 8 gaps make the same number. The
    // set drops duplicates, so the sum is also short if two rows share an id.
    EXPECT_EQ(listed.size() + std::size(kIdsWithoutAClass), 158u);
    for (int32_t id : kIdsWithoutAClass)
    {
        EXPECT_EQ(listed.count(id), 0u) << id;
        BitStream empty;
        // Goes through the creation path used for received messages as well, which must answer an
        // unknown id with null.
        EXPECT_EQ(registry.CreateFromNetwork(id, 1, empty), nullptr) << id;
    }
}

// Sends a new message of each class through a stream, then puts the fixed-width payloads through a
// harder check with arbitrary bits. Of the 41 classes with a payload, four have variable content
// and two are empty, which leaves 35 for the second part.
TEST(FirstRangeUpperMessages, PayloadsReadBackWholeAndFailOneBitShort)
{
    // A constant start makes each run use the same bits, so a failure can be repeated. The value
    // carries over from row to row, so adding or moving a row with a fixed payload changes the
    // images of the rows after it.
    uint32_t seed = 12345;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        const auto* creator = GameMessageRegistry::Instance().FindCreatorByID(row.id);
        auto sent = creator->Create(0);
        BitStream stream;
        sent->GetGameMessage().serialize(stream);
        // A class without payload operations must write nothing at all, so its -1 becomes an
        // expected length of 0.
        EXPECT_EQ(static_cast<int>(stream.GetNumberOfBitsUsed()), row.bits < 0 ? 0 : row.bits);
        auto received = creator->Create(0);
        // For a class that wrote nothing, reading from the empty stream must still report success
        // and leave the defaults in place.
        EXPECT_TRUE(received->GetGameMessage().unserialize(stream));
        EXPECT_EQ(Printed(received->GetGameMessage()), row.printed);
        // An empty payload cannot be cut one bit short. The shortened image would again be empty,
        // the read would rightly succeed, and the failure expected below would not happen.
        if (!HasFixedPayload(row) || row.bits == 0)
            continue;

        // An arbitrary image of the payload's length is read whole and written back bit for bit.
        BitStream image;
        for (int i = 0; i < row.bits; ++i)
        {
            // A linear congruential step that relies on unsigned 32 bit wraparound. Starting from
            // 12345 it gives 3554416254.
            seed = seed * 1103515245u + 12345u;
            // Uses bit 16 because the lowest bits of such a generator repeat after very few steps.
            // 3554416254 >> 16 is 54236, an even number, so the first bit written is false. The
            // conditional hands Write a bool, since each pass has to add exactly one bit.
            image.Write((seed >> 16) & 1 ? true : false);
        }
        auto any = creator->Create(0);
        // The bits may form any enum number or float pattern, so this holds only while reading
        // accepts values without checking their range.
        ASSERT_TRUE(any->GetGameMessage().unserialize(image));
        EXPECT_EQ(image.GetNumberOfUnreadBits(), 0u);
        BitStream again;
        any->GetGameMessage().serialize(again);
        // Equal lengths are needed before the buffers are compared, so a mismatch ends the test
        // here.
        ASSERT_EQ(again.GetNumberOfBitsUsed(), image.GetNumberOfBitsUsed());
        // The explicit lengths keep zero bytes from ending the strings early. Whole bytes are
        // compared: the 102 bits of SetStunned fill 13 bytes, so the two spare bits at the end
        // must match as well.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetData()), again.GetNumberOfBytesUsed()),
                  std::string(reinterpret_cast<const char*>(image.GetData()), image.GetNumberOfBytesUsed()));

        // One bit short, the last field cannot be read.
        BitStream shortImage;
        // The read above moved the read position to the end of the image, so it has to go back to
        // the start before the bits are copied.
        image.ResetReadPointer();
        for (int i = 0; i < row.bits - 1; ++i)
            shortImage.Write(image.ReadBit());
        auto cut = creator->Create(0);
        EXPECT_FALSE(cut->GetGameMessage().unserialize(shortImage));
        // The failure must show in the stream as well as in the return value. For Resurrect, whose
        // payload is a single bit, the shortened image holds nothing and the first read already
        // fails.
        EXPECT_TRUE(shortImage.GetReadError());
    }
}

// Uses the flags to tell which conversions a class provides. Where a flag is missing, the call
// must have no effect: nothing pushed, no field changed, no UI object made. Reading is tested only
// for classes without the flag, so the values that a converting class takes in are not checked
// here.
TEST(FirstRangeUpperMessages, ClassesKeepTheBaseConversionsTheirFlagsLeaveOut)
{
    LuaState lua;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto wrapper = GameMessageRegistry::Instance().FindCreatorByID(row.id)->Create(0);
        GameMessageBase& m = wrapper->GetGameMessage();

        // Empties the stack, which the previous row may have left filled, so the height after
        // toLua counts only what this message pushed.
        lua_settop(lua.L, 0);
        m.toLua(lua.L);
        EXPECT_EQ(lua_gettop(lua.L), (row.flags & GameMessageBase::kHasToLua) ? 1 : 0);
        if (lua_gettop(lua.L) == 1)
        {
            EXPECT_TRUE(lua_istable(lua.L, -1));
        }

        // A table and a UI object naming fields of many classes with odd values reach only the classes that
        // read them; the others keep every default.
        if (!(row.flags & GameMessageBase::kHasFromLua))
        {
            // The values differ from the defaults in the table, since a value equal to its default
            // would hide an unwanted read. For example, itemCount is 7 where the rows have 0 or 1,
            // bIsEarlyRemove is false where the default is true, and inventoryType is 3 where the
            // rows have 0 or 12. Keep this in mind when adding names.
            lua.Eval("return {objectID = 5, proximityIndex = 2, table = 4, genericID = 1, fScale = 3, "
                     "statusID = 2, bIsEarlyRemove = false, itemCount = 7, inventoryType = 3, "
                     "equiplocation = 'hand', missionID = 9, pathType = 'x', wayPoint = 4, wsName = 'n', "
                     "bSynched = true, wsNewName = 'm', eInvType = 1}");
            m.fromLua(lua.L);
            // The one value left is the table itself, so the call has neither removed it nor left
            // anything on top of it.
            EXPECT_EQ(lua_gettop(lua.L), 1);
            EXPECT_EQ(Printed(m), row.printed);
        }
        GFxValue value;
        m.toGFx(value);
        // The flag alone is not enough: the value becomes an object only when there is a field to
        // store. A class without fields prints no "=", as in "RequestResurrect{  }", so the value
        // is expected to stay a non-object even if the flag is set.
        EXPECT_EQ(value.GetType() == GFxValue::VT_Object,
                  (row.flags & GameMessageBase::kHasToGFx) &&
                      std::string(row.printed).find('=') != std::string::npos);
        if (!(row.flags & GameMessageBase::kHasFromGFx))
        {
            GFxValue odd;
            // Each member gets the number 3, even where the field of that name is a string or a
            // boolean, such as wsName and bSynched. For the numeric fields named here, 3 is not a
            // default in any row, so a stray read would change the printed text.
            for (const char* name :
                 {"objectID", "proximityIndex", "table", "genericID", "fScale", "statusID", "amount",
                  "missionID", "taskMask", "wayPoint", "bSynched", "inventoryType", "wsName"})
                odd.GetOrCreateMember(name).SetNumber(3);
            m.fromGFx(odd);
            EXPECT_EQ(Printed(m), row.printed);
        }
    }
}
