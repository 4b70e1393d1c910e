/*
 * Checks how the skill component keeps its list of skills and the cooldowns, selection and UI
 * traffic that hang on it. A case puts an owner with that component into the test world, sends
 * game messages to the object or straight to the component, and then compares the component's
 * state, the replies and the recorded UI lines. Those records pile up until ClearRecords, so a
 * case calls it just before the step whose UI output it wants to see alone. Canned answers of the
 * world, such as the owner's death or the ping, are set before the message that depends on them.
 */
#include "SkillComponentWorld.h"

#include "kyngame/components/combat/SkillComponentCreator.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/AddSkill.h"
#include "gamemessages/AddSkillToClientDisabledList.h"
#include "gamemessages/GetCastableSkills.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrentSkillTacArc.h"
#include "gamemessages/GetFactionSkill.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPickupSkills.h"
#include "gamemessages/GetSkillCooldown.h"
#include "gamemessages/GetSkillCooldownRemaining.h"
#include "gamemessages/GetSkillInfo.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/HasSkill.h"
#include "gamemessages/IsDefaultSkillActive.h"
#include "gamemessages/IsSkillActive.h"
#include "gamemessages/ModifySkillCooldown.h"
#include "gamemessages/PlayerReady.h"
#include "gamemessages/RemSkillFromClientDisabledList.h"
#include "gamemessages/RemoveSkill.h"
#include "gamemessages/SelectSkill.h"
#include "gamemessages/SetSkillAttackSpeed.h"
#include "gamemessages/StartSkillCooldown.h"
#include "gamemessages/ToggleActiveSkill.h"
#include "gamemessages/ToggleSkillDebugging.h"

#include <cmath>
#include <limits>

namespace
{
using Skill = KYNSkillComponent;

class SkillListTest : public SkillComponentWorld
{
public:
    // The local player without template skills.
    KYNSkillComponent& Player() { return Owner(kPlayer, true, -1); }

