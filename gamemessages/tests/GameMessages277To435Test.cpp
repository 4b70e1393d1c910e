/*
 * Pins down how the message classes with ids 277 to 435 are registered, printed, sent over the
 * network and exchanged with Lua scripts and UI values. Constant tables drive the broad checks: a
 * row per class, per distinct flag word and per network class, cross-checked against the registry
 * and against one another. The narrower tests fill single messages by hand and follow their fields
 * through serialize and unserialize, toLua and fromLua, or toGFx and fromGFx. Within a test the
 * Lua stack is shared state: Eval leaves its result on top, fromLua reads the top value without
 * popping it, and lua_settop clears what has piled up.
 */
#include "gamemessages/BitStream.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/ChestLootList.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/GameMessageCatalogue.h"
#include "gamemessages/GameMessagePayload.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetAllActivityUsers.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPositionalID.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/HideItem.h"
#include "gamemessages/IsObjectInFOV.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetTetherPoint.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/ShootingGalleryFire.h"
#include "gamemessages/StringRendered.h"
#include "gamemessages/TeamAddPlayerMsg.h"
#include "gamemessages/TeamGetSizeMsg.h"
#include "gamemessages/TeamSetLootMsg.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/UpdateShootingGalleryRotation.h"
#include "gamemessages/VendorStatusUpdate.h"
#include "gamemessages/WSTeamGetLootMsg.h"

#include "GameMessageTestLua.h"
#include "GameMessageTestSupport.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Expected identity of one class. The id and name must agree with what the registry's creator and
// the created message report, and the flags must also match a row of kFlagWords, so a new class
// with a new word needs both tables extended.
struct ClassRow
{
    int32_t id;
    // Compared with getName() and with the start of the printed form, so case and an ending such
    // as Msg count.
    const char* name;
    uint32_t flags;
};

// Every class of ids 277 to 435, with its flag word.
const ClassRow kClasses[] = {
    {277, "SetTetherPoint", 0x7940},
    {278, "GetTetherPoint", 0x7940},
    {279, "LeftTetherRadius", 0x7940},
    {280, "GetScriptVarsPtr", 0x0100},
    {281, "FaceTarget", 0x7940},
    {282, "RotateByDegrees", 0x7940},
    {283, "StringRendered", 0x0140},
    {284, "ResetPrimaryAnimation", 0x7940},
    {285, "GetFacePlayStream", 0x0100},
    {286, "GetTorsoPlayStream", 0x0100},
    {287, "CanPickup", 0x0100},
    {288, "GetInventorySize", 0x7900},
    {289, "GetObjectsInGroup", 0x1900},
    {290, "SetAnimationSet", 0x7940},
    {291, "HideItem", 0x7940},
    {292, "IsObjectInFOV", 0x7900},
    {293, "GetType", 0x7900},
    {294, "TeamInviteMsg", 0x7940},
    {295, "TeamGetSizeMsg", 0x7940},
    {296, "TeamSetLootMsg", 0x7940},
    {297, "TeamSetLeaderMsg", 0x7940},
    {298, "TeamAddPlayerMsg", 0x7940},
    {299, "TeamRemovePlayerMsg", 0x7940},
    {300, "TeamUpdatePlayerNameMsg", 0x7940},
    {301, "TeamDisbandMsg", 0x7940},
    {302, "TeamAreWeLeaderMsg", 0x7940},
    {303, "TeamAreWeAMember", 0x7940},
    {304, "SetUpdatable", 0x7940},
    {305, "TeamGetMembersMsg", 0x0100},
    {306, "RequestTeamUIUpdate", 0x7900},
    {307, "SetCollisionGroup", 0x7940},
    {308, "GetCollisionGroup", 0x7900},
    {309, "GetObjectRadius", 0x7900},
    {310, "RebuildNotifyState", 0x7F44},
    {311, "GetInteraction", 0x7900},
    {312, "RequestUse", 0x7E42},
    {314, "ClientUse", 0x7940},
    {315, "GetPlayerInteraction", 0x7900},
    {316, "SetPlayerInteraction", 0x7940},
    {317, "GetSelectedPotentialInteraction", 0x7900},
    {318, "SetSelectedPotentialInteraction", 0x7940},
    {319, "VendorOpenWindow", 0x7E41},
    {320, "VendorCloseWindow", 0x0140},
    {321, "EmotePlayed", 0x7F44},
    {322, "EmoteReceived", 0x7940},
    {323, "BuyFromVendor", 0x7F45},
    {324, "SellToVendor", 0x7F45},
    {325, "WSTeamAddPlayerMsg", 0x7940},
    {326, "WSTeamRemovePlayerMsg", 0x7940},
    {327, "WSTeamOffWorldMsg", 0x7940},
    {328, "WSTeamGetOtherMembersMsg", 0x0140},
    {329, "WSTeamGetAllMembers", 0x0140},
    {330, "WSTeamSetOffWorldMsg", 0x7940},
    {331, "WSTeamSetLootMsg", 0x7940},
    {332, "WSTeamGetLootMsg", 0x7940},
    {333, "SetTransparency", 0x7940},
    {334, "GetTransparency", 0x7900},
    {335, "GetPrefersFade", 0x5100},
    {336, "ProjectileImpact", 0x7F44},
    {337, "SetProjectileParams", 0x7940},
    {338, "SetInventorySize", 0x7F44},
    {339, "TerminateInteraction", 0x7E41},
    {340, "ServerTerminateInteraction", 0x7F42},
    {341, "PrepareForPossession", 0x7E44},
    {342, "ReadyToPossess", 0x7F42},
    {343, "SetPossessedObject", 0x7F44},
    {344, "GetPossessedObject", 0x7900},
    {345, "EnableActivity", 0x7E41},
    {346, "SetShootingGalleryParams", 0x7940},
    {347, "OpenActivityStartDialog", 0x7E41},
    {348, "RequestActivityStartStop", 0x7F42},
    {349, "RequestActivityEnter", 0x7F42},
    {350, "RequestActivityExit", 0x7F42},
    {351, "ActivityEnter", 0x7E41},
    {352, "ActivityExit", 0x7E41},
    {353, "ActivityStart", 0x7E44},
    {354, "ActivityStop", 0x7E44},
    {355, "ShootingGalleryClientAimUpdate", 0x7940},
    {356, "RotateToPoint", 0x7940},
    {357, "ShootingGalleryFire", 0x7F45},
    {358, "CalculateFiringParameters", 0x7900},
    {359, "GetMuzzleOffset", 0x7900},
    {360, "GetActivityPoints", 0x7900},
    {361, "WSTeamCheckForPlayerID", 0x7940},
    {362, "VendorStatusUpdate", 0x0641},
    {363, "CancelMission", 0x7E43},
    {364, "ResetMissions", 0x7E43},
    {365, "RenderComponentReady", 0x7940},
    {366, "PhysicsComponentReady", 0x7940},
    {367, "EnterStandbyMode", 0x7940},
    {368, "LeaveStandbyMode", 0x7940},
    {369, "NotifyClientShootingGalleryScore", 0x7E41},
    {370, "ConsumeItem", 0x7F42},
    {371, "QueryStandbyMode", 0x7940},
    {372, "GetNiBound", 0x0140},
    {373, "MissionFailure", 0x7E43},
    {374, "GetAnimationTime", 0x7900},
    {375, "SetCurrentActivity", 0x7940},
    {376, "GetCurrentActivity", 0x7940},
    {377, "SetEyebrows", 0x7940},
    {378, "GetEyebrows", 0x7900},
    {379, "SetEyes", 0x7940},
    {380, "GetEyes", 0x7900},
    {381, "SetMouth", 0x7940},
    {382, "GetMouth", 0x7900},
    {383, "IsObjectSmashable", 0x7940},
    {385, "SmashableStateChanged", 0x7940},
    {386, "UseStateLogger", 0x7940},
    {387, "RotateSubNode", 0x0140},
    {388, "GetSubNodePosition", 0x1900},
    {389, "GetSubNode", 0x0140},
    {390, "UpdateShootingGalleryRotation", 0x6642},
    {391, "RenderFloatingText", 0x0140},
    {392, "Request2DTextElement", 0x0140},
    {393, "Update2DTextElement", 0x0140},
    {394, "Remove2DTextElement", 0x0140},
    {395, "SetColor", 0x7940},
    {396, "GetColor", 0x7900},
    {397, "HKXCharacterLoaded", 0x0140},
    {399, "ActivatePhysics", 0x7940},
    {400, "SetIconAboveHead", 0x7940},
    {401, "BouncePlayer", 0x7940},
    {402, "ChestLootList", 0x0140},
    {403, "SetUserCtrlCompPause", 0x7E01},
    {404, "SkillCooldownDoneXXX", 0x7940},
    {405, "HasCollided", 0x7940},
    {406, "BPVote", 0x7900},
    {407, "BPModify", 0x7900},
    {408, "BPAddKeywordXXX", 0x7900},
    {409, "GetTooltipFlag", 0x7900},
    {410, "SetTooltipFlag", 0x7E45},
    {411, "GetFlag", 0x7900},
    {412, "SetFlag", 0x7E45},
    {413, "NotifyClientFlagChange", 0x7E41},
    {414, "CursorOn", 0x7940},
    {415, "CursorOff", 0x7940},
    {416, "Help", 0x7E41},
    {417, "VendorTransactionResult", 0x7E41},
    {418, "GetEntitysTarget", 0x7940},
    {419, "PerformSpecialDeath", 0x7F41},
    {420, "GetShaderID", 0x7900},
    {421, "GetRenderEnvironment", 0x7900},
    {422, "FinishedLoadingScene", 0x7940},
    {423, "GetSkillInfo", 0x7900},
    {424, "ActivityCancel", 0x7940},
    {425, "MissionUsesObject", 0x7940},
    {426, "GetPositionalID", 0x7940},
    {427, "SetCollectibleStatus", 0x7E41},
    {428, "HasBeenCollected", 0x7F45},
    {429, "GetPosUpdateStats", 0x7940},
    {430, "GetNumViewersScopingThis", 0x7900},
    {431, "GetActivityUser", 0x7940},
    {432, "GetAllActivityUsers", 0x1940},
    {433, "GetMissionForPlayer", 0x7900},
    {434, "SetFaction", 0x7940},
    {435, "SetPlatformIdleState", 0x7940},
};

