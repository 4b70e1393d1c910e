/*
 * Checks the game messages with ids 870 to 1209 against a table that pins id, name, flag word,
 * payload size and printed defaults. The table-driven tests look a class up in the registry, build
 * a message and pass it through the bit stream, Lua and GFx conversions, so a changed field,
 * default or flag shows as a mismatch with its row. Focused tests then fix exact wire bytes,
 * number conversion and what a message holds after a failed read. Messages made by id are reached
 * through their base class, so their fields are set by script table, UI value or hand-made
 * payload. Near the end, messages are filled with random values through their own Lua and GFx
 * forms and must survive the wire. A new class in the range has to change its row, the class
 * counts and the flag tally together.
 */
#include "GameMessageTestSupport.h"
#include "gamemessages/ApplyAngularImpulse.h"
#include "gamemessages/ApplyLinearImpulse.h"
#include "gamemessages/BounceSucceeded.h"
#include "gamemessages/ChoiceBuildSelectionConfirmed.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GetPlayerZoneStatistic.h"
#include "gamemessages/GetStoredConfigData.h"
#include "gamemessages/IsResurrecting.h"
#include "gamemessages/MiniGameGetTeamPlayers.h"
#include "gamemessages/MiniGameSetTeamColor.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/NotifyClientObject.h"
#include "gamemessages/TransformChangelingBuild.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <map>
#include <random>
#include <set>
#include <string>

using namespace GameMessageTestSupport;

