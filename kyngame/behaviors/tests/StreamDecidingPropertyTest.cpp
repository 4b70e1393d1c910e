// Random trees of the stream-deciding behaviours (and the aggregates that act within one cast) in random
// worlds: whatever the deciding client writes, a replaying client in a fresh copy of the same world reads to
// the last bit, casts the same children on the same targets and sends the same. The trees and worlds come
// from fixed seeds, so a failure names a case that runs again as it failed.
#include "SkillStreamWorld.h"

#include "kyngame/testing/SkillTreeTables.h"

#include "gamemessages/OnHit.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The coverage minimums at the end of the test are fractions of this number, so they move with it.
constexpr int kTrees = 300;
// The root is at depth 0, and Make turns to leaves on reaching this depth. A tree thus has at most
// three levels of acting behaviours, at depths 0, 1 and 2, with leaves below.
constexpr int kMaxDepth = 3;
// Each tree's behaviours take ids from its own block of this size, more than the deepest tree needs.
constexpr int32_t kTreeIDs = 1000;
// The two templates that a leaf can have; the fixture also uses them to recognise a root that is a
// bare leaf and draw again.
constexpr int32_t kPlayEffectTemplate = 8;
constexpr int32_t kNoOpTemplate = 10;
// Shared by every behaviour that gets an effect. The fixture registers its types, so a tree with
// effects finds them in the data.
constexpr int32_t kEffectID = 40;
constexpr KYNOBJID kCaster = 1;
// Reported as what a blocked ray struck. The worlds number their objects from 1 to at most 7, so
// this is never one of them.
constexpr KYNOBJID kWall = 99;

// Draws from the standard engine's own output, which every library produces alike (unlike its
// distributions), so a seed makes the same case everywhere.
class Draw
{
public:
    explicit Draw(uint32_t seed) : mEngine(seed) {}
    // Gives 0 to n - 1. n must not be 0, as it is the divisor.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(mEngine() % n); }
    // Chance(30) holds for the draws 0 to 29 out of 0 to 99.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    // Both ends are included: Between(-8, 8) draws from 17 values, 0 to 16, and shifts them to -8
    // to 8. high must not be below low.
    int32_t Between(int32_t low, int32_t high)
    {
        return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
    }
    // The list must not be empty, since its size becomes the divisor in Below.
    template <typename T> T OneOf(const std::vector<T>& items)
    {
        return items[Below(static_cast<uint32_t>(items.size()))];
    }

private:
    std::mt19937 mEngine;
};

// Makes one tree's behaviours into the data, each under the next free id.
class TreeMaker
{
public:
    // Keeps references to the data and the draw, so both must outlive the maker.
    TreeMaker(SkillTreeData& data, Draw& draw, int32_t firstID) : mData(data), mDraw(draw), mNextID(firstID)
    {
    }