// What each flag word of this range means: routing kind, whether several handlers may register, and the
// operations the class has of its own besides its name and printed form; with the number of classes using it.
struct FlagWord
{
    // Key of the row. Each class's word is looked up here by exact equality, so no two rows may
    // share one.
    uint32_t flags;
    // The low six bits of the word (flags & 0x3F). For example, 0x7F45 gives kind 5 and 0x7940
    // gives kind 0.
    uint32_t routingKind;
    // True when the two bits under mask 0xC0 read 0x40. So 0x7E41 allows several handlers, while
    // 0x7E01, with the same routing kind 1, does not.
    bool severalHandlers;
    // The letters follow from the bits above 0x01FF: in this table 0x0800 goes with L, 0x1000 with
    // l, 0x2000 with G, 0x4000 with g, and 0x0600 with S and U together. Thus 0x5100 = 0x4000 +
    // 0x1000 + 0x0100 gives "lg", and 0x6642 gives "SUGg" with no Lua forms.
    const char* conversions; // S serialize, U unserialize, L toLua, l fromLua, G toGFx, g fromGFx
    // How many rows of kClasses carry this word. The counts add up to 156, the size of that table,
    // so a class whose flags move to another word upsets two counts.
    int classes;
};
// Ordered by routing kind from 0 to 5. A row that no class uses would fail as well, since its
// count would be 0.
const FlagWord kFlagWords[] = {
    {0x7940, 0, true, "LlGg", 66},   {0x7900, 0, false, "LlGg", 29},  {0x0140, 0, true, "", 13},
    {0x0100, 0, false, "", 5},       {0x1900, 0, false, "Ll", 2},     {0x1940, 0, true, "Ll", 1},
    {0x5100, 0, false, "lg", 1},     {0x7E41, 1, true, "SULlGg", 11}, {0x7F41, 1, true, "SULlGg", 1},
    {0x7E01, 1, false, "SULlGg", 1}, {0x0641, 1, true, "SU", 1},      {0x7E42, 2, true, "SULlGg", 1},
    {0x7F42, 2, true, "SULlGg", 6},  {0x6642, 2, true, "SUGg", 1},    {0x7E43, 3, true, "SULlGg", 3},
    {0x7E44, 4, true, "SULlGg", 3},  {0x7F44, 4, true, "SULlGg", 5},  {0x7E45, 5, true, "SULlGg", 2},
    {0x7F45, 5, true, "SULlGg", 4},
};