namespace
{
// The classes of ids 870 to 1209 whose fields are in the table: id, name, flags, the payload bits of a new
// message (-1: the class has no payload operations) and the printed form of a new message, which pins the
// fields, their order and their defaults.
const struct ClassRow
{
    // Rows need not be in id order (1041 to 1043 stand after 1071), because the tests walk the
    // table and look each id up. Order matters in one place: the random-value test draws from a
    // single generator across all rows, so an inserted row changes the values that the rows behind
    // it get.
    int32_t id;
    // Compared exactly with getName() and used as the key for FindCreatorByName, so a spelling
    // such as VehicleImaginationRefilTank has to stay as the class has it.
    const char* name;
    // The tests read three things out of this word: 0x600 marks a network class, the low six bits
    // give a kind from 0 to 5, and other bits say which Lua and GFx conversions exist. For example
    // 0x7E42 has both 0x600 bits and kind 2, while 0x7940 has neither 0x600 bit and kind 0.
    uint32_t flags;
    // Zero and -1 mean different things: a class with 0 has payload operations that write nothing
    // and must still have a routing kind, while -1 expects routing kind 0. The size is the sum of
    // the fields with empty strings, which cost a 32-bit count. RacingSyncInfo has seven 32-bit
    // integers, one 64-bit id and one flag bit: 224 + 64 + 1 = 289.
    int bits;
    // Compared character for character, so the two spaces before each closing brace count, and so
    // do spaces at the end of a literal that is continued on the next line. Do not sort the fields
    // of a new row by hand: CheckPrecondition puts capitals before small letters, but
    // ModuleAssemblyPartInfo prints zims before poss. Copy the order the class prints.
    const char* printed;
} kClasses[] = {
    {870, "MiniGameSetTeamColor", 0x7900, -1, "MiniGameSetTeamColor{ color=0; teamID=0;  }"},
    {871, "MiniGameSetTeamSkills", 0x7900, -1,
     "MiniGameSetTeamSkills{ skill1=0; skill2=0; skill3=0; skill4=0; skill5=0; teamID=0;  }"},
    {872, "MiniGameGetTeamSkills", 0x7900, -1,
     "MiniGameGetTeamSkills{ skill1=0; skill2=0; skill3=0; skill4=0; skill5=0; teamID=0;  }"},
    {873, "MiniGameSetTeamScore", 0x7900, -1, "MiniGameSetTeamScore{ score=0; scoreType=0; teamID=0;  }"},
    {874, "MiniGameGetTeamScore", 0x7900, -1, "MiniGameGetTeamScore{ score=0; scoreType=0; teamID=0;  }"},
    {875, "MiniGameAddTeamScore", 0x7900, -1, "MiniGameAddTeamScore{ score=0; scoreType=0; teamID=0;  }"},
    {876, "MiniGameSetPlayerScore", 0x7900, -1,
     "MiniGameSetPlayerScore{ playerID=0; score=0; scoreType=0;  }"},
    {877, "MiniGameAddPlayerScore", 0x7900, -1,
     "MiniGameAddPlayerScore{ playerID=0; score=0; scoreType=0;  }"},
    {878, "MiniGameGetPlayerScore", 0x7900, -1,
     "MiniGameGetPlayerScore{ playerID=0; score=0; scoreType=0;  }"},
    {879, "MiniGameSetTeam", 0x7900, -1, "MiniGameSetTeam{ playerID=0; teamID=0;  }"},
    {880, "MiniGameSwapTeams", 0x7900, -1, "MiniGameSwapTeams{  }"},
    {881, "MiniGameBalanceTeams", 0x7900, -1, "MiniGameBalanceTeams{  }"},
    {882, "MiniGameAutoSetTeam", 0x7900, -1, "MiniGameAutoSetTeam{ playerID=0;  }"},
    {883, "MiniGameGetTeamColor", 0x7900, -1, "MiniGameGetTeamColor{ color=0; teamID=0;  }"},
    {884, "MiniGameAddPlayer", 0x7900, -1, "MiniGameAddPlayer{ playerID=0; teamID=0;  }"},
    {885, "MiniGameRemovePlayer", 0x7900, -1, "MiniGameRemovePlayer{ playerID=0;  }"},
    {886, "MiniGameGetTeamPlayers", 0x1900, -1,
     "MiniGameGetTeamPlayers{ objects=std::list<KYNOBJID> (]; teamID=0;  }"},
    {887, "MiniGameUpdateClient", 0x0601, 32, "MiniGameUpdateClient{ data=;  }"},
    {888, "MiniGameGetTeam", 0x7900, -1, "MiniGameGetTeam{ playerID=0; teamID=0;  }"},
    {889, "MiniGameGetParameters", 0x7900, -1, "MiniGameGetParameters{ numTeams=0; playersPerTeam=0;  }"},
    {893, "IsResurrecting", 0x7900, -1, "IsResurrecting{ bResurrecting=false;  }"},
    {894, "GetItemOwner", 0x7900, -1, "GetItemOwner{ ownerID=0;  }"},
    {895, "GetStoredConfigData", 0x7900, -1, "GetStoredConfigData{ configData=KYNNameValue (];  }"},
    {896, "SetStoredConfigData", 0x7900, -1, "SetStoredConfigData{ configData=KYNNameValue (];  }"},
    {898, "TransformChangelingBuild", 0x7900, -1,
     "TransformChangelingBuild{ fAdditionalBricksDelay=2; fMaxPositionOffset=10; listenerID=0; mannikID=0; "
     "newModelZIM=-1;  }"},
    {899, "ReturnChangelingBuildID", 0x7900, -1, "ReturnChangelingBuildID{ newModelID=0;  }"},
    {903, "PlayerExit", 0x7940, -1, "PlayerExit{ playerID=0;  }"},
    {904, "TogglePVPStatus", 0x7940, -1, "TogglePVPStatus{ bOutResult=false;  }"},
    {905, "SetPVPStatus", 0x7E42, 1, "SetPVPStatus{ bOn=false;  }"},
    {906, "GetPVPStatus", 0x7940, -1, "GetPVPStatus{ bOn=false;  }"},
    {907, "IsValidPVPTarget", 0x7940, -1, "IsValidPVPTarget{ bValid=false; targetID=0;  }"},
    {908, "PVPRenderName", 0x7940, -1, "PVPRenderName{  }"},
    {909, "AttachObject", 0x1940, -1, "AttachObject{ childID=0; subNodeName=;  }"},
    {910, "DetachObject", 0x1940, -1, "DetachObject{  }"},
    {911, "BounceSucceeded", 0x1840, -1, "BounceSucceeded{ bEffectOnlyOnObject=true; targetID=0;  }"},
    {912, "GetGameObjectPointer", 0x0100, -1, "GetGameObjectPointer{ pGameObj=void* (];  }"},
    {913, "PhantomHKXLoaded", 0x0100, -1, "PhantomHKXLoaded{ genericID=0; objNode=PeRigidBodyBase* (];  }"},
    {914, "DelayCreateEffect", 0x7980, -1, "DelayCreateEffect{ bShouldDelay=false;  }"},
    {915, "ChoiceBuildSelectionConfirmed", 0x1F42, 96, "ChoiceBuildSelectionConfirmed{ index=0; user=0;  }"},
    {916, "NotifyFadeUpVisComplete", 0x0000, -1, "NotifyFadeUpVisComplete{  }"},
    {917, "ItemHasNewInfo", 0x0100, -1, "ItemHasNewInfo{ who=0;  }"},
    {918, "ResetSecondaryAnimation", 0x7940, -1, "ResetSecondaryAnimation{  }"},
    {919, "GetPickType", 0x7900, -1, "GetPickType{ bIsPickable=false; ePickType=0;  }"},
    {920, "SetPickType", 0x7900, -1, "SetPickType{ ePickType=0;  }"},
    {921, "GetPriorityPickListType", 0x1940, -1,
     "GetPriorityPickListType{ ePickType=-1; fCurrentPickTypePriority=0;  }"},
    {922, "RequestPickTypeUpdate", 0x1900, -1, "RequestPickTypeUpdate{  }"},
    {923, "GetOverridePickType", 0x7900, -1, "GetOverridePickType{ ePickType=-1;  }"},
    {924, "RequestDisplayObjectInfo", 0x0100, -1,
     "RequestDisplayObjectInfo{ skipServerInfoRequest=false;  }"},
    {925, "RequestServerObjectInfo", 0x0702, 64, "RequestServerObjectInfo{ clientID=0;  }"},
    {926, "GetObjectReportInfo", 0x0140, -1, "GetObjectReportInfo{ info=GFxValue* (];  }"},
    {927, "ObjectReportWindowClosed", 0x7F45, 0, "ObjectReportWindowClosed{  }"},
    {928, "ClearItemsOwner", 0x7900, -1, "ClearItemsOwner{  }"},
    {929, "ApplyLinearImpulse", 0x7F44, 97,
     "ApplyLinearImpulse{ bIgnoreDirtyFlags=false; linImpulse=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {930, "ApplyAngularImpulse", 0x7F44, 97,
     "ApplyAngularImpulse{ angImpulse=NiPoint3{ x=0; y=0; z=0;  }; bIgnoreDirtyFlags=false;  }"},
    {931, "GetContactNormals", 0x0100, -1, "GetContactNormals{ normals=std::vector<NiPoint3> (];  }"},
    {933, "NotifyClientObject", 0x7F41, 192,
     "NotifyClientObject{ name=; param1=0; param2=0; paramObj=0; paramStr=;  }"},
    {934, "DisplayZoneSummary", 0x7E41, 65, "DisplayZoneSummary{ isZoneStart=false; sender=0;  }"},
    {935, "ZoneSummaryDismissed", 0x7F45, 64, "ZoneSummaryDismissed{ playerID=0;  }"},
    {936, "GetPlayerZoneStatistic", 0x7F01, 80, "GetPlayerZoneStatistic{ inName=; outValue=0; zoneID=0;  }"},
    {937, "ModifyPlayerZoneStatistic", 0x7F43, 81,
     "ModifyPlayerZoneStatistic{ bSet=false; statName=; statValue=0; zoneID=0;  }"},
    {940, "ApplyExternalForce", 0x7900, -1, "ApplyExternalForce{ niForce=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {941, "GetAppliedExternalForce", 0x7900, -1,
     "GetAppliedExternalForce{ niForce=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {943, "GetInteractionDistance", 0x7900, -1, "GetInteractionDistance{ fDistance=0;  }"},
    {944, "SetInteractionDistance", 0x2940, -1,
     "SetInteractionDistance{ bUseConfigValue=false; fDistance=0;  }"},
    {945, "ItemEquipped", 0x7940, -1, "ItemEquipped{ bIsEquipped=false; playerID=0;  }"},
    {946, "ActivityStateChangeRequest", 0x7F42, 160,
     "ActivityStateChangeRequest{ i64ObjID=0; iNumValue1=0; iNumValue2=0; wsStringValue=;  }"},
    {947, "OverrideFriction", 0x7940, -1, "OverrideFriction{ bEnableOverride=false; fFriction=0;  }"},
    {948, "SetBuildMode", 0x0704, 161,
     "SetBuildMode{ bStart=false; playerID=0; startPos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {949, "ClientUseModuleOn", 0x1140, -1,
     "ClientUseModuleOn{ dropTarget=0; droppedZIM=-1; droppedObjectID=0; playerID=0;  }"},
    {950, "SetModelToBuild", 0x5F41, 32, "SetModelToBuild{ templateID=-1;  }"},
    {951, "SpawnModelBricks", 0x5F41, 128, "SpawnModelBricks{ amount=0; pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {952, "CheckPrecondition", 0x7900, -1,
     "CheckPrecondition{ FailedReason=; PreconditionID=0; bPass=false; iPreconditionType=-1; requestingID=0; "
     " }"},
    {953, "CheckAllPreconditions", 0x0100, -1,
     "CheckAllPreconditions{ FailedReason=; PreconditionsToCheck=; bPass=false; "
     "iFailedPreconditionIDs=std::list<int> (]; requestingID=0;  }"},
    {954, "NotifyClientFailedPrecondition", 0x7E41, 64,
     "NotifyClientFailedPrecondition{ FailedReason=; PreconditionID=0;  }"},
    {955, "GetIsItemEquippedByZIM", 0x7840, -1, "GetIsItemEquippedByZIM{ ItemID=-1; bEquipped=false;  }"},
    {956, "GetObjectDirectionVectors", 0x7900, -1,
     "GetObjectDirectionVectors{ backward=NiPoint3{ x=0; y=0; z=0;  }; down=NiPoint3{ x=0; y=0; z=0;  }; "
     "forward=NiPoint3{ x=0; y=0; z=0;  }; "
     "left=NiPoint3{ x=0; y=0; z=0;  }; right=NiPoint3{ x=0; y=0; z=0;  }; up=NiPoint3{ x=0; y=0; z=0;  };  "
     "}"},
    {957, "GetCastableSkills", 0x0100, -1, "GetCastableSkills{ skills=TSkillInfoCnt (];  }"},
    {958, "ChoicebuildComplete", 0x1940, -1, "ChoicebuildComplete{ index=0; user=0;  }"},
    {959, "GetMissionChat", 0x7900, -1,
     "GetMissionChat{ bMissionJustAccepted=false; bMissionOfferer=true; missionID=0; missionState=0; "
     "wsChat=;  }"},
    {960, "GetMissionAudio", 0x7900, -1,
     "GetMissionAudio{ m_MissionAudioEventType=0; m_MissionID=0; m_KVAudioEventGUID=;  }"},
    {961, "ModuleEquipped", 0x5040, -1, "ModuleEquipped{ bIsEquipped=false; iPartCode=0;  }"},
    {962, "ModuleDropped", 0x5605, 160,
     "ModuleDropped{ iBuildType=0; iPartCode=0; placedPartID=0; templateID=0;  }"},
    {963, "ModulePickedUp", 0x5601, 224,
     "ModulePickedUp{ iPartCode=0; moduleID=0; playerPosition=NiPoint3{ x=0; y=0; z=0;  }; templateID=0;  }"},
    {964, "ModuleInfo", 0x0040, -1,
     "ModuleInfo{ iBuildType=0; iPartCode=0; qPlacementRot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  }; "
     " }"},
    {965, "MoveItemBetweenInventoryTypes", 0x0705, 97,
     "MoveItemBetweenInventoryTypes{ inventoryTypeA=0; inventoryTypeB=0; showFlyingLoot=true; templateID=-1; "
     " }"},
    {966, "ModularBuildBegin", 0x0745, 64, "ModularBuildBegin{ zoneObjectID=0;  }"},
    {967, "ModularBuildEnd", 0x0745, 0, "ModularBuildEnd{  }"},
    {968, "ModularBuildMoveAndEquip", 0x0702, 32, "ModularBuildMoveAndEquip{ templateID=-1;  }"},
    {969, "ModularBuildFinish", 0x0702, 8, "ModularBuildFinish{ vModuleTemplateIDs=std::vector<ZIM> (];  }"},
    {982, "SetRegistrationForUIUpdate", 0x7940, -1,
     "SetRegistrationForUIUpdate{ bRegister=true; eEventType=INVALID; iMinimapObjType=0;  }"},
    {983, "GoToWaypoint", 0x1940, -1,
     "GoToWaypoint{ bAllowPathingDirectionChange=true; bStopAtWaypoint=true; iPathIndex=0;  }"},
    {984, "ArrivedAtDesiredWaypoint", 0x1940, -1, "ArrivedAtDesiredWaypoint{ iPathIndex=0;  }"},
    {985, "InteractionAttemptFromOutOfRange", 0x7940, -1,
     "InteractionAttemptFromOutOfRange{ attemptNumber=0; bHandled=false; charID=0;  }"},
    {986, "CheckWithinBounds", 0x1900, -1,
     "CheckWithinBounds{ altMessage=; bInBounds=false; point=NiPoint3{ x=0; y=0; z=0;  }; requestingObj=0;  "
     "}"},
    {987, "AttachToBuildAssembly", 0x5644, 64, "AttachToBuildAssembly{ expectedTotalPieces=0; zimID=-1;  }"},
    {988, "SetBuildAssembly", 0x5644, 32, "SetBuildAssembly{ tokenizedZIMList=;  }"},
    {989, "ResetBuildAssembly", 0x5644, 0, "ResetBuildAssembly{  }"},
    {993, "GetInventoryItemInfo", 0x7940, -1,
     "GetInventoryItemInfo{ eInvType=12; itemCount=0; objID=0; objTemplate=-1; subkey=0;  }"},
    {994, "GetBuildActivator", 0x7800, -1, "GetBuildActivator{ activatorID=0;  }"},
    {995, "GetMissionAnimation", 0x7900, -1,
     "GetMissionAnimation{ bMissionOfferer=true; missionID=0; missionState=0; wsAnim=;  }"},
    {996, "MissionDialogueCancelled", 0x7F45, 129,
     "MissionDialogueCancelled{ bIsComplete=false; iMissionState=0; missionID=0; responder=0;  }"},
    {997, "ModuleAssemblyDBData", 0x0100, -1, "ModuleAssemblyDBData{ assemblyID=0; blob=;  }"},
    {998, "ModuleAssemblyDBDataForClient", 0x0601, 96,
     "ModuleAssemblyDBDataForClient{ assemblyID=0; blob=;  }"},
    {999, "ModuleAssemblyQueryData", 0x0702, 0, "ModuleAssemblyQueryData{  }"},
    {1000, "ModuleAssemblyHKXLoaded", 0x0100, -1,
     "ModuleAssemblyHKXLoaded{ resource=ResMgr2GetResource* (];  }"},
    {1001, "ModuleAssemblyNIFLoaded", 0x0100, -1,
     "ModuleAssemblyNIFLoaded{ resource=ResMgr2GetResource* (];  }"},
    {1002, "ModuleAssemblyMainNIFLoaded", 0x0100, -1,
     "ModuleAssemblyMainNIFLoaded{ resource=ResMgr2GetResource* (];  }"},
    {1003, "ModuleAssemblyKFMLoaded", 0x0100, -1,
     "ModuleAssemblyKFMLoaded{ resource=ResMgr2GetResource* (];  }"},
    {1004, "GetPreconditionInfo", 0x0100, -1,
     "GetPreconditionInfo{ TargetGroupList=std::list<std::wstring> (]; TargetZimList=std::list<ZIM> (]; "
     "iPreconditionID=0; iPreconditionType=0; iTargetCount=0;  }"},
    {1005, "GetModelZIM", 0x7900, -1, "GetModelZIM{ modelZIM=-1;  }"},
    {1006, "AnimationFinishedPreloading", 0x7940, -1,
     "AnimationFinishedPreloading{ animObjID=0; animationID=; userData=KYNNameValue (];  }"},
    {1007, "ChildBuildAssemblyComplete", 0x7940, -1,
     "ChildBuildAssemblyComplete{ childID=0; childZIM=-1;  }"},
    {1008, "CharacterUnserialized", 0x7940, -1,
     "CharacterUnserialized{ charID=0; lastCloneID=0; lastInstanceID=0; lastMapID=0;  }"},
    {1009, "CharacterNeedsTransition", 0x7900, -1, "CharacterNeedsTransition{ bNeedsTransition=false;  }"},
    {1010, "SetNeedsTransition", 0x0100, -1, "SetNeedsTransition{ newvalue=false;  }"},
    {1011, "EchoSyncSkill", 0x7F41, 96,
     "EchoSyncSkill{ sBitStream=; uiBehaviorHandle=0; uiSkillHandle=0;  }"},
    {1012, "SyncSkill", 0x7E42, 96, "SyncSkill{ sBitStream=; uiBehaviorHandle=0; uiSkillHandle=0;  }"},
    {1013, "GetBehaviorHandle", 0x7940, -1, "GetBehaviorHandle{ uiBehaviorHandle=0;  }"},
    {1014, "AddOutstandingBehavior", 0x0040, -1,
     "AddOutstandingBehavior{ action=0; ba=BehaviorArgs* (]; iTemplateID=0; uiBehaviorHandle=0; "
     "uiWaitTimeMS=0;  }"},
    {1015, "RequestServerProjectileImpact", 0x0642, 160,
     "RequestServerProjectileImpact{ i64LocalID=0; i64TargetID=0; sBitStream=;  }"},
    {1016, "OffWorldImpactRequest", 0x0140, -1, "OffWorldImpactRequest{ i64TargetID=0; sBitStream=;  }"},
    {1017, "ServerImpactRequest", 0x0140, -1, "ServerImpactRequest{ i64TargetID=0; sBitStream=;  }"},
    {1018, "DoClientProjectileImpact", 0x0741, 224,
     "DoClientProjectileImpact{ i64OrgID=0; i64OwnerID=0; i64TargetID=0; sBitStream=;  }"},
    {1019, "ModuleAssemblyPartInfo", 0x0100, -1,
     "ModuleAssemblyPartInfo{ blob=; dataReady=false; zims=std::vector<ZIM> (]; poss=std::vector<NiPoint3> "
     "(]; "
     "rots=std::vector<NiQuaternion> (];  }"},
    {1020, "GetBuildType", 0x0100, -1, "GetBuildType{ buildType=0;  }"},
    {1021, "CheckBuildType", 0x0100, -1, "CheckBuildType{ buildType=0;  }"},
    {1022, "ModularBuildConvertModel", 0x0702, 64, "ModularBuildConvertModel{ modelID=0;  }"},
    {1023, "DoNPCShowcaseModelSubmission", 0x0000, -1,
     "DoNPCShowcaseModelSubmission{ blueprintObjID=0; missionID=-1; npcObjID=0; playerObjID=0;  }"},
    {1024, "GetMissionIDsList", 0x0000, -1,
     "GetMissionIDsList{ missionIDsList=std::vector<int> (]; npcObjID=0;  }"},
    {1025, "SetShowcaseMissionNPCVals", 0x0702, 96,
     "SetShowcaseMissionNPCVals{ missionGiverID=0; missionID=-1;  }"},
    {1027, "SendLuaNotificationRequest", 0x7100, -1,
     "SendLuaNotificationRequest{ messageName=; requestTarget=0;  }"},
    {1028, "SendLuaNotificationCancel", 0x7100, -1,
     "SendLuaNotificationCancel{ messageName=; requestTarget=0;  }"},
    {1029, "ActivatorToggle", 0x1F41, 1, "ActivatorToggle{ enabled=false;  }"},
    {1030, "MakePhysics", 0x1900, -1, "MakePhysics{  }"},
    {1031, "SetRespawnGroup", 0x7E44, 33, "SetRespawnGroup{ findClosest=false; respawnGroup=;  }"},
    {1032, "SetPlayerAllowedRespawn", 0x7E44, 1, "SetPlayerAllowedRespawn{ dontPromptForRespawn=false;  }"},
    {1033, "IgnorePositionUpdates", 0x0742, 1, "IgnorePositionUpdates{ ignore=false;  }"},
    {1034, "GetEnemyPreconditions", 0x7940, -1, "GetEnemyPreconditions{ conditions=;  }"},
    {1035, "StartModelVisualization", 0x7940, -1,
     "StartModelVisualization{ width1=0; width2=0; x1=0; x2=0; y1=0; y2=0;  }"},
    {1036, "SetPickingTarget", 0x7940, -1,
     "SetPickingTarget{ mouseInteraction=MOUSE_INTERACT_NONE; targetID=0;  }"},
    {1037, "PlacePropertyModel", 0x7F45, 64, "PlacePropertyModel{ modelID=0;  }"},
    {1038, "OpenExhibitReplaceModelUI", 0x0601, 160,
     "OpenExhibitReplaceModelUI{ activeSince=-1; newModelName=; numVotes=-1; oldModelName=;  }"},
    {1039, "ReplaceShowcaseModel", 0x0702, 64, "ReplaceShowcaseModel{ itemToUse=0;  }"},
    {1040, "ClearUIHookExhibitReplacement", 0x0601, 0, "ClearUIHookExhibitReplacement{  }"},
    {1044, "ActivityTimerSet", 0x7940, -1, "ActivityTimerSet{ duration=-1; name=; updateInterval=-1;  }"},
    {1045, "ActivityTimerUpdate", 0x7940, -1,
     "ActivityTimerUpdate{ name=; timeElapsed=0; timeRemaining=-1;  }"},
    {1046, "ActivityTimerGet", 0x7900, -1, "ActivityTimerGet{ name=; timeElapsed=0; timeRemaining=-1;  }"},
    {1047, "ActivityTimerStop", 0x7940, -1, "ActivityTimerStop{ name=;  }"},
    {1048, "ActivityTimerDone", 0x7940, -1, "ActivityTimerDone{ name=; timeElapsed=0;  }"},
    {1054, "LoadEffects", 0x0100, -1, "LoadEffects{ effects=std::vector<int> (];  }"},
    {1055, "SetCustomBuild", 0x7900, -1, "SetCustomBuild{  }"},
    {1056, "ActivityTimerReset", 0x7940, -1, "ActivityTimerReset{ name=;  }"},
    {1057, "ActivityTimerStopAllTimers", 0x7940, -1, "ActivityTimerStopAllTimers{  }"},
    {1058, "ActivityTimerModify", 0x7940, -1, "ActivityTimerModify{ name=; timeToAdd=0;  }"},
    {1064, "ReportBug", 0x7E42, 96, "ReportBug{ body=; clientVersion=; selection=;  }"},
    {1065, "GetActivityID", 0x7900, -1, "GetActivityID{ activityID=-1;  }"},
    {1071, "GetShowcaseModelReady", 0x0040, -1,
     "GetShowcaseModelReady{ isPhysicsInit=false; isRenderInit=false;  }"},
    {1041, "AttachFlytoScreenPos", 0x7900, -1,
     "AttachFlytoScreenPos{ bUseInitialScale=false; boxExtents=0; effectID=0; effectType=; "
     "screenDestination=NiPoint2{ x=0; y=0;  };  }"},
    {1042, "VehicleGetDebugInfo", 0x0140, -1,
     "VehicleGetDebugInfo{ angularVelocity=NiPoint3{ x=0; y=0; z=0;  }; bAutoReorientPitchActive=false; "
     "bAutoReorientRollActive=false; bBoostInputPressed=false; bBoosting=false; "
     "bCollisionSpinDamping=false; "
     "bPowerslideInputPressed=false; bPowersliding=false; bReversing=false; cameraRotation=NiQuaternion{ "
     "m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  }; "
     "fAudioRPM=0; fAudioThrottle=0; fCurSteeringAngle=0; fCurrentRPM=0; fGameSpeed=0; fLastInputX=0; "
     "fLastInputY=0; fMaxSpeed=0; fMaxSteeringAngle=0; fMinSteeringAngle=0; fSkidFactor=0; "
     "forwardVector=NiPoint3{ x=0; y=0; z=0;  }; iCurrentGear=0; iCurrentImagination=0; "
     "iCurrentSurfaceType=0; "
     "iMaxImagination=0; linVelocityMagnitude=0; linearVelocity=NiPoint3{ x=0; y=0; z=0;  }; "
     "targetRotation=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  }; "
     "uiNumWheelsSupported=0;  }"},
    {1043, "VehicleGetMovementInputValues", 0x7900, -1,
     "VehicleGetMovementInputValues{ bBoost=false; bPowerslide=false; bReset=false; fInputStateX=0; "
     "fInputStateY=0;  }"},
    {1049, "GetAttackPriority", 0x7940, -1, "GetAttackPriority{ iPriority=1;  }"},
    {1050, "UIMessageServerToSingleClient", 0x6641, 40,
     "UIMessageServerToSingleClient{ args=[ GFxValue ]; strMessageName=;  }"},
    {1051, "UIMessageServerToAllClients", 0x6741, 40,
     "UIMessageServerToAllClients{ args=[ GFxValue ]; strMessageName=;  }"},
    {1052, "SetLoseCoinsOnDeath", 0x7E44, 1, "SetLoseCoinsOnDeath{ bLoseCoinsOnDeath=false;  }"},
    {1053, "GetPossessor", 0x1940, -1, "GetPossessor{ possessorID=0;  }"},
    {1059, "SetKeyFrameTransform", 0x0140, -1,
     "SetKeyFrameTransform{ inverseDeltaTime=0; pos=NiPoint3{ x=0; y=0; z=0;  }; rot=NiQuaternion{ m_fW=0; "
     "m_fX=0; m_fY=0; m_fZ=0;  };  }"},
    {1063, "ToggleSkillDebugging", 0x7940, -1, "ToggleSkillDebugging{ bOn=false;  }"},
    {1066, "RequestSmashPlayer", 0x7E42, 0, "RequestSmashPlayer{  }"},
    {1067, "GetTimesRequestedSmash", 0x7900, -1, "GetTimesRequestedSmash{ timesRequestedSmashed=0;  }"},
    {1068, "ResponseSmashPlayer", 0x7E41, 32, "ResponseSmashPlayer{ response=OK;  }"},
    {1069, "ModifyDamageAbsorption", 0x7940, -1, "ModifyDamageAbsorption{ modifyAmount=0;  }"},
    {1070, "UncastSkill", 0x0644, 32, "UncastSkill{ skillID=0;  }"},
    {1072, "IsSkillNeeded", 0x7900, -1, "IsSkillNeeded{ bNeeded=false; optionalTargetID=0; skillID=0;  }"},
    {1073, "GetComponentData", 0x7900, -1,
     "GetComponentData{ componentID=-1; componentType=-1; objZIM=-1;  }"},
    {1074, "VehicleImaginationSetMax", 0x1F44, 32, "VehicleImaginationSetMax{ iMaxImagination=0;  }"},
    {1075, "VehicleImaginationGetMax", 0x7940, -1, "VehicleImaginationGetMax{ iMaxImagination=0;  }"},
    {1076, "VehicleImaginationSetCurrent", 0x1F44, 33,
     "VehicleImaginationSetCurrent{ bIgnoreMax=false; iImagination=0;  }"},
    {1077, "VehicleImaginationGetCurrent", 0x7940, -1, "VehicleImaginationGetCurrent{ iImagination=0;  }"},
    {1078, "VehicleImaginationRefilTank", 0x1F44, 0, "VehicleImaginationRefilTank{  }"},
    {1079, "VehicleImaginationAdjust", 0x1F44, 33,
     "VehicleImaginationAdjust{ bIgnoreMax=false; iAmount=0;  }"},
    {1080, "VehicleSetPowerslideMethod", 0x0140, -1, "VehicleSetPowerslideMethod{ iMethod=0;  }"},
    {1081, "ShowsNametag", 0x7900, -1, "ShowsNametag{ bShow=false;  }"},
    {1083, "FireEventClientSide", 0x7F01, 224,
     "FireEventClientSide{ args=; object=0; param1=0; senderID=0;  }"},
    {1086, "GetRequiresNameResubmission", 0x7900, -1,
     "GetRequiresNameResubmission{ bRequiresResubmit=false;  }"},
    {1087, "SetRequiresNameResubmission", 0x7E44, 1,
     "SetRequiresNameResubmission{ bRequiresResubmit=false;  }"},
    {1088, "ToggleGMInvis", 0x0744, 1, "ToggleGMInvis{ bStateOut=false;  }"},
    {1089, "GetGMInvis", 0x7800, -1, "GetGMInvis{ bGMInvis=false;  }"},
    {1090, "KilledPlayer", 0x7940, -1,
     "KilledPlayer{ deathPos=NiPoint3{ x=0; y=0; z=0;  }; deathRot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; "
     "m_fZ=0;  }; killerID=0; playerID=0;  }"},
    {1091, "GetPickupSkills", 0x0100, -1, "GetPickupSkills{ zimID=-1; skills=TSkillInfoCnt (];  }"},
    {1092, "GetFactionSkill", 0x0100, -1, "GetFactionSkill{ skillID=0;  }"},
    {1093, "ChangeObjectWorldState", 0x2F44, 32, "ChangeObjectWorldState{ newState=WORLDSTATE_INWORLD;  }"},
    {1094, "GetObjectWorldState", 0x7900, -1, "GetObjectWorldState{ objState=WORLDSTATE_INWORLD;  }"},
    {1095, "VisibilityChanged", 0x0140, -1, "VisibilityChanged{ isVisible=false;  }"},
    {1096, "MotionEffectComplete", 0x0140, -1, "MotionEffectComplete{ effectID=0; effectType=0;  }"},
    {1097, "ToggleFreezeMode", 0x0642, 1, "ToggleFreezeMode{ bFrozen=false;  }"},
    {1098, "ShaderRenderMsgApplied", 0x0140, -1, "ShaderRenderMsgApplied{ success=false;  }"},
    {1099, "PlayerRenameRequest", 0x7940, -1, "PlayerRenameRequest{ characterID=0; newName=;  }"},
    {1100, "VehicleGetStateInfo", 0x7940, -1,
     "VehicleGetStateInfo{ fGameSpeed=0; uiCurrentImagination=0; uiMaxImagination=0;  }"},
    {1101, "VehicleLockInput", 0x7F44, 1, "VehicleLockInput{ bLockWheels=true;  }"},
    {1102, "VehicleUnlockInput", 0x7F44, 1, "VehicleUnlockInput{ bLockWheels=true;  }"},
    {1103, "ClientUnuse", 0x7940, -1, "ClientUnuse{ user=0;  }"},
    {1104, "SetAirMovement", 0x7840, -1,
     "SetAirMovement{ bUseGravityScale=false; fGravityScale=0; i64Caster=0; i64Originator=0; "
     "ni3Vector=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {1105, "MovementStateChanged", 0x7840, -1, "MovementStateChanged{ iNewState=0; iOldState=0;  }"},
    {1106, "AirMovementComplete", 0x7840, -1,
     "AirMovementComplete{ bCollided=false; i64CollideObject=0; iNewState=0;  }"},
    {1107, "CancelAirMovement", 0x7840, -1, "CancelAirMovement{  }"},
    {1108, "ForceMannikTextureUpdate", 0x0100, -1, "ForceMannikTextureUpdate{  }"},
    {1109, "ResyncEquipment", 0x0742, 0, "ResyncEquipment{  }"},
    {1110, "AddComponentToObject", 0x0140, -1, "AddComponentToObject{ component=void* (];  }"},
    {1111, "VehicleGetMaxGameSpeed", 0x7940, -1, "VehicleGetMaxGameSpeed{ fSpeed=0;  }"},
    {1112, "VehicleGetMaxGameSpeedWithBoost", 0x7940, -1, "VehicleGetMaxGameSpeedWithBoost{ fSpeed=0;  }"},
    {1113, "FreezeInventory", 0x7F04, 1, "FreezeInventory{ bFreeze=true;  }"},
    {1114, "AddStatTrigger", 0x1000, -1,
     "AddStatTrigger{ IsPercent=false; Name=; Operator=INVALID_OPER; Stat=INVALID_STAT; Value=0;  }"},
    {1115, "AddStatTriggerChild", 0x0000, -1, "AddStatTriggerChild{ ChildID=0;  }"},
    {1116, "CheckTriggersAndFireIfNeeded", 0x0000, -1,
     "CheckTriggersAndFireIfNeeded{ Stat=INVALID_STAT; StatValue=0; TotalValue=0;  }"},
    {1117, "StatEventTriggered", 0x0800, -1,
     "StatEventTriggered{ Name=; Parent=0; Sender=0; Stat=INVALID_STAT; StatValue=0; TotalValue=0;  }"},
    {1118, "GetCurrentSpeed", 0x7940, -1, "GetCurrentSpeed{ fSpeed=0;  }"},
    {1119, "RacingPlayerRankChanged", 0x7940, -1,
     "RacingPlayerRankChanged{ newRank=0; oldRank=0; playerID=0;  }"},
    {1120, "RacingPlayerWrongWayStatusChanged", 0x7940, -1,
     "RacingPlayerWrongWayStatusChanged{ bGoingWrongWay=false; playerID=0;  }"},
    {1121, "RacingPlayerCrossedFinishLine", 0x7940, -1,
     "RacingPlayerCrossedFinishLine{ newLap=0; oldLap=0; playerID=0;  }"},
    {1122, "RacingResetPlayerToLastReset", 0x7F44, 64, "RacingResetPlayerToLastReset{ playerID=0;  }"},
    {1123, "RacingSetPlayerResetInfo", 0x7F42, 160,
     "RacingSetPlayerResetInfo{ currentLap=0; furthestResetPlane=0; playerID=0; upcomingPlane=0;  }"},
    {1124, "RacingPlayerOutOfTrackBounds", 0x7940, -1, "RacingPlayerOutOfTrackBounds{ playerID=0;  }"},
    {1125, "RacingSyncInfo", 0x0742, 289,
     "RacingSyncInfo{ consecutivePlanesInReverse=0; currentLap=0; furthestLap=0; furthestPlaneThisLap=0; "
     "furthestResetPlane=0; goingWrongWay=false; lastPlanePassed=0; playerID=0; upcomingPlane=0;  }"},
    {1126, "LockNodeRotation", 0x7F41, 32, "LockNodeRotation{ nodeName=;  }"},
    {1127, "GetPhysicsCollidable", 0x0100, -1, "GetPhysicsCollidable{ collidablePtr=void* (];  }"},
    {1128, "SetPhysicsColorForDebug", 0x0140, -1,
     "SetPhysicsColorForDebug{ alpha=0; blue=0; green=0; red=0;  }"},
    {1129, "GetPhysicsColorForDebug", 0x0100, -1,
     "GetPhysicsColorForDebug{ alpha=0; blue=0; green=0; red=0; requestDefaults=false;  }"},
    {1130, "SetPhysicsTextAndStateForDebug", 0x0140, -1,
     "SetPhysicsTextAndStateForDebug{ bEnableText=false; text=;  }"},
    {1131, "RequestInfoForPhysDebugger", 0x0140, -1, "RequestInfoForPhysDebugger{  }"},
    {1132, "CollisionPointAdded", 0x2940, -1,
     "CollisionPointAdded{ closingSpeed=0; normal=NiPoint3{ x=0; y=0; z=0;  }; objectHitID=0; "
     "pointUniqueID=0; position=NiPoint3{ x=0; y=0; z=0;  }; removedSameFrame=false; velocity=NiPoint3{ x=0; "
     "y=0; z=0;  };  }"},
    {1133, "CollisionPointRemoved", 0x2940, -1, "CollisionPointRemoved{ pointUniqueID=0;  }"},
    {1134, "SetAttached", 0x0940, -1, "SetAttached{ attached=false;  }"},
    {1135, "SetDestroyableModelBricks", 0x0140, -1,
     "SetDestroyableModelBricks{ bricks=BrickInfoList* (];  }"},
    {1136, "VehicleSetPowerslideLockWheels", 0x0140, -1, "VehicleSetPowerslideLockWheels{ bLock=false;  }"},
    {1137, "VehicleSetWheelLockState", 0x0642, 2,
     "VehicleSetWheelLockState{ bExtraFriction=true; bLocked=false;  }"},
    {1138, "ShowHealthBar", 0x0140, -1, "ShowHealthBar{ bShow=true;  }"},
    {1139, "NotifyVehicleOfRacingObject", 0x1F44, 64, "NotifyVehicleOfRacingObject{ racingObjectID=0;  }"},
    {1141, "EnableClientEquipMode", 0x7E42, 1, "EnableClientEquipMode{ bEnabled=false;  }"},
    {1142, "ClientEquipModeWasChanged", 0x7E41, 1, "ClientEquipModeWasChanged{ bEnabled=false;  }"},
    {1143, "VehicleSkillCostGetCurrent", 0x7940, -1, "VehicleSkillCostGetCurrent{ iCost=0;  }"},
    {1144, "VehicleGetSpawnHeight", 0x0140, -1, "VehicleGetSpawnHeight{ fHeight=0;  }"},
    {1145, "GetPositionOfSpawner", 0x7900, -1,
     "GetPositionOfSpawner{ nodeID=-1; pos=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {1146, "GetRotationOfSpawner", 0x7900, -1, "GetRotationOfSpawner{ nodeID=-1; w=1; x=0; y=0; z=0;  }"},
    {1147, "SetNameBillboardState", 0x7940, -1,
     "SetNameBillboardState{ bOverrideDefaultSetting=false; bState=false;  }"},
    {1148, "CheckTargetingRequirements", 0x7940, -1,
     "CheckTargetingRequirements{ bAllowTargeting=true; objIDCaster=0;  }"},
    {1149, "VehicleCanWreck", 0x7940, -1, "VehicleCanWreck{ bCanWreck=false;  }"},
    {1150, "AttachRenderEffect", 0x0140, -1,
     "AttachRenderEffect{ alpha=0; args=KYNNameValue (]; bAffectEquipment=true; bAffectIcons=true; "
     "color=NiColorA (]; delayTime=0; delta_darken=0; delta_lighten=0; effectTime=0; effectType=0; "
     "fadeEnd=0; fadeStart=0; projectOnTerrainOnly=false; projectedTexture=NiTexturingPropertyPtr (]; "
     "projectedTextureFilename=; projectionAttachToNodePos=false; projectionAttachToNodeRot=false; "
     "projectorFrustum=NiFrustum (]; projectorOffset=NiTransform (]; shaderID=0; trailOrColorCycleID=0;  }"},
    {1151, "DetachRenderEffect", 0x0140, -1,
     "DetachRenderEffect{ bAffectEquipment=true; bAffectIcons=true; effectType=0;  }"},
    {1152, "IsPetUsingAbility", 0x1900, -1,
     "IsPetUsingAbility{ OwnerID=0; bIsPet=false; bIsUsingAbility=false; bIsWild=false; petID=0;  }"},
    {1153, "BeginPetInteraction", 0x0140, -1, "BeginPetInteraction{ bIsMouse=false; petID=0;  }"},
    {1154, "WantsInteractionIcon", 0x1980, -1, "WantsInteractionIcon{ bWantsIcon=true;  }"},
    {1155, "SetBlocking", 0x7940, -1,
     "SetBlocking{ bDoBlock=false; bPlayBreakAction=false; iBlockingTypes=0; iBreakAction=0; "
     "iNumAttacksCanBlock=-1; iSkillID=0;  }"},
    {1156, "GetBlocking", 0x7940, -1, "GetBlocking{ bOutIsBlocking=false; iInAttackType=0;  }"},
    {1157, "UpdateBlocking", 0x7940, -1, "UpdateBlocking{ iInAttackType=0;  }"},
    {1158, "CheckDamageResults", 0x0140, -1, "CheckDamageResults{ statusChangeInfo=StatusChangeInfo (];  }"},
    {1159, "GetObjectIsInRenderPipe", 0x7900, -1, "GetObjectIsInRenderPipe{ bIsInRenderPipe=false;  }"},
    {1160, "AttachMotionFXArc", 0x7900, -1,
     "AttachMotionFXArc{ arcHeight=0; destination=NiPoint3{ x=0; y=0; z=0;  }; effectID=0; effectType=; "
     "origin=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {1161, "PlayerReachedRespawnCheckpoint", 0x7940, -1,
     "PlayerReachedRespawnCheckpoint{ pos=NiPoint3{ x=0; y=0; z=0;  }; rot=NiQuaternion{ m_fW=0; m_fX=0; "
     "m_fY=0; m_fZ=0;  };  }"},
    {1162, "GetLastRespawnCheckpoint", 0x7900, -1,
     "GetLastRespawnCheckpoint{ pos=NiPoint3{ x=0; y=0; z=0;  }; rot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; "
     "m_fZ=0;  };  }"},
    {1163, "VehicleDebugCollisions", 0x0140, -1, "VehicleDebugCollisions{ bTurnOn=true; fMinTolerance=0;  }"},
    {1165, "HandleUGCEquipPostDeleteBasedOnEditMode", 0x0641, 64,
     "HandleUGCEquipPostDeleteBasedOnEditMode{ modelID=0;  }"},
    {1166, "HandleUGCEquipPreCreateBasedOnEditMode", 0x0641, 64,
     "HandleUGCEquipPreCreateBasedOnEditMode{ modelID=0;  }"},
    {1167, "AddSkillToClientDisabledList", 0x7800, -1, "AddSkillToClientDisabledList{ skillID=0;  }"},
    {1168, "RemSkillFromClientDisabledList", 0x7800, -1, "RemSkillFromClientDisabledList{ skillID=0;  }"},
    {1169, "WordCheckResponse", 0x0641, 41,
     "WordCheckResponse{ bAcceptable=false; ucChatMode=0; wsWord=;  }"},
    {1170, "AddDamageReduction", 0x7940, -1, "AddDamageReduction{ reductionToAdd=0;  }"},
    {1171, "RemoveDamageReduction", 0x7940, -1, "RemoveDamageReduction{ reductionToRemove=0;  }"},
    {1172, "PropertyContentsFromClient", 0x0702, 0, "PropertyContentsFromClient{  }"},
    {1173, "GetModelsOnProperty", 0x0701, 32, "GetModelsOnProperty{ modelIDs=std::vector<KYNOBJID> (];  }"},
    {1174, "IsShowcaseDisplayPedestal", 0x7900, -1, "IsShowcaseDisplayPedestal{ isShowcase=false;  }"},
    {1175, "MatchRequest", 0x7E42, 64, "MatchRequest{ type=0; value=0;  }"},
    {1176, "MatchResponse", 0x7E41, 32, "MatchResponse{ response=0;  }"},
    {1177, "MatchUpdate", 0x7E41, 64, "MatchUpdate{ data=KYNNameValue (]; type=0;  }"},
    {1178, "IsDefaultSkillActive", 0x0140, -1, "IsDefaultSkillActive{ bIsDefault=false;  }"},
    {1179, "PropertyEditorCarry", 0x0140, -1, "PropertyEditorCarry{ bState=false;  }"},
    {1180, "GetRequirementsForUse", 0x7940, -1,
     "GetRequirementsForUse{ bCanUse=true; bricks=0; imagination=0;  }"},
    {1181, "GetNumSpawnedBricks", 0x1940, -1, "GetNumSpawnedBricks{ iNumBricks=0;  }"},
    {1182, "SetItemEquipTransform", 0x0742, 288,
     "SetItemEquipTransform{ modelID=0; position=NiPoint3{ x=0; y=0; z=0;  }; rotation=NiQuaternion{ m_fW=0; "
     "m_fX=0; m_fY=0; m_fZ=0;  };  }"},
    {1183, "GetItemEquipTransform", 0x0701, 288,
     "GetItemEquipTransform{ modelID=0; position=NiPoint3{ x=0; y=0; z=0;  }; rotation=NiQuaternion{ m_fW=0; "
     "m_fX=0; m_fY=0; m_fZ=0;  };  }"},
    {1184, "GetPropertyBudgetInfo", 0x0180, -1,
     "GetPropertyBudgetInfo{ LOD=0; behaviorCount=0; drawCallCount=0; triangleCount=0;  }"},
    {1185, "ChatboxIsInit", 0x7940, -1, "ChatboxIsInit{  }"},
    {1187, "GetNavmeshPath", 0x0040, -1,
     "GetNavmeshPath{ destPoint=NiPoint3{ x=0; y=0; z=0;  }; foundPath=std::vector<NiPoint3> (]; "
     "startPoint=NiPoint3{ x=0; y=0; z=0;  };  }"},
    {1188, "GetImmunity", 0x7940, -1, "GetImmunity{ immunity=false;  }"},
    {1190, "IsFriendMsg", 0x7940, -1, "IsFriendMsg{ bFriend=false; wsName=;  }"},
    {1192, "RacingPlayerClientEvent", 0x7645, 160,
     "RacingPlayerClientEvent{ clientEventType=INVALID; objectID=0; playerID=0;  }"},
    {1193, "GetPropertyEditValid", 0x6702, 65, "GetPropertyEditValid{ isValid=false; playerID=0;  }"},
    {1194, "RefreshRenderAsset", 0x0100, -1, "RefreshRenderAsset{ assetname=;  }"},
    {1195, "VehicleApplyStatChange", 0x0644, 64, "VehicleApplyStatChange{ fMultiplier=1; wsStatName=;  }"},
    {1196, "ZoneLoadedInfo", 0x7940, -1, "ZoneLoadedInfo{ maxPlayersSoft=0;  }"},
    {1197, "B3InterfaceAction", 0x0741, 32, "B3InterfaceAction{ action=B3_ACTIVATED;  }"},
    {1198, "ResetPlayerFlags", 0x0745, 0, "ResetPlayerFlags{  }"},
    {1200, "GetRacingStatModifiers", 0x0704, 160,
     "GetRacingStatModifiers{ fAcceleration=0; fHandling=0; fImagination=0; fStability=0; fTopSpeed=0;  }"},
    {1201, "GetRacingLicenseLevel", 0x7800, -1, "GetRacingLicenseLevel{ licenseLevel=0;  }"},
    {1202, "ShowBillboardInteractIcon", 0x7940, -1, "ShowBillboardInteractIcon{ bShowIcon=false;  }"},
    {1203, "BuybackFromVendor", 0x7F45, 97, "BuybackFromVendor{ confirmed=false; count=1; item=0;  }"},
    {1204, "SetInventoryFilter", 0x7E44, 96,
     "SetInventoryFilter{ filterData=; filterType=; inventoryType=0;  }"},
    {1205, "GetInventoryFilter", 0x7E04, 96,
     "GetInventoryFilter{ filterData=; filterType=; inventoryType=0;  }"},
    {1206, "GetInventoryGroups", 0x6000, -1,
     "GetInventoryGroups{ groups=std::vector<InventoryGroup> (]; inventoryType=0;  }"},
    {1207, "UpdateInventoryGroup", 0x7E43, 129,
     "UpdateInventoryGroup{ action=; groupID=; groupName=; inventoryType=0; locked=false;  }"},
    {1208, "UpdateInventoryGroupContents", 0x7E43, 128,
     "UpdateInventoryGroupContents{ action=; groupID=; inventoryType=0; templateID=-1;  }"},
    {1209, "UpdateChatMode", 0x0641, 8, "UpdateChatMode{ ucChatMode=0;  }"},
};

// Ids in the range that must have no creator. The range spans 340 ids, and 340 - 39 = 301 is the
// class count tested below, so an id that gains a class has to leave this list while the count
// goes up by one.
const int32_t kIdsWithoutAClass[] = {890,  891,  892,  897,  900,  901,  902,  932,  938,  939,
                                     942,  970,  971,  972,  973,  974,  975,  976,  977,  978,
                                     979,  980,  981,  990,  991,  992,  1026, 1060, 1061, 1062,
                                     1082, 1084, 1085, 1140, 1164, 1186, 1189, 1191, 1199};

} // namespace

// Walks the whole id range through the registry without using kClasses, so it also notices a class
// that is registered but has no row. Each id must be either a listed gap or a creator, and the
// totals pin how many classes are network classes and how they spread over the kinds.
TEST(Messages870To1209, TheRangeHas301ClassesAndItsGapsYieldNothing)
{
    const auto& registry = GameMessageRegistry::Instance();
    const std::set<int32_t> gaps(std::begin(kIdsWithoutAClass), std::end(kIdsWithoutAClass));
    // A set drops duplicates, so the size shows that the 39 listed ids are distinct. The assertion
    // stops the test here, since with a wrong list the per-id comparisons below would only repeat
    // the same mistake.
    ASSERT_EQ(gaps.size(), 39u);
    int creators = 0;
    int network = 0;
    // One slot for each value from 0 to 5 of the low six flag bits, which are used directly as the
    // index. A class with a higher value in those bits needs a larger array.
    int kinds[6] = {};
    for (int32_t id = 870; id <= 1209; ++id)
    {
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(id);
        // Both sides are booleans, as a set counts 0 or 1, so the check fails in both directions:
        // for a missing class that is not listed as a gap and for a listed gap that has a creator.
        EXPECT_EQ(creator == nullptr, gaps.count(id) == 1) << id;
        if (creator == nullptr)
        {
            // Creating from the network with an id that has no class must give a null result, so a
            // caller has to test the pointer before using the message.
            BitStream empty;
            EXPECT_EQ(registry.CreateFromNetwork(id, 0, empty), nullptr) << id;
            continue;
        }
        ++creators;
        uint32_t flags = 0;
        creator->GetFlags(flags);
        // Both bits of 0x600 must be set, and the comparison adds 1 or 0. For example 0x0601 &
        // 0x600 is 0x600 and counts, while 0x7900 & 0x600 is 0 and does not.
        network += (flags & 0x600u) == 0x600u;
        // The mask keeps the low six bits and leaves out 0x40 and above. So 0x7F45 falls in slot
        // 5, and 0x7940 in slot 0 although its 0x40 bit is set.
        ++kinds[flags & 0x3Fu];
    }
    EXPECT_EQ(creators, 301);
    // The counts depend on each other: kinds 1 to 5 give 29 + 25 + 3 + 26 + 11 = 94, the same as
    // the network classes, and with the 207 of kind 0 they make 301. Adding a class therefore
    // changes at least two of these numbers.
    EXPECT_EQ(network, 94);
    EXPECT_EQ(kinds[0], 207);
    EXPECT_EQ(kinds[1], 29);
    EXPECT_EQ(kinds[2], 25);
    EXPECT_EQ(kinds[3], 3);
    EXPECT_EQ(kinds[4], 26);
    EXPECT_EQ(kinds[5], 11);
}

// Compares each row with what the registry builds for its id. The flag word is checked twice, on
// the creator and on the message it makes, because the two are read separately. The printed text
// of the untouched message then fixes field names, order and defaults in one comparison.
TEST(Messages870To1209, EveryClassWithItsFieldsIsMadeByIdAndByItsPublishedName)
{
    const auto& registry = GameMessageRegistry::Instance();
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        // The assertion leaves the whole test, not just this row, because the creator is used
        // right below. A missing class therefore hides the results of the rows after it.
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        // GetFlags hands its result back twice, as the return value checked here and through the
        // reference argument, which the range test above reads instead.
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        // The value 77 is arbitrary but not zero, so the next check can tell that the target id
        // reached the wrapper.
        auto wrapper = creator->Create(77);
        EXPECT_EQ(wrapper->targetID, 77u);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(Printed(m), row.printed);
        // Lookup by name is expected to work just for classes with at least one conversion flag.
        // NotifyFadeUpVisComplete has flag word 0, so its creator is found by id while its name
        // gives null.
        const bool converts = (row.flags & GameMessageBase::kConversionMask) != 0;
        EXPECT_EQ(registry.FindCreatorByName(row.name), converts ? creator : nullptr);
        // A payload size of 0 still demands a routing kind, which is why the comparison is >= 0
        // and not > 0.
        EXPECT_EQ(m.GetRoutingKind() != 0, row.bits >= 0);
    }
}

// Sends a new message of each class through the bit stream and back, then cuts its payload at each
// possible length. The defaults must arrive unchanged, and a payload that is even one bit short
// must be refused. Random values are covered by a later test, so here the sizes are exactly those
// of the table.
TEST(Messages870To1209, NewMessagesTravelWholeAndEveryShortPrefixIsRefused)
{
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto sent = Make(row.id);
        BitStream stream;
        sent->GetGameMessage().serialize(stream);
        // Rows with -1 are expected to write nothing, so they map to 0 bits. The cast avoids
        // comparing a signed with an unsigned number.
        EXPECT_EQ(static_cast<int>(stream.GetNumberOfBitsUsed()), row.bits < 0 ? 0 : row.bits);

        auto received = Make(row.id);
        // Reading must also succeed for classes without a payload, where the stream is empty:
        // reading nothing is not an error.
        EXPECT_TRUE(received->GetGameMessage().unserialize(stream));
        EXPECT_EQ(Printed(received->GetGameMessage()), row.printed);
        // Runs from no bits at all up to one bit less than the full payload, so 97 bits give 97
        // refused prefixes. For sizes 0 and -1 the loop does not run. Each attempt gets a new
        // message, as a failed read can leave some of its fields changed.
        for (int bits = 0; bits < row.bits; ++bits)
        {
            auto cut = Prefix(stream, static_cast<uint32_t>(bits));
            EXPECT_FALSE(Make(row.id)->GetGameMessage().unserialize(*cut)) << bits;
            // The refusal must also be recorded on the stream itself, so code that looks at the
            // stream after the read sees the failure as well.
            EXPECT_TRUE(cut->GetReadError()) << bits;
        }
    }
}

// Where a class lacks a conversion flag, calling that conversion must do nothing: no value pushed,
// no member written, no field changed. The test offers input whose keys match fields of several
// classes, and compares the printed form with the defaults to show that none of it got in.
TEST(Messages870To1209, ClassesKeepTheBaseConversionsTheirFlagsLeaveOut)
{
    LuaState lua;
    for (const ClassRow& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        auto wrapper = Make(row.id);
        GameMessageBase& m = wrapper->GetGameMessage();
        // The stack is emptied first so that the height after the call is the number of values
        // toLua pushed: one with the flag, none without it.
        lua_settop(lua.L, 0);
        m.toLua(lua.L);
        EXPECT_EQ(lua_gettop(lua.L), (row.flags & GameMessageBase::kHasToLua) ? 1 : 0);
        GFxValue out;
        m.toGFx(out);
        // Checked in one direction, since an empty result does not prove that the flag is missing:
        // a class without fields, such as MiniGameSwapTeams, has nothing to write in any case.
        if (!(row.flags & GameMessageBase::kHasToGFx))
            EXPECT_EQ(out.GetMemberCount(), 0u);
        if (!(row.flags & GameMessageBase::kHasFromLua))
        {
            lua_settop(lua.L, 0);
            // The values differ from the defaults of the fields they name, for instance
            // bEffectOnlyOnObject, which starts as true in BounceSucceeded. With a value equal to
            // the default, a conversion that ran by mistake would go unseen.
            lua.Eval("return {teamID = 3, score = 4, data = 'x', genericID = 5, index = 2, who = 1, "
                     "skipServerInfoRequest = true, bEffectOnlyOnObject = false, ePickType = 7}");
            m.fromLua(lua.L);
            EXPECT_EQ(Printed(m), row.printed);
        }
        if (!(row.flags & GameMessageBase::kHasFromGFx))
        {
            // The UI counterpart of the script table above, again with values that differ from the
            // defaults, so a field that was read would change the printed text.
            GFxValue odd;
            for (const char* name : {"teamID", "score", "genericID", "index", "ePickType", "param1"})
                odd.GetOrCreateMember(name).SetNumber(3);
            odd.GetOrCreateMember("bEffectOnlyOnObject").SetBoolean(false);
            m.fromGFx(odd);
            EXPECT_EQ(Printed(m), row.printed);
        }
    }
}

// Pins how Lua and UI numbers, which are doubles, become integer fields: the fraction is dropped
// toward zero, then the value wraps to the width of the field. Nothing is rounded or clamped, and
// a value out of range is not reported as an error.
TEST(Messages870To1209, ScriptNumbersAreCutTowardZeroAndToTheFieldWidth)
{
    LuaState lua;
    MiniGameSetTeamColor color;
    lua.Eval("return {color = 2.9, teamID = -1}");
    EXPECT_EQ(lua.FromLuaError(color), "");
    EXPECT_EQ(color.color, 2);
    // -1 wraps in the unsigned 32-bit field to 4294967296 - 1 = 4294967295.
    EXPECT_EQ(color.teamID, 4294967295u);
    // The same message is used again on purpose. In Lua a key set to nil is not in the table, so
    // teamID must keep the 4294967295 from the first conversion, while color goes from 2 to -2 and
    // not to -3, which shows cutting rather than rounding down.
    lua.Eval("return {color = -2.9, teamID = nil}");
    EXPECT_EQ(lua.FromLuaError(color), "");
    EXPECT_EQ(color.color, -2);
    EXPECT_EQ(color.teamID, 4294967295u) << "nil leaves the field";

    const struct
    {
        const char* table;
        uint16_t zoneID;
    } kZones[] = {
        {"return {zoneID = 70000}", 4464}, {"return {zoneID = -1}", 65535}, {"return {zoneID = 3.9}", 3}};
    for (const auto& c : kZones)
    {
        GetPlayerZoneStatistic statistic;
        lua.Eval(c.table);
        EXPECT_EQ(lua.FromLuaError(statistic), "") << c.table;
        EXPECT_EQ(statistic.zoneID, c.zoneID) << c.table;
    }
    GetPlayerZoneStatistic wrapped;
    wrapped.zoneID = 65535;
    EXPECT_EQ(Printed(wrapped), "GetPlayerZoneStatistic{ inName=; outValue=0; zoneID=65535;  }");
    GFxValue ui;
    // The UI path must narrow the same way as the script path, so 70000 becomes 4464 here too.
    ui.GetOrCreateMember("zoneID").SetNumber(70000);
    ModifyPlayerZoneStatistic modify;
    modify.fromGFx(ui);
    EXPECT_EQ(modify.zoneID, 4464);

    // A number where a boolean belongs is an error; the fields before it in the table keep their values.
    IsResurrecting resurrecting;
    lua.Eval("return {bResurrecting = 1}");
    // The message quotes the field as the conversion code spells it, with (*this) in front, so the
    // exact text is part of what is pinned.
    EXPECT_EQ(lua.FromLuaError(resurrecting),
              "Invalid type for argument '(*this).bResurrecting', expecting boolean");
    // A refused value must leave the field as it was, which is false for a new message.
    EXPECT_FALSE(resurrecting.bResurrecting);
}

// Reading a script table changes just the fields whose keys are present. Fields that start at
// something other than zero or false would show it at once if a missing key were read as zero.
TEST(Messages870To1209, DefaultsThatDepartFromZeroSurviveATableWithoutTheirKeys)
{
    LuaState lua;
    lua.Eval("return {}");
    TransformChangelingBuild build;
    EXPECT_EQ(lua.FromLuaError(build), "");
    EXPECT_EQ(build.fAdditionalBricksDelay, 2.0f);
    EXPECT_EQ(build.fMaxPositionOffset, 10.0f);
    EXPECT_EQ(build.newModelZIM, -1);
    // For Lua this is an empty table too, since assigning nil adds no key. The flag that starts as
    // true must stay true.
    lua.Eval("return {targetID = nil}");
    BounceSucceeded bounce;
    EXPECT_EQ(lua.FromLuaError(bounce), "");
    EXPECT_TRUE(bounce.bEffectOnlyOnObject);
    const struct
    {
        int32_t id;
        const char* printed;
    } kTrueByDefault[] = {
        {959,
         "GetMissionChat{ bMissionJustAccepted=false; bMissionOfferer=true; missionID=4; missionState=0; "
         "wsChat=;  }"},
        {982, "SetRegistrationForUIUpdate{ bRegister=true; eEventType=INVALID; iMinimapObjType=3;  }"},
        {983, "GoToWaypoint{ bAllowPathingDirectionChange=true; bStopAtWaypoint=true; iPathIndex=2;  }"},
    };
    for (const auto& c : kTrueByDefault)
    {
        auto wrapper = Make(c.id);
        // One table serves all three classes: each picks the key it knows and passes over the
        // others without an error. So 959 takes missionID 4, 982 takes iMinimapObjType 3 and 983
        // takes iPathIndex 2, while their flags that start as true stay set.
        lua.Eval("return {missionID = 4, iPathIndex = 2, iMinimapObjType = 3}");
        EXPECT_EQ(lua.FromLuaError(wrapper->GetGameMessage()), "") << c.id;
        EXPECT_EQ(Printed(wrapper->GetGameMessage()), c.printed);
    }
}

// Shows that payload fields follow each other in the order of their names, with no names or tags
// on the wire. Sender and receiver therefore agree through the order alone, and renaming a field
// so that it sorts elsewhere changes the payload.
TEST(Messages870To1209, FailedPreconditionsAndActivityRequestsTravelInNameOrder)
{
    auto failed = Make(954);
    auto* notice = &failed->GetGameMessage();
    BitStream s;
    {
        BitStream in;
        // FailedReason comes before PreconditionID, so the payload opens with its character count.
        // With a count of zero no characters follow, and the next 32 bits are already the id 5.
        in.Write(uint32_t{0});
        in.Write(int32_t{5});
        ASSERT_TRUE(notice->unserialize(in));
        notice->serialize(s);
    }
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 64u);
    EXPECT_EQ(Hex(s), "0000000005000000");
    EXPECT_EQ(Printed(*notice), "NotifyClientFailedPrecondition{ FailedReason=; PreconditionID=5;  }");