    // Adds a behaviour and, by calling itself, whatever hangs below it, and returns its id, or 0
    // where Leaf chose no child. Callers store that id as a float parameter, which is exact here:
    // the highest block ends at 300999, far below the 16777216 up to which a float holds every
    // whole number.
    int32_t Make(int depth)
    {
        if (depth >= kMaxDepth || mDraw.Chance(20))
        {
            return Leaf();
        }
        // With them the aggregates that act within the cast: chain, switch-multiple, target-caster and the
        // NPC combat skill.
        const std::vector<int32_t> templates = {1, 2, 3, 4, 6, 7, 29, 38, 44, 14, 52};
        const int32_t templateID = mDraw.OneOf(templates);
        // Taken before any child is made, so a behaviour has a lower id than everything below it.
        // Describe depends on this when it lists a tree from its root's id upwards.
        const int32_t id = mNextID++;
        // The reference is held across the recursive calls that add more behaviours. That works
        // because an ordered map keeps its entries in place when others are inserted; a container
        // that moves its elements would leave it dangling.
        SkillTreeData::Behavior& behavior = mData.behaviors[id];
        behavior.templateID = templateID;
        if (mDraw.Chance(50))
        {
            behavior.effectID = kEffectID;
            behavior.effectHandle = u"sparkle";
        }
        // Collected as a plain list, so a name drawn twice is kept twice, in the order drawn.
        std::vector<std::pair<std::u16string, float>> parameters;
        const auto set = [&parameters](const std::u16string& name, float value)
        { parameters.emplace_back(name, value); };
        // Leaves the parameter out in 30 of 100 cases. When it is set, the value can still be 0,
        // so both an absent child and an explicit 0 occur.
        const auto child = [&](const std::u16string& name)
        {
            if (mDraw.Chance(70))
            {
                set(name, static_cast<float>(Make(depth + 1)));
            }
        };
        // A flag can be absent, 0 or 1, and the target limit absent or 0 to 4, so defaults are
        // tried beside explicit values.
        const auto targeting = [&]()
        {
            for (const char16_t* name : {u"target_enemy", u"target_self", u"target_friend"})
            {
                if (mDraw.Chance(30))
                {
                    set(name, static_cast<float>(mDraw.Below(2)));
                }
            }
            if (mDraw.Chance(60))
            {
                set(u"max targets", static_cast<float>(mDraw.Below(5)));
            }
        };
        switch (templateID)
        {
        // The two damages are drawn independently, so a minimum of 3 can meet a maximum of 0.
        case 1: // basic attack
            set(u"min damage", static_cast<float>(mDraw.Below(4)));
            set(u"max damage", static_cast<float>(mDraw.Below(4)));
            for (const char16_t* name :
                 {u"on_success", u"on_fail_blocked", u"on_fail_immune", u"on_fail_armor"})
            {
                child(name);
            }
            break;
        case 2: // tactical arc
            set(u"max range", static_cast<float>(mDraw.Between(0, 12)));
            if (mDraw.Chance(30))
            {
                set(u"min range", static_cast<float>(mDraw.Below(4)));
            }
            set(u"angle", static_cast<float>(mDraw.OneOf(std::vector<int32_t>{30, 90, 180, 360})));
            set(u"method", static_cast<float>(mDraw.Between(1, 2)));
            // The flags are either absent or 1; an explicit 0 is not tried here.
            for (const char16_t* name : {u"check_env", u"use_attack_priority", u"use_picked_target"})
            {
                if (mDraw.Chance(40))
                {
                    set(name, 1.0f);
                }
            }
            if (mDraw.Chance(30))
            {
                set(u"distance_weight", static_cast<float>(mDraw.Below(3)));
                set(u"angle_weight", static_cast<float>(mDraw.Below(3)));
            }
            targeting();
            child(u"action");
            child(u"blocked action");
            child(u"miss action");
            break;
        case 3: // and: names in wide-string order, some not behaviours at all
            // Zero to three entries, so an aggregate without any children comes up too.
            for (uint32_t i = mDraw.Below(4); i > 0; --i)
            {
                const std::vector<std::u16string> names = {u"behavior 1",  u"behavior 2",  u"behavior10",
                                                           u"behavior 10", u"behaviour 3", u"other"};
                set(mDraw.OneOf(names), static_cast<float>(Make(depth + 1)));
            }
            break;
        case 4: // projectile attack
            set(u"ZIM_ID", 4712.0f);
            set(u"projectile_speed", static_cast<float>(mDraw.OneOf(std::vector<int32_t>{0, 10, 25})));
            set(u"projectile_type", static_cast<float>(mDraw.Between(1, 2)));
            // The spread is left out in half the cases. Where it is present, its count runs from 0
            // to 3 and its angle can be 0.
            if (mDraw.Chance(50))
            {
                set(u"spread_count", static_cast<float>(mDraw.Below(4)));
                set(u"spread_angle", static_cast<float>(mDraw.OneOf(std::vector<int32_t>{0, 60, 90})));
            }
            for (const char16_t* name : {u"use_mouseposit", u"use_prediction", u"track_target",
                                         u"use_high_arc", u"clear_provided_target"})
            {
                if (mDraw.Chance(30))
                {
                    set(name, static_cast<float>(mDraw.Below(2)));
                }
            }
            if (mDraw.Chance(30))
            {
                set(u"rotate_x_degrees", static_cast<float>(mDraw.Between(-45, 45)));
            }
            break;
        case 6: // movement switch
            set(u"ground_action", static_cast<float>(Make(depth + 1)));
            // The ground action is always set, perhaps to 0. The others pass two draws, 40 and
            // then 70 out of 100, so each appears in about 28 of 100 switches, and many motion
            // states meet a switch with no action for them.
            for (const char16_t* name :
                 {u"jump_action", u"air_action", u"double_jump_action", u"falling_action", u"jetpack_action"})
            {
                if (mDraw.Chance(40))
                {
                    child(name);
                }
            }
            break;
        // The radius of 0 to 10 fits a world whose objects stand within 8 units of the origin on x
        // and z, so an area can take in none, some or all of them.
        case 7: // area of effect
            set(u"radius", static_cast<float>(mDraw.Between(0, 10)));
            if (mDraw.Chance(20))
            {
                set(u"use_target_position", 1.0f);
            }
            if (mDraw.Chance(20))
            {
                set(u"use_target_as_caster", 1.0f);
            }
            targeting();
            child(u"action");
            break;
        case 38: // chain: numbered steps, some names not steps at all
        // The names include a negative step, one without a number and one too large for 32 bits,
        // so deciding and replaying must treat odd names alike.
        case 52: // NPC combat skill: every "behavior..." name
            for (uint32_t i = mDraw.Below(4); i > 0; --i)
            {
                const std::vector<std::u16string> names = {u"behavior 1", u"behavior 2",
                                                           u"behavior10", u"behavior -3",
                                                           u"behaviorx",  u"behavior 99999999999"};
                set(mDraw.OneOf(names), static_cast<float>(Make(depth + 1)));
            }
            break;
        case 44: // switch-multiple: by distance or by a charge time of 0
            set(mDraw.Chance(70) ? u"distance_to_target" : u"charge_time", 1.0f);
            // An entry is a pair under one digit: drawing 2 gives "behavior 2" and "value 2". At
            // most two pairs are drawn from three digits, so there can be gaps, and the same digit
            // can come up twice.
            for (uint32_t i = mDraw.Below(3); i > 0; --i)
            {
                const int32_t entry = mDraw.Between(1, 3);
                set(u"behavior " + std::u16string(1, static_cast<char16_t>(u'0' + entry)),
                    static_cast<float>(Make(depth + 1)));
                set(u"value " + std::u16string(1, static_cast<char16_t>(u'0' + entry)),
                    static_cast<float>(mDraw.Between(0, 12)));
            }
            break;
        case 14: // target-caster
            child(u"action");
            break;
        // Of the templates listed above, only 29 has no case of its own and arrives here. One draw
        // in four leaves the switch without a test.
        default: // switch: one test or none
            switch (mDraw.Below(4))
            {
            case 0:
                set(u"distance", static_cast<float>(mDraw.Below(8)));
                break;
            case 1:
                set(u"imagination", static_cast<float>(mDraw.Below(6)));
                break;
            case 2:
                set(u"isEnemyFaction", 1.0f);
                break;
            default:
                break;
            }
            child(u"action_true");
            child(u"action_false");
            break;
        }
        // Stored last, once the recursive calls have supplied the ids of the children.
        behavior.parameters = std::move(parameters);
        return id;
    }

private:
    // No child, an effect, or a behaviour that does nothing.
    int32_t Leaf()
    {
        // Three equally likely outcomes. The first returns 0 without using up an id or adding a
        // row.
        const uint32_t kind = mDraw.Below(3);
        if (kind == 0)
        {
            return 0;
        }
        const int32_t id = mNextID++;
        SkillTreeData::Behavior& behavior = mData.behaviors[id];
        behavior.templateID = kind == 1 ? kPlayEffectTemplate : kNoOpTemplate;
        behavior.effectID = kEffectID;
        behavior.effectHandle = u"sparkle";
        return id;
    }