// The 39 network classes and the bits of a freshly made payload.
const struct
{
    // Has to name a class whose flags contain both bits of 0x600; the payload test asserts this
    // for each row.
    int32_t id;
    // Exact length in bits, not rounded up to bytes. RequestUse (312) takes 65: a 64-bit object id
    // and a single bit for its boolean. A length of 0 means the message travels without any
    // payload.
    uint32_t bits;
} kPayloads[] = {
    {310, 128}, {312, 65}, {319, 0},   {321, 96}, {323, 97}, {324, 96},  {336, 192}, {338, 64},
    {339, 96},  {340, 96}, {341, 64},  {342, 64}, {343, 64}, {345, 2},   {347, 64},  {348, 65},
    {349, 65},  {350, 65}, {351, 0},   {352, 0},  {353, 0},  {354, 2},   {357, 224}, {362, 32},
    {363, 33},  {364, 32}, {369, 224}, {370, 64}, {373, 32}, {390, 224}, {403, 1},   {410, 33},
    {412, 33},  {413, 33}, {416, 32},  {417, 32}, {419, 96}, {427, 1},   {428, 64},
};

} // namespace

using namespace GameMessageTestSupport;

// Creates each class once through its creator and compares name, id, flags and the set of working
// conversions with the tables. For conversions the emphasis is on absence: an operation missing
// from the class's letters must leave its output untouched.
TEST(GameMessages277To435, EveryClassWithItsFlagWordAndOperations)
{
    const auto& registry = GameMessageRegistry::Instance();
    std::map<uint32_t, int> classesPerWord;
    for (const auto& row : kClasses)
    {
        SCOPED_TRACE(row.name);
        // Linear search by exact word. The fatal assertion after it is needed because word is
        // dereferenced further down.
        const FlagWord* word = nullptr;
        for (const auto& w : kFlagWords)
            if (w.flags == row.flags)
                word = &w;
        ASSERT_NE(word, nullptr);
        ++classesPerWord[row.flags];

        const auto* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr);
        uint32_t flags = 0;
        // GetFlags hands the word back as its return value; the variable passed in is not examined
        // here.
        EXPECT_EQ(creator->GetFlags(flags), row.flags);
        auto wrapper = creator->Create(9);
        GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags);
        // A message made locally starts without reroute or ignore targets, and its flags equal the
        // registered word exactly. One built from the network carries the extra bit 0x10000, which
        // the payload test checks.
        EXPECT_EQ(m.rerouteID, 0u);
        EXPECT_EQ(m.ignoreID, 0u);
        EXPECT_EQ(m.flags & 0x3F, word->routingKind);
        EXPECT_EQ((m.flags & 0xC0) == 0x40, word->severalHandlers);

        const std::string conversions = word->conversions;
        // Name lookup is open to classes with at least one script or UI conversion. A class with
        // no conversions, or with the wire format alone ("SU", as VendorStatusUpdate has), is
        // reachable by id but must give null by name.
        const bool named = !conversions.empty() && conversions != "SU";
        EXPECT_EQ(registry.FindCreatorByName(row.name), named ? creator : nullptr);
        const std::string printed = Printed(m);
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test that does not search the rest of the text.
        EXPECT_EQ(printed.rfind(std::string(row.name) + "{ ", 0), 0u) << printed;
        // A message without fields prints as "Name{  }": the opening "{ " and the closing " }"
        // stay separate, which gives two spaces.
        EXPECT_EQ(printed.substr(printed.size() - 2), " }") << printed;

        LuaState lua;
        m.toLua(lua.L);
        const bool toLua = conversions.find('L') != std::string::npos;
        // toLua either pushes exactly one value or leaves the stack alone. The check is fatal
        // because the istable test below needs that value on the stack.
        ASSERT_EQ(lua_gettop(lua.L), toLua ? 1 : 0);
        if (toLua)
            EXPECT_TRUE(lua_istable(lua.L, -1));
        // Drops the table so that the next checks start from an empty stack and the gettop test
        // after them can expect 0.
        lua_settop(lua.L, 0);
        if (conversions.find('l') == std::string::npos)
            EXPECT_EQ(KeysLookedUp(lua, m), 0);
        EXPECT_EQ(lua_gettop(lua.L), 0);

        GFxValue value;
        m.toGFx(value);
        // The base behaviour must leave a fresh value undefined rather than turn it into an empty
        // object. Classes that do have toGFx are not asserted on at this point.
        if (conversions.find('G') == std::string::npos)
            EXPECT_EQ(value.GetType(), GFxValue::VT_Undefined);

        BitStream payload;
        m.serialize(payload);
        // A class without the wire format writes no bits at all. The reverse does not hold:
        // ActivityEnter has the format and still writes 0 bits, so no minimum is demanded of the
        // others.
        if (conversions.find('S') == std::string::npos)
            EXPECT_EQ(payload.GetNumberOfBitsUsed(), 0u);
    }
    // Indexing the map creates a 0 for a word that no class used, so a stale row fails its
    // comparison instead of being skipped.
    for (const auto& w : kFlagWords)
        EXPECT_EQ(classesPerWord[w.flags], w.classes) << std::hex << w.flags;
    // The range 277 to 435 spans 159 numbers; leaving out 313, 384 and 398 gives 156.
    EXPECT_EQ(std::size(kClasses), 156u);
}

// Covers both ways into the registry. Ids without a class must yield null rather than a
// placeholder, and names must match exactly.
TEST(GameMessages277To435, CreationByIdAndByName)
{
    const auto& registry = GameMessageRegistry::Instance();
    // These are the gaps in the class table. The empty stream is a complete payload for classes
    // such as 319, so it is not by itself a reason to refuse; the unknown id is.
    for (int32_t id : {313, 384, 398})
    {
        EXPECT_EQ(registry.FindCreatorByID(id), nullptr) << id;
        BitStream empty;
        EXPECT_EQ(registry.CreateFromNetwork(id, 5, empty), nullptr) << id;
    }
    const struct
    {
        const char* name;
        // The -1 rows show three reasons for a miss: different case (setTetherPoint), a shortened
        // name (TeamInvite), and classes such as GetNiBound that exist but have no script or UI
        // conversion.
        int32_t id; // -1: nothing under that name
    } cases[] = {
        {"SetTetherPoint", 277}, {"setTetherPoint", -1},       {"GetObjectsInGroup", 289},
        {"GetPrefersFade", 335}, {"ShootingGalleryFire", 357}, {"VendorStatusUpdate", -1},
        {"GetNiBound", -1},      {"TeamGetMembersMsg", -1},    {"SetPlatformIdleState", 435},
        {"TeamInviteMsg", 294},  {"TeamInvite", -1},           {"GetAllActivityUsers", 432},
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
        auto wrapper = creator->Create(77);
        // The target given to Create is kept on the wrapper, not looked up in the message itself.
        EXPECT_EQ(wrapper->targetID, 77u);
        EXPECT_STREQ(wrapper->GetGameMessage().getName(), c.name);
    }
}