    LuaState lua;
    lua.Eval("return {i64ObjID = nil, iNumValue1 = 1, iNumValue2 = -2, wsStringValue = 'abc'}");
    auto request = Make(946);
    ASSERT_EQ(lua.FromLuaError(request->GetGameMessage()), "");
    BitStream r;
    request->GetGameMessage().serialize(r);
    // The sum is 64 for the object id, 32 + 32 for the two numbers, 32 for the character count and
    // 3 * 16 for the text: 208. A new message has 160 because its text is empty.
    EXPECT_EQ(r.GetNumberOfBitsUsed(), 208u);
    // Integers go out low byte first, so -2 reads feffffff, and each character takes two bytes:
    // 'a' is 6100. The id stays zero because its key was nil.
    EXPECT_EQ(Hex(r), "0000000000000000"
                      "01000000"
                      "feffffff"
                      "03000000"
                      "610062006300");
}

// This message is not symmetrical: a script supplies the team and receives the list of players.
// Reading ignores any objects key, and writing leaves teamID out. The team is taken with Lua's own
// conversion to a number, so text is not refused here as a number is for a boolean field.
TEST(Messages870To1209, TeamMembersGoToScriptsAsHandlesAndTheTeamIsReadWithoutATypeCheck)
{
    LuaState lua;
    MiniGameGetTeamPlayers players;
    // Text that is no number reads as 0 without an error, whereas '12' further down reads as 12.
    // The objects list in the table must be passed over.
    lua.Eval("return {teamID = 'blue', objects = {1, 2}}");
    EXPECT_EQ(lua.FromLuaError(players), "");
    EXPECT_EQ(players.teamID, 0u);
    EXPECT_TRUE(players.objects.empty());
    lua.Eval("return {teamID = -1}");
    EXPECT_EQ(lua.FromLuaError(players), "");
    EXPECT_EQ(players.teamID, 4294967295u);
    lua.Eval("return {teamID = '12'}");
    EXPECT_EQ(lua.FromLuaError(players), "");
    EXPECT_EQ(players.teamID, 12u);

    lua_settop(lua.L, 0);
    players.objects = {5, 6, 7};
    players.toLua(lua.L);
    lua_getfield(lua.L, -1, "teamID");
    // teamID is not part of the written table, even though the field holds 12 at this point.
    EXPECT_TRUE(lua_isnil(lua.L, -1));
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "objects");
    // An assertion, because with a shorter list the loop below would read nil values as handles.
    ASSERT_EQ(lua_objlen(lua.L, -1), 3u);
    for (int i = 1; i <= 3; ++i)
    {
        lua_rawgeti(lua.L, -1, i);
        // Lua lists start at 1, so entry i is expected to hold 4 + i, giving 5, 6 and 7 in the
        // order of the list.
        EXPECT_EQ(HandleID(lua.L, -1), static_cast<KYNOBJID>(4 + i));
        lua_pop(lua.L, 1);
    }
    lua_settop(lua.L, 0);
    // An empty list must still come out as a table and not as nil, so a script can take its length
    // or loop over it without a check first.
    players.objects.clear();
    players.toLua(lua.L);
    lua_getfield(lua.L, -1, "objects");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_objlen(lua.L, -1), 0u);
}

