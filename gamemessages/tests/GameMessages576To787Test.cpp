/*
 * Pins the printed, Lua, GFx and bit-stream forms of the game messages with ids 576 to 787, so
 * that a changed field, default or wire order makes a test fail. Two tables drive the broad
 * checks: one gives the id, name and flag word of a class, the other the bit count of a default
 * payload for the classes that travel on the network. Messages are reached through the registry,
 * which hands out a wrapper around a fresh message, or by building the concrete class directly.
 * The later tests fill in chosen fields, round-trip them, then feed cut or inflated payloads to
 * the readers to fix what a failed read leaves behind.
 */
#include "gamemessages/ActivateBubbleBuff.h"
#include "gamemessages/ActivateBubbleBuffFromServer.h"
#include "gamemessages/AddCameraEffect.h"
#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/CinematicUpdate.h"
#include "gamemessages/CommandPet.h"
#include "gamemessages/CreateModelFromClient.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/EvadeTarget.h"
#include "gamemessages/ExhibitModelQueryResponse.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/FindProperty.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetItemInfo.h"
#include "gamemessages/GetLocationsVisited.h"
#include "gamemessages/GetMissionOffererZIM.h"
#include "gamemessages/GetMissionTargetZIM.h"
#include "gamemessages/GetMissionTypeStates.h"
#include "gamemessages/GetMyPropertiesInThisZone.h"
#include "gamemessages/GetPetAtIndex.h"
#include "gamemessages/GetPetTamingModel.h"
#include "gamemessages/GetSpawnerConfigData.h"
#include "gamemessages/GetZimForPetByDBID.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/MissionNeedsZIM.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/NotifyTamingBuildSuccess.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/PropertyRentalResponse.h"
#include "gamemessages/PropertySelectQuery.h"
#include "gamemessages/RequestActivitySummaryLeaderboardData.h"
#include "gamemessages/SendActivitySummaryLeaderboardData.h"
#include "gamemessages/SetActivityParams.h"
#include "gamemessages/SetEmoteLockState.h"
#include "gamemessages/SetMissionTypeState.h"
#include "gamemessages/SetOnTeam.h"
#include "gamemessages/SetPetTamingModel.h"
#include "gamemessages/SetTameness.h"
#include "gamemessages/ShowPetActionButton.h"
#include "gamemessages/ShowPropertyBounds.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitterAll.h"
#include "gamemessages/UpdateModelFromClient.h"
#include "gamemessages/UseItemOnClient.h"
#include "gamemessages/UseRequirementsResponse.h"

#include "GameMessageTestLua.h"
#include "GameMessageTestSupport.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

#include <lua.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct ClassRow
{
    int32_t id;
    // Compared exactly with getName(), so a spelling such as DectivateBubbleBuff is part of the
    // contract and cannot be changed in one place alone.
    const char* name;
    // The tests tie these bits to behaviour: 0x200 and 0x400 together mark a network class, 0x800
    // writing to Lua, 0x1000 reading from Lua, 0x2000 writing to a GFx value and 0x4000 reading
    // from one. For example 0x7900 has the four script and UI bits but neither network bit, while
    // 0x0601 has the network pair and none of the four. The remaining bits are compared only as
    // part of the whole word.
    uint32_t flags;
};

