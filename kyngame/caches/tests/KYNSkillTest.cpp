/*
 * Checks how KYNSkill reads its row, pays for a cast, drives its behaviour tree and finds its
 * tactical arc. Fake behaviours, made from a table of records, log the calls they get, and a fake
 * caster notes imagination changes and failures. Behaviour parameters still come from the fixture
 * data, through an object registered on the process's interface table. The skill keeps using the
 * factory and caster it was given, so both must outlive it, and a case may change them between
 * casts.
 */
#include "CacheTestData.h"

#include "client/KYNTranslator.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetSkillInfo.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNSkill.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNSkillCaster.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// The defaults describe a behaviour that is needed and casts with result 1, so a record made from
// a template id alone is ready for a normal cast.
struct BehaviorRecord
{
    int32_t templateID = 0;
    bool needed = true;
    int32_t castResult = 1;
};

// Behaviour trees from a table, logging what a cast does to them; their parameters are the fixture's rows.
class FakeBehaviors : public KYNSkillBehaviorFactory
{
public:
    class Tree : public KYNBehavior
    {
    public:
        Tree(int32_t id, const BehaviorRecord& record, std::vector<std::string>& calls)
            : KYNBehavior(id, 0, u""), mRecord(record), mCalls(calls)
        {
        }
        int32_t GetTemplateID() const override { return mRecord.templateID; }
        bool IsNeeded(BehaviorArgs*) override
        {
            mCalls.push_back("IsNeeded");
            return mRecord.needed;
        }
        int32_t cast(BehaviorArgs*, BitStream*) override
        {
            mCalls.push_back("cast");
            return mRecord.castResult;
        }
        void uncast(BehaviorArgs*) override { mCalls.push_back("uncast"); }

    private:
        // A reference, not a copy, so a case can change a record and have an existing tree follow.
        // Entries of a std::map keep their address when others are added.
        const BehaviorRecord& mRecord;
        std::vector<std::string>& mCalls;
    };

    std::unique_ptr<KYNBehavior> CreateBehavior(int32_t id) override
    {
        const auto found = records.find(id);
        // An id without a record gives null, which is how a case gets a skill whose behaviour
        // cannot be made.
        return found == records.end() ? nullptr : std::make_unique<Tree>(id, found->second, calls);
    }

    std::map<int32_t, BehaviorRecord> records;
    std::vector<std::string> calls;
};

// The game-object interface as behaviours read their parameters: the test's data cache behind
// GetDataCacheObjects, on the process's table while the case runs.
class DataCacheObjects : public KYNMainInterface
{
public:
    explicit DataCacheObjects(KYNDataCacheService& service) : mService(service)
    {
        GetKYNInterfaceTable().RegisterInterface(this);
    }
    // Clears the slot taken in the constructor. The table belongs to the whole process, so a
    // pointer left behind would reach into later cases.
    ~DataCacheObjects() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ); }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != GameMsgWrapperBase::kMessageID)
        {
            return false;
        }
        auto& query = static_cast<GameMsgWrapper<GetDataCacheObjects>&>(*message).msg;
        // The service fills the objects inside the message itself, so the sender reads its result
        // from there when the call returns.
        return mService.GetObjects(query.type, query.keyname, query.key, query.bReload, query.objects);
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    KYNDataCacheService& mService;
};

class FakeCaster : public KYNSkillCaster
{
public:
    int32_t GetImagination(uint64_t) override { return imagination; }
    void ModifyImagination(uint64_t, int32_t amount, uint32_t flags) override
    {
        amounts.push_back(amount);
        // Checked on every change of imagination, so a cast that leaves the flag out fails in
        // whichever case it happens.
        EXPECT_NE(flags & kKeepLocal, 0u);
    }
    void SkillFailure(uint64_t, int32_t skillenum) override { failures.push_back(skillenum); }

    int32_t imagination = 0;
    std::vector<int32_t> amounts;
    std::vector<int32_t> failures;
};

class KYNSkillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.created);
        // Ids 100 to 104 are the ones that can be made: one plain behaviour, one tactical arc and
        // three attack delays. Where a delay leads is read from the fixture's parameter rows.
        behaviors.records[100] = {1};
        behaviors.records[101] = {KYNBehavior::kTacArcTemplate};
        behaviors.records[102] = {KYNBehavior::kAttackDelayTemplate};
        behaviors.records[103] = {KYNBehavior::kAttackDelayTemplate};
        behaviors.records[104] = {KYNBehavior::kAttackDelayTemplate};
        args.casterID = 77;
    }

    KYNSkill Skill(int32_t id)
    {
        KYNSkill skill(id, data.reader, behaviors, caster, &translator);
        // A fatal assertion is not possible here because the function returns a value, so a failed
        // load is reported with the skill's id and the case goes on.
        EXPECT_TRUE(skill.LoadDataFromTemplate()) << id;
        return skill;
    }

    CacheTestData data{kFixtureData};
    KYNTranslator translator{&data.table};
    FakeBehaviors behaviors;
    FakeCaster caster;
    // Built after data and destroyed before it, so the process's table never leads to a service
    // that is already gone.
    DataCacheObjects objects{data.service};
    BehaviorArgs args;
    BitStream stream;
};

TEST_F(KYNSkillTest, ReadsTheRowAndItsIcon)
{
    KYNSkill skill = Skill(10);
    EXPECT_EQ(skill.GetBehaviorID(), 100);
    EXPECT_EQ(skill.GetImaginationCost(), 5);
    EXPECT_EQ(skill.GetCooldownGroup(), 2);
    EXPECT_FLOAT_EQ(skill.GetCooldown(), 1.5f);
    EXPECT_EQ(skill.GetIconPath(), u"icons\\fire.dds");
    EXPECT_EQ(Skill(13).GetIconPath(),
              u"..\\..\\textures\\ui\\inventory\\misc\\Compactdisk.dds"); // no Icons row
    GetSkillInfo info;
    // Set beforehand so that FillSkillInfo can be seen to leave this field alone while it fills
    // the others.
    info.behaviorID = 77;
    skill.FillSkillInfo(info);
    EXPECT_EQ(info.behaviorID, 77); // left as it came
    EXPECT_EQ(info.imaginationCost, 5);
    EXPECT_EQ(info.cooldownGroup, 2);
    EXPECT_FALSE(info.name.empty());
    EXPECT_EQ(info.name, skill.GetName());
    EXPECT_FLOAT_EQ(info.cooldown, 1.5f);

    KYNSkill missing(20, data.reader, behaviors, caster, &translator);
    EXPECT_FALSE(missing.LoadDataFromTemplate());
    // A failed load leaves the behaviour id at -1, so a caller can tell that no row was read.
    EXPECT_EQ(missing.GetBehaviorID(), -1);
}

TEST_F(KYNSkillTest, OutOfImaginationSkillList)
{
    const struct
    {
        int32_t skill;
        std::vector<int32_t> list;
    } cases[] = {{10, {12, 34, 56}}, {11, {12, 0, 34}}, {12, {12}}, {13, {}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Skill(c.skill).GetOutOfImaginationSkills(), c.list) << c.skill;
    }
}

TEST_F(KYNSkillTest, TheCasterPaysItsCostAndEveryCastNumbersItself)
{
    KYNSkill skill = Skill(10);
    // Having exactly the cost of 5 is enough. With 4 the cast ends with -1, the caster is told of
    // the failure, nothing is paid and no instance number is used up.
    const struct
    {
        int32_t imagination;
        bool isCaster;
        int32_t result;
        size_t handlesUsed;
        std::vector<int32_t> amounts;
        std::vector<int32_t> failures;
    } cases[] = {
        {5, true, 1, 1, {-5}, {}},
        {4, true, -1, 0, {}, {-1}},
        {0, false, 1, 1, {-5}, {}}, // a replayed cast is not held to the cost
    };
    for (const auto& c : cases)
    {
        // Assigned in place because the skill was built with this very object; only its recorded
        // values start over.
        caster = FakeCaster();
        caster.imagination = c.imagination;
        args.isCaster = c.isCaster;
        // The counter is shared by all skills of the process, so the case compares with its value
        // just before the cast and not with a fixed number.
        const int64_t handle = KYNSkill::PeekNextInstanceID();
        EXPECT_EQ(skill.Cast(args, stream, 1), c.result) << c.imagination;
        EXPECT_EQ(KYNSkill::PeekNextInstanceID(), handle + static_cast<int64_t>(c.handlesUsed));
        EXPECT_EQ(caster.amounts, c.amounts);
        EXPECT_EQ(caster.failures, c.failures);
        if (c.handlesUsed != 0)
        {
            EXPECT_EQ(args.skillInstanceID, handle);
            EXPECT_EQ(args.skillID, 10);
        }
    }
}