// The configuration data of this message goes to scripts under a single key and has no member in
// the UI value at all. The loop counts keys rather than asking for one, so an additional key would
// fail the test too.
TEST(Messages870To1209, StoredConfigurationDataHasNoUIFormAndOneScriptKey)
{
    GetStoredConfigData m;
    GFxValue out;
    m.toGFx(out);
    EXPECT_EQ(out.GetMemberCount(), 0u);
    LuaState lua;
    m.toLua(lua.L);
    int keys = 0;
    // lua_next takes the previous key from the top of the stack and pushes the next pair, and a
    // nil key starts the walk. During the loop the table lies just below the key, which is why
    // index -2 is right at each call.
    lua_pushnil(lua.L);
    while (lua_next(lua.L, -2))
    {
        // Reading a key with lua_tostring is fine for a string key. A number key would be
        // converted in place, which confuses lua_next.
        EXPECT_STREQ(lua_tostring(lua.L, -2), "configData");
        ++keys;
        // Removes the value and leaves the key, which lua_next needs for its next step.
        lua_pop(lua.L, 1);
    }
    EXPECT_EQ(keys, 1);
}

// Compares whole payloads byte by byte, since a round trip alone would pass even if writer and
// reader changed their order together. It also covers strings in both character widths and the
// state of a message whose read broke off in the middle.
TEST(Messages870To1209, PayloadImagesFollowTheNameOrder)
{
    // The linear impulse writes its flag first, the angular one its vector first.
    ApplyLinearImpulse linear;
    linear.bIgnoreDirtyFlags = true;
    linear.linImpulse = NiPoint3(1, 2, 3);
    BitStream a;
    linear.serialize(a);
    EXPECT_EQ(a.GetNumberOfBitsUsed(), 97u);
    // Bits fill a byte from the top and nothing is aligned. The flag takes the first bit, so the
    // rest is shifted by one: the bytes 00 00 80 3f of 1.0 follow a 1 bit and appear as 80 00 40
    // 1f, with the last bit carried into the next byte. 97 bits need 13 bytes, and the unused bits
    // are zero.
    EXPECT_EQ(Hex(a), "8000401f800000200000202000");
    ApplyAngularImpulse angular;
    angular.bIgnoreDirtyFlags = true;
    angular.angImpulse = NiPoint3(1, 2, 3);
    BitStream b;
    angular.serialize(b);
    EXPECT_EQ(b.GetNumberOfBitsUsed(), 97u);
    // With the vector first the floats lie on byte boundaries and can be read directly: 1.0 is
    // 0000803f. The flag then stands alone in the top bit of the last byte, 80.
    EXPECT_EQ(Hex(b), "0000803f000000400000404080");

    ChoiceBuildSelectionConfirmed choice;
    choice.index = 2;
    choice.user = 0x0102030405060708ull;
    BitStream c;
    choice.serialize(c);
    // A 32-bit index followed by a 64-bit user id, both low byte first, so the id
    // 0x0102030405060708 appears in reverse.
    EXPECT_EQ(Hex(c), "020000000807060504030201");

    NotifyClientObject notify;
    notify.name = u"go";
    notify.param1 = -1;
    notify.param2 = 5;
    notify.paramObj = 9;
    // One byte above 0x7F, chosen to show how narrow text is treated. On the wire it is a count of
    // 1 and the byte e9.
    notify.paramStr = "\xE9";
    BitStream d;
    notify.serialize(d);
    // Both strings have a 32-bit count of characters, but name has two bytes for each character
    // and paramStr one. So 'go' is 02000000 6700 6f00.
    EXPECT_EQ(Hex(d), "020000006700"
                      "6f00"
                      "ffffffff"
                      "05000000"
                      "0900000000000000"
                      "01000000e9");
    NotifyClientObject back;
    ASSERT_TRUE(back.unserialize(d));
    std::u16string printed;
    back.toString(printed);
    // In print, the narrow byte E9 must become the character U+00E9. Widening it as a signed value
    // would give U+FFE9 instead.
    EXPECT_EQ(printed, u"NotifyClientObject{ name=go; param1=-1; param2=5; paramObj=9; paramStr=\u00e9;  }");

    // Cut inside the third of five fields: the first two are new, the rest keep their old values.
    NotifyClientObject partial;
    // The last three fields get values that are neither the defaults nor those in the payload, so
    // the printed text tells a kept field from one that was read or reset.
    partial.param2 = 33;
    partial.paramObj = 44;
    partial.paramStr = "old";
    // The name takes 32 + 2 * 16 = 64 bits and param1 takes 32, so 16 more bits end halfway
    // through param2.
    auto cut = Prefix(d, 64 + 32 + 16);
    EXPECT_FALSE(partial.unserialize(*cut));
    EXPECT_EQ(Printed(partial),
              "NotifyClientObject{ name=go; param1=-1; param2=33; paramObj=44; paramStr=old;  }");
}