    // The result is whatever the object's message dispatch returns, so a refused skill shows as
    // false here; the last case of the reference count test relies on that for skills 50 and 51.
    bool AddSkill(int32_t skillID, int32_t castType = 0, bool temporary = false)
    {
        return ToObject<::AddSkill>(kPlayer,
                                    [&](::AddSkill& add)
                                    {
                                        add.skillID = skillID;
                                        add.castType = castType;
                                        add.temporary = temporary;
                                    });
    }
    void RemoveSkill(int32_t skillID)
    {
        ToObject<::RemoveSkill>(kPlayer, [&](::RemoveSkill& remove) { remove.skillID = skillID; });
    }
    // Keeps the order in which the list iterates, so a comparison with this result checks the
    // order of the skills as well as their presence.
    std::vector<int32_t> Ids(const KYNSkillComponent& component) const
    {
        std::vector<int32_t> ids;
        for (const auto& [id, entry] : component.GetSkillList())
        {
            ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(SkillListTest, StartupRegistersInItsOrderAndLoadsTheTemplateSkills)
{
    // Compared as one sequence, so a dropped, added or moved message id fails the case, not just a
    // missing one.
    const std::vector<int32_t> order = KYNSkillComponent::RegistrationOrder();
    const std::vector<int32_t> expected = {84,   85,   86,  843, 109, 110,  36,   1063, 1091, 1092,
                                           1013, 1014, 451, 227, 60,  423,  1155, 1156, 1157, 105,
                                           108,  126,  957, 488, 489, 490,  188,  321,  218,  1070,
                                           926,  1178, 107, 106, 99,  1011, 1018, 1072, 1167, 1168};
    EXPECT_EQ(order, expected);

    // With the default arguments the owner gets the template's skills, unlike Player(), which
    // passes -1 and starts with an empty list.
    KYNSkillComponent& component = Owner(kPlayer);
    EXPECT_EQ(Ids(component), (std::vector<int32_t>{7, 12, 60}));
    EXPECT_FLOAT_EQ(component.GetGlobalCooldown(), 0.5f); // WorldConfig
    EXPECT_TRUE(component.IsActive());
    // The static list does not prove that startup used it, so each id is also looked up on the
    // started component.
    for (int32_t id : expected)
    {
        EXPECT_TRUE(component.IsMessageRegistered(id)) << id;
    }
    // Answered through the component alone.
    for (int32_t id : {647, 648, 670})
    {
        EXPECT_FALSE(component.IsMessageRegistered(id)) << id;
    }
    // The same question for skill 12 is asked by both routes. Straight to the component it finds
    // the skill; through the object bHas stays false, because the object has no registration that
    // would bring the message to the component.
    HasSkill has;
    has.iSkillID = 12;
    EXPECT_TRUE(component.iSendMessage(has));
    EXPECT_TRUE(has.bHas);
    EXPECT_FALSE(Ask<HasSkill>(kPlayer, [](HasSkill& ask) { ask.iSkillID = 12; })->bHas);

    // Skill 33 is not among the loaded 7, 12 and 60, so the active state is kept apart from the
    // skill list.
    ToggleActiveSkill toggle;
    toggle.iSkillID = 33;
    toggle.bOn = true;
    component.iSendMessage(toggle);
    IsSkillActive active;
    active.iSkillID = 33;
    component.iSendMessage(active);
    EXPECT_TRUE(active.bOn);
    toggle.bOn = false;
    component.iSendMessage(toggle);
    // The message still holds true from the first answer, so the component has to write false
    // itself; leaving the field alone would fail the next check.
    component.iSendMessage(active);
    EXPECT_FALSE(active.bOn);
}

TEST_F(SkillListTest, QueriesAnswerFromTheList)
{
    Owner(kPlayer);
    const auto skills = Ask<GetSkills>(kPlayer)->skills;
    ASSERT_EQ(skills.size(), 3u);
    EXPECT_EQ(skills[0].skillID, 7);
    EXPECT_EQ(skills[0].castType, 2);
    EXPECT_EQ(skills[0].aiCombatWeight, 9);
    EXPECT_EQ(skills[1].skillID, 12);
    EXPECT_EQ(skills[1].aiCombatWeight, 3);
    // A skill list carries each skill's name and cooldown as the skill's own data has them.
    EXPECT_EQ(skills[1].name, u"Bolt");
    EXPECT_FLOAT_EQ(skills[1].cooldown, 0.3f);
    // A group of -1 stands for no group; the cooldown of such a skill is keyed by the skill's own
    // id.
    EXPECT_EQ(skills[1].cooldownGroup, -1);
    // Of the loaded 7, 12 and 60 just 12 counts as castable, so this reply is narrower than the
    // one of GetSkills.
    const auto castable = Ask<GetCastableSkills>(kPlayer)->skills;
    ASSERT_EQ(castable.size(), 1u);
    EXPECT_EQ(castable[0].skillID, 12);
    EXPECT_EQ(castable[0].name, u"Bolt");
    EXPECT_FLOAT_EQ(castable[0].cooldown, 0.3f);
    EXPECT_EQ(Ask<GetFactionSkill>(kPlayer)->skillID, 60);

    const auto pickup = Ask<GetPickupSkills>(kPlayer, [](GetPickupSkills& ask) { ask.zimID = 1000; })->skills;
    ASSERT_EQ(pickup.size(), 1u); // cast type 2 only, skill 0 left out
    EXPECT_EQ(pickup[0].skillID, 7);
    EXPECT_EQ(pickup[0].castType, 2);
    EXPECT_EQ(pickup[0].aiCombatWeight, 9);
    EXPECT_TRUE(Ask<GetPickupSkills>(kPlayer)->skills.empty()); // no template: no rows

    // The behavior id goes in with the question and must still be 55 in the reply, while name,
    // cooldown and group are filled in around it.
    const auto info = Ask<GetSkillInfo>(kPlayer,
                                        [](GetSkillInfo& ask)
                                        {
                                            ask.skillID = 12;
                                            ask.behaviorID = 55;
                                        });
    EXPECT_EQ(info->name, u"Bolt");
    EXPECT_FLOAT_EQ(info->cooldown, 0.3f);
    EXPECT_EQ(info->cooldownGroup, -1);
    EXPECT_EQ(info->behaviorID, 55);
    // For an unknown skill the reply keeps its defaults. The group is then 0 and not -1, which
    // tells this answer apart from that for a known skill without a group.
    const auto unknown = Ask<GetSkillInfo>(kPlayer, [](GetSkillInfo& ask) { ask.skillID = 99; });
    EXPECT_TRUE(unknown->name.empty());
    EXPECT_EQ(unknown->cooldownGroup, 0);

    const auto arc = Ask<GetCurrentSkillTacArc>(kPlayer,
                                                [](GetCurrentSkillTacArc& ask)
                                                {
                                                    ask.OptionalSkillID = 99;
                                                    ask.maxRange = 4.0f;
                                                });
    EXPECT_FLOAT_EQ(arc->maxRange, 4.0f); // unknown: as it came

    // The answer turns on two conditions: it is false until PlayerReady has arrived, then true,
    // and false again once the owner is reported dead.
    EXPECT_FALSE(Ask<IsDefaultSkillActive>(kPlayer)->bIsDefault);
    ToObject<PlayerReady>(kPlayer);
    EXPECT_TRUE(Ask<IsDefaultSkillActive>(kPlayer)->bIsDefault);
    answers[kPlayer].dead = true;
    EXPECT_FALSE(Ask<IsDefaultSkillActive>(kPlayer)->bIsDefault);
}

TEST_F(SkillListTest, AddAndRemoveFollowTheReferenceCountAndTheCastType)
{
    KYNSkillComponent& component = Player();
    ClearRecords();

    // Both calls succeed, but the second just raises the count of skill 12 to 2, so the UI hears
    // of one new skill.
    EXPECT_TRUE(AddSkill(12));
    EXPECT_TRUE(AddSkill(12));
    EXPECT_EQ(UILines("AddSkill"),
              (std::vector<std::string>{"AddSkill{skill={name=\"Bolt\",skillID=12,icon=\"icons\\bolt.dds\","
                                        "cooldownDuration=0.3,cooldownGroupID=-1}}"}));
    ClearRecords();
    // The count drops from 2 to 1, so the skill stays and the UI is told nothing; the next removal
    // takes it to 0 and out of the list.
    RemoveSkill(12);
    EXPECT_EQ(Ids(component), std::vector<int32_t>{12});
    EXPECT_TRUE(uiLines.empty());
    RemoveSkill(12);
    EXPECT_TRUE(component.GetSkillList().empty());
    EXPECT_EQ(component.GetCurrentSkill(), 0); // the last current skill gone
    // The UI first loses the skill and then gets the new selection, with 0 for an empty list.
    EXPECT_EQ(uiLines, (std::vector<std::string>{"RemoveSkill{skillID=12}", "SetActiveSkill{skillID=0}"}));
    ClearRecords();
    RemoveSkill(12); // unknown: nothing
    EXPECT_TRUE(uiLines.empty());

    // Cast type 3: added silently and not current; adding it again makes it current.
    EXPECT_TRUE(AddSkill(7));
    // Drops the lines from adding skill 7, so that the checks for an empty record below speak of
    // skill 40 alone.
    ClearRecords();
    EXPECT_TRUE(AddSkill(40, 3));
    EXPECT_EQ(component.GetCurrentSkill(), 7);
    EXPECT_TRUE(uiLines.empty());
    EXPECT_TRUE(AddSkill(40, 3));
    EXPECT_EQ(component.GetCurrentSkill(), 40);
    EXPECT_TRUE(uiLines.empty());

    // Removing the current skill makes the lowest remaining id current.
    AddSkill(12);
    // Skill 40 was added twice and takes two removals to leave. Skill 12, added last and therefore
    // current, goes after it, which leaves 7 as the one to fall back to.
    RemoveSkill(40);
    RemoveSkill(40);
    RemoveSkill(12);
    EXPECT_EQ(component.GetCurrentSkill(), 7);

    // Earlier steps may have logged too; clearing first ties the two lines below to the two
    // refused skills.
    LogCapture::Get().Clear();
    EXPECT_FALSE(AddSkill(50)); // a row without a behaviour
    EXPECT_FALSE(AddSkill(51)); // no row
    EXPECT_EQ(Ids(component), std::vector<int32_t>{7});
    EXPECT_TRUE(LogCapture::Get().Contains(u"Invalid skill 50 found.", 3));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Invalid skill 51 found.", 3));
}

TEST_F(SkillListTest, SelectingAndTheDisabledList)
{
    KYNSkillComponent& component = Player();
    AddSkill(7);
    AddSkill(12);
    ClearRecords();
    ToObject<SelectSkill>(kPlayer, [](SelectSkill& select) { select.skillID = 7; });
    // Skill 99 is not in the list, so this selection changes nothing and adds no second
    // SetActiveSkill line.
    ToObject<SelectSkill>(kPlayer, [](SelectSkill& select) { select.skillID = 99; });
    EXPECT_EQ(component.GetCurrentSkill(), 7);
    EXPECT_EQ(uiLines, std::vector<std::string>{"SetActiveSkill{skillID=7}"});

    // The repeated 5 is stored once, so the single removal further down is enough to clear it;
    // this list does not count references as the skill list does.
    for (int32_t id : {5, 9, 5})
    {
        ToObject<AddSkillToClientDisabledList>(kPlayer,
                                               [id](AddSkillToClientDisabledList& add) { add.skillID = id; });
    }
    EXPECT_EQ(component.GetClientDisabledSkills(), (std::vector<int32_t>{5, 9}));
    ToObject<RemSkillFromClientDisabledList>(kPlayer,
                                             [](RemSkillFromClientDisabledList& rem) { rem.skillID = 5; });
    EXPECT_EQ(component.GetClientDisabledSkills(), std::vector<int32_t>{9});

    // Each message flips the switch and answers with the state after the flip, so two in a row
    // give true and then false.
    EXPECT_TRUE(Ask<ToggleSkillDebugging>(kPlayer)->bOn);
    EXPECT_FALSE(Ask<ToggleSkillDebugging>(kPlayer)->bOn);
}

TEST_F(SkillListTest, AttackSpeedShortensCooldownsWithinItsRange)
{
    Player();
    AddSkill(12); // 0.3 s
    const auto cooldown = [this](int32_t skillID)
    {
        return Ask<GetSkillCooldown>(kPlayer, [skillID](GetSkillCooldown& ask) { ask.inSkillID = skillID; })
            ->outCooldown;
    };
    // The modifier is added to the current attack speed and does not replace it; the sum is held
    // between 0 and 1000.
    const auto speed = [this](int32_t modifier)
    {
        ToObject<SetSkillAttackSpeed>(kPlayer,
                                      [modifier](SetSkillAttackSpeed& set) { set.Modifier = modifier; });
    };
    EXPECT_FLOAT_EQ(cooldown(12), 0.3f);
    EXPECT_FLOAT_EQ(cooldown(99), 0.5f); // unknown: the global cooldown
    speed(200);
    // A speed of 1000 takes half a second off, so 200 takes 0.5 * 200 / 1000 = 0.1 s off and 0.3
    // becomes 0.2.
    EXPECT_FLOAT_EQ(cooldown(12), 0.2f);
    // Held at 1000, the speed takes the full 0.5 s off. That would put skill 12 at -0.2 and the
    // global cooldown at 0, so both land on the lower limit of 0.1.
    speed(1300);                         // 1500 in all: held at 1000
    EXPECT_FLOAT_EQ(cooldown(12), 0.1f); // not -0.2
    EXPECT_FLOAT_EQ(cooldown(99), 0.1f);
    // Brings the sum from 1000 back to exactly 0. Had the excess of 1500 been kept, 500 would
    // remain here and the later checks would shift.
    speed(-1000);
    speed(100);
    // 100 - 200 would be -100 and lengthen the cooldown to 0.35 s; held at 0, it stays at the
    // skill's own 0.3.
    speed(-200); // from 100: held at 0
    EXPECT_FLOAT_EQ(cooldown(12), 0.3f);
    // The first call lifts the speed from 0 to its limit of 1000; the second then adds the largest
    // int32_t to 1000, which does not fit into 32 bits. The sum must not wrap to a negative speed,
    // which would give 0.3 again.
    speed(std::numeric_limits<int32_t>::max());
    speed(std::numeric_limits<int32_t>::max());
    EXPECT_FLOAT_EQ(cooldown(12), 0.1f);
}

TEST_F(SkillListTest, ModifySkillCooldownTakesThePingOffTheAmount)
{
    const struct
    {
        // In milliseconds, while the amounts are in seconds: 100 takes 0.1 s off 0.5 and leaves
        // 0.4. With 300 against 0.2 the result would be -0.1 and is held at 0. A ping of -1 takes
        // nothing off, and 12000 is cut to 9999, so 12 - 9.999 leaves 2.001.
        int32_t ping;
        float amount;
        float expected;
    } cases[] = {
        {300, 0.2f, 0.0f},   {-1, 0.2f, 0.2f},       {0, 0.2f, 0.2f},
        {100, 0.5f, 0.4f},   {12000, 12.0f, 2.001f}, // counted as 9999
        {300, -0.5f, -0.5f},                         // only a positive amount is shortened
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ping);
        // Starts each row with a new component, since a cooldown left running by the row before
        // would mix into the result.
        DeleteAllObjects();
        KYNSkillComponent& component = Player();
        AddSkill(12);
        ping = c.ping;
        ClearRecords();
        ToObject<ModifySkillCooldown>(kPlayer,
                                      [&](ModifySkillCooldown& modify)
                                      {
                                          modify.skillID = 12;
                                          modify.fAmount = c.amount;
                                      });
        // Skill 12 has no group, so its entry sits under its own id with the group flag false. The
        // entry must exist even where the remaining time is 0 or negative.
        const auto running = component.GetCooldowns().find({false, 12});
        ASSERT_NE(running, component.GetCooldowns().end());
        // A tolerance is used because the subtraction of the ping in float need not hit the
        // written decimals exactly.
        EXPECT_NEAR(running->second, c.expected, 1e-4);
        ASSERT_EQ(UILines("UpdateSkillCooldown").size(), 1u);
    }
}

TEST_F(SkillListTest, ModifySkillCooldownOnARunningCooldown)
{
    KYNSkillComponent& component = Player();
    AddSkill(12);
    // Clears the records before sending, so that uiLines afterwards holds the lines of the latest
    // change alone.
    const auto modify = [this](float amount, bool add)
    {
        ClearRecords();
        ToObject<ModifySkillCooldown>(kPlayer,
                                      [&](ModifySkillCooldown& message)
                                      {
                                          message.skillID = 12;
                                          message.fAmount = amount;
                                          message.bAddToExisting = add;
                                      });
    };
    modify(2.0f, false);
    EXPECT_FLOAT_EQ(component.GetGlobalCooldownRemaining(), 0.5f);
    // Adding to the running time gives 2 + 1 = 3 s. The UI gets milliseconds, hence 3000 and 500
    // for the global cooldown.
    modify(1.0f, true);
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({false, 12}), 3.0f);
    EXPECT_EQ(uiLines, std::vector<std::string>{
                           "UpdateSkillCooldown{skillID=12,cooldownTime=3000,globalCooldown=500}"});
    // 3 - 5 would be -2; the sum is held at 0 and the entry stays in the map, as at() would throw
    // for a missing key.
    modify(-5.0f, true);
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({false, 12}), 0.0f);
    // Without adding, the amount replaces the old time. At 0.25 s it is shorter than the
    // configured global cooldown of 0.5 s, and the UI is told 250 for both.
    modify(0.25f, false);
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({false, 12}), 0.25f);
    EXPECT_EQ(uiLines, std::vector<std::string>{
                           "UpdateSkillCooldown{skillID=12,cooldownTime=250,globalCooldown=250}"});

