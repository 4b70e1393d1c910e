/*
 * Tests the behaviour framework: which ids yield an object, how parameters are read, how an
 * aggregate casts and uncasts its children, what the trace prints and how a skill charges its
 * caster. The fixture empties the shared log at the start, so Lines() returns what the case itself
 * logged at one level. Small subclasses record the calls made on them, which lets the cases check
 * order and arguments as well as results.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/SetName.h"
#include "kyngame/AbstractAggregateBehavior.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNBehaviorFactory.h"
#include "kyngame/KYNSkill.h"
#include "kyngame/KYNSkillCaster.h"
#include "kyngame/SkillBehaviorUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

class BehaviorFrameworkTest : public SkillWorldTest
{
protected:
    // The log is one shared object, so lines left by an earlier case would otherwise be counted in
    // this one.
    BehaviorFrameworkTest() { LogCapture::Get().Clear(); }
    // Turned off here and not at the end of the case, because a failed ASSERT leaves the case
    // early and the trace would stay on for the next one.
    ~BehaviorFrameworkTest() override { SetSkillDebugging(false); }

    // The lines of one level since the case began.
    std::vector<std::u16string> Lines(int32_t level) const
    {
        std::vector<std::u16string> found;
        for (const auto& line : LogCapture::Get().lines)
        {
            if (line.first == level)
            {
                found.push_back(line.second);
            }
        }
        return found;
    }

    BitStream stream;
    BehaviorArgs args;
};

TEST_F(BehaviorFrameworkTest, TemplatesWithoutAClassGiveNullWithOneWarningNamingTheBehaviour)
{
    for (const int32_t behaviorID : {19, 24, 26, 59, 100, 161})
    {
        // Emptied for each id, so that the comparison below proves exactly one warning per
        // attempt.
        LogCapture::Get().Clear();
        EXPECT_EQ(KYNBehavior::CreateBehavior(behaviorID), nullptr) << behaviorID;
        const std::string id = std::to_string(behaviorID);
        // The digits are ASCII, so copying them char by char into a u16string is a correct
        // conversion.
        EXPECT_EQ(Lines(3), std::vector<std::u16string>{u"Undefined behavior template " +
                                                        std::u16string(id.begin(), id.end())})
            << behaviorID;
    }
    LogCapture::Get().Clear();
    EXPECT_EQ(KYNBehavior::CreateBehavior(5000), nullptr); // no row
    // -1 is no behaviour, not the table's first row.
    EXPECT_EQ(GetKYNBehaviorFactory().CreateBehavior(-1), nullptr);
    // Both null results are silent: the warning belongs to a row whose template has no class, not
    // to an id without a row.
    EXPECT_TRUE(LogCapture::Get().lines.empty());
}

TEST_F(BehaviorFrameworkTest, NoOpTemplatesSucceedWithoutStreamBits)
{
    const struct
    {
        int32_t behaviorID, templateID, effectID;
        std::u16string handle;
    } cases[] = {{1, 10, 4, u"puff"}, {2, 50, 0, u""}};
    for (const auto& c : cases)
    {
        const std::unique_ptr<KYNBehavior> behavior = GetKYNBehaviorFactory().CreateBehavior(c.behaviorID);
        ASSERT_NE(behavior, nullptr) << c.behaviorID;
        EXPECT_EQ(behavior->GetTemplateID(), c.templateID);
        EXPECT_EQ(behavior->behaviorID, c.behaviorID);
        EXPECT_EQ(behavior->effectID, c.effectID);
        EXPECT_EQ(behavior->effectHandle, c.handle);
        EXPECT_FALSE(behavior->IsStatusEffect());
        EXPECT_TRUE(behavior->IsNeeded(&args));
        // Any result but 0 counts as success, so the exact value is left open.
        EXPECT_NE(behavior->cast(&args, &stream), 0);
        behavior->uncast(&args);
        // Both cases share one stream, so this total also covers the casts before it.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST_F(BehaviorFrameworkTest, ParametersKeepTheFirstOfTwoRowsAndAStoredZero)
{
    const std::unique_ptr<KYNBehavior> behavior = KYNBehavior::CreateBehavior(1);
    ASSERT_NE(behavior, nullptr);
    KYNBehavior::Parameters parameters;
    behavior->getParameters(parameters);
    // The size counts names, so a repeated row adds no entry: "twice" and "zero" make two.
    EXPECT_EQ(parameters.size(), 2u);
    EXPECT_FLOAT_EQ(GetParameter(parameters, u"twice", -1.0f), 1.5f);
    // The fallback is 9 so that a stored 0 taken for a missing entry would show up.
    EXPECT_FLOAT_EQ(GetParameter(parameters, u"zero", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetParameter(parameters, u"absent", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(GetRequiredParameter(parameters, u"twice"), 1.5f);
    EXPECT_TRUE(LogCapture::Get().lines.empty());

    // A missing required parameter does not stop the caller: it reads as 0 and leaves one line in
    // the log.
    EXPECT_FLOAT_EQ(GetRequiredParameter(parameters, u"absent"), 0.0f);
    EXPECT_EQ(Lines(2), std::vector<std::u16string>{u"Required behavior parameter absent not provided"});
}

TEST(BehaviorParameterTest, IdsAndCountsTruncateAndSaturate)
{
    // The value -2.5 tells truncation, which gives -2, from rounding down, which would give -3.
    // 3e9 lies above the largest int32, 2147483647, where a plain C++ cast is undefined, so the
    // conversion has to clamp; infinity clamps as well and NaN becomes 0.
    const struct
    {
        float value;
        int32_t expected;
    } cases[] = {{25.9f, 25},
                 {-2.5f, -2},
                 {0.7f, 0},
                 {3e9f, std::numeric_limits<int32_t>::max()},
                 {-3e9f, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(KYNBehavior::ParameterToInt32(c.value), c.expected) << c.value;
    }
}

// A child that notes what it was cast and uncast with.
class NotingBehavior : public KYNBehavior
{
public:
    // Keeps a reference to the caller's vector, which must outlive the behaviour because uncast
    // writes to it as well.
    NotingBehavior(int32_t id, int32_t result, std::vector<std::string>& notes)
        : KYNBehavior(id, 0, u""), mResult(result), mNotes(notes)
    {
    }
    int32_t GetTemplateID() const override { return 10; }
    int32_t cast(BehaviorArgs* args, BitStream*) override
    {
        mNotes.push_back("cast " + std::to_string(behaviorID) + " tgt " + std::to_string(args->targetID));
        args->skillID += 1; // a child may change the args it is cast with
        return mResult;
    }
    void uncast(BehaviorArgs* args) override
    {
        // The skill id is printed because cast changes it, so the note shows which state of the
        // args came back.
        mNotes.push_back("uncast " + std::to_string(behaviorID) + " tgt " + std::to_string(args->targetID) +
                         " styp " + std::to_string(args->skillID));
    }

private:
    int32_t mResult;
    std::vector<std::string>& mNotes;
};

class TestAggregate : public AbstractAggregateBehavior
{
public:
    explicit TestAggregate(std::vector<std::string>& notes)
        : AbstractAggregateBehavior(77, 0, u""), mNotes(notes)
    {
    }
    int32_t GetTemplateID() const override { return 3; }
    int32_t cast(BehaviorArgs* args, BitStream* stream) override
    {
        int32_t sum = 0;
        // Pairs of child id and cast result. The second child returns 0, so the sum is 2 and one
        // child is there to be left out of uncast.
        for (const auto& [id, result] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 0}, {3, 1}})
        {
            // A separate target for each child, 101 to 103, on the one shared args object. An
            // aggregate that kept only a pointer to it would uncast all of them with the last
            // target.
            args->targetID = 100 + static_cast<KYNOBJID>(id);
            sum += CastAndKeep(std::make_unique<NotingBehavior>(id, result, mNotes), args, stream);
        }
        return sum;
    }
    using AbstractAggregateBehavior::CastChild;

private:
    std::vector<std::string>& mNotes;
};

// Child 2 fails, so it is cast but never uncast. The skill id starts at 0 and grows by one with
// each cast, so it is 1 after the first child and 3 after the third. The notes "styp 3" and "styp
// 1" therefore prove that the args are stored after the child's own cast and before the next one.
TEST_F(BehaviorFrameworkTest, AnAggregateUncastsEachKeptChildOnceWithItsOwnArgsLastFirst)
{
    std::vector<std::string> notes;
    TestAggregate aggregate(notes);
    EXPECT_EQ(aggregate.cast(&args, &stream), 2);
    // A target that no child was given: it must not turn up in the notes, since uncast uses the
    // stored args.
    args.targetID = 999;
    aggregate.uncast(&args);
    // The first uncast lets the children go, so this one must add no note.
    aggregate.uncast(&args);
    EXPECT_EQ(notes, (std::vector<std::string>{"cast 1 tgt 101", "cast 2 tgt 102", "cast 3 tgt 103",
                                               "uncast 3 tgt 103 styp 3", "uncast 1 tgt 101 styp 1"}));

    // Children of the template table: one that cannot be made counts as failed and is not kept.
    EXPECT_EQ(aggregate.CastChild(5000, &args, &stream), 0);
    EXPECT_NE(aggregate.CastChild(1, &args, &stream), 0);
    aggregate.uncast(&args);
    EXPECT_TRUE(LogCapture::Get().lines.empty());
}

// The inner block ends the aggregate's life while it still holds two children. The three notes are
// the three casts.
TEST_F(BehaviorFrameworkTest, AnAggregateDestroyedBeforeUncastWarnsAndDropsItsChildrenUnundone)
{
    std::vector<std::string> notes;
    {
        TestAggregate aggregate(notes);
        aggregate.cast(&args, &stream);
    }
    EXPECT_EQ(notes.size(), 3u); // no uncast
    EXPECT_EQ(Lines(3), std::vector<std::u16string>{
                            u"AbstractAggregateBehavior: uncast() wasn't called before destructor! (ID 77)"});
}

TEST_F(BehaviorFrameworkTest, TheTraceNamesCasterAndTargetAndPrintsTheArgs)
{
    Enter(5, "caster");
    Enter(6, "target"); // unnamed: no "target:" part
    GameMsgWrapper<SetName> name(5);
    name.msg.name = u"Hero";
    ASSERT_TRUE(Send(name));
    EXPECT_FALSE(IsSkillDebugging());
    SetSkillDebugging(true);
    EXPECT_TRUE(IsSkillDebugging());

    args.casterID = 5;
    args.targetID = 6;
    // Bit 58 plus 1, which is 288230376151711745 in decimal. A trace that cut ids to 32 bits would
    // print 1.
    args.originatorID = 0x0400000000000001;
    args.skillID = 12;
    args.skillInstanceID = 40;
    args.skillHandle = 3;
    args.isCaster = true;
    args.writeStream = true;
    SkillDebug(&args, u"AndBehavior--> %d", 44);
    EXPECT_EQ(Lines(2),
              std::vector<std::u16string>{
                  u"Client: caster:Hero cas:5 tgt:6 org:288230376151711745 styp:12 sid:40 shdl:3 loc:0 "
                  u"iscas:1 sro:0 dsr:1 AndBehavior--> 44"});

    LogCapture::Get().Clear();
    // A null format logs nothing at all, not even the prefix with the args.
    SkillDebug(&args, nullptr);
    EXPECT_TRUE(LogCapture::Get().lines.empty());
    // The text is longer than the trace allows, so it must come out as one line cut to 7168
    // characters, not as several lines.
    SkillDebug(&args, u"%s", std::u16string(8000, u'x').c_str());
    ASSERT_EQ(Lines(2).size(), 1u);
    EXPECT_EQ(Lines(2)[0].size(), 7168u);
}

// Stands in for the object that pays, so a case can set how much imagination there is and read
// back what the skill took. The object ids are ignored.
class CasterImagination : public KYNSkillCaster
{
public:
    int32_t GetImagination(uint64_t) override { return imagination; }
    // A cost arrives as a negative amount; it is negated so that a cost of 3 reads as 3 paid.
    void ModifyImagination(uint64_t, int32_t amount, uint32_t) override { paid += -amount; }
    void SkillFailure(uint64_t, int32_t) override { ++failures; }

    int32_t imagination = 0;
    int32_t paid = 0;
    int32_t failures = 0;
};

// The skill costs 3. A caster with 2 is refused with -1, one failure and nothing paid, while 3 is
// just enough. A cast that is not the caster's own goes through with 0 imagination, yet the
// payment is still passed on.
TEST_F(BehaviorFrameworkTest, ASkillOverItsTreeHoldsOnlyTheCasterToTheCost)
{
    CasterImagination caster;
    KYNSkill skill(1, GameDataReader(), GetKYNBehaviorFactory(), caster);
    ASSERT_TRUE(skill.LoadDataFromTemplate());
    const struct
    {
        bool isCaster;
        int32_t imagination, result, paid, failures;
    } cases[] = {{true, 2, -1, 0, 1}, {true, 3, 1, 3, 0}, {false, 0, 1, 3, 0}};
    for (const auto& c : cases)
    {
        // Assigning a new value clears the counters but keeps the object at its address, which
        // matters because the skill was built with it.
        caster = CasterImagination();
        caster.imagination = c.imagination;
        args.isCaster = c.isCaster;
        EXPECT_EQ(skill.Cast(args, stream, 0), c.result) << c.isCaster << " " << c.imagination;
        EXPECT_EQ(caster.paid, c.paid);
        EXPECT_EQ(caster.failures, c.failures);
    }
    EXPECT_EQ(skill.GetTacArc(), (KYNSkill::TacArc{0.0f, 0.0f, 0.0f})); // a no-op tree has none
}

} // namespace