TEST_F(KYNSkillTest, FreeSkillsCastWithoutImaginationAndUncastUnlessHeld)
{
    KYNSkill skill = Skill(11);
    // The last argument decides whether the skill is held: with 0 the behaviour is uncast right
    // after the cast, with 1 the uncast is left out.
    EXPECT_EQ(skill.Cast(args, stream, 0), 1);
    EXPECT_TRUE(caster.amounts.empty());
    EXPECT_EQ(behaviors.calls, (std::vector<std::string>{"IsNeeded", "cast", "uncast"}));

    behaviors.calls.clear();
    EXPECT_EQ(skill.Cast(args, stream, 1), 1);
    EXPECT_EQ(behaviors.calls, (std::vector<std::string>{"IsNeeded", "cast"}));

    behaviors.records[100].needed = false;
    const int64_t handle = KYNSkill::PeekNextInstanceID();
    EXPECT_EQ(skill.Cast(args, stream, 1), -2);
    // A cast that turns out not to be needed returns -2 but has used up a number, so the number is
    // drawn before IsNeeded counts. Too little imagination, in the case above, ends the cast
    // earlier and uses none.
    EXPECT_EQ(KYNSkill::PeekNextInstanceID(), handle + 1);

    KYNSkill broken = Skill(17); // behaviour 999 cannot be made
    EXPECT_EQ(broken.Cast(args, stream, 1), -1);
    EXPECT_FALSE(broken.IsNeeded(args));
}

TEST_F(KYNSkillTest, TacticalArcs)
{
    const KYNSkill::TacArc direct = Skill(14).GetTacArc();
    EXPECT_FLOAT_EQ(direct[0], 1.5707964f);
    EXPECT_FLOAT_EQ(direct[1], 0.0f);
    EXPECT_FLOAT_EQ(direct[2], 8.0f);
    // The same arc has to be found behind a delay behaviour, so the search follows the delay to
    // what it starts.
    EXPECT_EQ(Skill(15).GetTacArc(), direct); // through a delay
    // With no behaviour to ask, the arc is three zeros, the same answer as for a chain that leads
    // to no arc.
    EXPECT_EQ(Skill(17).GetTacArc(), (KYNSkill::TacArc{0.0f, 0.0f, 0.0f}));

    const size_t mark = LogCapture::Lines().size();
    // The delays 103 and 104 lead to each other, so following them without noting where one has
    // been would never end. The search stops on meeting 103 again, and exactly one line is logged.
    EXPECT_EQ(Skill(16).GetTacArc(), (KYNSkill::TacArc{0.0f, 0.0f, 0.0f})); // 103 -> 104 -> 103
    ASSERT_EQ(LogCapture::Lines().size(), mark + 1);
    EXPECT_EQ(LogCapture::Lines().back(), u"Skill 16: behavior 103 leads back to itself, no tactical arc");
}

TEST(KYNSkillSampleTest, SampleSkill)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    FakeBehaviors behaviors;
    FakeCaster caster;
    KYNTranslator translator(&data.table);
    // Behaviour 1 has no record in this factory. Loading the row succeeds all the same, so reading
    // a skill's values does not depend on its behaviour being available.
    KYNSkill skill(1, data.reader, behaviors, caster, &translator);
    ASSERT_TRUE(skill.LoadDataFromTemplate());
    EXPECT_EQ(skill.GetBehaviorID(), 1);
    EXPECT_EQ(skill.GetCooldownGroup(), 1);
    EXPECT_FLOAT_EQ(skill.GetCooldown(), 3.0f);
}

} // namespace