// Covers a list whose length travels in front of its elements, and how a length that the remaining
// bits cannot fill is refused. The second half checks the new-message payload and the script input
// of two other classes.
TEST(Messages870To1209, ModuleTemplateListsTravelBehindAnEightBitCount)
{
    auto finish = Make(969);
    LuaState lua;
    BitStream in;
    // The count is a single byte, so a list can announce at most 255 elements. Three 32-bit ids
    // then make 8 + 3 * 32 = 104 bits.
    in.Write(uint8_t{3});
    for (int32_t zim : {10, 20, 30})
        in.Write(zim);
    ASSERT_TRUE(finish->GetGameMessage().unserialize(in));
    BitStream out;
    finish->GetGameMessage().serialize(out);
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 104u);
    EXPECT_EQ(Hex(out), "030a000000140000001e000000");
    // A cut right after a whole element is refused as well: with 40 bits the first id is complete,
    // but the count still promises two more.
    for (uint32_t bits = 0; bits < 104; ++bits)
        EXPECT_FALSE(Make(969)->GetGameMessage().unserialize(*Prefix(out, bits))) << bits;

    // A count no payload can hold is refused before anything is set aside for it.
    BitStream huge;
    // 255 elements would need 255 * 32 = 8160 bits, and just 32 follow.
    huge.Write(uint8_t{255});
    huge.Write(int32_t{1});
    EXPECT_FALSE(Make(969)->GetGameMessage().unserialize(huge));

    auto items = Make(965);
    BitStream moved;
    items->GetGameMessage().serialize(moved);
    // The two inventory types give eight zero bytes. A true flag is one 1 bit and a template id of
    // -1 is thirty-two, so together they are 33 ones in a row, ffffffff80, whichever of the two
    // goes first.
    EXPECT_EQ(Hex(moved), "0000000000000000"
                          "ffffffff"
                          "80");

    // Both keys are nil and therefore absent, so each field keeps its default, including
    // droppedZIM with -1.
    lua.Eval("return {playerID = nil, dropTarget = nil}");
    auto use = Make(949);
    EXPECT_EQ(lua.FromLuaError(use->GetGameMessage()), "");
    EXPECT_EQ(Printed(use->GetGameMessage()),
              "ClientUseModuleOn{ dropTarget=0; droppedZIM=-1; droppedObjectID=0; playerID=0;  }");
}