// Compares complete printed strings, so field order, spacing and defaults are all fixed by the
// expected text. In these rows the fields run in character code order, capitals before small
// letters: ObjIDBouncer precedes bEffectOnlyOnObject, and bUseHighArc precedes bounceSuccess. Each
// field ends in "; ", followed by the closing " }".
TEST(GameMessages277To435, PrintedForms)
{
    using Setup = std::function<void(GameMessageBase&)>;
    // For rows that print a freshly made message, which makes their expected text a record of the
    // default values as well. Defaults can differ between related classes: SetEyes starts at -1
    // and GetEyes at 0, ResetMissions at -1 and MissionFailure at 0.
    const Setup none = [](GameMessageBase&) {};
    const struct
    {
        // Make builds the message from this id, so the setup function must cast to the class that
        // belongs to it; static_cast does not check the match.
        int32_t id;
        Setup setup;
        const char* printed;
    } cases[] = {
        {277,
         [](GameMessageBase& m)
         {
             auto& tether = static_cast<SetTetherPoint&>(m);
             tether.radius = 5;
             tether.tetherPt = NiPoint3(1, 2, 3);
         },
         "SetTetherPoint{ radius=5; tetherPt=NiPoint3{ x=1; y=2; z=3;  };  }"},
        {279, none, "LeftTetherRadius{  }"},
        {301, none, "TeamDisbandMsg{  }"},
        {306, none, "RequestTeamUIUpdate{  }"},
        {351, none, "ActivityEnter{  }"},
        {386, none, "UseStateLogger{  }"},
        {280, none, "GetScriptVarsPtr{ getNetworkVars=false; varPtr=KynNameValue* (];  }"},
        {283, [](GameMessageBase& m) { static_cast<StringRendered&>(m).i64UniqueID = ~uint64_t(0); },
         "StringRendered{ i64UniqueID=18446744073709551615; renderedtexture=NiTexturePtr (];  }"},
        {285, none, "GetFacePlayStream{ pFacePlayStream=Fx2KVLPlayStream* (];  }"},
        {286, none, "GetTorsoPlayStream{ pTorsoPlayStream=Fx2KVLPlayStream* (];  }"},
        {287, [](GameMessageBase& m) { static_cast<CanPickup&>(m).invBagIncrease[1] = 2; },
         "CanPickup{ invBagIncrease=std::map<int,__int64> (]; items=std::vector<ItemReward> (]; "
         "outItemsCanAdd=std::vector<ItemReward> (]; outItemsCannotAdd=std::vector<ItemReward> (];  }"},
        {289, [](GameMessageBase& m) { static_cast<GetObjectsInGroup&>(m).group = u"g"; },
         "GetObjectsInGroup{ group=g; ignoreSelf=false; ignoreSpawners=false; objects=std::list<KYNOBJID> "
         "(];  }"},
        {292, none, "IsObjectInFOV{ maxRange=100; minRange=0; radius=120; result=false; target=0;  }"},
        {305, none, "TeamGetMembersMsg{ vTeamContainer=TeamVector (];  }"},
        {311, none, "GetInteraction{ additionalInteractionRadius=0; type=MISSION;  }"},
        {314, [](GameMessageBase& m) { static_cast<ClientUse&>(m).user = 0x8000000000000005ull; },
         "ClientUse{ originalTarget=0; targetObject=0; user=9223372036854775813;  }"},
        {323, none, "BuyFromVendor{ confirmed=false; count=1; item=0;  }"},
        {328, none, "WSTeamGetOtherMembersMsg{ vOnWorldMembers=std::vector<KYNOBJID> (];  }"},
        {332, [](GameMessageBase& m) { static_cast<WSTeamGetLootMsg&>(m).ucLootFlag = 65; },
         "WSTeamGetLootMsg{ ucLootFlag=65;  }"},
        {337, none,
         "SetProjectileParams{ bOrientToVelocity=true; fLifeTime=0; iProjectileType=0; "
         "initVel=NiPoint3{ x=0; y=0; z=0;  }; owner=0;  }"},
        {339, none, "TerminateInteraction{ ObjIDTerminator=0; type=range;  }"},
        {339,
         [](GameMessageBase& m) { static_cast<TerminateInteraction&>(m).type = TerminateInteractionType(7); },
         "TerminateInteraction{ ObjIDTerminator=0; type=???;  }"},
        {357, none, "ShootingGalleryFire{ targetPos=NiPoint3{ x=0; y=0; z=0;  }; w=0; x=0; y=0; z=0;  }"},
        {362,
         [](GameMessageBase& m) { static_cast<VendorStatusUpdate&>(m).inventoryList[5] = InventoryItem(); },
         "VendorStatusUpdate{ inventoryList=TMapItem (];  }"},
        {364, none, "ResetMissions{ missionID=-1;  }"},
        {373, none, "MissionFailure{ missionID=0;  }"},
        {372, none, "GetNiBound{ bound=NiBound (];  }"},
        {377, none, "SetEyebrows{ iEyebrowsStyle=-1;  }"},
        {379, none, "SetEyes{ iEyesStyle=-1;  }"},
        {380, none, "GetEyes{ iEyesStyle=0;  }"},
        {387, [](GameMessageBase& m) { static_cast<RotateSubNode&>(m).subNodeName = "barrel%d"; },
         "RotateSubNode{ numSubNodes=0; rotation=NiMatrix3 (]; subNodeName=std::string (];  }"},
        {388, none, "GetSubNodePosition{ pos=NiPoint3{ x=0; y=0; z=0;  }; subNodeName=;  }"},
        {389, none, "GetSubNode{ subNode=NiNodePtr (]; subNodeName=;  }"},
        {391, none,
         "RenderFloatingText{ fFloatAmount=0; fStartFade=0; fTotalFade=0; i64Sender=0; iFontSize=0; "
         "ni2ElementSize=NiPoint2 (]; ni3WorldCoord=NiPoint3{ x=0; y=0; z=0;  }; niTextColor=NiColorA (]; "
         "uiFloatSpeed=10; uiTextureHeight=0; uiTextureWidth=0; wsText=;  }"},
        {392, none,
         "Request2DTextElement{ i64UniqueID=0; iFontSize=0; ni2ElementPosit=NiPoint2 (]; "
         "ni2ElementSize=NiPoint2 (]; niTextColor=NiColorA (]; uiTextureHeight=0; uiTextureWidth=0; wsText=; "
         " }"},
        {397, none, "HKXCharacterLoaded{ objNode=PeCharacterBase* (];  }"},
        {399, none, "ActivatePhysics{ bActivate=true;  }"},
        {400, none,
         "SetIconAboveHead{ bIconOff=false; flashFilePath=; iconMode=0; iconType=0; outIconID=0; "
         "overrideAlwaysRotates=false; overrideForceAlwaysClickable=false; overrideIconZIM=-1; "
         "overrideIsClickable=true; overrideRotatesToFace=true; overrideScale=1; overrideVertOffset=5;  }"},
        {401, none,
         "BouncePlayer{ ObjIDBouncer=0; bEffectOnlyOnObject=false; bStickLanding=false; bUseHighArc=true; "
         "bounceSuccess=false; disableMovement=false; fSpeed=0; niDestPt=NiPoint3{ x=0; y=0; z=0;  };  }"},
        {402, [](GameMessageBase& m) { static_cast<ChestLootList&>(m).items[6086] = 2; },
         "ChestLootList{ items=LOOT_RETURN (];  }"},
        {419, none, "PerformSpecialDeath{ ID=0; action=0;  }"},
        {423, none,
         "GetSkillInfo{ behaviorID=0; cooldown=0; cooldownGroup=0; imaginationCost=0; name=; skillID=-1;  }"},
        {426, [](GameMessageBase& m) { static_cast<GetPositionalID&>(m).PositionalID = 2.5f; },
         "GetPositionalID{ PositionalID=2.5;  }"},
        {429, none,
         "GetPosUpdateStats{ ulBitsSent=0; ulBitsSent_OLDMETHOD=0; ulNumUpdates=0; ulNumUpdates_OLDMETHOD=0; "
         " }"},
        {432, none, "GetAllActivityUsers{ objects=std::list<KYNOBJID> (];  }"},
        {433, none,
         "GetMissionForPlayer{ bAlsoCheckCompletedMissions=false; isMissionTurninTarget=false; missionID=0; "
         "missionState=0; playerID=0;  }"},
    };
    for (const auto& c : cases)
    {
        auto wrapper = Make(c.id);
        // Fatal, because the setup on the next line dereferences the wrapper.
        ASSERT_NE(wrapper, nullptr) << c.id;
        c.setup(wrapper->GetGameMessage());
        EXPECT_EQ(Printed(wrapper->GetGameMessage()), c.printed);
    }
    std::u16string text = u"> ";
    // Starts from text that is already there, since a toString that assigned instead of appending
    // would pass the comparisons above unnoticed.
    BouncePlayer().toString(text);
    EXPECT_EQ(text.rfind(u"> BouncePlayer{ ", 0), 0u) << "the form is appended";
}