    // A dead owner's cooldowns are left alone: the 0.25 s from before stands and the UI hears
    // nothing.
    answers[kPlayer].dead = true;
    modify(9.0f, false);
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({false, 12}), 0.25f);
    EXPECT_TRUE(uiLines.empty());
}

TEST_F(SkillListTest, CooldownKeysGroupsAndTheGlobalCooldown)
{
    KYNSkillComponent& component = Player();
    AddSkill(12);
    AddSkill(20); // group 7
    AddSkill(21); // group 7
    KYNSkill* skill = nullptr;
    ASSERT_TRUE(component.FindSkill(20, skill));
    // The flag says that the number is a group and not a skill id. Skills 20 and 21 thus share one
    // entry, and skill 7 would not collide with group 7.
    EXPECT_TRUE(component.GetCooldownKey(*skill) == (Skill::CooldownKey{true, 7}));
    // Skill keys order before group keys.
    EXPECT_TRUE((Skill::CooldownKey{false, 900}) < (Skill::CooldownKey{true, 1}));
    // The numbers are chosen against the flag: 900 is greater than 1, so an order that looked at
    // the number first would fail both checks.
    EXPECT_FALSE((Skill::CooldownKey{true, 1}) < (Skill::CooldownKey{false, 900}));

    const auto remaining = [this](int32_t skillID)
    {
        return Ask<GetSkillCooldownRemaining>(kPlayer, [skillID](GetSkillCooldownRemaining& ask)
                                              { ask.inSkillID = skillID; })
            ->outCooldown;
    };
    // Starts the group's time and, with it, the global cooldown of 0.5 s that the skills outside
    // the group report below.
    EXPECT_FLOAT_EQ(component.StartCooldown({true, 7}, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(remaining(20), 2.0f);
    EXPECT_FLOAT_EQ(remaining(21), 2.0f);
    EXPECT_FLOAT_EQ(remaining(12), 0.5f); // the global cooldown
    EXPECT_FLOAT_EQ(remaining(99), 0.5f);

    // The group goes from 2 to 1 s, while the global cooldown of 0.5 s runs out and stops at 0
    // instead of -0.5.
    RunFrame(1.0f);
    EXPECT_FLOAT_EQ(component.GetGlobalCooldownRemaining(), 0.0f);
    // A running key keeps its time while the global cooldown starts again.
    EXPECT_FLOAT_EQ(component.StartCooldown({true, 7}, 9.0f), 9.0f);
    // The call above answered with the requested 9 s, but the stored time is still the 1 s left
    // over, so the return value is no proof of what was stored.
    EXPECT_FLOAT_EQ(component.GetCooldowns().at({true, 7}), 1.0f);
    EXPECT_FLOAT_EQ(component.GetGlobalCooldownRemaining(), 0.5f);
    // The answer is the longer of the two times: 0.1 s for the skill against 0.5 s for the global
    // cooldown.
    EXPECT_FLOAT_EQ(component.StartCooldown({false, 12}, 0.1f), 0.5f);

    // A frame longer than every cooldown empties them and leaves the global cooldown at exactly 0.
    RunFrame(30.0f);
    EXPECT_TRUE(component.GetCooldowns().empty());
    // Compared exactly and not with a tolerance, as a tiny rest would still count as a running
    // cooldown.
    EXPECT_EQ(component.GetGlobalCooldownRemaining(), 0.0f);

    ClearRecords();
    ToObject<StartSkillCooldown>(kPlayer,
                                 [](StartSkillCooldown& start)
                                 {
                                     start.skillID = 12;
                                     start.fCooldown = 1.5f;
                                 });
    // The seconds of the message reach the UI as milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(uiLines, std::vector<std::string>{
                           "StartSkillCooldown{skillID=12,cooldownTime=1500,globalCooldown=500}"});
    EXPECT_TRUE(component.GetCooldowns().empty()); // the UI's only
}