// Every class of ids 576 to 787 with its flag word.
const ClassRow kClasses[] = {
    {576, "DownloadBlueprintMetadataResponse", 0x0601},
    {577, "CommandPet", 0x7F42},
    {578, "SetTameness", 0x7F45},
    {579, "ModifyTameness", 0x7F45},
    {580, "GetTameness", 0x7900},
    {581, "PetResponse", 0x7E44},
    {582, "GetIconAboveHeadState", 0x7900},
    {583, "GetIconAboveHead", 0x7900},
    {584, "AddPetState", 0x7F02},
    {585, "RemovePetState", 0x7F02},
    {586, "SetPetState", 0x7F02},
    {587, "RequestActivitySummaryLeaderboardData", 0x7F42},
    {588, "SendActivitySummaryLeaderboardData", 0x7E41},
    {589, "SetOnTeam", 0x7940},
    {590, "GetPetHasState", 0x7900},
    {591, "FindProperty", 0x6100},
    {592, "SetPetMovementState", 0x7F42},
    {593, "GetItemType", 0x7F42},
    {594, "GetItemInfoKey", 0x7900},
    {595, "NotifyObject", 0x7940},
    {596, "IsPetWild", 0x7900},
    {597, "SetPetsTamableState", 0x7F42},
    {598, "ClientNotifyPet", 0x7F41},
    {599, "NotifyPet", 0x7F42},
    {600, "NotifyPetTamingMinigame", 0x6644},
    {601, "ClientExitTamingMinigame", 0x6602},
    {602, "GetPetTamingMinigameActive", 0x7900},
    {603, "PetTamingObjectPicked", 0x6641},
    {604, "PetTamingMinigameResult", 0x6742},
    {605, "PetTamingTryBuild", 0x6140},
    {606, "SetPetTamingModel", 0x6140},
    {607, "GetPetTamingModel", 0x7940},
    {608, "PetOnSwitch", 0x7940},
    {609, "PetOffSwitch", 0x7940},
    {610, "NotifyTamingBuildSuccess", 0x6742},
    {611, "NotifyTamingModelLoadedOnServer", 0x2741},
    {612, "GetInstructionCount", 0x7900},
    {613, "GetIsNPC", 0x7900},
    {614, "ActivateBubbleBuff", 0x7F42},
    {615, "DectivateBubbleBuff", 0x7F42},
    {616, "ExhibitVote", 0x0702},
    {617, "AddPetToPlayer", 0x6644},
    {618, "RemovePetFromPlayer", 0x6604},
    {619, "RequestSetPetName", 0x6602},
    {620, "PetNameRejected", 0x6641},
    {621, "SetPetName", 0x7E44},
    {622, "GetPetName", 0x7900},
    {623, "PetNameChanged", 0x6100},
    {624, "GetPetAtIndex", 0x7E01},
    {625, "GetZimForPetByDBID", 0x7900},
    {626, "GetNameForPetByDBID", 0x7900},
    {627, "SetPetDBIDOnClient", 0x6601},
    {628, "GetActivePetObjID", 0x7900},
    {629, "ShowPetActionButton", 0x7E01},
    {630, "SetEmoteLockState", 0x7E44},
    {631, "GetEmoteLockState", 0x7900},
    {632, "LeaveTeamMsg", 0x7940},
    {633, "TeamKickPlayerMsg", 0x7940},
    {634, "TeamSetLeaderSendMsg", 0x7940},
    {635, "UseItemOnClient", 0x7E41},
    {636, "DoesForwardTargetClicking", 0x7900},
    {637, "CheckUseRequirements", 0x7940},
    {638, "UseRequirementsResponse", 0x7E41},
    {639, "UseItemRequirementsResponse", 0x7E41},
    {640, "PetAddedToWorld", 0x0100},
    {641, "BouncerTriggered", 0x7F41},
    {642, "ExhibitQueryCurrentModel", 0x7F02},
    {643, "ExhibitModelQueryResponse", 0x0641},
    {644, "ExhibitAttemptVote", 0x0140},
    {645, "ExhibitVoteResponse", 0x7E44},
    {646, "ExhibitRequeryModels", 0x0741},
    {647, "IsSkillActive", 0x7940},
    {648, "ToggleActiveSkill", 0x7940},
    {649, "PlayEmbeddedEffectOnAllClientsNearObject", 0x7F41},
    {650, "ExhibitGetInfo", 0x4100},
    {651, "GetPropertyData", 0x0100},
    {652, "DownloadPropertyData", 0x0701},
    {653, "QueryPropertyData", 0x7F02},
    {654, "ModerationResponse", 0x7840},
    {655, "ModerationNotifyClient", 0x7E41},
    {656, "OldUseItemOn", 0x7F42},
    {657, "FindPropertyForSaleResponse", 0x0100},
    {658, "PropertyEditorBegin", 0x0705},
    {659, "PropertyEditorEnd", 0x0705},
    {660, "PropertyEditorSetMode", 0x0100},
    {661, "ToggleTrigger", 0x7900},
    {662, "FireEvent", 0x7940},
    {663, "IsMannikInABubble", 0x7900},
    {664, "GetItemInfo", 0x7900},
    {665, "MissionNeedsZIM", 0x7940},
    {666, "StopPathing", 0x7940},
    {667, "StartPathing", 0x7940},
    {668, "ActivateBubbleBuffFromServer", 0x7900},
    {669, "DeactivateBubbleBuffFromServer", 0x7900},
    {670, "HasSkill", 0x7940},
    {671, "NotifyClientZoneObject", 0x7F44},
    {672, "MoveObject", 0x7900},
    {673, "RotateObject", 0x7900},
    {674, "GetSpawnerConfigData", 0x0100},
    {675, "TurnAround", 0x7900},
    {676, "GoForward", 0x7900},
    {677, "GoBackward", 0x7900},
    {678, "UpdateReputation", 0x7E04},
    {679, "GetReputation", 0x7900},
    {680, "AddReputation", 0x7900},
    {681, "UpdatePropertyData", 0x0140},
    {682, "PropertyRentalResponse", 0x7E01},
    {683, "RequestFollow", 0x7940},
    {684, "ExhibitPlacementResponse", 0x7E01},
    {685, "SquirtWithWatergun", 0x7900},
    {686, "GetVotesLeft", 0x5100},
    {687, "AdjustVotesLeft", 0x0604},
    {688, "EvadeTarget", 0x7940},
    {689, "StoppedEvading", 0x7940},
    {690, "GetPetHasAbility", 0x7900},
    {693, "RequestPlatformResync", 0x7F02},
    {694, "PlatformResync", 0x7E41},
    {695, "PlayCinematic", 0x7601},
    {696, "EndCinematic", 0x7601},
    {697, "CinematicUpdate", 0x6940},
    {698, "ToggleGhostReferenceOverride", 0x6705},
    {699, "SetGhostReferencePosition", 0x6705},
    {700, "GetGhostReferencePosition", 0x6100},
    {701, "FireEventServerSide", 0x7F02},
    {702, "GetPetAbilityObject", 0x7900},
    {703, "TeamInviteMsgFromUI", 0x7940},
    {704, "AddCameraEffect", 0x1601},
    {705, "RemoveCameraEffect", 0x7601},
    {706, "RemoveAllCameraEffects", 0x7601},
    {707, "GetMyPropertiesInThisZone", 0x0100},
    {708, "IsModelWithinPropertyBounds", 0x0100},
    {709, "BlueprintDataCacheResults", 0x0140},
    {710, "PropertyDataResults", 0x0140},
    {711, "OnUnserialize", 0x0100},
    {713, "ScriptNetworkVarUpdate", 0x0940},
    {715, "AddObjectToGroup", 0x7940},
    {716, "IsObjectStatic", 0x7940},
    {717, "GetHasMission", 0x7900},
    {718, "GetMissionTargetZIM", 0x7900},
    {719, "GetMissionOffererZIM", 0x7900},
    {721, "GetIsPet", 0x7900},
    {722, "DeleteProperty", 0x0702},
    {723, "DeletePropertyResponse", 0x0100},
    {724, "CreateModelFromClient", 0x0702},
    {725, "UpdateModelFromClient", 0x0702},
    {726, "DeleteModelFromClient", 0x0702},
    {727, "ShowPropertyBounds", 0x1100},
    {728, "SetPropertyIDs", 0x1100},
    {729, "PlayFaceDecalAnimation", 0x7F41},
    {730, "AddActivityUser", 0x7F44},
    {731, "RemoveActivityUser", 0x7940},
    {732, "GetNumActivityUsers", 0x7900},
    {733, "ActivityUserExists", 0x7900},
    {736, "DoCompleteActivityEvents", 0x7900},
    {737, "SetActivityParams", 0x7900},
    {738, "SetActivityUserData", 0x7940},
    {739, "GetActivityUserData", 0x7900},
    {740, "DoCalculateActivityRating", 0x7900},
    {742, "KVAudioPostSetUp", 0x0140},
    {743, "KVAudioPreShutDown", 0x0140},
    {744, "SetKVAudioListenerStance", 0x0100},
    {745, "SetUpKVAudioEmitter", 0x0100},
    {746, "ShutDownKVAudioEmitter", 0x0100},
    {747, "MetaifyKVAudioEmitter", 0x1940},
    {748, "UnMetaifyKVAudioEmitter", 0x1940},
    {749, "MetaifyKVAudioEmitters", 0x1940},
    {750, "UnMetaifyKVAudioEmitters", 0x1940},
    {751, "PlayKVAudioEmitter", 0x1F01},
    {752, "StopKVAudioEmitter", 0x1F01},
    {753, "StopKVAudioEmitterAll", 0x1F01},
    {754, "SetKVAudioEmitterParameter", 0x1900},
    {755, "KVAudioCallback", 0x0140},
    {756, "ActivateKVAudioMusicCue", 0x1F44},
    {757, "DeactivateKVAudioMusicCue", 0x1F44},
    {758, "FlashKVAudioMusicCue", 0x1F44},
    {759, "SetKVAudioMusicParameter", 0x1F44},
    {760, "Play2DAmbientSound", 0x1F44},
    {761, "Stop2DAmbientSound", 0x1F44},
    {762, "Get2DAmbientSoundReport", 0x0140},
    {763, "Play3DAmbientSound", 0x1940},
    {764, "Stop3DAmbientSound", 0x1940},
    {765, "ActivateKVAudioMixerProgram", 0x1F04},
    {766, "DeactivateKVAudioMixerProgram", 0x1F04},
    {767, "UpdateActivityLeaderboard", 0x7900},
    {768, "EnterProperty", 0x0742},
    {769, "PropertyEntranceSync", 0x0742},
    {770, "SendPropertyPopulationToClient", 0x0641},
    {771, "SendPropertyPlaqueVisUpdate", 0x0641},
    {772, "PropertySelectQuery", 0x0641},
    {773, "PropertySelectQueryDBCallback", 0x0140},
    {774, "PropertyContentsQueryDBCallback", 0x0140},
    {775, "CreatePositionString", 0x7900},
    {776, "GetParallelPosition", 0x7900},
    {777, "ParseChatMessage", 0x0705},
    {778, "SetMissionTypeState", 0x7E43},
    {779, "GetLocationsVisited", 0x2100},
    {780, "GetMissionTypeStates", 0x2100},
    {781, "GetTimePlayed", 0x7900},
    {782, "SetMissionViewed", 0x7E43},
    {783, "HKXVehicleLoaded", 0x0140},
    {784, "ChangePossession", 0x7940},
    {785, "SlashCommandFeedbackText", 0x0601},
    {786, "OpenPropertyManagement", 0x2601},
    {787, "OpenPropertyVendor", 0x2601},

};

// The bits of a freshly made payload of every network class of the range.
const struct
{
    // The order of rows is free, since each is looked up by its own id. A new network class needs
    // a row here as well as in kClasses, or the comparison of the two counts fails.
    int32_t id;
    // Counts bits, not bytes, because a bool takes one bit and nothing is padded. An empty list or
    // text still costs its 32-bit count. CommandPet's 225 is a 96-bit point, a 64-bit object id,
    // two 32-bit integers and one bool.
    uint32_t bits;
} kPayloads[] = {
    {576, 1254}, {577, 225}, {578, 32},   {579, 32},  {581, 160}, {584, 32},  {585, 32},  {586, 32},
    {587, 416},  {588, 96},  {592, 32},   {593, 32},  {597, 1},   {598, 96},  {599, 160}, {600, 481},
    {601, 0},    {603, 64},  {604, 1},    {610, 128}, {611, 0},   {614, 33},  {615, 0},   {616, 96},
    {617, 160},  {618, 64},  {619, 32},   {620, 0},   {621, 32},  {624, 64},  {627, 64},  {629, 33},
    {630, 33},   {635, 288}, {638, 129},  {639, 32},  {641, 64},  {642, 0},   {643, 192}, {645, 224},
    {646, 0},    {649, 128}, {653, 0},    {655, 128}, {656, 224}, {658, 64},  {659, 0},   {671, 192},
    {678, 64},   {682, 192}, {684, 32},   {687, 32},  {693, 0},   {694, 227}, {695, 133}, {696, 65},
    {698, 1},    {699, 96},  {701, 192},  {704, 128}, {705, 32},  {706, 0},   {722, 128}, {724, 288},
    {725, 288},  {726, 64},  {729, 65},   {730, 64},  {751, 225}, {752, 98},  {753, 34},  {756, 97},
    {757, 66},   {758, 65},  {759, 97},   {760, 33},  {761, 34},  {765, 65},  {766, 66},  {768, 32},
    {769, 162},  {770, 32},  {771, 1},    {772, 161}, {777, 64},  {778, 96},  {782, 33},  {785, 32},
    {786, 0},    {787, 0},   {652, 1512},
};

} // namespace