// Sends a default message of each network class through serialize and CreateFromNetwork. The
// reader must consume exactly the bits the writer produced, and a payload cut by one bit must
// produce no message.
TEST(GameMessages277To435, NetworkPayloadsHaveTheirBitCountsAndReadBackWhole)
{
    const auto& registry = GameMessageRegistry::Instance();
    int network = 0;
    // Counts classes with both bits of 0x600 set. Together with the size check and the flag check
    // inside the loop, this keeps kPayloads in step with kClasses when a network class is added.
    for (const auto& row : kClasses)
        network += (row.flags & 0x600) == 0x600;
    EXPECT_EQ(network, 39);
    EXPECT_EQ(std::size(kPayloads), 39u);
    for (const auto& p : kPayloads)
    {
        SCOPED_TRACE(p.id);
        auto wrapper = Make(p.id);
        ASSERT_NE(wrapper, nullptr);
        ASSERT_EQ(wrapper->GetGameMessage().flags & 0x600, 0x600u);
        BitStream payload;
        wrapper->GetGameMessage().serialize(payload);
        EXPECT_EQ(payload.GetNumberOfBitsUsed(), p.bits);
        auto received = registry.CreateFromNetwork(p.id, 5, payload);
        ASSERT_NE(received, nullptr);
        // Marks a message that came from the network. The bit lies outside the registered flag
        // word, so a test for equality with that word would fail on a received message.
        EXPECT_EQ(received->GetGameMessage().flags & 0x10000, 0x10000u);
        // Leftover bits would mean that unserialize skipped something serialize wrote.
        EXPECT_EQ(payload.GetNumberOfUnreadBits(), 0u);
        // An empty payload cannot be shortened, and p.bits - 1 would wrap round to 4294967295
        // because bits is unsigned.
        if (p.bits == 0)
            continue;
        auto shortPayload = Prefix(payload, p.bits - 1);
        EXPECT_EQ(registry.CreateFromNetwork(p.id, 5, *shortPayload), nullptr) << "one bit short";
    }
}

// Fixes the exact bytes and field order of three messages. The round trip in the previous test
// would still succeed if writer and reader changed order together; these comparisons would not.
TEST(GameMessages277To435, GoldenPayloadsAndWireOrder)
{
    RequestUse use;
    use.object = 5;
    use.secondary = true;
    BitStream useBits;
    use.serialize(useBits);
    ASSERT_EQ(useBits.GetNumberOfBitsUsed(), 65u);
    // 65 bits occupy nine bytes: the id 5 with its low byte first, then the boolean in the highest
    // bit of the ninth byte, giving 0x80. The comparison also requires the seven unused bits to be
    // zero.
    const std::vector<uint8_t> useBytes(useBits.GetData(), useBits.GetData() + 9);
    EXPECT_EQ(useBytes, (std::vector<uint8_t>{0x05, 0, 0, 0, 0, 0, 0, 0, 0x80}));
    RequestUse cut;
    // 64 bits hold the whole id and nothing of the boolean. unserialize reports failure but does
    // not roll back, so a caller must not take an unchanged message for granted after a false
    // result.
    auto idOnly = Prefix(useBits, 64);
    EXPECT_FALSE(cut.unserialize(*idOnly));
    EXPECT_EQ(cut.object, 5u) << "the object was read before the stream ran out";

    SetFlag flag;
    flag.bFlag = true;
    flag.iFlagID = 5;
    BitStream flagBits;
    flag.serialize(flagBits);
    ASSERT_EQ(flagBits.GetNumberOfBitsUsed(), 33u);
    const std::vector<uint8_t> flagBytes(flagBits.GetData(), flagBits.GetData() + 5);
    // The boolean goes first and shifts all that follows by one bit. 1 and then 00000101 form
    // 10000010 1..., so the first two bytes are 0x82 and 0x80, and the flag id is no longer byte
    // aligned.
    EXPECT_EQ(flagBytes, (std::vector<uint8_t>{0x82, 0x80, 0x00, 0x00, 0x00})) << "1, then 05 00 00 00";

    UpdateShootingGalleryRotation rotation;
    // The fields get 1 to 7 in their expected wire order, so position i of the stream must hold i
    // + 1, and a swap of any two floats shows up.
    rotation.angle = 1;
    rotation.facing = NiPoint3(2, 3, 4);
    rotation.muzzlePos = NiPoint3(5, 6, 7);
    BitStream rotationBits;
    rotation.serialize(rotationBits);
    ASSERT_EQ(rotationBits.GetNumberOfBitsUsed(), 224u);
    float values[7] = {};
    // The payload is nothing but 32-bit floats, 7 * 32 = 224 bits, so it can be copied out
    // directly; memcpy avoids making assumptions about the buffer's alignment.
    std::memcpy(values, rotationBits.GetData(), sizeof(values));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[i], float(i + 1)) << "angle, facing, muzzle position";
}