    SkillTreeData& mData;
    Draw& mDraw;
    // Grows for as long as the maker lives, so a second call of Make continues behind the rows of
    // the first instead of overwriting them.
    int32_t mNextID;
};

// One case: a tree, a world around its caster, the objects the environment hides, the gravity and the
// target the caster picked.
struct TreeCase
{
    int32_t rootID = 0;
    std::string world;
    // Objects that a ray cannot reach. They stand in the world like the others; the raycast answer
    // in the fixture is what hides them.
    std::set<KYNOBJID> hidden;
    float gravity = 0.0f;
    KYNOBJID target = 0;
};

// Writes one scenario line per object and returns the text, handing the hidden objects and the
// picked target back through the references. The caster is object 1 and the others follow without
// gaps.
std::string RandomWorld(Draw& draw, std::set<KYNOBJID>& hidden, KYNOBJID& target)
{
    // With 0 the caster is alone, a world in which a search can find nobody else.
    const KYNOBJID others = draw.Between(0, 6);
    std::ostringstream world;
    for (KYNOBJID id = kCaster; id <= kCaster + others; ++id)
    {
        world << id << " pos " << draw.Between(-8, 8) << " " << draw.Between(0, 2) << " "
              << draw.Between(-8, 8);
        world << " height " << draw.Between(0, 3) << " faction " << draw.Below(3);
        std::string enemies;
        // Drawn for each ordered pair, so enmity can be one-sided: 2 may name 3 as an enemy while
        // 3 does not name 2. An object never names itself.
        for (KYNOBJID other = kCaster; other <= kCaster + others; ++other)
        {
            if (other != id && draw.Chance(50))
            {
                enemies += (enemies.empty() ? "" : ",") + std::to_string(other);
            }
        }
        if (!enemies.empty())
        {
            world << " enemies " << enemies;
        }
        // Three in ten objects get no destroyable at all. Among the rest, health can be 0 without
        // the object being marked dead, as "dead" is drawn separately.
        if (draw.Chance(70))
        {
            world << " destroyable health " << draw.Between(0, 5) << "/5 armor " << draw.Between(0, 3)
                  << "/3 absorb " << draw.Below(2);
        }
        if (draw.Chance(10))
        {
            world << " dead";
        }
        if (draw.Chance(20))
        {
            world << " blocks " << draw.Between(1, 7);
        }
        if (draw.Chance(15))
        {
            world << " immune BasicAttack";
        }
        if (draw.Chance(20))
        {
            world << " untargetable";
        }
        if (draw.Chance(30))
        {
            world << " stance";
        }
        if (draw.Chance(30))
        {
            world << " velocity " << draw.Between(-2, 2) << " 0 " << draw.Between(-2, 2);
        }
        // The imagination of 0 to 5 covers the same range as the values the switch tests against,
        // so both outcomes come up.
        world << " motion " << draw.Below(8) << " priority " << draw.Between(1, 3) << " imagination "
              << draw.Below(6) << "/5";
        // Both components can be 0, which gives a forward without a direction; the deciding and
        // the replaying side have to cope with it alike.
        if (id == kCaster && draw.Chance(70))
        {
            world << " forward " << draw.Between(-1, 1) << " 0 " << draw.Between(-1, 1);
        }
        world << "\n";
        // The caster is never hidden. The test on the id comes first, so no draw is spent on it.
        if (id != kCaster && draw.Chance(20))
        {
            hidden.insert(id);
        }
    }
    // 0 means that the caster picked nobody. Otherwise any object qualifies, the caster itself
    // included.
    target =
        draw.Chance(40) ? 0 : static_cast<KYNOBJID>(draw.Between(1, static_cast<int32_t>(kCaster + others)));
    return world.str();
}