using namespace GameMessageTestSupport;

// Runs each row through lookup, printing, Lua, GFx and serialize on one fresh message. A clear
// flag bit must mean that the operation does nothing. A set bit is checked further only for lookup
// by name and for Lua output, because a class may support an operation and still have no fields to
// show for it.
TEST(GameMessages576To787, EveryClassWithItsFlagsAndOperations)
{
    const auto& registry = GameMessageRegistry::Instance();
    for (const auto& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        const auto* creator = registry.FindCreatorByID(row.id);
        // An ASSERT returns from the whole test, so one missing class hides the results of the
        // rows after it. The lines below dereference the pointer and could not go on without it.
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        auto wrapper = creator->Create(9);
        GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        EXPECT_EQ(m.rerouteID, 0u);
        EXPECT_EQ(m.ignoreID, 0u);
        // Lookup by name finds a class only if it has a Lua or GFx bit (0x7800). SetTameness,
        // 0x7F45, is found; ExhibitVote, 0x0702, has none of the four bits and must give null even
        // though its id resolves.
        EXPECT_EQ(registry.FindCreatorByName(row.name), (row.flags & 0x7800) ? creator : nullptr);
        const std::string printed = Printed(m);
        // rfind with start position 0 can match only at the front, which makes this a starts-with
        // test.
        EXPECT_EQ(printed.rfind(std::string(row.name) + "{ ", 0), 0u) << printed;
        // An empty body, "{  }", and a last field, ";  }", both leave two spaces before the
        // closing brace.
        EXPECT_EQ(printed.substr(printed.size() - 3), "  }") << printed;

        LuaState lua;
        m.toLua(lua.L);
        const bool toLua = row.flags & 0x800;
        // The stack count must be exact: one table for a class with 0x800, otherwise nothing
        // pushed. It is an ASSERT because the type check below reads the top slot.
        ASSERT_EQ(lua_gettop(lua.L), toLua ? 1 : 0);
        if (toLua)
            EXPECT_TRUE(lua_istable(lua.L, -1));
        // Dropping the table here lets the stack check after the Lua read expect zero.
        lua_settop(lua.L, 0);
        if (!(row.flags & 0x1000))
            EXPECT_EQ(KeysLookedUp(lua, m), 0);
        EXPECT_EQ(lua_gettop(lua.L), 0);

        GFxValue value;
        // A GFx value starts out undefined, so finding it still undefined shows that toGFx wrote
        // no member.
        m.toGFx(value);
        if (!(row.flags & 0x2000))
            EXPECT_EQ(value.GetType(), GFxValue::VT_Undefined);
        GFxValue other;
        // The value has to be an object already, because fromGFx adds nothing to an undefined one.
        // With one unrelated member in place, a reader that looked for fields would raise the
        // count above 1 by adding undefined members for those it missed.
        other.GetOrCreateMember("zzUnrelated").SetNumber(1);
        m.fromGFx(other);
        if (!(row.flags & 0x4000))
            EXPECT_EQ(other.GetMemberCount(), 1u);

        // Just the clear-bit case can be pinned here: ClientExitTamingMinigame has flags 0x6602,
        // which include 0x200, yet its default payload is 0 bits. The exact counts are tested from
        // kPayloads.
        BitStream payload;
        m.serialize(payload);
        if (!(row.flags & 0x200))
            EXPECT_EQ(payload.GetNumberOfBitsUsed(), 0u);
    }
    // Ids 576 to 787 span 212 numbers, and the eight ids that the next test expects to be
    // unregistered leave 204. Registering one of those ids means changing this number, the table
    // and that list together.
    EXPECT_EQ(std::size(kClasses), 204u);
}