// Shows that reading stops at the first field that does not fit: earlier fields hold the received
// values and later ones what they held before.
TEST(GameMessages277To435, ShortPayloadsFailAtTheMissingField)
{
    BuyFromVendor buy;
    buy.confirmed = true;
    buy.count = 7;
    buy.item = 99;
    BitStream whole;
    buy.serialize(whole);
    ASSERT_EQ(whole.GetNumberOfBitsUsed(), 97u);
    // The 97 bits are one for confirmed, 32 for count and 64 for item. With 96 left, the item
    // lacks its last bit and must not be filled in partly.
    auto cut = Prefix(whole, 96);
    BuyFromVendor read;
    // A marker that differs from both the default 0 and the 99 that was sent, so a reset and a
    // partial read would each be noticed.
    read.item = 1234;
    EXPECT_FALSE(read.unserialize(*cut));
    EXPECT_TRUE(read.confirmed);
    EXPECT_EQ(read.count, 7);
    EXPECT_EQ(read.item, 1234u) << "the item could not be read and keeps its value";

    BuyFromVendor unconfirmed;
    BitStream unconfirmedBits;
    unconfirmed.serialize(unconfirmedBits);
    BuyFromVendor second;
    // Set beforehand so that the false expected below must come from the stream and not from the
    // default.
    second.confirmed = true;
    ASSERT_TRUE(second.unserialize(unconfirmedBits));
    EXPECT_FALSE(second.confirmed) << "a first bit of 0 is an unconfirmed purchase";

    SetUserCtrlCompPause pause;
    BitStream empty;
    EXPECT_FALSE(pause.unserialize(empty));
    // The stream itself also remembers that a read ran past its end, in addition to the false that
    // unserialize returned.
    EXPECT_TRUE(empty.GetReadError());
}

// Follows the item map through its wire form: a 32-bit count and then, for each entry, a 64-bit
// key and the raw bytes of the item. An empty map is therefore just 32 bits.
TEST(GameMessages277To435, VendorStockTravelsAsAnItemMap)
{
    VendorStatusUpdate stock;
    BitStream none;
    stock.serialize(none);
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 32u);
    InventoryItem first;
    first.templateID = 6086;
    stock.inventoryList[9] = first;
    stock.inventoryList[3] = InventoryItem();
    BitStream two;
    stock.serialize(two);
    // Each entry takes 640 bits, 64 for the key and 576 for the item, so two entries give 32 +
    // 1280 = 1312. A change in the size of InventoryItem changes the wire format and this number.
    ASSERT_EQ(two.GetNumberOfBitsUsed(), 32u + 2 * 640u);
    uint64_t firstKey = 0;
    // Byte 4 is where the first key starts, right after the count. Key 9 was inserted first, yet 3
    // must stand here.
    std::memcpy(&firstKey, two.GetData() + 4, 8);
    EXPECT_EQ(firstKey, 3u) << "ascending key order";

    // A count of 3 with one whole entry behind it fails and keeps that entry.
    BitStream cut;
    cut.Write(uint32_t(3));
    cut.Write(uint64_t(9));
    GameMessagePayload::WriteRaw(cut, first);
    // The second entry ends after its key. As the item behind it cannot be read, key 10 must not
    // appear in the map, which the size check of 1 confirms.
    cut.Write(uint64_t(10));
    VendorStatusUpdate partial;
    EXPECT_FALSE(partial.unserialize(cut));
    ASSERT_EQ(partial.inventoryList.size(), 1u);
    EXPECT_EQ(partial.inventoryList.count(9), 1u);

    // A stream with the same key twice is accepted. The second item still has to be read to stay
    // in step with the stream, but it does not replace the first: 11 stays and 22 is dropped.
    BitStream twice;
    twice.Write(uint32_t(2));
    for (ZIM templateID : {11, 22})
    {
        InventoryItem item;
        item.templateID = templateID;
        twice.Write(uint64_t(4));
        GameMessagePayload::WriteRaw(twice, item);
    }
    VendorStatusUpdate duplicate;
    ASSERT_TRUE(duplicate.unserialize(twice));
    // Has to come before the lookup below, because operator[] would insert a default item if key 4
    // were absent.
    ASSERT_EQ(duplicate.inventoryList.size(), 1u);
    EXPECT_EQ(duplicate.inventoryList[4].templateID, 11) << "the first of two equal keys wins";
}

// Wrong input from a script raises a Lua error, which FromLuaError returns as text. A boolean
// field names itself in the message, while an enum quotes the offending value.
TEST(GameMessages277To435, ScriptErrorsNameTheFieldOrTheValue)
{
    LuaState lua;
    const struct
    {
        int32_t id;
        const char* table;
        // Only part of the message, so text added around it does not matter. The rows also show
        // how strict the types are: 1 is not a boolean, a plain number is not an object handle,
        // and enum names are case sensitive, so 'vendor' fails where 'VENDOR' is accepted.
        const char* error;
    } cases[] = {
        {298, "return {bIsLeader = 1}", "Invalid type for argument '(*this).bIsLeader', expecting boolean"},
        {311, "return {type = 'vendor'}", "Unknown enum value: vendor"},
        {339, "return {type = 'far'}", "Unknown enum value: far"},
        {314, "return {user = 5}", "KYNGameObjProxy expected"},
        {307, "return {colGroup = {}}", "number expected"},
    };
    for (const auto& c : cases)
    {
        auto wrapper = Make(c.id);
        lua.Eval(c.table);
        const std::string error = lua.FromLuaError(wrapper->GetGameMessage());
        EXPECT_NE(error.find(c.error), std::string::npos) << c.table << " gave: " << error;
        lua_settop(lua.L, 0);
    }
}