class StreamDecidingPropertyTest : public SkillStreamWorld
{
protected:
    // Makes all trees and worlds before the first cast, because the trees are loaded together as
    // one set of tables. After that it installs the answers of the resource manager and the
    // physics, which stay in place for both roles.
    StreamDecidingPropertyTest()
    {
        auto data = std::make_shared<SkillTreeData>();
        for (const char16_t* type : {u"cast", u"onhit"})
        {
            data->effectTypes.emplace(kEffectID, type);
        }
        // One sequence feeds all the cases in turn. Adding, removing or reordering a draw in
        // TreeMaker or RandomWorld therefore changes every later case, and a failure noted by its
        // tree ids no longer means the same tree.
        Draw draw(20261219u);
        for (int i = 0; i < kTrees; ++i)
        {
            TreeCase& tree = cases.emplace_back();
            // Lives across the retries below. A rejected leaf may leave its row behind, and the
            // next attempt then takes a higher id, so the root's id need not be the first of the
            // block.
            TreeMaker maker(*data, draw, kTreeIDs * (i + 1));
            // The root is a stream-deciding behaviour, never a bare leaf.
            do
            {
                // The count test comes first because Make can return 0, for which there is no row
                // and at() would throw.
                tree.rootID = maker.Make(0);
            } while (data->behaviors.count(tree.rootID) == 0 ||
                     data->behaviors.at(tree.rootID).templateID == kPlayEffectTemplate ||
                     data->behaviors.at(tree.rootID).templateID == kNoOpTemplate);
            tree.world = RandomWorld(draw, tree.hidden, tree.target);
            tree.gravity = static_cast<float>(draw.OneOf(std::vector<int32_t>{0, -10, -30}));
        }
        trees = data;
        SkillTreeTables::CreateDataCache(
            table, settings, trees, [](int) { ADD_FAILURE() << "the generated skill trees did not load"; });

        // Projectiles show up as load requests to the resource manager, not among the sent game
        // messages, so they are recorded here and compared separately.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<const ResMgrLoadObjectMsg&>(message);
                std::ostringstream line;
                // Three significant digits, so 12.3456 is written as 12.3 and differences too
                // small to matter do not make two launches unequal.
                line.precision(3);
                line << "launch " << load.templateID << " by " << load.spawnerID << " from "
                     << load.position.x << "," << load.position.y << "," << load.position.z << " at "
                     << load.velocity.x << "," << load.velocity.y << "," << load.velocity.z;
                launched.push_back(line.str());
            }
        };
        physics.Answer<PhysicsGetGravityMsg>(
            [this](PhysicsGetGravityMsg& asked)
            {
                // Reads the case being run, so `current` must be set before any cast that may ask
                // for gravity.
                asked.gravity = NiPoint3(0.0f, current->gravity, 0.0f);
                return true;
            });
        physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                for (const KYNOBJID id : current->hidden)
                {
                    const auto probe = probes.find(id);
                    // The ray is blocked when it ends at the x and z of a hidden object. Height is
                    // ignored, so it does not matter how high on the object the ray aims, and
                    // another object on the same spot is hidden along with it. Exact comparison
                    // works because the scenario's coordinates are small whole numbers, which
                    // floats hold exactly.
                    if (probe != probes.end() && ray.to.x == probe->second->probe.position.x &&
                        ray.to.z == probe->second->probe.position.z)
                    {
                        ray.hitObject = kWall;
                        return true;
                    }
                }
                // No hidden object at the end of the ray, so the way is clear.
                return false;
            });
    }
    ~StreamDecidingPropertyTest() override
    {
        // The world's teardown must not reach this case's records.
        resources.onMessage = nullptr;
        // Drops the gravity and raycast answers. Like the other handlers they capture this
        // fixture, whose own members are gone by the time the base class is torn down.
        physics.scripted.clear();
        onHeard = nullptr;
    }

    // A hit that did no harm is the deciding client's alone: its stream says "no harm", on which the
    // replaying client sends no hit at all. The lines of such hits, as Sent() shows them.
    void WatchHarmlessHits()
    {
        onHeard = [this](const GameMessageBase& message, KYNOBJID target)
        {
            if (message.messageID != OnHit::kID)
            {
                return;
            }
            const StatusChangeInfo& result = static_cast<const OnHit&>(message).statusChangeInfo;
            // All three amounts must be without harm: a hit with damage 0 that was absorbed for 1
            // still counts and must appear in both roles.
            if (result.damage <= 0 && result.armorDamage <= 0 && result.absorbedDamage <= 0)
            {
                std::u16string text;
                message.toString(text);
                // The line is built in the form of Sent(), object id first, and normalised,
                // because WithoutHarmlessHits compares it with lines that have been normalised
                // too.
                harmless.insert(Normalised({std::to_string(target) + " " + Narrow(text)}).front());
            }
        };
    }

    // Normalises before it looks a line up; in the other order a hit with bClientHit=true would
    // not be found in the set and would stay.
    std::vector<std::string> WithoutHarmlessHits(const std::vector<std::string>& lines) const
    {
        std::vector<std::string> kept;
        for (const std::string& line : Normalised(lines))
        {
            if (harmless.count(line) == 0)
            {
                kept.push_back(line);
            }
        }
        return kept;
    }

    // The tree's rows, for a failure's message.
    std::string Describe(const TreeCase& tree) const
    {
        std::ostringstream text;
        text << "root " << tree.rootID << ", target " << tree.target << ", gravity " << tree.gravity << "\n";
        // Starts at the root, whose id is the lowest of its tree, which also skips rows left by
        // rejected roots.
        for (auto it = trees->behaviors.lower_bound(tree.rootID);
             it != trees->behaviors.end() && it->first < tree.rootID + kTreeIDs; ++it)
        {
            text << "  " << it->first << " template " << it->second.templateID << ":";
            for (const auto& [name, value] : it->second.parameters)
            {
                // Copies the 16-bit characters one by one into a narrow string, which loses
                // nothing because the parameter names are plain ASCII.
                text << " " << std::string(name.begin(), name.end()) << "=" << value;
            }
            text << "\n";
        }
        return text.str() + tree.world;
    }

    std::vector<TreeCase> cases;
    std::shared_ptr<const SkillTreeData> trees;
    // Points into `cases`, which no longer grows once the constructor is done. It is set for the
    // length of the test's loop and null outside it.
    const TreeCase* current = nullptr;
    std::vector<std::string> launched;
    std::set<std::string> harmless;
};