TEST(GameMessages576To787, LookupByIdAndCaseSensitiveName)
{
    const auto& registry = GameMessageRegistry::Instance();
    for (int32_t id : {691, 692, 712, 714, 720, 734, 735, 741})
    {
        EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
        BitStream empty;
        EXPECT_EQ(registry.CreateFromNetwork(id, 5, empty), nullptr) << id;
    }
    // The entries that must miss do so for different reasons: DeactivateBubbleBuff is not the
    // registered spelling, settameness differs in case alone, and ExhibitVote is registered under
    // id 616 but without a flag bit that makes its name searchable.
    const struct
    {
        const char* name;
        int32_t id; // -1: nothing under that name
    } cases[] = {
        {"DectivateBubbleBuff", 615}, {"DeactivateBubbleBuff", -1}, {"dectivateBubbleBuff", -1},
        {"SetTameness", 578},         {"settameness", -1},          {"ActivateBubbleBuff", 614},
        {"ExhibitVote", -1},          {"GetLocationsVisited", 779}, {"UpdateActivityLeaderboard", 767},
    };
    for (const auto& c : cases)
    {
        const auto* creator = registry.FindCreatorByName(c.name);
        if (c.id < 0)
        {
            EXPECT_EQ(creator, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(creator, nullptr) << c.name;
        EXPECT_EQ(creator->GetID(), c.id);
    }
}

TEST(GameMessages576To787, PrintedForms)
{
    using Setup = std::function<void(GameMessageBase&)>;
    const Setup none = [](GameMessageBase&) {};
    const struct
    {
        int32_t id;
        // Receives the base reference, so each lambda must cast to the class that belongs to its
        // row's id; a cast to another class would be undefined behaviour.
        Setup setup;
        const char* printed;
    } cases[] = {
        {644, none, "ExhibitAttemptVote{  }"},
        {578, [](GameMessageBase& m) { static_cast<SetTameness&>(m).fTameness = 0.123456789f; },
         "SetTameness{ fTameness=0.123457;  }"},
        {616, none, "ExhibitVote{ loserIDs=std::vector<KYNOBJID> (]; winnerID=0;  }"},
        {635, none,
         "UseItemOnClient{ itemZIM=-1; itemToUse=0; itemType=0; playerID=0; "
         "targetPosition=NiPoint3{ x=0; y=0; z=0;  };  }"},
        {643, none,
         "ExhibitModelQueryResponse{ models=std::vector<BlueprintMetadata> (]; numModelsBFF=0; "
         "numModelsFriend=0; "
         "numModelsGuild=0; numModelsMine=0; numModelsPublic=0;  }"},
        {651, none, "GetPropertyData{ data=PropertyData (];  }"},
        {657, none, "FindPropertyForSaleResponse{ items=PROPERTYLIST (];  }"},
        {674, none, "GetSpawnerConfigData{ configData=KynNameValue (]; spawnerIndex=-1;  }"},
        {588, none,
         "SendActivitySummaryLeaderboardData{ gameID=0; infoType=0; leaderboardData=KYNNameValue (];  }"},
        {600,
         [](GameMessageBase& m)
         { static_cast<NotifyPetTamingMinigame&>(m).notifyType = NotifyPetTamingMinigameNotifyType(6); },
         "NotifyPetTamingMinigame{ PetID=0; PlayerTamingID=0; bForceTeleport=false; notifyType=???; "
         "petsDestPos=NiPoint3{ x=0; y=0; z=0;  }; telePos=NiPoint3{ x=0; y=0; z=0;  }; "
         "teleRot=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  };  }"},
        {695, none,
         "PlayCinematic{ endBehavior=RETURN; hidePlayerDuringCine=false; leadIn=-1; "
         "leavePlayerLockedWhenFinished=false; "
         "lockPlayer=true; pathName=; result=false; skipIfSamePath=false; startTimeAdvance=0;  }"},
        {707,
         [](GameMessageBase& m)
         {
             // The zone prints as one 64-bit number with mapID in the low 16 bits, instanceID in
             // the next 16 and cloneID above them: 3 * 4294967296 + 2 * 65536 + 1 = 12885032961.
             auto& zone = static_cast<GetMyPropertiesInThisZone&>(m).currentZone;
             zone.mapID = 1;
             zone.instanceID = 2;
             zone.cloneID = 3;
         },
         "GetMyPropertiesInThisZone{ currentZone=12885032961; inventoryProperties=std::vector<InventoryItem> "
         "(]; "
         "playerID=0;  }"},
        {709, none, "BlueprintDataCacheResults{ pdata=BlueprintMetadata* (];  }"},
        {711, none, "OnUnserialize{ bIsInitialUpdate=false; bitstream=RakNet::BitStream* (];  }"},
        {716, none, "IsObjectStatic{ bIsStaticObject=true;  }"},
        {718, none, "GetMissionTargetZIM{ missionID=0; targetZIM=-1;  }"},
        {719, none, "GetMissionOffererZIM{ missionID=0; offererZIM=-1;  }"},
        {724, none,
         "CreateModelFromClient{ inventoryModelID=0; position=NiPoint3{ x=0; y=0; z=0;  }; "
         "rotation=NiQuaternion{ m_fW=0; m_fX=0; m_fY=0; m_fZ=0;  };  }"},
        {727, none, "ShowPropertyBounds{ action=TOGGLE;  }"},
        {751,
         [](GameMessageBase& m)
         {
             auto& play = static_cast<PlayKVAudioEmitter&>(m);
             // The two 64-bit fields print with different signs: this one as -1, and the object id
             // below, whose top bit is set, as 2^63 + 5 = 9223372036854775813 rather than as a
             // negative number.
             play.m_KVAudioCallbackMessageData = -1;
             play.m_TargetObjectIDForKVAudioCallbackMessages = 0x8000000000000005ull;
         },
         "PlayKVAudioEmitter{ m_KVAudioCallbackMessageData=-1; m_KVAudioEmitterID=0; m_KVAudioEventGUID=; "
         "m_KVAudioMetaEventName=; m_Result=false; "
         "m_TargetObjectIDForKVAudioCallbackMessages=9223372036854775813;  }"},
        {755,
         [](GameMessageBase& m)
         { static_cast<KVAudioCallback&>(m).m_KVAudioCallbackType = KVAudioCallbackType(7); },
         "KVAudioCallback{ m_Data=0; m_KVAudioCallbackType=???; m_KVAudioEmitterID=0; m_KVAudioEventGUID=;  "
         "}"},
        {756, none,
         "ActivateKVAudioMusicCue{ m_BoredomTime=-1; m_KVAudioMusicCueID=4294967295; m_KVAudioMusicCueName=; "
         "m_Result=false;  }"},
        {772, [](GameMessageBase& m) { static_cast<PropertySelectQuery&>(m).items.resize(2); },
         "PropertySelectQuery{ iCurrentSortType=0; isUISortRequest=false; items=PROPERTYCLONELIST (]; "
         "myCloneID=0; "
         "navOffset=0; totalProperties=0;  }"},
        {773, none, "PropertySelectQueryDBCallback{ nv=KynNameValue* (]; playerID=0;  }"},
        {778, none, "SetMissionTypeState{ state=NEW; subtype=; type=;  }"},
        {779, none, "GetLocationsVisited{ locations=std::set<KYNMAPID> (];  }"},
        {780, none,
         "GetMissionTypeStates{ states=std::map< std::string, std::map< std::string, char> > (];  }"},
        {783, none, "HKXVehicleLoaded{ objNode=PeVehicleBase* (];  }"},
        {787, none, "OpenPropertyVendor{  }"},
    };
    for (const auto& c : cases)
    {
        auto wrapper = Make(c.id);
        ASSERT_NE(wrapper, nullptr) << c.id;
        c.setup(wrapper->GetGameMessage());
        EXPECT_EQ(Printed(wrapper->GetGameMessage()), c.printed);
    }
}

// Sends a default message of each network class through serialize and CreateFromNetwork. The bit
// count pins the size of the layout, the unread count proves that the reader took all that was
// written, and the printed forms stand in for comparing the fields one by one.
TEST(GameMessages576To787, NetworkPayloadsHaveTheirBitCountsAndReadBackWhole)
{
    const auto& registry = GameMessageRegistry::Instance();
    int network = 0;
    // Counting the rows that have both 0x200 and 0x400 ties the two tables together: a network
    // class left out of kPayloads makes the numbers differ instead of going untested.
    for (const auto& row : kClasses)
        network += (row.flags & 0x600) == 0x600;
    EXPECT_EQ(network, static_cast<int>(std::size(kPayloads)));
    for (const auto& p : kPayloads)
    {
        SCOPED_TRACE(p.id);
        auto wrapper = Make(p.id);
        ASSERT_NE(wrapper, nullptr);
        BitStream payload;
        wrapper->GetGameMessage().serialize(payload);
        EXPECT_EQ(payload.GetNumberOfBitsUsed(), p.bits);
        auto received = registry.CreateFromNetwork(p.id, 5, payload);
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(payload.GetNumberOfUnreadBits(), 0u);
        EXPECT_EQ(Printed(received->GetGameMessage()), Printed(wrapper->GetGameMessage()));
        // An empty payload has no shorter prefix, and p.bits - 1 would wrap from 0 to 4294967295.
        if (p.bits == 0)
            continue;
        // Removing a single bit is the smallest possible cut, so the field read last has to notice
        // that the data ran out. CommandPet, for example, gets 224 of its 225 bits and must be
        // refused whole.
        auto shortPayload = Prefix(payload, p.bits - 1);
        EXPECT_EQ(registry.CreateFromNetwork(p.id, 5, *shortPayload), nullptr) << "one bit short";
    }
}

// A round trip alone cannot show the field order, since a writer and a reader that both swapped
// two fields would still agree. The raw bytes are therefore checked as well as the values read
// back.
TEST(GameMessages576To787, WireOrdersAndValues)
{
    ExhibitVote vote;
    vote.winnerID = 7;
    vote.loserIDs = {8, 9};
    BitStream voteBits;
    vote.serialize(voteBits);
    // 64 bits for the winner, 32 for the loser count and 2 * 64 for the losers.
    ASSERT_EQ(voteBits.GetNumberOfBitsUsed(), 224u);
    EXPECT_EQ(voteBits.GetData()[0], 7) << "the winner first";
    ExhibitVote voteBack;
    ASSERT_TRUE(voteBack.unserialize(voteBits));
    EXPECT_EQ(voteBack.winnerID, 7u);
    EXPECT_EQ(voteBack.loserIDs, (std::vector<KYNOBJID>{8, 9}));
    // 160 bits hold the winner, the count of 2 and just one loser. The loser that did arrive whole
    // is not kept either, unlike the property pages further down, which keep their complete
    // records.
    auto shortVote = Prefix(voteBits, 160);
    ExhibitVote cut;
    EXPECT_FALSE(cut.unserialize(*shortVote)) << "two losers announced, one present";
    EXPECT_TRUE(cut.loserIDs.empty());
    // A message read again takes the list's count rather than adding to what it held.
    voteBits.ResetReadPointer();
    ASSERT_TRUE(voteBack.unserialize(voteBits));
    EXPECT_EQ(voteBack.loserIDs, (std::vector<KYNOBJID>{8, 9}));

    PlayKVAudioEmitter play;
    play.m_KVAudioCallbackMessageData = -1;
    BitStream playBits;
    play.serialize(playBits);
    // -1 is all ones, so eight 0xFF bytes at the front show that this 64-bit field is written
    // first.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(playBits.GetData()[i], 0xFF);
    PlayKVAudioEmitter playBack;
    ASSERT_TRUE(playBack.unserialize(playBits));
    EXPECT_EQ(playBack.m_KVAudioCallbackMessageData, -1);

    StopKVAudioEmitter stop;
    // The constructor sets this to true, so sending false is the case that shows the reader
    // overwrote it.
    stop.m_AllowNativeFadeOut = false;
    BitStream stopBits;
    stop.serialize(stopBits);
    StopKVAudioEmitter stopBack;
    ASSERT_TRUE(stopBack.unserialize(stopBits));
    EXPECT_FALSE(stopBack.m_AllowNativeFadeOut) << "the default is only the constructor's";

    // Orders a name sort happens to give today, pinned by their bits: capitals sort first, so ButtonLabel
    // precedes bShow; bLock precedes emoteID; cloneid precedes code.
    ShowPetActionButton button;
    button.ButtonLabel = 0x01020304;
    button.bShow = true;
    BitStream buttonBits;
    button.serialize(buttonBits);
    EXPECT_EQ(buttonBits.GetNumberOfBitsUsed(), 33u);
    // 0x01020304 goes out low byte first as 04 03 02 01. The bool then takes the top bit of the
    // fifth byte, giving 0x80.
    EXPECT_EQ(Hex(buttonBits), "0403020180");

    SetEmoteLockState lock;
    lock.bLock = true;
    lock.emoteID = 0x01020304;
    BitStream lockBits;
    lock.serialize(lockBits);
    EXPECT_EQ(lockBits.GetNumberOfBitsUsed(), 33u);
    // The leading bit shifts all that follows by one place: 1 00000100 00000011 00000010 00000001
    // regroups as 10000010 00000001 10000001 00000000 1, which is 82 01 81 00 80.
    EXPECT_EQ(Hex(lockBits), "8201810080"); // a 1 bit, then 04 03 02 01

    PropertyRentalResponse rental;
    rental.cloneid = 1;
    rental.code = 2;
    rental.propertyID = 3;
    rental.rentdue = 4;
    BitStream rentalBits;
    rental.serialize(rentalBits);
    // Two 32-bit values and then two 64-bit ones make 24 bytes, each value low byte first.
    // Numbering the fields 1 to 4 makes swapped neighbours visible in the hex.
    EXPECT_EQ(Hex(rentalBits), "010000000200000003000000000000000400000000000000");

    CommandPet command;
    command.GenericPosInfo = NiPoint3(1, 2, 3);
    command.ObjIDSource = 0x8000000000000001ull;
    command.iPetCommandType = 3;
    command.iTypeID = 1;
    command.overrideObey = true;
    BitStream commandBits;
    command.serialize(commandBits);
    CommandPet commandBack;
    ASSERT_TRUE(commandBack.unserialize(commandBits));
    EXPECT_EQ(Printed(commandBack), Printed(command));
}

// Defaults a new message carries where a handler that does not answer leaves them: a bubble plays its special
// animations, a pet, model or item not found is -1, a use is allowed until a precondition fails, and an
// emitter fades out and plays to its end unless told otherwise.
TEST(GameMessages576To787, ConstructorDefaults)
{
    const struct
    {
        // Built by the macro as text such as EvadeTarget.radius, so that a failing row names its
        // class and field.
        const char* field;
        // Held as double so that bools, integers and floats can share one table. The small whole
        // numbers used here convert exactly, so plain equality is enough. An unsigned field
        // holding all ones would become a large positive number and fail against -1, so the check
        // pins the sign of those fields too.
        double value;
        double expected;
    } cases[] = {
#define KYN_DEFAULT(Class, field, expected) {#Class "." #field, double(Class().field), expected}
        KYN_DEFAULT(SetPetTamingModel, ModelZimID, -1),
        KYN_DEFAULT(GetPetTamingModel, ModelZimID, -1),
        KYN_DEFAULT(NotifyTamingBuildSuccess, ModelZimID, -1),
        KYN_DEFAULT(ActivateBubbleBuff, bSpecialAnims, 1),
        KYN_DEFAULT(ActivateBubbleBuffFromServer, bSpecialAnims, 1),
        KYN_DEFAULT(AddPetToPlayer, petID, -1),
        KYN_DEFAULT(GetPetAtIndex, petID, -1),
        KYN_DEFAULT(GetZimForPetByDBID, petZimID, -1),
        KYN_DEFAULT(CheckUseRequirements, bCanUse, 1),
        KYN_DEFAULT(CheckUseRequirements, FailedPreconditionID, -1),
        KYN_DEFAULT(CheckUseRequirements, itemZIM, -1),
        KYN_DEFAULT(UseRequirementsResponse, bCanUse, 1),
        KYN_DEFAULT(GetItemInfo, itemZIM, -1),
        KYN_DEFAULT(MissionNeedsZIM, itemZIM, -1),
        KYN_DEFAULT(EvadeTarget, radius, 15),
        KYN_DEFAULT(EvadeTarget, move_dist, 5),
        KYN_DEFAULT(EvadeTarget, speed, 5),
        KYN_DEFAULT(SetActivityParams, activityID, -1),
        KYN_DEFAULT(ShutDownKVAudioEmitter, m_AllowNativeFadeOut, 1),
        KYN_DEFAULT(ShutDownKVAudioEmitter, m_AllowPlaybackToFinish, 1),
        KYN_DEFAULT(StopKVAudioEmitter, m_AllowNativeFadeOut, 1),
        KYN_DEFAULT(StopKVAudioEmitterAll, m_AllowNativeFadeOut, 1),
#undef KYN_DEFAULT
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
}

// A message the client fills in only partly relies on its defaults: an object whose render component does not
// answer stays static, and a mission nobody answers for has no template.
TEST(GameMessages576To787, DefaultsThatAnswersRelyOn)
{
    EXPECT_TRUE(IsObjectStatic().bIsStaticObject);
    EXPECT_EQ(GetMissionTargetZIM().targetZIM, -1);
    EXPECT_EQ(GetMissionOffererZIM().offererZIM, -1);

    // A script must see the unanswered case as the number -1 and not as a missing key, so the
    // default has to survive toLua.
    const struct
    {
        int32_t id;
        const char* key;
    } numbers[] = {{718, "targetZIM"}, {719, "offererZIM"}};
    LuaState lua;
    for (const auto& c : numbers)
    {
        SCOPED_TRACE(c.key);
        auto wrapper = Make(c.id);
        ASSERT_NE(wrapper, nullptr);
        wrapper->GetGameMessage().toLua(lua.L);
        lua_getfield(lua.L, -1, c.key);
        // lua_tonumber would also convert a string such as "-1", so the type is checked on its
        // own.
        EXPECT_EQ(lua_type(lua.L, -1), LUA_TNUMBER);
        EXPECT_EQ(lua_tonumber(lua.L, -1), -1.0);
        // Both rows share one Lua state; clearing it keeps one message's table and field from
        // lying under the next one's.
        lua_settop(lua.L, 0);
    }
}

// A placed or moved model goes out as its id, its position x, y, z and its rotation w, x, y, z; a message
// made without a rotation sends the all-zero quaternion, not the identity.
TEST(GameMessages576To787, ModelPlacementsWriteRotationWFirst)
{
    // The two classes name their id field differently, inventoryModelID and modelID, so each is
    // wrapped in a writer with the same signature. A null position or rotation leaves the
    // constructor's value alone, which the second half of the loop uses.
    struct Placement
    {
        const char* name;
        std::function<void(BitStream&, KYNOBJID, const NiPoint3*, const NiQuaternion*)> write;
    };
    const Placement placements[] = {
        {"CreateModelFromClient",
         [](BitStream& bits, KYNOBJID id, const NiPoint3* position, const NiQuaternion* rotation)
         {
             CreateModelFromClient m;
             m.inventoryModelID = id;
             if (position)
                 m.position = *position;
             if (rotation)
                 m.rotation = *rotation;
             m.serialize(bits);
         }},
        {"UpdateModelFromClient",
         [](BitStream& bits, KYNOBJID id, const NiPoint3* position, const NiQuaternion* rotation)
         {
             UpdateModelFromClient m;
             m.modelID = id;
             if (position)
                 m.position = *position;
             if (rotation)
                 m.rotation = *rotation;
             m.serialize(bits);
         }},
    };
    const NiPoint3 position(2, 3, 4);
    const NiQuaternion rotation(1, 0, 0, 0);
    for (const auto& p : placements)
    {
        SCOPED_TRACE(p.name);
        BitStream placed;
        p.write(placed, 5, &position, &rotation);
        // 64 bits of id, 96 of position and 128 of rotation.
        ASSERT_EQ(placed.GetNumberOfBitsUsed(), 288u);
        const KYNOBJID id = 5;
        const float floats[] = {2.0f, 3.0f, 4.0f, 1.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(std::memcmp(placed.GetData(), &id, 8), 0);
        // Comparing raw memory works because the payload has no one-bit fields, so the id and the
        // floats all begin on whole bytes. The 1.0 directly after the position is w; a writer that
        // put w last would give 0.0 there.
        EXPECT_EQ(std::memcmp(placed.GetData() + 8, floats, sizeof(floats)), 0)
            << "position x, y, z, then rotation w, x, y, z";

        BitStream fresh;
        p.write(fresh, 0, nullptr, nullptr);
        ASSERT_EQ(fresh.GetNumberOfBitsUsed(), 288u);
        const float zeros[7] = {};
        // Starts after the 8 id bytes. The comparison is bitwise, so it also rejects -0.0, which
        // would equal 0.0 as a number.
        EXPECT_EQ(std::memcmp(fresh.GetData() + 8, zeros, sizeof(zeros)), 0) << "all seven floats 0.0";
    }
}

// The model count is weighed against what is left of the payload before models are made. The two
// failures therefore leave different results: a count that is too large leaves the list empty,
// whereas a model cut part way through stays in the list with the members read so far.
TEST(GameMessages576To787, ModelListsCheckTheirCountAndKeepCompleteModels)
{
    ExhibitModelQueryResponse response;
    response.numModelsMine = 1;
    response.models.resize(1);
    response.models[0].id = 42;
    response.models[0].sName = u"Rocket";
    response.models[0].vBoundsMax = NiPoint3(1, 2, 3);
    response.models[0].iNumberOfBricksInModel = 17;
    BitStream bits;
    response.serialize(bits);
    // 192 bits are the five 32-bit counters and the list count, 1220 are a model with empty texts,
    // and 6 * 16 are the letters of Rocket, which travel as 16-bit units.
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 192u + 1220u + 6 * 16);
    ExhibitModelQueryResponse back;
    ASSERT_TRUE(back.unserialize(bits));
    ASSERT_EQ(back.models.size(), 1u);
    EXPECT_EQ(back.models[0].sName, u"Rocket");
    EXPECT_EQ(back.models[0].vBoundsMax, NiPoint3(1, 2, 3));
    EXPECT_EQ(back.models[0].iNumberOfBricksInModel, 17);

    // A model whose name runs past the end keeps the members read before it; the list keeps its count.
    ExhibitModelQueryResponse named;
    named.models.resize(1);
    named.models[0].eBuildType = 3;
    named.models[0].sName = std::u16string(100, u'n');
    BitStream namedBits;
    named.serialize(namedBits);
    // The prefix leaves 1320 bits after the header, enough for one model with empty texts, so the
    // list count passes. The name alone needs 100 * 16 = 1600 bits, so the read fails there.
    auto cutName = Prefix(namedBits, 192 + 1220 + 100);
    ExhibitModelQueryResponse cutModel;
    EXPECT_FALSE(cutModel.unserialize(*cutName));
    ASSERT_EQ(cutModel.models.size(), 1u);
    EXPECT_EQ(cutModel.models[0].eBuildType, 3);
    // The text is emptied rather than left with the units that did arrive.
    EXPECT_TRUE(cutModel.models[0].sName.empty());

    // Two models announced with room for one: refused at the count, before anything is made.
    ExhibitModelQueryResponse empty;
    empty.models.resize(1);
    BitStream one;
    empty.serialize(one);
    BitStream two;
    one.ResetReadPointer();
    // WriteBitStream copies from the source's read position. The first 160 bits are the five
    // counters. The list count of 1 in the next 32 bits is replaced by 2 and skipped in the
    // source, and then the single model's 1220 bits follow.
    two.WriteBitStream(one, 160);
    two.Write(uint32_t(2));
    one.SetReadOffset(192);
    two.WriteBitStream(one, 1220);
    ExhibitModelQueryResponse refused;
    EXPECT_FALSE(refused.unserialize(two));
    EXPECT_TRUE(refused.models.empty());
    // A refused count also marks the stream as failed, so code that checks the stream instead of
    // the return value sees the refusal too.
    EXPECT_TRUE(two.GetReadError());
}

// Records are appended one at a time once complete, so a read that fails keeps the whole records
// before the cut. A caller can thus get false together with a partly filled list and must not take
// a non-empty list as a sign of success.
TEST(GameMessages576To787, PropertyPagesAppendOnlyCompleteRecords)
{
    PropertySelectQuery page;
    page.navOffset = 5;
    page.totalProperties = 30;
    page.isUISortRequest = true;
    page.iCurrentSortType = 4;
    page.myCloneID = 77;
    page.items.resize(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Counting down from all ones gives ids that need the full 64 bits and still differ from
        // record to record, so a narrowed or repeated id would show.
        page.items[i].entryID = ~uint64_t(0) - i;
        page.items[i].cloneID = 100 + i;
        page.items[i].name = u"P";
        page.items[i].isModerated = true;
        page.items[i].visitors = i;
    }
    BitStream bits;
    page.serialize(bits);
    // The header's 161 bits are four 32-bit numbers, one bool and the 32-bit item count. A record
    // takes 324 bits with an empty name and 16 more for its single letter, so the page is 161 + 3
    // * 340 = 1181 bits.
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 161u + 3 * (324u + 16));
    // Just the first two fields are compared as bytes, because the bool after them shifts the
    // later ones off byte boundaries. navOffset leads here although the printed form starts with
    // iCurrentSortType.
    const int32_t firstTwo[] = {5, 30};
    EXPECT_EQ(std::memcmp(bits.GetData(), firstTwo, 8), 0) << "declaration order on the wire";
    PropertySelectQuery back;
    ASSERT_TRUE(back.unserialize(bits));
    ASSERT_EQ(back.items.size(), 3u);
    EXPECT_EQ(back.items[2].entryID, ~uint64_t(0) - 2);
    EXPECT_EQ(back.items[1].cloneID, 101u);
    EXPECT_TRUE(back.items[0].isModerated);
    EXPECT_EQ(back.myCloneID, 77);

    // These 1011 bits are the header, two whole records and half of the third. The 850 bits after
    // the header are fewer than the 3 * 324 = 972 that three records need at least, yet two
    // records are kept, so this list is not refused merely because its count cannot be met in
    // full.
    auto cut = Prefix(bits, 161 + 2 * 340 + 170);
    PropertySelectQuery partial;
    EXPECT_FALSE(partial.unserialize(*cut));
    ASSERT_EQ(partial.items.size(), 2u) << "the half record is dropped";
    EXPECT_EQ(partial.items[1].cloneID, 101u);

    // A count far beyond the data is refused before anything is set aside.
    BitStream hostile;
    // These writes repeat the 161-bit page header field by field and end in the item count, with
    // no record after it.
    hostile.Write(int32_t(0));
    hostile.Write(int32_t(0));
    hostile.Write(false);
    hostile.Write(int32_t(0));
    hostile.Write(int32_t(0));
    hostile.Write(uint32_t(0xFFFFFFFF));
    PropertySelectQuery refused;
    EXPECT_FALSE(refused.unserialize(hostile));
    // Capacity is checked rather than size, because reserving room for the announced count would
    // leave the size at 0 and still take the memory.
    EXPECT_EQ(refused.items.capacity(), 0u);
}

// The point list comes last in the property encoding. With no text and no points the whole takes
// 1512 bits, the final 32 of which are the point count, and the shortened and altered payloads
// below depend on that position.
TEST(GameMessages576To787, PropertyDataTravelsInItsOwnEncoding)
{
    DownloadPropertyData download;
    download.data.propertyID = 9;
    download.data.zoneID = {1150, 2, 1234};
    download.data.name = u"Home";
    // Needs all 64 bits, so a value narrowed to 32 bits on the way would not come back equal.
    download.data.reputation = ~uint64_t(0);
    // 200 is above 127, so it would return as -56 if it passed through a signed byte.
    download.data.renew = 200;
    download.data.values35[3] = 2.5f;
    download.data.points = {NiPoint3(1, 2, 3), NiPoint3(4, 5, 6)};
    BitStream bits;
    download.serialize(bits);
    // 1512 for the fixed part, 4 * 16 for the letters of Home and 2 * 96 for the points make 1768.
    EXPECT_EQ(bits.GetNumberOfBitsUsed(), 1512u + 4 * 16 + 2 * 96);
    DownloadPropertyData back;
    ASSERT_TRUE(back.unserialize(bits));
    EXPECT_EQ(back.data.zoneID.cloneID, 1234u);
    EXPECT_EQ(back.data.name, u"Home");
    EXPECT_EQ(back.data.reputation, ~uint64_t(0));
    EXPECT_EQ(back.data.renew, 200);
    EXPECT_EQ(back.data.values35[3], 2.5f);
    EXPECT_EQ(back.data.points, download.data.points);

    // One missing bit leaves 191 bits after a point count of 2, one fewer than the 192 needed. The
    // first point did arrive whole but is not kept.
    auto cut = Prefix(bits, bits.GetNumberOfBitsUsed() - 1);
    DownloadPropertyData partial;
    EXPECT_FALSE(partial.unserialize(*cut));
    EXPECT_TRUE(partial.data.points.empty()) << "a cut list is refused at its count";
    EXPECT_EQ(partial.data.name, u"Home") << "what came before the list keeps its new value";

    // A point count that the payload cannot hold fails before the list is resized.
    DownloadPropertyData hostile;
    hostile.data.points.clear();
    BitStream header;
    hostile.serialize(header);
    BitStream forged;
    header.ResetReadPointer();
    // 1480 is 1512 less the 32-bit point count, so the count written next lands exactly where the
    // real one was.
    forged.WriteBitStream(header, 1480);
    // 2^30 points of 96 bits make a multiple of 2^32, so a size worked out in 32 bits would wrap
    // to 0 and seem to fit the empty remainder.
    forged.Write(uint32_t(0x40000000));
    DownloadPropertyData refused;
    EXPECT_FALSE(refused.unserialize(forged));
    EXPECT_TRUE(refused.data.points.empty());
}

TEST(GameMessages576To787, TextCountsAreBoundedBeforeAllocation)
{
    // A wide string announcing more units than remain fails, and the field is emptied.
    PlayCinematic cine;
    // Starting from non-empty text separates a field that was emptied from one that was never
    // touched.
    cine.pathName = u"keep";
    BitStream cineBits;
    // The writes follow the wire layout by hand: endBehavior, hidePlayerDuringCine, leadIn,
    // leavePlayerLockedWhenFinished, lockPlayer, then the length of pathName. A change to that
    // order in the message has to be repeated here.
    cineBits.Write(int32_t(1));
    cineBits.Write(true);
    cineBits.Write(0.5f);
    cineBits.Write(true);
    cineBits.Write(false);
    // The length counts 16-bit units and nothing follows it. A reader that allocated before
    // checking would ask for about 8 GB.
    cineBits.Write(uint32_t(0xFFFFFFF0));
    EXPECT_FALSE(cine.unserialize(cineBits));
    EXPECT_EQ(cine.endBehavior, PlayCinematicEndBehavior::WAIT)
        << "fields before the count keep their values";
    EXPECT_EQ(cine.leadIn, 0.5f);
    EXPECT_TRUE(cine.pathName.empty());
    EXPECT_TRUE(cineBits.GetReadError());
}

// The leaderboard set travels as text: a 32-bit length in 16-bit units, the units themselves, then
// one closing unit that the length does not count. A length of 0 is complete by itself, with no
// closing unit. The four payloads below tell apart an empty text, an odd closing unit, a text cut
// short and a length cut short.
TEST(GameMessages576To787, NameValueTextsAreBoundedAndEmptyOnesClear)
{
    SendActivitySummaryLeaderboardData board;
    // An entry from before the read shows that a zero length empties the set rather than leaving
    // it alone.
    board.leaderboardData.SetInt32(u"old", 1);
    BitStream emptyText;
    emptyText.Write(int32_t(3));
    emptyText.Write(int32_t(4));
    emptyText.Write(uint32_t(0));
    ASSERT_TRUE(board.unserialize(emptyText));
    EXPECT_EQ(board.leaderboardData.Size(), 0u);
    EXPECT_EQ(board.gameID, 3);

    // The unit after the text should be a zero; a sender that puts text there has it ignored, and nothing is
    // read beyond the announced length.
    const std::u16string text = u"rank=1:5X";
    BitStream unterminated;
    unterminated.Write(int32_t(1));
    unterminated.Write(int32_t(2));
    // The text has 9 units but 8 are announced, so X sits where the closing zero belongs. The
    // reader takes 8 + 1 units and leaves the digit written after them, which accounts for the 16
    // unread bits checked below.
    unterminated.Write(uint32_t(text.size() - 1));
    unterminated.WriteBytes(text.data(), static_cast<uint32_t>(text.size() * 2));
    unterminated.Write(uint16_t(u'9'));
    ASSERT_TRUE(board.unserialize(unterminated));
    EXPECT_EQ(board.leaderboardData.GetInt32(u"rank"), 5);
    EXPECT_EQ(unterminated.GetNumberOfUnreadBits(), 16u);

    BitStream overlong;
    overlong.Write(int32_t(1));
    overlong.Write(int32_t(2));
    overlong.Write(uint32_t(100));
    overlong.WriteBytes(text.data(), static_cast<uint32_t>(text.size() * 2));
    // Confirms that rank is still there, so that the empty set afterwards can come only from the
    // failed read.
    ASSERT_EQ(board.leaderboardData.GetInt32(u"rank"), 5);
    EXPECT_FALSE(board.unserialize(overlong));
    EXPECT_EQ(board.leaderboardData.Size(), 0u) << "a set whose text is cut short is emptied, as texts are";

    // Cut inside the length itself: nothing of the set arrived, and it stays as it was.
    board.leaderboardData.SetInt32(u"rank", 5);
    BitStream cutLength;
    cutLength.Write(int32_t(1));
    cutLength.Write(int32_t(2));
    // Just 16 of the length's 32 bits are present. The set is cleared only once a length has been
    // read, which is why it survives here but not in the overlong case above.
    cutLength.Write(uint16_t(9));
    EXPECT_FALSE(board.unserialize(cutLength));
    EXPECT_EQ(board.leaderboardData.GetInt32(u"rank"), 5);
}

// Enumerations cross into Lua as their names and are matched with case, so 'new' is an error where
// 'NEW' is a value. Types are strict as well: the number 1 is not taken for a boolean.
TEST(GameMessages576To787, ScriptForms)
{
    LuaState lua;
    const struct
    {
        int32_t id;
        const char* table;
        // Looked for as a part of the message, since the full error text may carry more around it.
        const char* error;
    } errors[] = {
        {589, "return {isOnTeam = 1}", "Invalid type for argument '(*this).isOnTeam', expecting boolean"},
        {778, "return {state = 'new'}", "Unknown enum value: new"},
        {695, "return {endBehavior = 'wait'}", "Unknown enum value: wait"},
        {727, "return {action = 'hide'}", "Unknown enum value: hide"},
        {728, "return {propertyID = 5}", "KYNGameObjProxy expected"},
    };
    for (const auto& c : errors)
    {
        auto wrapper = Make(c.id);
        // Taken before the read, because a rejected table must leave the message printing exactly
        // as it did.
        const std::string before = Printed(wrapper->GetGameMessage());
        lua.Eval(c.table);
        const std::string error = lua.FromLuaError(wrapper->GetGameMessage());
        EXPECT_NE(error.find(c.error), std::string::npos) << c.table << " gave: " << error;
        EXPECT_EQ(Printed(wrapper->GetGameMessage()), before) << c.table;
        lua_settop(lua.L, 0);
    }

    // The table has no subtype, and the read still succeeds: a missing key is not an error.
    lua.Eval("return {state = 'UNLOCKED', type = 'main'}");
    SetMissionTypeState state;
    state.fromLua(lua.L);
    EXPECT_EQ(state.state, MissionTypeState::UNLOCKED);
    EXPECT_EQ(state.type, "main");
    lua_settop(lua.L, 0);

    CinematicUpdate update;
    update.event = CinematicUpdateEvent::WAYPOINT;
    update.toLua(lua.L);
    lua_getfield(lua.L, -1, "event");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "WAYPOINT");
    lua_settop(lua.L, 0);

    RequestActivitySummaryLeaderboardData request;
    request.timeStamp = 1234567;
    request.toLua(lua.L);
    lua_getfield(lua.L, -1, "timeStamp");
    // Lua gets the timestamp as a number, whereas toGFx writes the same field as text.
    EXPECT_EQ(lua_type(lua.L, -1), LUA_TNUMBER);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 1234567.0);
    lua_settop(lua.L, 0);

    // An empty table leaves the fields alone, so the constructor's 1 and 10 remain. The GFx reader
    // differs: there an absent member sets queryType to 0.
    lua.Eval("return {}");
    EXPECT_EQ(lua.FromLuaError(request), "");
    EXPECT_EQ(request.queryType, 1);
    EXPECT_EQ(request.resultsEnd, 10);

    SendActivitySummaryLeaderboardData board;
    lua.Eval("return {leaderboardData = {{'rank', 3}}, gameID = 7}");
    board.fromLua(lua.L);
    EXPECT_EQ(board.gameID, 7);
}