// Shows how Lua's double numbers end up in narrower fields: integers wrap or lose their fraction
// without an error, while floating point fields keep it.
TEST(GameMessages277To435, NumbersFromScripts)
{
    LuaState lua;
    lua.Eval("return {ucLootFlag = 300}");
    TeamSetLootMsg loot;
    loot.fromLua(lua.L);
    // The field keeps the low eight bits: 300 - 256 = 44.
    EXPECT_EQ(loot.ucLootFlag, 44);
    EXPECT_EQ(Printed(loot), "TeamSetLootMsg{ ucLootFlag=44;  }");

    lua.Eval("return {size = -1}");
    TeamGetSizeMsg size;
    size.fromLua(lua.L);
    // -1 wraps round in the unsigned 32-bit field to 4294967295.
    EXPECT_EQ(size.size, 4294967295u);

    const struct
    {
        const char* table;
        int32_t colGroup;
    } truncations[] = {
        {"return {colGroup = 2.9}", 2}, {"return {colGroup = -2.9}", -2}, {"return {colGroup = '7'}", 7}};
    for (const auto& t : truncations)
    {
        lua.Eval(t.table);
        SetCollisionGroup group;
        group.fromLua(lua.L);
        EXPECT_EQ(group.colGroup, t.colGroup) << t.table;
    }

    lua.Eval("return {points = 2.5}");
    // Made by id and checked through its printed form, which avoids naming the concrete class.
    auto points = Make(360);
    points->GetGameMessage().fromLua(lua.L);
    EXPECT_NE(Printed(points->GetGameMessage()).find("points=2.5;"), std::string::npos);

    GetPositionalID positional;
    // 2.5 has an exact float representation, so widening it to Lua's double permits an exact
    // comparison.
    positional.PositionalID = 2.5f;
    positional.toLua(lua.L);
    lua_getfield(lua.L, -1, "PositionalID");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 2.5);
    lua_settop(lua.L, 0);

    SetEyebrows eyebrows;
    eyebrows.toLua(lua.L);
    lua_getfield(lua.L, -1, "iEyebrowsStyle");
    // The signed default must arrive as -1 and not as a large unsigned number.
    EXPECT_EQ(lua_tonumber(lua.L, -1), -1.0);
}

// Reading from Lua merges into the message: keys that are missing leave the fields as they are.
// The UI conversions behave differently and reset them, as the UIValues test shows.
TEST(GameMessages277To435, NilAndAbsentKeysKeepTheDefaults)
{
    LuaState lua;
    lua.Eval("return {}");
    IsObjectInFOV fov;
    fov.fromLua(lua.L);
    EXPECT_EQ(fov.radius, 120.0f);
    EXPECT_EQ(fov.maxRange, 100.0f);
    EXPECT_EQ(fov.minRange, 0.0f);
    BuyFromVendor buy;
    buy.fromLua(lua.L);
    EXPECT_EQ(buy.count, 1);

    // A nil in place of the argument table is accepted as if nothing had been given, without an
    // error.
    lua_pushnil(lua.L);
    IsObjectInFOV fromNil;
    fromNil.fromLua(lua.L);
    EXPECT_EQ(fromNil.radius, 120.0f);
    // The table from Eval and the nil: fromLua must leave its argument on the stack and push
    // nothing beside it.
    EXPECT_EQ(lua_gettop(lua.L), 2);

    // A nil in a table constructor stores no key, so maxRange counts as absent and keeps 100 while
    // radius changes to 3.
    lua.Eval("return {radius = 3, maxRange = nil}");
    fov.fromLua(lua.L);
    EXPECT_EQ(fov.radius, 3.0f);
    EXPECT_EQ(fov.maxRange, 100.0f);

    // A point given only some of its coordinates keeps the others.
    SetTetherPoint tether;
    tether.tetherPt = NiPoint3(1.0f, 2.0f, 3.0f);
    lua.Eval("return {tetherPt = {y = 7}}");
    tether.fromLua(lua.L);
    EXPECT_EQ(tether.tetherPt, NiPoint3(1.0f, 7.0f, 3.0f));
}

// Collects classes whose script form is not a plain copy of their fields: some ignore input, some
// give back fewer keys or no table at all.
TEST(GameMessages277To435, ScriptFormsThatDepartFromTheFields)
{
    LuaState lua;
    // Group members: the switches are taken only as booleans, and only the members go back.
    lua.Eval("return {group = 'guards', ignoreSelf = 1, ignoreSpawners = true, objects = {1, 2}}");
    GetObjectsInGroup group;
    // An empty string means that no error was raised. Here ignoreSelf = 1 is passed over silently,
    // whereas the same mistake in bIsLeader of message 298 is an error.
    EXPECT_EQ(lua.FromLuaError(group), "");
    EXPECT_EQ(group.group, u"guards");
    EXPECT_FALSE(group.ignoreSelf);
    EXPECT_TRUE(group.ignoreSpawners);
    EXPECT_TRUE(group.objects.empty());
    group.objects = {40, 50};
    group.toLua(lua.L);
    int keys = 0;
    // nil starts the traversal. The loop pops the value but leaves the key, which lua_next needs
    // to find the following one.
    lua_pushnil(lua.L);
    while (lua_next(lua.L, -2))
    {
        EXPECT_STREQ(lua_tostring(lua.L, -2), "objects");
        ++keys;
        lua_pop(lua.L, 1);
    }
    EXPECT_EQ(keys, 1);
    lua_getfield(lua.L, -1, "objects");
    // Lua arrays start at 1, so index 2 is the second member, 50.
    lua_rawgeti(lua.L, -1, 2);
    EXPECT_EQ(HandleID(lua.L, -1), 50u);
    lua_settop(lua.L, 0);

    GetAllActivityUsers users;
    users.objects = {7, 8, 9};
    users.toLua(lua.L);
    lua_getfield(lua.L, -1, "objects");
    EXPECT_EQ(lua_objlen(lua.L, -1), 3u);
    lua_rawgeti(lua.L, -1, 3);
    EXPECT_EQ(HandleID(lua.L, -1), 9u);
    lua_settop(lua.L, 0);
    lua.Eval("return {objects = {1}}");
    users.fromLua(lua.L);
    EXPECT_EQ(users.objects, (std::list<KYNOBJID>{7, 8, 9})) << "scripts cannot set the users";
    lua_settop(lua.L, 0);

    GetPrefersFade fade;
    fade.toLua(lua.L);
    EXPECT_EQ(lua_gettop(lua.L), 0) << "no table back to scripts";
    lua.Eval("return {bPrefersFade = true}");
    fade.fromLua(lua.L);
    EXPECT_TRUE(fade.bPrefersFade);
    lua_settop(lua.L, 0);

    UpdateShootingGalleryRotation rotation;
    rotation.toLua(lua.L);
    EXPECT_EQ(lua_gettop(lua.L), 0);

    // The gallery's rotation read from the wire shows as the message's own w, x, y, z.
    BitStream shot;
    // Wire order is the target position first and then the rotation with w in front, so the fourth
    // float, 1, has to turn up as w.
    for (float f : {4.0f, 5.0f, 6.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        shot.Write(f);
    ShootingGalleryFire fire;
    ASSERT_TRUE(fire.unserialize(shot));
    fire.toLua(lua.L);
    lua_getfield(lua.L, -1, "w");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 1.0);
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "targetPos");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    lua_getfield(lua.L, -1, "x");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 4.0);
    lua_settop(lua.L, 0);

    TerminateInteraction terminate;
    terminate.ObjIDTerminator = 12;
    terminate.type = TerminateInteractionType(7);
    terminate.toLua(lua.L);
    lua_getfield(lua.L, -1, "type");
    // A value without a name produces no type key, and toLua raises no error over it.
    EXPECT_TRUE(lua_isnil(lua.L, -1));
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "ObjIDTerminator");
    EXPECT_EQ(HandleID(lua.L, -1), 12u);
    // Brings the message table back to the top, where fromLua expects it. Its missing type is then
    // treated as absent, so the unknown value 7 causes no error on the way back.
    lua_pop(lua.L, 1);
    TerminateInteraction back;
    back.fromLua(lua.L);
    EXPECT_EQ(back.ObjIDTerminator, 12u) << "object handles come back as their ids";
    lua_settop(lua.L, 0);

    lua.Eval("return {type = 'VENDOR'}");
    GetInteraction interaction;
    interaction.fromLua(lua.L);
    EXPECT_EQ(interaction.type, InteractionType::VENDOR);
}