// The user data of this message prints but is left out of the UI value, while the other two fields
// go through it in both directions.
TEST(Messages870To1209, PreloadedAnimationsKeepTheirUserDataOutOfTheUIForm)
{
    auto wrapper = Make(1006);
    GameMessageBase& m = wrapper->GetGameMessage();
    GFxValue ui;
    ui.GetOrCreateMember("animationID").SetString("launch");
    // Object ids pass through the UI as decimal text. A UI number is a double, which is exact for
    // whole numbers up to 2^53, so text is the form that can hold any 64-bit id.
    ui.GetOrCreateMember("animObjID").SetString("12345");
    m.fromGFx(ui);
    GFxValue back;
    m.toGFx(back);
    EXPECT_EQ(back.FindMember("userData"), nullptr);
    // An assertion, because the next line dereferences the member that was found.
    ASSERT_NE(back.FindMember("animObjID"), nullptr);
    EXPECT_STREQ(back.FindMember("animObjID")->GetString(), "12345");
    EXPECT_EQ(
        Printed(m),
        "AnimationFinishedPreloading{ animObjID=12345; animationID=launch; userData=KYNNameValue (];  }");
}

// The skill stream is raw data kept in a string, so a zero byte is content and not an end mark.
// The test follows four bytes with two zeros from Lua to the wire, into a second class and back to
// Lua.
TEST(Messages870To1209, SkillStreamBytesKeepTheirZerosOnTheWireAndInScripts)
{
    // The explicit length 4 is needed: built from the literal alone, the string would stop at the
    // first zero and hold one byte.
    const std::string bytes("\x01\x00\xff\x00", 4);
    auto sent = Make(1012);
    LuaState lua;
    // lua_pushlstring takes a length and so keeps the zeros. The global gives the bytes a name
    // that the evaluated table can refer to.
    lua_pushlstring(lua.L, bytes.data(), bytes.size());
    lua_setglobal(lua.L, "bytes");
    lua.Eval("return {sBitStream = bytes, uiBehaviorHandle = 7, uiSkillHandle = 9}");
    ASSERT_EQ(lua.FromLuaError(sent->GetGameMessage()), "");
    BitStream s;
    sent->GetGameMessage().serialize(s);
    // A count of 4, the four bytes as they are, then the handles 7 and 9. The stream is not padded
    // to any boundary.
    EXPECT_EQ(Hex(s), "0400000001"
                      "00ff00"
                      "07000000"
                      "09000000");

    // SyncSkill and EchoSyncSkill have the same fields in the same order, so the payload written
    // by one can be read by the other.
    auto echo = Make(1011);
    ASSERT_TRUE(echo->GetGameMessage().unserialize(s));
    lua_settop(lua.L, 0);
    echo->GetGameMessage().toLua(lua.L);
    lua_getfield(lua.L, -1, "sBitStream");
    size_t length = 0;
    // The length has to be fetched together with the pointer, as a comparison that ends at a zero
    // byte would see just the first of the four bytes.
    const char* back = lua_tolstring(lua.L, -1, &length);
    EXPECT_EQ(std::string(back, length), bytes);

    // Cut inside the bytes: the bytes read empty, both handles keep their old values.
    auto cut = Make(1011);
    lua.Eval("return {sBitStream = 'old', uiBehaviorHandle = 3, uiSkillHandle = 4}");
    ASSERT_EQ(lua.FromLuaError(cut->GetGameMessage()), "");
    // The 32-bit count says 4, but 16 bits hold two bytes. The string is emptied rather than left
    // half filled or with its old text, and the handles behind it are not reached.
    EXPECT_FALSE(cut->GetGameMessage().unserialize(*Prefix(s, 32 + 16)));
    EXPECT_EQ(Printed(cut->GetGameMessage()),
              "EchoSyncSkill{ sBitStream=; uiBehaviorHandle=3; uiSkillHandle=4;  }");

    GFxValue ui;
    echo->GetGameMessage().toGFx(ui);
    // The UI text is compared as a C string, which ends at the first zero, so what is checked here
    // is the single byte before it.
    EXPECT_STREQ(ui.FindMember("sBitStream")->GetString(), "\x01");
}

