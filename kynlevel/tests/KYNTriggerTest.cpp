// The trigger model and its tables: ids a set hands out, the rows the editor lists, the target names.
#include "kynlevel/KYNTriggerSet.h"

#include <gtest/gtest.h>

namespace
{
// Builds an enabled trigger with one event and one command. The argument text is the sole
// difference between two of them, which lets a test tell which trigger a set kept.
KYNTrigger OneCommandTrigger(const std::u16string& args)
{
    return KYNTrigger(
        true, {KYNTriggerEvent(u"OnEnter", {},
                               {KYNTriggerCommand(u"fireEvent", KYN_TRIGGER_TARGET_SELF, u"", args)})});
}

TEST(KYNTriggerSetTest, HandsOutIdsFromOneAndIdZeroOnlyOnRequest)
{
    KYNTriggerSet set;
    EXPECT_EQ(set.AddTrigger(OneCommandTrigger(u"a"), false), 1);
    EXPECT_EQ(set.AddTrigger(OneCommandTrigger(u"b"), false), 2);
    EXPECT_EQ(set.AddTrigger(OneCommandTrigger(u"c"), false), 3);
    EXPECT_EQ(set.GetNextID(), 4u);
    // Id zero is a single slot outside the counting: the second request replaces the first
    // trigger, as the argument text "second" shows below, and the next id stays 4.
    EXPECT_EQ(set.AddTrigger(OneCommandTrigger(u"first"), true), 0);
    EXPECT_EQ(set.AddTrigger(OneCommandTrigger(u"second"), true), 0);
    EXPECT_EQ(set.GetNextID(), 4u);
    ASSERT_NE(set.FindTrigger(0), nullptr);
    EXPECT_EQ(set.FindTrigger(0)->GetID(), 0u);
    EXPECT_EQ(set.FindTrigger(0)->GetEvents()[0].GetCommands()[0].GetArgs(), u"second");
    EXPECT_EQ(set.FindTrigger(2)->GetID(), 2u);

    EXPECT_TRUE(set.RemoveTrigger(2));
    EXPECT_EQ(set.FindTrigger(2), nullptr);
    // Removing an id that is already gone reports false instead of failing.
    EXPECT_FALSE(set.RemoveTrigger(2));
    EXPECT_EQ(set.FindTrigger(77), nullptr);

    // Reset empties the set and also starts the numbering again from 1.
    set.Reset();
    EXPECT_EQ(set.GetNextID(), 1u);
    EXPECT_TRUE(set.GetTriggers().empty());
}

TEST(KYNTriggerTest, ActiveOnlyWhenEnabledAndNotSwitchedOff)
{
    KYNTrigger trigger = OneCommandTrigger(u"");
    EXPECT_TRUE(trigger.IsActive());
    // Switching off is kept apart from the enabled flag, so the trigger remains enabled while it
    // is no longer active.
    trigger.SwitchOff();
    EXPECT_TRUE(trigger.IsEnabled());
    EXPECT_FALSE(trigger.IsActive());
    EXPECT_FALSE(KYNTrigger().IsActive());
}

TEST(KYNTriggerTablesTest, RowsAsTheEditorListsThem)
{
    EXPECT_EQ(GetTriggerEventTable().size(), 17u);
    EXPECT_EQ(GetTriggerCommandTable().size(), 49u);
    EXPECT_EQ(GetTriggerTargetTable().size(), 7u);

    // Names are matched exactly, spelling and case included: "OnDectivated" is the key, while
    // "OnDeactivated" and "onenter" find nothing. Changing a key would cut off the files that use
    // it.
    ASSERT_NE(FindTriggerEventDef(u"OnDectivated"), nullptr);
    EXPECT_EQ(FindTriggerEventDef(u"OnDectivated")->messageID, 891);
    EXPECT_EQ(FindTriggerEventDef(u"OnDeactivated"), nullptr);
    EXPECT_EQ(FindTriggerEventDef(u"onenter"), nullptr);
    EXPECT_EQ(FindTriggerEventDef(u"OnCustomEvent")->code, 3);
    EXPECT_EQ(FindTriggerEventDef(u"OnInteract")->messageID, 312);
    EXPECT_EQ(KYNTriggerEventDef().messageID, 1210);
    // Listings follow the names' order.
    EXPECT_EQ(GetTriggerEventTable().begin()->first, u"OnActivated");

    ASSERT_NE(FindTriggerCommandDef(u"play3DAmbientSound"), nullptr);
    EXPECT_EQ(FindTriggerCommandDef(u"play3DAmbientSound")->allowedTargets, 16u);
    ASSERT_NE(FindTriggerCommandDef(u"DectivateSpawnerNetwork"), nullptr);
    // The value is a sum of target bits: 125 = 64 + 32 + 16 + 8 + 4 + 1, which is each bit up to
    // 64 except 2.
    EXPECT_EQ(FindTriggerCommandDef(u"DectivateSpawnerNetwork")->allowedTargets, 125u);
    EXPECT_EQ(FindTriggerCommandDef(u"resetRebuild")->helpText,
              u"(0 for normal reset, 1 for \"failure\" reset)");
    EXPECT_EQ(FindTriggerCommandDef(u"zoneplayer"), nullptr);
    // No row carries an action. The name is narrowed to a std::string so that a failure can print
    // it, which suits plain ASCII names.
    for (const auto& [name, row] : GetTriggerCommandTable())
        EXPECT_EQ(row.action, nullptr) << std::string(name.begin(), name.end());

    EXPECT_EQ(TriggerTargetFromName(u"self"), 1u);
    EXPECT_EQ(TriggerTargetFromName(u"Self"), 0u);
    EXPECT_EQ(TriggerTargetFromName(u"allNPCs"), 64u);
    EXPECT_EQ(TriggerTargetName(8), u"targetTeam");
    EXPECT_EQ(TriggerTargetName(0), u"");
    // 3 is the bits 1 and 2 together, and a combination has no name of its own.
    EXPECT_EQ(TriggerTargetName(3), u"");
    EXPECT_EQ(GetTriggerTargetTable().at(8).second, u"Target and Team");

    // Events and commands find their table row by name; an unknown name gives null, so callers
    // must check.
    EXPECT_NE(KYNTriggerEvent(u"OnHit", {}, {}).GetDefinition(), nullptr);
    EXPECT_EQ(KYNTriggerCommand(u"nope", 1, u"", u"").GetDefinition(), nullptr);
}
} // namespace