// Writing a GFx value and reading one are not mirror images, so a message passed through both can
// change. Wide text is written but not read, a timestamp is written as text but read from a
// number, and an empty list appears as an undefined member.
TEST(GameMessages576To787, UIValues)
{
    FindProperty find;
    GFxValue findValue;
    // 66686.9 loses its fraction and then what lies above 16 bits: 66686 - 65536 = 1150.
    findValue.GetOrCreateMember("mapID").SetNumber(65536 + 1150.9);
    // The number is 2^32 + 7, and its low 32 bits are 7.
    findValue.GetOrCreateMember("cloneID").SetNumber(4294967296.0 + 7);
    findValue.GetOrCreateMember("spawnName").SetStringW(u"wide");
    // The old text has to go even though the new one cannot be used, so the field ends up empty
    // rather than unchanged.
    find.spawnName = u"old";
    find.fromGFx(findValue);
    EXPECT_EQ(find.mapID, 1150);
    EXPECT_EQ(find.cloneID, 7u);
    EXPECT_TRUE(find.spawnName.empty()) << "wide text is read only from narrow strings";
    // 0xE9 opens a three-byte UTF-8 sequence that the letter t cannot continue, so the text is not
    // UTF-8 and each byte becomes the unit of the same number.
    findValue.GetOrCreateMember("spawnName").SetString("\xE9t\xE9");
    find.fromGFx(findValue);
    EXPECT_EQ(find.spawnName, u"\u00E9t\u00E9") << "bytes that are not UTF-8 widen one to one";
    // The movies hand over UTF-8: accented, CJK and astral text arrives as its own characters.
    findValue.GetOrCreateMember("spawnName").SetString("\xC3\xA9t\xC3\xA9 \xE5\xAE\xB6 \xF0\x9F\x8F\xA0");
    find.fromGFx(findValue);
    EXPECT_EQ(find.spawnName, u"\u00E9t\u00E9 \u5BB6 \U0001F3E0");
    GFxValue findOut;
    find.toGFx(findOut);
    // Output is wide while input must be narrow, so feeding findOut back into fromGFx would empty
    // spawnName.
    EXPECT_EQ(findOut.FindMember("spawnName")->GetType(), GFxValue::VT_StringW);

    RequestActivitySummaryLeaderboardData request;
    request.timeStamp = -5;
    // The id is written as a signed decimal, so 2^63 + 5 appears as 5 - 2^63 =
    // -9223372036854775803. Text keeps all 64 bits, which a double with its 53 bits of precision
    // could not.
    request.user = 0x8000000000000005ull;
    GFxValue requestValue;
    request.toGFx(requestValue);
    EXPECT_STREQ(requestValue.FindMember("timeStamp")->GetString(), "-5");
    EXPECT_STREQ(requestValue.FindMember("user")->GetString(), "-9223372036854775803");
    RequestActivitySummaryLeaderboardData requestBack;
    requestBack.timeStamp = 3;
    requestBack.fromGFx(requestValue);
    // The two 64-bit fields follow opposite rules: the id is parsed back from its text, while the
    // timestamp ignores text and gives up its old value 3 for 0.
    EXPECT_EQ(requestBack.timeStamp, 0) << "a 64-bit amount is read only from a number";
    EXPECT_EQ(requestBack.user, 0x8000000000000005ull);

    GFxValue sparse;
    sparse.GetOrCreateMember("gameID").SetNumber(4);
    RequestActivitySummaryLeaderboardData fromSparse;
    fromSparse.fromGFx(sparse);
    EXPECT_EQ(fromSparse.gameID, 4);
    EXPECT_EQ(fromSparse.queryType, 0) << "an absent member reads as 0";
    GFxValue nothing;
    fromSparse.fromGFx(nothing);
    EXPECT_EQ(nothing.GetType(), GFxValue::VT_Undefined);

    NotifyPetTamingMinigame notify;
    notify.notifyType = NotifyPetTamingMinigameNotifyType(6);
    GFxValue notifyValue;
    notify.toGFx(notifyValue);
    EXPECT_EQ(notifyValue.FindMember("notifyType"), nullptr);
    ASSERT_NE(notifyValue.FindMember("teleRot"), nullptr);
    EXPECT_NE(notifyValue.FindMember("teleRot")->FindMember("m_fW"), nullptr);
    notifyValue.GetOrCreateMember("notifyType").SetString("READY");
    notify.fromGFx(notifyValue);
    EXPECT_EQ(notify.notifyType, NotifyPetTamingMinigameNotifyType::READY);
    // A name in the wrong case matches nothing and leaves READY from the read before. Unlike in
    // Lua, it raises no error.
    notifyValue.GetOrCreateMember("notifyType").SetString("ready");
    notify.fromGFx(notifyValue);
    EXPECT_EQ(notify.notifyType, NotifyPetTamingMinigameNotifyType::READY);

    GetLocationsVisited visited;
    GFxValue noMaps;
    visited.toGFx(noMaps);
    ASSERT_NE(noMaps.FindMember("maps"), nullptr);
    // An empty set gives an undefined member rather than an array of length 0. The member is
    // called maps, not locations like the field.
    EXPECT_EQ(noMaps.FindMember("maps")->GetType(), GFxValue::VT_Undefined);
    visited.locations = {1200, 5};
    GFxValue maps;
    visited.toGFx(maps);
    const GFxValue* list = maps.FindMember("maps");
    ASSERT_EQ(list->GetType(), GFxValue::VT_Array);
    ASSERT_EQ(list->GetSize(), 2u);
    // The ids come out in rising order, not in the order 1200, 5 in which they were given.
    EXPECT_EQ(list->GetElement(0)->GetNumber(), 5.0);
    EXPECT_EQ(list->GetElement(1)->GetNumber(), 1200.0);
    EXPECT_EQ(maps.FindMember("locations"), nullptr);

    GetMissionTypeStates states;
    GFxValue noStates;
    states.toGFx(noStates);
    ASSERT_NE(noStates.FindMember("typeStates"), nullptr);
    EXPECT_EQ(noStates.FindMember("typeStates")->GetType(), GFxValue::VT_Undefined);
    // Adding b before a shows that the order found below, a then b, comes from sorting and not
    // from insertion. The value 0 must still be written as a number, not left out.
    states.states["Main"]["b"] = 0;
    states.states["Main"]["a"] = 2;
    GFxValue stateValue;
    states.toGFx(stateValue);
    const GFxValue* main = stateValue.FindMember("typeStates")->FindMember("Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetMemberCount(), 2u);
    EXPECT_EQ(main->GetMemberName(0), "a");
    EXPECT_EQ(main->FindMember("a")->GetNumber(), 2.0);
    EXPECT_EQ(main->FindMember("b")->GetNumber(), 0.0);
}

// fromGFx changes the value it reads: each absent field gains an undefined member there, while the
// message's own field falls back to zero unless it is an enumeration. Code that goes on to list
// the members of that value will see the additions.
TEST(GameMessages576To787, UIReadsLeaveAnUndefinedMemberForEveryAbsentField)
{
    GFxValue value;
    value.GetOrCreateMember("bForceTeleport").SetBoolean(true);
    value.GetOrCreateMember("telePos").GetOrCreateMember("x").SetNumber(4);
    NotifyPetTamingMinigame m;
    // Non-zero starting values show which fields the read overwrites.
    m.PetID = 9;
    m.petsDestPos = NiPoint3(1, 2, 3);
    m.notifyType = static_cast<NotifyPetTamingMinigameNotifyType>(1);
    m.fromGFx(value);
    EXPECT_EQ(m.PetID, 0u);
    EXPECT_TRUE(m.bForceTeleport);
    EXPECT_EQ(m.petsDestPos, NiPoint3(0, 0, 0));
    EXPECT_EQ(m.telePos, NiPoint3(4, 0, 0));
    EXPECT_EQ(static_cast<int>(m.notifyType), 1) << "an enumeration stays as it was";

    std::vector<std::string> names;
    for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        names.push_back(value.GetMemberName(i));
    // Members already present keep their places, and the five added ones follow in name order with
    // capitals first, making 2 + 5 = 7.
    EXPECT_EQ(names, (std::vector<std::string>{"bForceTeleport", "telePos", "PetID", "PlayerTamingID",
                                               "notifyType", "petsDestPos", "teleRot"}));
    // An absent compound field such as petsDestPos is added as one undefined member, not as an
    // object with undefined components.
    for (const char* added : {"PetID", "PlayerTamingID", "notifyType", "petsDestPos", "teleRot"})
        EXPECT_EQ(value.FindMember(added)->GetType(), GFxValue::VT_Undefined) << added;
    const GFxValue& telePos = *value.FindMember("telePos");
    ASSERT_EQ(telePos.GetMemberCount(), 3u) << "a point object gains its missing components";
    EXPECT_EQ(telePos.FindMember("z")->GetType(), GFxValue::VT_Undefined);

    // Members added by the first read count as present in the second, so reading one value
    // repeatedly cannot make it grow.
    m.fromGFx(value);
    EXPECT_EQ(value.GetMemberCount(), 7u) << "a second read finds every member";

    GFxValue undefinedValue;
    m.fromGFx(undefinedValue);
    EXPECT_EQ(undefinedValue.GetType(), GFxValue::VT_Undefined) << "an unreadable value gains nothing";
}