// An enum value is given by its full name, in Lua as well as in the UI value. The payload of a
// showcase message at the end checks a default of -1 on the wire.
TEST(Messages870To1209, PickingTargetsTakeTheInteractionByNameFromScriptsAndTheUI)
{
    LuaState lua;
    lua.Eval("return {mouseInteraction = 'MOUSE_INTERACT_NO_MOUSE'}");
    auto fromScript = Make(1036);
    ASSERT_EQ(lua.FromLuaError(fromScript->GetGameMessage()), "");
    EXPECT_EQ(Printed(fromScript->GetGameMessage()),
              "SetPickingTarget{ mouseInteraction=MOUSE_INTERACT_NO_MOUSE; targetID=0;  }");
    // The name is not in the enum, and the script conversion must report it with the offending
    // text instead of falling back to a default.
    lua.Eval("return {mouseInteraction = 'mouse_interact_other'}");
    EXPECT_EQ(lua.FromLuaError(fromScript->GetGameMessage()), "Unknown enum value: mouse_interact_other");

    GFxValue ui;
    ui.GetOrCreateMember("mouseInteraction").SetString("MOUSE_INTERACT_NO_MOUSE");
    auto fromUI = Make(1036);
    fromUI->GetGameMessage().fromGFx(ui);
    EXPECT_EQ(Printed(fromUI->GetGameMessage()),
              "SetPickingTarget{ mouseInteraction=MOUSE_INTERACT_NO_MOUSE; targetID=0;  }");

    auto showcase = Make(1025);
    BitStream s;
    showcase->GetGameMessage().serialize(s);
    // The 64-bit giver id is zero and comes first. The mission id has the default -1, which is
    // ffffffff.
    EXPECT_EQ(Hex(s), "0000000000000000ffffffff");
}