TEST_F(SkillListTest, ConfigurationDataBothWays)
{
    KynNameValue config;
    // Rows are numbered from 0 and read until an index has no id. Index 2 is missing here, so the
    // row at 3 is not reached.
    config.SetInt32(u"skills.0.id", 5);
    config.SetInt32(u"skills.0.type", 0);
    config.SetBool(u"skills.0.temporary", true);
    config.SetInt32(u"skills.1.id", 7);
    config.SetInt32(u"skills.1.type", 2);
    config.SetInt32(u"skills.3.id", 12); // after a gap: never read
    KYNSkillComponent& component = Owner(kPlayer, true, kSkilledTemplate, config);
    // Configured skills keep the template's rows out.
    EXPECT_EQ(Ids(component), (std::vector<int32_t>{5, 7}));
    // Loading from configuration does not select the last skill read, as a later AddSkill would;
    // the default skill is current.
    EXPECT_EQ(component.GetCurrentSkill(), Skill::kDefaultSkill);

    // Skill 5 is marked temporary, so the server's data leaves it out while the client's keeps it.
    const struct
    {
        ConfigDataType type;
        std::vector<int32_t> ids;
    } cases[] = {{ConfigDataType::SERVER, {7}}, {ConfigDataType::CLIENT, {5, 7}}};
    for (const auto& c : cases)
    {
        const KynNameValue written =
            Ask<GetConfigData>(kPlayer, [&](GetConfigData& get) { get.type = c.type; })->configData;
        std::vector<int32_t> ids;
        // Stops at the first missing index, so this also checks the numbering: with skill 5 left
        // out, skill 7 has to move up to index 0, or the server's list would read as empty.
        for (int32_t index = 0; written.HasKey(u"skills." + UTF8ToWString(std::to_string(index)) + u".id");
             ++index)
        {
            ids.push_back(written.GetInt32(u"skills." + UTF8ToWString(std::to_string(index)) + u".id"));
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(written.GetInt32(u"skills.default"), Skill::kDefaultSkill);
    }
    const KynNameValue client =
        Ask<GetConfigData>(kPlayer, [](GetConfigData& get) { get.type = ConfigDataType::CLIENT; })
            ->configData;
    // The flag and cast type given at the start come back unchanged, so the client's data can be
    // fed to another component without loss of either.
    EXPECT_TRUE(client.GetBool(u"skills.0.temporary"));
    EXPECT_EQ(client.GetInt32(u"skills.1.type"), 2);
}

TEST_F(SkillListTest, TheReportListsSkillsBehavioursArcsAndActiveSkills)
{
    // Set up before the owner exists, so that the behavior of skill 12 appears in the report as a
    // status effect with template 45.
    behaviors.scripts[kPlainBehavior].statusEffect = true;
    behaviors.scripts[kPlainBehavior].templateID = 45;
    KYNSkillComponent& component = Owner(kPlayer);
    ToggleActiveSkill toggle;
    // Skill 34 is not in the list and yet has to appear among the active skills, there with an
    // empty text.
    toggle.iSkillID = 34;
    toggle.bOn = true;
    component.iSendMessage(toggle);
    GFxValue info;
    // The message carries a pointer, and the component writes its "Skill" member into the caller's
    // value; info must therefore outlive the call.
    ToObject<GetObjectReportInfo>(kPlayer, [&info](GetObjectReportInfo& ask) { ask.info = &info; });
    const std::string report = Describe(*info.FindMember("Skill"));
    // Searches for parts of the text, so further skills or sections in the report do not disturb
    // the case; the whole report is printed on failure.
    EXPECT_NE(report.find("Component ID=9,Current Skill=7,Attack speed=0,Global Cooldown=0.5,"
                          "Global Cooldown Timer=0,"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Skill: 12={Name=\"Bolt\",Imagination Cost=0,Behavior 100={Is a Status Effect=true,"
                          "Effect Template ID=45},Tac Arc Info={Attack Cone Angle (radians)=0,"
                          "Attack Cone Angle (degrees)=0,Minimum Range=0,Maximum Range=0}}"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Active Skills Info={Skill: 34=\"\"}"), std::string::npos) << report;
}

TEST_F(SkillListTest, TheActionBarServiceAndTheSelectionFromFlash)
{
    KYNSkillComponent& component = Player();
    AddSkill(7);
    AddSkill(12);
    // Asserted before use, because operator[] on the map would quietly create an empty delegate
    // for a missing name.
    ASSERT_EQ(uiServices.count("GetActionBarSkills"), 1u);
    ASSERT_EQ(listeners.count("SelectActiveSkill"), 1u);
    GFxValue bar;
    ASSERT_TRUE(uiServices["GetActionBarSkills"].Invoke(GFxValue(), bar));
    // The entries follow the ids, and skill 12 is the active one because it was added last.
    EXPECT_EQ(Describe(bar),
              "[{name=\"SkillBehavior_7_name\",skillID=7,bIsActive=false,"
              "icon=\"..\\..\\textures\\ui\\inventory\\misc\\Compactdisk.dds\",cooldownDuration=0.3,"
              "cooldownGroupID=-1},{name=\"Bolt\",skillID=12,bIsActive=true,icon=\"icons\\bolt.dds\","
              "cooldownDuration=0.3,cooldownGroupID=-1}]");

    // Wraps the value in an object with a skillID member, the form in which the listener expects
    // its arguments.
    const auto select = [this](const GFxValue& value)
    {
        GFxValue arguments;
        arguments.GetOrCreateMember("skillID") = value;
        Call("SelectActiveSkill", arguments);
    };
    // The fraction is cut off, not rounded: 7.9 selects 7.
    select(GFxValue().SetNumber(7.9));
    EXPECT_EQ(component.GetCurrentSkill(), 7);
    // A text, NaN and a number beyond the id range give defined ids that the list lacks.
    select(GFxValue::FromString("12"));
    // Converting NaN or 1e12 straight to a 32-bit integer is undefined in C++, so the component
    // must check the number before the cast. The text "12" above is not read as a number either,
    // or skill 12 would be current by now.
    select(GFxValue().SetNumber(std::nan("")));
    select(GFxValue().SetNumber(1e12));
    EXPECT_EQ(component.GetCurrentSkill(), 7);
    // Shows that the refused values left the listener working: the plain number 12 still selects.
    select(GFxValue().SetNumber(12));
    EXPECT_EQ(component.GetCurrentSkill(), 12);
}

// Mended: the posted unregistrations reach the UI only after the component is gone; a Flash call in between
// is dropped by the delegates' liveness instead of reaching a deleted component.
TEST_F(SkillListTest, ACallAfterShutdownReachesNothing)
{
    Player();
    AddSkill(12);
    // The delegates are copied out while the component lives, so they can be called after its end
    // as a late Flash call would.
    const UIDelegate select = listeners.at("SelectActiveSkill");
    const UIDelegate bar = uiServices.at("GetActionBarSkills");
    ClearRecords();
    DeleteAllObjects();
    // Shutting down still reports a last active skill to the UI at once, while the two
    // unregistrations are merely posted.
    EXPECT_EQ(UILines("SetActiveSkill"), std::vector<std::string>{"SetActiveSkill{skillID=130}"});
    const auto removals = ui.Posted<UIRemoveMessageHandlerMsg>();
    const auto withdrawals = ui.Posted<UIUnregisterServiceHandler>();
    ASSERT_EQ(removals.size(), 1u);
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(removals[0]->name, "SelectActiveSkill");
    EXPECT_EQ(withdrawals[0]->name, "GetActionBarSkills");
    EXPECT_EQ(ui.PostPriorities(), (std::vector<float>{1.0f, 1.0f}));
    // The removal carries a delegate equal to the registered one, which lets the UI tell this
    // listener from others under the same name.
    EXPECT_TRUE(removals[0]->delegate == select);

    GFxValue arguments;
    arguments.GetOrCreateMember("skillID").SetNumber(12);
    // Invoke answers false when its target is gone, so neither call touches the deleted component.
    EXPECT_FALSE(select.Invoke(arguments));
    GFxValue reply;
    EXPECT_FALSE(bar.Invoke(GFxValue(), reply));
}

TEST_F(SkillListTest, OnlyTheLocalPlayerTalksToTheUI)
{
    KYNSkillComponent& component = Owner(2, false, kSkilledTemplate, KynNameValue(), u"Other");
    // The template's skills load as they do for the local player; what differs is that no line,
    // service or listener reaches the UI.
    EXPECT_EQ(component.GetSkillList().size(), 3u);
    EXPECT_TRUE(uiLines.empty());
    EXPECT_TRUE(uiServices.empty());
    EXPECT_TRUE(listeners.empty());
}

TEST_F(SkillListTest, TheObjectLoaderMakesTypeNineWithTheLocalPlayerFlag)
{
    ObjectComponentRegistry registry;
    SkillComponentCreator::Register(registry, &table);
    // Creators are filed under the component type, and the skill component must add exactly one
    // there.
    const auto* creators = registry.Find(KYNSkillComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    ASSERT_EQ(creators->size(), 1u);
    for (bool local : {true, false})
    {
        auto object = Make(5, 0, kSkilledTemplate);
        ResMgrLoadObjectMsg request;
        request.isLocalPlayer = local;
        std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 9});
        // A plain pointer is kept because ownership moves to the object below; it stays valid as
        // long as that object holds the component.
        auto* skills = dynamic_cast<KYNSkillComponent*>(made.get());
        ASSERT_NE(skills, nullptr);
        // The other owner's lines from the previous pass, and any from creation, must not count
        // towards this one.
        ClearRecords();
        object->AddComponent(std::move(made));
        // The skills load when the component starts, not when it is made. Of the template's three,
        // skill 60 sends no AddSkill line, hence 2 for the local player.
        object->StartComponent(skills);
        // The flag, not the object's own, lets the template's skills 12 and 7 reach the UI.
        EXPECT_EQ(UILines("AddSkill").size(), local ? 2u : 0u);
    }
}
} // namespace