// Covers the UI conversions, which have rules of their own: an object that lacks a member resets
// the field to zero, a value that is no object changes nothing, and 64-bit ids travel as strings.
TEST(GameMessages277To435, UIValues)
{
    SetTetherPoint tether;
    tether.tetherPt = NiPoint3(1, 2, 3);
    GFxValue onlyRadius;
    onlyRadius.GetOrCreateMember("radius").SetNumber(5);
    tether.fromGFx(onlyRadius);
    EXPECT_EQ(tether.radius, 5.0f);
    EXPECT_EQ(tether.tetherPt, NiPoint3(0, 0, 0)) << "an absent member resets the field";

    GFxValue other;
    // The value has to be an object for the reset to take place, so one unrelated member is enough
    // to turn radius from 120 and maxRange from 100 into 0.
    other.GetOrCreateMember("result").SetBoolean(true);
    IsObjectInFOV fov;
    fov.fromGFx(other);
    EXPECT_EQ(fov.radius, 0.0f);
    EXPECT_EQ(fov.maxRange, 0.0f);
    EXPECT_TRUE(fov.result);

    GFxValue itemOnly;
    itemOnly.GetOrCreateMember("item").SetString("5");
    BuyFromVendor buy;
    buy.fromGFx(itemOnly);
    // Zero and not the constructor's default of 1, so a UI caller that leaves out count asks for 0
    // items.
    EXPECT_EQ(buy.count, 0);
    EXPECT_EQ(buy.item, 5u);

    for (GFxValue notAnObject : {GFxValue().SetNumber(3), GFxValue::FromString("radius"), GFxValue()})
    {
        IsObjectInFOV untouched;
        untouched.fromGFx(notAnObject);
        EXPECT_EQ(untouched.radius, 120.0f);
    }

    for (const auto& [number, hidden] : {std::pair{1.0, true}, std::pair{0.0, false}, std::pair{-1.0, false}})
    {
        GFxValue value;
        value.GetOrCreateMember("hide").SetNumber(number);
        HideItem hide;
        // Preset to the opposite of the expected result, so a conversion that left the field alone
        // would fail. The -1 row shows that being nonzero is not enough to count as true.
        hide.hide = !hidden;
        hide.fromGFx(value);
        EXPECT_EQ(hide.hide, hidden) << number;
    }

    ClientUse use;
    use.user = 0x8000000000000005ull;
    GFxValue useValue;
    use.toGFx(useValue);
    // The id is written as a signed 64-bit decimal: 9223372036854775813 - 2^64 =
    // -9223372036854775803. Reading the string back restores the same 64 bits, although the
    // printed form shows the unsigned number.
    EXPECT_STREQ(useValue.FindMember("user")->GetString(), "-9223372036854775803");
    ClientUse useBack;
    useBack.fromGFx(useValue);
    EXPECT_EQ(useBack.user, 0x8000000000000005ull);

    GetInteraction interaction;
    GFxValue interactionValue;
    interaction.toGFx(interactionValue);
    EXPECT_EQ(std::u16string(interactionValue.FindMember("type")->GetStringW()), u"MISSION");
    // PET is neither the default MISSION nor a name used below, so an unchanged field can be told
    // from a reset one. Unlike fromLua, fromGFx raises no error for the unmatched name.
    interaction.type = InteractionType::PET;
    interactionValue.GetOrCreateMember("type").SetString("vendor");
    interaction.fromGFx(interactionValue);
    EXPECT_EQ(interaction.type, InteractionType::PET) << "a name that matches no value leaves the field";
    interactionValue.GetOrCreateMember("type").SetString("PROPERTY_VENDOR");
    interaction.fromGFx(interactionValue);
    EXPECT_EQ(interaction.type, InteractionType::PROPERTY_VENDOR);

    TerminateInteraction terminate;
    terminate.type = TerminateInteractionType(7);
    GFxValue terminateValue;
    terminate.toGFx(terminateValue);
    // An enum value without a name leaves its member out, while the other fields are still
    // written.
    EXPECT_EQ(terminateValue.FindMember("type"), nullptr);
    EXPECT_NE(terminateValue.FindMember("ObjIDTerminator"), nullptr);

    GetSubNodePosition subNode;
    subNode.pos = NiPoint3(1, 1, 1);
    GFxValue untouched;
    untouched.GetOrCreateMember("keep").SetNumber(1);
    // The value is an object already, so even an empty or partial write by toGFx would show in its
    // member count.
    subNode.toGFx(untouched);
    EXPECT_EQ(untouched.GetMemberCount(), 1u) << "no UI form";

    UpdateShootingGalleryRotation rotation;
    rotation.facing = NiPoint3(0, 1, 0);
    GFxValue rotationValue;
    rotation.toGFx(rotationValue);
    // A point becomes a nested object with its coordinates as members, not a string or an array.
    EXPECT_EQ(rotationValue.FindMember("facing")->FindMember("y")->GetNumber(), 1.0);
}