TEST_F(StreamDecidingPropertyTest, EveryRandomTreeReplaysAsItWasDecided)
{
    WatchHarmlessHits();
    int failedTrees = 0;
    int sending = 0;
    int launching = 0;
    int longStreams = 0;
    for (const TreeCase& tree : cases)
    {
        // Comes before the casts, since the physics answers read the gravity and the hidden
        // objects through it.
        current = &tree;
        // Cleared once per tree and not between the roles, because the replay's lines are also
        // filtered by the harmless hits of the deciding cast.
        harmless.clear();
        Replace(tree.world);
        launched.clear();
        const Role decided = Decide(tree.rootID, kCaster, tree.target);
        // Copied, because the same list is emptied and filled again by the replay.
        const std::vector<std::string> decidedLaunches = launched;
        const std::unique_ptr<BitStream> bytes = std::move(written);

        Replace(tree.world);
        launched.clear();
        const Role replayed = Replay(tree.rootID, kCaster, tree.target, *bytes);

        // The stream was padded to whole bytes, so up to 7 bits may stay unread: 41 written bits
        // become 48, and 48 - 41 = 7 passes, while a whole byte left over fails. The subtraction
        // is unsigned, so a read position beyond the end wraps to a huge number and fails as well.
        // The search for a '1' makes sure that what is left is nothing but zeros.
        const bool agree = WithoutHarmlessHits(replayed.sent) == WithoutHarmlessHits(decided.sent) &&
                           launched == decidedLaunches && replayed.unread.find('1') == std::string::npos &&
                           decided.bits.size() - replayed.readOffset <= 7 && !replayed.readError;
        EXPECT_TRUE(agree) << Describe(tree) << "decided " << decided.bits << "\nread to "
                           << replayed.readOffset << ", unread " << replayed.unread << "\n"
                           << ::testing::PrintToString(decided.sent) << "\n"
                           << ::testing::PrintToString(replayed.sent) << "\n"
                           << ::testing::PrintToString(decidedLaunches) << "\n"
                           << ::testing::PrintToString(launched);
        sending += decided.sent.empty() ? 0 : 1;
        launching += decidedLaunches.empty() ? 0 : 1;
        // Longer than 8 bytes.
        longStreams += decided.bits.size() > 64 ? 1 : 0;
        // Counts failures only, and stops at the third to keep the output readable. The totals
        // below then cover just the trees that ran, so they may fall short as well.
        if (!agree && ++failedTrees == 3)
        {
            break;
        }
    }
    current = nullptr;
    // The cases reach what matters: trees that act on the world, launch projectiles and write long streams.
    EXPECT_GE(sending, kTrees / 3);
    // With 300 trees the minimums are 100 that send, 30 that launch and 75 with long streams. They
    // guard against a change to the generator that would leave the comparison passing on trees
    // that do next to nothing.
    EXPECT_GE(launching, kTrees / 10);
    EXPECT_GE(longStreams, kTrees / 4);
}

} // namespace