TEST(Messages870To1209, SmashAnswersOutsideTheirListPrintUnknownAndStayOutOfScripts)
{
    BitStream in;
    in.Write(int32_t{7});
    auto answer = Make(1068);
    ASSERT_TRUE(answer->GetGameMessage().unserialize(in));
    EXPECT_EQ(Printed(answer->GetGameMessage()), "ResponseSmashPlayer{ response=???;  }");
    LuaState lua;
    answer->GetGameMessage().toLua(lua.L);
    lua_getfield(lua.L, -1, "response");
    EXPECT_TRUE(lua_isnil(lua.L, -1));

    lua.Eval("return {bIgnoreMax = true, iImagination = 5}");
    auto current = Make(1076);
    ASSERT_EQ(lua.FromLuaError(current->GetGameMessage()), "");
    BitStream out;
    current->GetGameMessage().serialize(out);
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 33u);
    // bIgnoreMax takes the first bit and shifts the number 5 by one: its bytes 05 00 00 00 become
    // 82 80 00 00 00 for 33 bits. The 1 that ends 05 moves to the top of the second byte.
    EXPECT_EQ(Hex(out), "8280000000");
}

namespace
{
// Gives one to six small letters. The text is not empty, holds no zero byte and cannot be taken
// for a number, so it is distinct from the decimal text that stands for an object id.
std::string RandomText(std::mt19937& random)
{
    std::string text(1 + random() % 6, 'a');
    for (char& c : text)
        c = static_cast<char>('a' + random() % 26);
    return text;
}

// Pushes exactly one new value of the same Lua type as the one at the index, and leaves that one
// unchanged. Tables are copied key by key through recursion, and types without a case of their own
// give nil. Callers rely on the single push when they count stack positions.
void PushRandomLike(lua_State* L, int index, std::mt19937& random)
{
    // A negative index counts from the top and would point elsewhere after the first push, so it
    // is made absolute. With four values on the stack, -2 becomes 4 - 2 + 1 = 3.
    const int source = index < 0 ? lua_gettop(L) + index + 1 : index;
    switch (lua_type(L, source))
    {
    case LUA_TBOOLEAN:
        lua_pushboolean(L, static_cast<int>(random() % 2));
        break;
    case LUA_TNUMBER:
        // Whole numbers from -1000000 to 1000000 divided by 4 give -250000 to 250000 in steps of
        // 0.25. A 32-bit float holds all of these exactly, and the fractions and negative values
        // exercise the cutting and wrapping of integer fields.
        lua_pushnumber(L, static_cast<double>(static_cast<int32_t>(random() % 2000001) - 1000000) / 4);
        break;
    case LUA_TSTRING:
        // Lua makes its own copy of the text, so the temporary string may go at the end of the
        // statement.
        lua_pushstring(L, RandomText(random).c_str());
        break;
    case LUA_TUSERDATA:
        // Userdata is taken to be an object handle, the form in which ids reach scripts. Two
        // 32-bit draws are joined into one id, so the upper half gets used too.
        GameMessageScriptBridge::Get().PushObjectID(L, (static_cast<KYNOBJID>(random()) << 32) | random());
        break;
    case LUA_TTABLE:
    {
        lua_createtable(L, 0, 0);
        lua_pushnil(L);
        while (lua_next(L, source) != 0)
        {
            // The stack is now the new table, key, value and a copy of the key. The value is
            // therefore at -2 for the recursive call, and once the random value is pushed the new
            // table is at -5. Setting takes the copied key and the random value, the pop takes the
            // old value, and the key is left for lua_next. The source table is not written to
            // during the walk.
            lua_pushvalue(L, -2);
            PushRandomLike(L, -2, random);
            lua_settable(L, -5);
            lua_pop(L, 1);
        }
        break;
    }
    default:
        lua_pushnil(L);
    }
}

// Replaces a UI value in place by a random one of the same type, so the message can read it back
// under the same members. Objects are handled member by member through recursion, and types
// without a case here stay as they are.
void RandomizeLike(GFxValue& value, std::mt19937& random)
{
    switch (value.GetType())
    {
    case GFxValue::VT_Boolean:
        value.SetBoolean(random() % 2 == 1);
        break;
    case GFxValue::VT_Number:
        value.SetNumber(static_cast<double>(static_cast<int32_t>(random() % 2000001) - 1000000) / 4);
        break;
    case GFxValue::VT_String:
    {
        // Object ids go out as decimal text; other texts get letters.
        const std::string text = value.GetString();
        // Tells ids from other text by content: not empty, and made up of digits or minus signs.
        // The id default '0' passes and gets a new number, while an empty text counts as ordinary
        // and gets letters.
        const bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
        // Ids run from 1 to 1000000000, so a randomized id is not zero. Both temporaries live
        // until the end of the statement, so the pointer is valid while SetString runs.
        value.SetString(digits ? std::to_string(1 + random() % 1000000000).c_str()
                               : RandomText(random).c_str());
        break;
    }
    case GFxValue::VT_StringW:
        value.SetString(RandomText(random).c_str());
        break;
    case GFxValue::VT_Object:
        // The members are changed through references into the object itself, so no step is needed
        // to store them back.
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
            RandomizeLike(value.GetMemberValue(i), random);
        break;
    default:
        break;
    }
}

// Gives the fields random values through the forms that reach them: every key of the message's own script
// table, one at a time (a key whose random value does not convert keeps its value), and every member of its
// UI value.
void FillAtRandom(GameMessageBase& m, LuaState& lua, std::mt19937& random)
{
    lua_State* L = lua.L;
    // Both directions are needed: toLua supplies the keys and the type of each value, and fromLua
    // takes the random replacements.
    if ((m.flags & GameMessageBase::kHasToLua) && (m.flags & GameMessageBase::kHasFromLua))
    {
        // With an empty stack the table from toLua lands at index 1, which the loop below uses as
        // a fixed position whatever is pushed above it.
        lua_settop(L, 0);
        m.toLua(L);
        lua_pushnil(L);
        while (lua_next(L, 1) != 0)
        {
            // Builds a table with a single key, so a value that fails to convert cannot keep the
            // other keys from being read. Above the fixed table lie key, value and new table, so
            // the key is at -3. After its copy is pushed the value has moved to -3, and after the
            // random value the new table is there, hence the same index three times.
            lua_createtable(L, 0, 0);
            lua_pushvalue(L, -3);
            PushRandomLike(L, -3, random);
            lua_settable(L, -3);
            // The returned error text is dropped on purpose: random letters seldom name an enum
            // value, and the field then simply keeps what it had.
            lua.FromLuaError(m);
            // lua_next needs the key on top when the loop comes round, so the one-key table and
            // the old value both have to be off the stack by then.
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
    }
    if ((m.flags & GameMessageBase::kHasToGFx) && (m.flags & GameMessageBase::kHasFromGFx))
    {
        GFxValue value;
        m.toGFx(value);
        RandomizeLike(value, random);
        m.fromGFx(value);
    }
}
} // namespace

// Random counterpart of the test with new messages. Messages are compared by printed text, and
// payloads by their bytes, which also catches a value that prints the same but is encoded
// differently.
TEST(Messages870To1209, NetworkClassesWithRandomValuesTravelWhole)
{
    LuaState lua;
    // The fixed seed makes each run draw the same values, so a failure can be repeated. As one
    // generator serves all classes, the values of a class also depend on how many draws came
    // before it.
    std::mt19937 random(1209);
    int network = 0;
    for (const ClassRow& row : kClasses)
    {
        if (row.bits < 0)
            continue;
        SCOPED_TRACE(row.name);
        ++network;
        for (int round = 0; round < 4; ++round)
        {
            auto sent = Make(row.id);
            GameMessageBase& m = sent->GetGameMessage();
            FillAtRandom(m, lua, random);
            BitStream stream;
            m.serialize(stream);
            auto received = Make(row.id);
            ASSERT_TRUE(received->GetGameMessage().unserialize(stream));
            // A successful read must use up the whole payload. Bits left over would mean that
            // writer and reader disagree about the size even though the fields look right.
            EXPECT_EQ(stream.GetReadOffset(), stream.GetNumberOfBitsUsed());
            EXPECT_EQ(Printed(received->GetGameMessage()), Printed(m));
            BitStream again;
            received->GetGameMessage().serialize(again);
            // Writing the received message again must give the same bytes, so nothing was lost or
            // normalized on the way.
            EXPECT_EQ(Hex(again), Hex(stream));
        }

        // Random bits of a payload's size read and write back bit for bit, unless they hold a count that the
        // rest cannot satisfy.
        BitStream bits;
        // The size is that of a message with empty strings and lists, so the fixed fields are
        // exactly filled. A random count that is not zero asks for bits that are not there.
        for (int i = 0; i < row.bits; ++i)
            bits.Write(random() % 2 == 1);
        auto fromBits = Make(row.id);
        // Both conditions are needed: a refused payload leaves nothing to compare, and one read
        // just in part would write back fewer bits. For a size of 0 both hold, and two empty
        // payloads are compared.
        if (fromBits->GetGameMessage().unserialize(bits) &&
            bits.GetReadOffset() == bits.GetNumberOfBitsUsed())
        {
            BitStream back;
            fromBits->GetGameMessage().serialize(back);
            EXPECT_EQ(Hex(back), Hex(bits));
        }
    }
    // The same number the range test counts in the registry, so a new network class needs its row
    // in kClasses for the two to stay equal.
    EXPECT_EQ(network, 94);
}

// Counts how often each complete flag word occurs among the registered classes. It works from the
// registry and not from kClasses, so it does not depend on the rows being right.
TEST(Messages870To1209, FlagWordsOccurAsOftenAsTheRangeHasThem)
{
    // The counts add up to 301, the number of classes in the range. When a class changes its
    // flags, one entry goes down and another goes up, and an entry that would reach zero has to be
    // removed, because a word that does not occur is not in the counted map.
    const std::map<uint32_t, int> expected = {
        {0x7940, 57}, {0x7900, 55}, {0x100, 24}, {0x140, 24}, {0x702, 8},  {0x1940, 8}, {0x7E41, 6},
        {0x7E42, 6},  {0x0, 5},     {0x1900, 5}, {0x1F44, 5}, {0x7800, 5}, {0x7840, 5}, {0x7E44, 5},
        {0x7F44, 5},  {0x7F45, 5},  {0x40, 4},   {0x601, 4},  {0x641, 4},  {0x742, 4},  {0x642, 3},
        {0x745, 3},   {0x2940, 3},  {0x5644, 3}, {0x7F41, 3}, {0x644, 2},  {0x701, 2},  {0x704, 2},
        {0x741, 2},   {0x5F41, 2},  {0x7100, 2}, {0x7E43, 2}, {0x7F01, 2}, {0x7F42, 2}, {0x180, 1},
        {0x705, 1},   {0x744, 1},   {0x800, 1},  {0x940, 1},  {0x1000, 1}, {0x1140, 1}, {0x1840, 1},
        {0x1980, 1},  {0x1F41, 1},  {0x1F42, 1}, {0x2F44, 1}, {0x5040, 1}, {0x5601, 1}, {0x5605, 1},
        {0x6000, 1},  {0x6641, 1},  {0x6702, 1}, {0x6741, 1}, {0x7645, 1}, {0x7980, 1}, {0x7E04, 1},
        {0x7F04, 1},  {0x7F43, 1},
    };
    std::map<uint32_t, int> counted;
    for (int32_t id = 870; id <= 1209; ++id)
    {
        // Gaps give a null creator and are skipped here, as the range test already covers them.
        if (const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByID(id))
        {
            uint32_t flags = 0;
            // The returned flag word is the key, and a word seen for the first time starts at
            // zero.
            ++counted[creator->GetFlags(flags)];
        }
    }
    // Comparing whole maps fails for a wrong count, for a missing word and for a word that nobody
    // expected.
    EXPECT_EQ(counted, expected);
}
