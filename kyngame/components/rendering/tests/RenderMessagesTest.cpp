/*
 * Sends game messages to one render component on an object in a running test world and checks the
 * return value, the component's state, the model's nodes and what was posted or sent to the
 * render, UI and resource interfaces. Most of the work is table-driven: a row builds a message and
 * names the expected outcome, and a loop gives it a fresh object, prepares it, clears the
 * recorders, sends the message and checks. The owner's other components are scripted as answers
 * per message id, so a row decides what the renderer learns when it asks its owner. Separate tests
 * cover behaviour that spans several messages or a frame: overhead icons taking turns, a locked
 * sub-node, the editor's controls, a model reload and an effect played on nearby players.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5002.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/RenderMsg10064.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrFlushCachedAssetMsg.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"

#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GetColor.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetSubNode.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/GetTransparency.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/LockNodeRotation.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayEmbeddedEffectOnAllClientsNearObject.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetAttached.h"
#include "gamemessages/SetColor.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPickType.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "gamemessages/SmashableStateChanged.h"
#include "gamemessages/TimedScaleFinished.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace
{
// The owner's other components, as a case scripts them: an answer per message id.
using OwnerAnswers = std::map<int32_t, std::function<bool(GameMessageBase&)>>;

// Builds one entry of OwnerAnswers for a message type. The key is that type's own id and the
// owner's handler looks answers up by the incoming id, so the downcast inside meets the type it
// names. Pairing an id with another type's fill by hand would break that.
template <typename Message>
std::pair<const int32_t, std::function<bool(GameMessageBase&)>>
OwnerAnswer(std::function<void(Message&)> fill)
{
    // The fill is captured by value because the entry is copied into the component's handler and
    // is called long after this function has returned. Returning true marks the message as
    // answered, so a scripted answer cannot say "not handled".
    return {Message::kID, [fill](GameMessageBase& message)
            {
                fill(static_cast<Message&>(message));
                return true;
            }};
}

// The members are public, and log, render, resources and ui are named again here, because the
// checks reach them through a RenderMessagesTest reference. A TEST_F body belongs to a class
// derived from this one, and C++ refuses protected access through a reference to the base class.
class RenderMessagesTest : public GameObjWorldTest
{
public:
    using GameObjWorldTest::log;
    using GameObjWorldTest::render;
    using GameObjWorldTest::resources;
    using GameObjWorldTest::ui;

    // A render component on an object of its own with a model of named parts ("wheel0" to "wheel2", a part
    // named as the printf pattern it could be mistaken for, and "door"), its render record drawn in the last
    // frame; the owner's other components answer as the case scripts them.
    KYNBaseRenderComponent& Renderer(KYNOBJID id, bool withModel = true, const OwnerAnswers& answers = {})
    {
        auto object = Make(id);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        // The reference is taken before the pointer is moved into the object. Moving the
        // unique_ptr hands over ownership but leaves the component where it is, so the reference
        // returned at the end stays good for as long as the world keeps the object.
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        // Without answers no second component is added at all, so questions the renderer puts to
        // its owner find no scripted reply. With answers, the extra component listens for exactly
        // the ids in the map.
        if (!answers.empty())
        {
            TestComponent& others = AddComponent(*object, "owner");
            for (const auto& [messageID, answer] : answers)
            {
                TestGameMessage prototype(0x40, messageID);
                others.Listen(prototype);
            }
            // The map is copied into the handler, as the argument may be a temporary that ends
            // with the call. The lookup with at() throws for an id that has no entry; the loop
            // above registers just the map's keys, which keeps the two in step.
            others.onHandle = [answers](TestComponent&, GameMessageBase& message)
            { return answers.at(message.messageID)(message); };
        }
        // With withModel false the component has no main node, but the fixture's model still holds
        // whatever an earlier call built. A check for such a case must therefore not read
        // test.model, or it would be looking at another object's node.
        if (withModel)
        {
            model = new NiNode();
            model->SetName("model");
            for (const char* name : {"wheel0", "wheel1", "wheel2", "wheel%d", "%s%n", "door"})
            {
                NiNodePtr part = new NiNode();
                part->SetName(name);
                model->AttachChild(part);
            }
            auto* record = new ShaderObjectData();
            record->SetCulledThisFrame(true);
            model->SetRenderRecord(record);
            // Works out the world transforms and bounds of the model and its parts before the
            // component gets the node, so that checks on world position, rotation or bound start
            // from settled values.
            model->Update(0.0f);
            renderer.SetMainNode(model);
        }
        Enter(std::move(object));
        return renderer;
    }

    // The names of the model's parts that carry the rotation.
    std::set<std::string> Rotated(const NiMatrix3& rotation) const
    {
        // Looks at the direct children's local rotation and compares it exactly. That works
        // because QuarterTurn computes the same matrix from the same constant on each call, and a
        // part nobody turned still has the identity. With three numbered wheels turned, the result
        // is wheel0, wheel1 and wheel2; with none turned, it is an empty set.
        std::set<std::string> names;
        for (unsigned i = 0; i < model->GetArrayCount(); ++i)
        {
            if (model->GetAt(i)->GetRotate() == rotation)
            {
                names.insert(model->GetAt(i)->GetName());
            }
        }
        return names;
    }

    // The effect type and removal of each node effect posted to the render interface.
    std::vector<std::pair<int32_t, bool>> Effects() const
    {
        // The pairs keep the order of posting, so a comparison with a list checks the order and
        // the number of effects as well as their kind. A pair of 4 and true, for example, is the
        // removal of effect type 4.
        std::vector<std::pair<int32_t, bool>> effects;
        for (const RenderNodeEffectMsg* effect : render.Posted<RenderNodeEffectMsg>())
        {
            effects.emplace_back(effect->effectType, effect->remove);
        }
        return effects;
    }

    NiNodePtr model;
    // Object 30, which a case attaches: its node and what it was told.
    NiNodePtr childNode = new NiNode();
    // Empty until object 30 is sent SetAttached, so a check can tell "never told" from "told
    // false".
    std::optional<bool> childAttached;
};

NiMatrix3 QuarterTurn()
{
    NiMatrix3 turn;
    turn.MakeZRotation(1.5707963f);
    return turn;
}

// A geometry of that many triangles.
NiTriShape* Triangles(unsigned short count)
{
    const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<unsigned short> list(static_cast<size_t>(count) * 3);
    // The indices run 0, 1, 2, 0, 1, 2 and so on, so each triangle lies on the same three corners.
    // A count of 2 gives six indices. The shape is of no interest here, just the number of
    // triangles it reports.
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i] = static_cast<unsigned short>(i % 3);
    }
    return new NiTriShape(new NiTriShapeData(3, corners, nullptr, nullptr, nullptr, 0, count, list.data()));
}

// Returns a maker rather than a message, so that a constant table row can hold it and the message
// is created when the row runs. Without a fill the message keeps its default values; the test on
// fill is needed because calling an empty std::function throws.
template <typename Message>
std::function<std::unique_ptr<GameMessageBase>()> Msg(std::function<void(Message&)> fill = {})
{
    return [fill]
    {
        auto message = std::make_unique<Message>();
        if (fill)
        {
            fill(*message);
        }
        return message;
    };
}

// To add a case, write a row with the message, the expected return value and a check on whatever
// the message should have changed. The rows share the world, the local character 7 and the child
// object 30, but each has a render component of its own.
TEST_F(RenderMessagesTest, EachMessageCaseAnswersAsItsRowSays)
{
    using Check = std::function<void(RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase&)>;
    // Rows fill these fields by position, so a row that needs before must also spell out withModel
    // and answers, usually as true and an empty list. Reordering the fields would silently change
    // the meaning of rows where neighbouring types convert to one another.
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<GameMessageBase>()> make;
        // The expected return value of iSendMessage, which is separate from whether the message
        // had an effect: SetPosition and RotateSubNode return true even when there is no model to
        // move. AreGfxLoaded without a model is the row that expects false.
        bool result = true;
        Check check;
        bool withModel = true;
        OwnerAnswers answers;
        // Runs on the finished component after it has entered the world and before the recorders
        // are cleared, so whatever it posts is not mistaken for the result of the message under
        // test.
        std::function<void(KYNBaseRenderComponent&)> before;
    };
    const auto rotate = [](int32_t count, std::string name)
    {
        return Msg<RotateSubNode>(
            [count, name](RotateSubNode& message)
            {
                message.numSubNodes = count;
                message.subNodeName = name;
                message.rotation = QuarterTurn();
            });
    };
    // Compares the whole set of turned parts, so a row fails if an extra part turns as well as if
    // a wanted one does not. An empty set states that the message must leave all the parts alone.
    const auto rotated = [](std::set<std::string> names) -> Check
    {
        return [names](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
        { EXPECT_EQ(test.Rotated(QuarterTurn()), names); };
    };
    // Reports the model as applied in the renderer. Before that, node effects are held back as
    // pending, as the first EnableHighlight row shows; rows that look at posted effects use this
    // as their before step.
    const auto confirmed = [](KYNBaseRenderComponent& renderer)
    {
        ShaderRenderMsgApplied applied;
        applied.success = true;
        renderer.iSendMessage(applied);
    };
    // The enemy answer is true just for faction 4, the faction the local character 7 gives below.
    // A renderer that asked with any other faction would be told "no enemy", so the glint rows
    // also prove that the local character's faction was looked up. For smashable(true, false,
    // true) the owner is smashable, lacks component 1 and is an enemy of faction 4, and the glint
    // is wanted.
    const auto smashable = [](bool yes, bool destructible, bool enemy)
    {
        return OwnerAnswers{
            OwnerAnswer<IsObjectSmashable>([yes](IsObjectSmashable& m) { m.smashable = yes; }),
            OwnerAnswer<HasComponentType>([destructible](HasComponentType& m)
                                          { m.bHasComponent = m.iComponent == 1 && destructible; }),
            OwnerAnswer<IsEnemy>([enemy](IsEnemy& m) { m.enemy = enemy && m.targetsFaction == 4; }),
        };
    };
    const Case cases[] = {
        {"SetPosition moves the model in the world",
         Msg<SetPosition>(
             [](SetPosition& m) {
                 // The check reads the world translation, which the engine derives from the local
                 // one when the node is updated. A handler that set the local position and left
                 // the node without an update would not pass.
                 m.pos = {1, 2, 3};
             }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         { EXPECT_EQ(test.model->GetWorldTranslate(), NiPoint3(1, 2, 3)); }},
        {"SetPosition without a model", Msg<SetPosition>(), true, nullptr, false},
        {"GetObjectScale", Msg<GetObjectScale>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_FLOAT_EQ(static_cast<GetObjectScale&>(m).scale, 1.0f); }},
        {"EnableHighlight waits for the pipe", Msg<EnableHighlight>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             // Nothing has confirmed the model yet, so the glow must be counted as pending and
             // must not be posted. The next row sends the same message after a confirmation and
             // finds the effect posted.
             EXPECT_TRUE(test.Effects().empty());
             EXPECT_EQ(renderer.GetPendingEffectCount(), 1u);
         }},
        {"EnableHighlight glows in the message's colour",
         Msg<EnableHighlight>([](EnableHighlight& m) { m.green = 0.5f; }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         {
             const auto effects = test.render.Posted<RenderNodeEffectMsg>();
             // The assertion guards the indexing below. Inside a check it returns from that lambda
             // alone, so a failure ends this row and the loop goes on to the next.
             ASSERT_EQ(effects.size(), 1u);
             EXPECT_EQ(effects[0]->effectType, 4);
             EXPECT_FLOAT_EQ(effects[0]->effectTime, 0.5f);
             EXPECT_FLOAT_EQ(effects[0]->fadeEnd, 0.6f);
             // The row sets green alone; the red of 1, the blue of 0 and the alpha of 1 must
             // arrive without being set here.
             EXPECT_EQ(effects[0]->color, NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
         },
         true,
         {},
         confirmed},
        {"DisableHighlight",
         Msg<DisableHighlight>(),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&) {
             EXPECT_EQ(test.Effects(), (std::vector<std::pair<int32_t, bool>>{{4, true}}));
         },
         true,
         {},
         confirmed},
        {"SetVisible with the visibility it has changes nothing",
         Msg<SetVisible>(
             [](SetVisible& m)
             {
                 m.visible = true;
                 m.fadeTime = 2.0f;
             }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             EXPECT_TRUE(test.Effects().empty());
             // Its fade time is not kept for the next fade.
             renderer.UpdateVisibility();
             // The message carried a fade time of 2.0 but was ignored, as the object was already
             // visible. Had the time been stored, this later fade would take 2.0 seconds; it must
             // take 0.1.
             ASSERT_EQ(test.render.Posted<RenderNodeEffectMsg>().size(), 1u);
             EXPECT_FLOAT_EQ(test.render.Posted<RenderNodeEffectMsg>()[0]->effectTime, 0.1f);
         },
         true,
         {},
         confirmed},
        {"GetVisible", Msg<GetVisible>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_TRUE(static_cast<GetVisible&>(m).visible); }},
        {"SetObjectRender false before the model keeps it from the pipe",
         Msg<SetObjectRender>([](SetObjectRender& m) { m.isRendering = false; }), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             EXPECT_FALSE(renderer.IsRenderOnStart());
             EXPECT_TRUE(test.render.posts.empty());
         },
         false},
        {"GetNode", Msg<GetNode>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_EQ(static_cast<GetNode&>(m).rnode, test.model); }},
        {"AreGfxLoaded before the model arrived", Msg<AreGfxLoaded>(), false,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         {
             EXPECT_FALSE(static_cast<AreGfxLoaded&>(m).bGotLoadMsg);
             EXPECT_FALSE(static_cast<AreGfxLoaded&>(m).bGfxExist);
         },
         false},
        {"GetOffscreen of a model drawn in the last frame", Msg<GetOffscreen>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_FALSE(static_cast<GetOffscreen&>(m).isOffscreen); }},
        {"FlushCachedGraphics without a row", Msg<FlushCachedGraphics>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         {
             // The component has no row, its id being -1, so there is no asset to name and the
             // resource manager must hear nothing. The message still counts as handled, and the
             // failed lookup shows up in the log.
             EXPECT_EQ(test.resources.Count(ResMgrFlushCachedAssetMsg::kID), 0u);
             EXPECT_TRUE(LogCapture::Get().Contains(
                 u"Object ZIM -1 couldn't find RenderComponent -1 in database", 4));
         }},
        {"SetTransparency keeps the alpha",
         Msg<SetTransparency>([](SetTransparency& m) { m.fAlphaValue = 0.3f; }), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             // The value is read back through the matching get message, so the row covers both the
             // storing and the reporting of the alpha.
             GetTransparency alpha;
             renderer.iSendMessage(alpha);
             EXPECT_FLOAT_EQ(alpha.fAlphaValue, 0.3f);
         }},
        {"GetPrefersFade", Msg<GetPrefersFade>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         {
             EXPECT_TRUE(static_cast<GetPrefersFade&>(m).bPrefersFade);
             EXPECT_FALSE(static_cast<GetPrefersFade&>(m).bIgnoresCamera);
         }},
        {"PhysicsComponentReady of a keyframed body",
         Msg<PhysicsComponentReady>(),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_FALSE(renderer.FollowsPhysics()); },
         true,
         {OwnerAnswer<GetPhysicsMotionState>([](GetPhysicsMotionState& m) { m.motionType = 5; })}},
        {"PhysicsComponentReady of a moving body",
         Msg<PhysicsComponentReady>(),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_TRUE(renderer.FollowsPhysics()); },
         true,
         {OwnerAnswer<GetPhysicsMotionState>([](GetPhysicsMotionState& m) { m.motionType = 1; })}},
        {"GetNiBound", Msg<GetNiBound>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase& m) {
             EXPECT_EQ(static_cast<GetNiBound&>(m).bound.GetCenter(),
                       test.model->GetWorldBound().GetCenter());
         }},
        {"SmashableStateChanged of an enemy smashable", Msg<SmashableStateChanged>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_TRUE(renderer.IsGlintWanted()); },
         true, smashable(true, false, true)},
        {"SmashableStateChanged of a destructible keeps the glint as it was", Msg<SmashableStateChanged>(),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_FALSE(renderer.IsGlintWanted()); },
         true, smashable(true, true, true)},
        {"SmashableStateChanged of what is no longer smashable", Msg<SmashableStateChanged>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_FALSE(renderer.IsGlintWanted()); },
         true, smashable(false, false, true),
         [](KYNBaseRenderComponent& renderer) { renderer.SetGlintWanted(true); }},
        {"SetFaction makes a smashable an enemy", Msg<SetFaction>([](SetFaction& m) { m.faction = 3; }), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_TRUE(renderer.IsGlintWanted()); },
         true, smashable(true, false, true)},
        {"RotateSubNode: one node by its name", rotate(1, "door"), true, rotated({"door"})},
        {"RotateSubNode: numbered nodes", rotate(3, "wheel%d"), true,
         rotated({"wheel0", "wheel1", "wheel2"})},
        {"RotateSubNode: a single pattern is a plain name", rotate(1, "wheel%d"), true, rotated({"wheel%d"})},
        {"RotateSubNode: a hostile name is only a name", rotate(1, "%s%n"), true, rotated({"%s%n"})},
        {"RotateSubNode: a hostile pattern fills nothing but its integer", rotate(3, "%s%n%d"), true,
         rotated({})},
        {"RotateSubNode: no count rotates the named node", rotate(0, "door"), true, rotated({"door"})},
        {"RotateSubNode: a missing node", rotate(2, "axle%d"), true, rotated({})},
        {"RotateSubNode: without a model", rotate(1, "door"), true, nullptr, false},
        {"GetSubNodePosition of a missing node keeps the position",
         Msg<GetSubNodePosition>(
             [](GetSubNodePosition& m)
             {
                 m.subNodeName = u"axle";
                 // A position that no default would give. If the handler zeroed the output when it
                 // found no node, the check would see 0, 0, 0 instead of 9, 9, 9.
                 m.pos = {9, 9, 9};
             }),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_EQ(static_cast<GetSubNodePosition&>(m).pos, NiPoint3(9, 9, 9)); }},
        {"GetSubNodePosition of the model itself", Msg<GetSubNodePosition>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_EQ(static_cast<GetSubNodePosition&>(m).pos, NiPoint3(0, 0, 0)); }},
        {"GetSubNode", Msg<GetSubNode>([](GetSubNode& m) { m.subNodeName = "door"; }), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_EQ(static_cast<GetSubNode&>(m).subNode, test.model->GetObjectByName("door")); }},
        {"GetIconAboveHeadState without an icon", Msg<GetIconAboveHeadState>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_EQ(static_cast<GetIconAboveHeadState&>(m).iIconState, 0); }},
        {"NotifyAppearanceChangedMsg tells the UI", Msg<NotifyAppearanceChangedMsg>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         {
             ASSERT_EQ(test.ui.Count(UIObjectAppearanceChangedMsg::kID), 1u);
             EXPECT_EQ(test.log.Lines().back(), "14 send 14134");
         }},
        {"AttachGrayscaleEffect",
         Msg<AttachGrayscaleEffect>([](AttachGrayscaleEffect& m) { m.alpha = 0.5f; }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         {
             ASSERT_EQ(test.Effects(), (std::vector<std::pair<int32_t, bool>>{{3, false}}));
             EXPECT_FLOAT_EQ(test.render.Posted<RenderNodeEffectMsg>()[0]->alpha, 0.5f);
         },
         true,
         {},
         confirmed},
        {"GetPickType", Msg<GetPickType>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         {
             EXPECT_EQ(static_cast<GetPickType&>(m).ePickType, -1);
             EXPECT_TRUE(static_cast<GetPickType&>(m).bIsPickable);
         }},
        {"SetPickType to a new list moves the node at 0.01",
         Msg<SetPickType>([](SetPickType& m) { m.ePickType = 2; }), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             // The whole log is compared, so the change of pick list must cause exactly one post
             // and nothing else. The node moves from list -1, the value GetPickType reports before
             // any change, to list 2.
             EXPECT_EQ(test.log.Lines(), std::vector<std::string>{"15 post 10064 at 0.01"});
             ASSERT_EQ(test.render.Posted<RenderMsg10064>().size(), 1u);
             EXPECT_EQ(test.render.Posted<RenderMsg10064>()[0]->sourcePickList, -1);
             EXPECT_EQ(test.render.Posted<RenderMsg10064>()[0]->targetPickList, 2);
             EXPECT_TRUE(renderer.IsPickable());
         }},
        {"SetPickType to the list it has posts nothing but decides pickable",
         Msg<SetPickType>([](SetPickType& m) { m.ePickType = 20; }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             EXPECT_TRUE(test.render.posts.empty());
             // List 20 makes the object unpickable, whereas list 2 above leaves it pickable. The
             // answer depends on the list and not on whether a move was posted.
             EXPECT_FALSE(renderer.IsPickable());
         },
         true,
         {},
         [](KYNBaseRenderComponent& renderer)
         {
             // Puts the component on list 20 beforehand. The post this causes is cleared before
             // the row's own message goes out, so the empty post list speaks for the second
             // request alone.
             SetPickType first;
             first.ePickType = 20;
             renderer.iSendMessage(first);
         }},
        {"SetRegistrationForUIUpdate of the overhead icon",
         Msg<SetRegistrationForUIUpdate>(
             [](SetRegistrationForUIUpdate& m)
             {
                 m.eEventType = UIUpdateEventType::OVERHEAD_ICON_CHANGE;
                 m.iMinimapObjType = 6;
             }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         { EXPECT_EQ(test.ui.Count(UIMsg14123::kID), 1u); }},
        {"SetRegistrationForUIUpdate of another event", Msg<SetRegistrationForUIUpdate>(), true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         { EXPECT_EQ(test.ui.Count(UIMsg14123::kID), 0u); }},
        {"GetObjectIsInRenderPipe before the confirmation", Msg<GetObjectIsInRenderPipe>(), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_FALSE(static_cast<GetObjectIsInRenderPipe&>(m).bIsInRenderPipe); }},
        {"GetObjectIsInRenderPipe after it",
         Msg<GetObjectIsInRenderPipe>(),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         { EXPECT_TRUE(static_cast<GetObjectIsInRenderPipe&>(m).bIsInRenderPipe); },
         true,
         {},
         confirmed},
        {"LockNodeRotation of a missing node",
         Msg<LockNodeRotation>([](LockNodeRotation& m) { m.nodeName = "axle"; }), true, nullptr},
        {"SetColor of another shader leaves the stored colour",
         Msg<SetColor>([](SetColor& m) { m.iBRIKColorID = 7; }),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             // The before step sets the shader value to 18. With that value the request for colour
             // 7 is accepted but not stored, and GetColor still reports 0.
             GetColor color;
             renderer.iSendMessage(color);
             EXPECT_EQ(color.iBRIKColorID, 0);
         },
         true,
         {},
         [](KYNBaseRenderComponent& renderer) { renderer.SetMappedShaderValue(18); }},
        {"AttachObject without the sub-node still tells the child",
         Msg<AttachObject>(
             [](AttachObject& m)
             {
                 m.childID = 30;
                 m.subNodeName = u"hand";
             }),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
         {
             // The model has no part called "hand", so the child's node is left without a parent,
             // yet the child must still be told that it is attached.
             EXPECT_EQ(test.childAttached, std::optional<bool>(true));
             EXPECT_EQ(test.childNode->GetParent(), nullptr);
         }},
        {"DetachObject takes the model off its holder",
         Msg<DetachObject>(),
         true,
         [](RenderMessagesTest& test, KYNBaseRenderComponent& renderer, GameMessageBase&)
         {
             EXPECT_EQ(test.model->GetParent(), nullptr);
             EXPECT_FALSE(renderer.IsAttached());
         },
         true,
         {},
         [](KYNBaseRenderComponent& renderer)
         {
             NiNodePtr holder = new NiNode();
             holder->AttachChild(renderer.GetMainNode());
             renderer.SetAttached(true);
         }},
        {"GetPropertyBudgetInfo counts one level of detail",
         Msg<GetPropertyBudgetInfo>(
             [](GetPropertyBudgetInfo& m)
             {
                 m.LOD = 1;
                 m.triangleCount = 1;
             }),
         true,
         [](RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase& m)
         {
             // The message starts with a count of 1 to show that the handler adds to the total and
             // does not overwrite it. The plain shape gives 2 triangles; of the level-of-detail
             // node's children, with 4 and 8, LOD 1 picks the second. That makes 1 + 2 + 8 = 11
             // triangles, drawn with two calls as the 4-triangle shape is skipped.
             EXPECT_EQ(static_cast<GetPropertyBudgetInfo&>(m).triangleCount, 1u + 2u + 8u);
             EXPECT_EQ(static_cast<GetPropertyBudgetInfo&>(m).drawCallCount, 2u);
         },
         true,
         {},
         [](KYNBaseRenderComponent& renderer)
         {
             renderer.GetMainNode()->AttachChild(Triangles(2));
             NiPointer<NiLODNode> levels = new NiLODNode();
             levels->AttachChild(Triangles(4));
             levels->AttachChild(Triangles(8));
             renderer.GetMainNode()->AttachChild(levels);
         }},
        {"SetAttached", Msg<SetAttached>([](SetAttached& m) { m.attached = true; }), true,
         [](RenderMessagesTest&, KYNBaseRenderComponent& renderer, GameMessageBase&)
         { EXPECT_TRUE(renderer.IsAttached()); }},
    };
    // The local character, of faction 4, whose enemies glint.
    static const GetFaction faction;
    Enter(7, "me", {&faction});
    components[7]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetFaction&>(message).faction = 4;
        return true;
    };
    // Makes object 7 the local character. It has to happen before the loop, since the glint rows
    // compare the owner with this character's faction.
    GameMsgWrapper<SetActiveLocalCharacterID> local(0);
    local.msg.playerID = 7;
    iface.iSendMessage(&local);
    static const GetNode node;
    static const SetAttached attached;
    Enter(30, "child", {&node, &attached});
    components[30]->onHandle = [this](TestComponent&, GameMessageBase& message)
    {
        // Object 30 listens for GetNode and SetAttached and nothing else, which is why the else
        // branch can cast without testing the id. Listening for a third message would need a
        // branch of its own.
        if (message.messageID == GetNode::kID)
        {
            static_cast<GetNode&>(message).rnode = childNode;
        }
        else
        {
            childAttached = static_cast<SetAttached&>(message).attached;
        }
        return true;
    };

    // The ids start well above 7 and 30, the two fixed objects, and go up by one per row. Objects
    // of earlier rows stay in the world, so reusing an id would collide with them.
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KYNBaseRenderComponent& renderer = Renderer(id++, c.withModel, c.answers);
        if (c.before)
        {
            c.before(renderer);
        }
        // Clears what entering the world and the before step recorded. The order matters: moved
        // above before, these lines would let a confirmation's or a first request's traffic count
        // against the row.
        render.posts.clear();
        ui.received.clear();
        resources.received.clear();
        log.Clear();
        LogCapture::Get().Clear();
        std::unique_ptr<GameMessageBase> message = c.make();
        EXPECT_EQ(renderer.iSendMessage(*message), c.result);
        // A row with a null check asks just that the message returns the expected value and does
        // no harm, as with a lock on a node the model lacks.
        if (c.check)
        {
            c.check(*this, renderer, *message);
        }
    }
}

TEST_F(RenderMessagesTest, TheCasesAreListedOnceInIdOrderAndTheRestGoesToTheHandlerMap)
{
    // Starts below the first valid id. Because each id must be strictly greater than the one
    // before, a single pass proves both the order and that no id is listed twice.
    int32_t previous = -1;
    for (const KYNBaseRenderComponent::MessageCase& entry : KYNBaseRenderComponent::MessageCases())
    {
        EXPECT_LT(previous, entry.messageID);
        EXPECT_NE(entry.handle, nullptr) << entry.messageID;
        previous = entry.messageID;
    }
    // An id of no case and no handler is not answered.
    KYNBaseRenderComponent& renderer = Renderer(1);
    TestGameMessage unknown;
    EXPECT_FALSE(renderer.iSendMessage(unknown));
}
// One icon is shown at a time. A new one must wait until the shown one has shrunk, and the end of
// that scaling, reported back to the owner, starts the new one growing. The icon objects here
// write down what they are told, so each row can compare the exact sequence of orders.
TEST_F(RenderMessagesTest, IconsGrowAndShrinkOneAtATime)
{
    // Icon objects 20 and 21 carry the overhead icon component; 22 does not.
    std::vector<std::string> seen;
    // Captured by reference in the icon handlers and set for each row, so that the handlers can
    // tell whether the scaling reports back to the component now under test.
    KYNOBJID owner = 0;
    static const HasComponentType has;
    static const SetObjectScale scale;
    static const SetTransparency transparency;
    for (KYNOBJID icon : {20, 21, 22})
    {
        Enter(icon, "icon" + std::to_string(icon), {&has, &scale, &transparency});
        components[icon]->onHandle = [icon, &seen, &owner](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == HasComponentType::kID)
            {
                auto& asked = static_cast<HasComponentType&>(message);
                // Object 22 denies having component 33 and so must be passed over when it reports
                // ready, although it is an ordinary object in the world.
                asked.bHasComponent = asked.iComponent == 33 && icon != 22;
            }
            else if (message.messageID == SetObjectScale::kID)
            {
                const auto& scaled = static_cast<SetObjectScale&>(message);
                char line[64];
                std::snprintf(line, sizeof(line), "%d scale %g over %g%s", static_cast<int>(icon),
                              static_cast<double>(scaled.scale), static_cast<double>(scaled.scalingTime),
                              scaled.callbackIDForScalingFinished == owner ? " for the owner" : "");
                seen.emplace_back(line);
            }
            else
            {
                // Keeps the first three characters of the printed number, so an alpha of 1.000000
                // is noted as "1.0".
                seen.push_back(
                    std::to_string(icon) + " alpha " +
                    std::to_string(static_cast<SetTransparency&>(message).fAlphaValue).substr(0, 3));
            }
            return true;
        };
    }
    using Records = std::map<int32_t, KYNBaseRenderComponent::IconRecord>;
    // The record under the higher key, 2, is the top one: it names object 21 with scale 2. The
    // record under key 0 names object 20 with scale 1.5. The scale in the record is the one the
    // icon is told to grow to.
    const Records both = {{0, {1, 20, 1.5f, 0}}, {2, {3, 21, 2.0f, 2}}};
    struct Case
    {
        const char* what;
        Records records;
        KYNOBJID shown;
        std::function<std::unique_ptr<GameMessageBase>()> make;
        std::vector<std::string> seen;
        KYNOBJID shownAfter;
        bool deleted;
    };
    const auto ready = [](KYNOBJID child)
    { return Msg<ChildRenderComponentReady>([child](ChildRenderComponentReady& m) { m.childID = child; }); };
    const auto finished = [](KYNOBJID scaled, float size)
    {
        return Msg<TimedScaleFinished>(
            [scaled, size](TimedScaleFinished& m)
            {
                m.objIDScaled = scaled;
                m.finishedScale = size;
            });
    };
    // A finished scale decides between grown and shrunk: 0.015 still counts as grown and makes 20
    // the shown icon, while 0.0001 counts as shrunk. When 20 has shrunk, 21 is told to grow to 2
    // over 0.2 seconds and becomes the shown one. Object 20 is then deleted if no record names it,
    // as in the last row, and is kept if one does. That row must stay last, since the rows share
    // the icon objects.
    const Case cases[] = {
        {"the top record's object grows in",
         both,
         0,
         ready(21),
         {"21 scale 2 over 0.2 for the owner", "21 alpha 1.0"},
         21,
         false},
        {"a lower record's object waits", both, 0, ready(20), {}, 0, false},
        {"the shown icon shrinks away first",
         both,
         20,
         ready(21),
         {"20 scale 0.0001 over 0.1 for the owner"},
         20,
         false},
        {"no icon object", both, 0, ready(22), {}, 0, false},
        {"no child", both, 0, ready(0), {}, 0, false},
        {"a grown icon is the one shown", both, 0, finished(21, 2.0f), {}, 21, false},
        {"at 0.015 it counts as grown", both, 0, finished(20, 0.015f), {}, 20, false},
        {"a shrunk icon of a record stays",
         both,
         20,
         finished(20, 0.0001f),
         {"21 scale 2 over 0.2 for the owner", "21 alpha 1.0"},
         21,
         false},
        {"the owner's own scaling", both, 0, finished(-1, 0.0001f), {}, 0, false},
        // Last: the icon object goes.
        {"a shrunk icon makes way and goes",
         {{2, {3, 21, 2.0f, 2}}},
         20,
         finished(20, 0.0001f),
         {"21 scale 2 over 0.2 for the owner", "21 alpha 1.0"},
         21,
         true},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        owner = id;
        KYNBaseRenderComponent& renderer = Renderer(id++);
        // Records and shown icon are written straight into the component, so each row starts from
        // a chosen state without going through the requests that would normally lead to it.
        renderer.GetIconRecords() = c.records;
        renderer.SetOverheadIconID(c.shown);
        seen.clear();
        std::unique_ptr<GameMessageBase> message = c.make();
        // The owner's id is handed out by this loop and is not known to the table, so a row writes
        // -1 to mean the owner and the real id is filled in here, before sending. An object's own
        // scaling must not be taken for that of an icon, even at a size that counts as shrunk.
        if (message->messageID == TimedScaleFinished::kID &&
            static_cast<TimedScaleFinished&>(*message).objIDScaled == static_cast<KYNOBJID>(-1))
        {
            static_cast<TimedScaleFinished&>(*message).objIDScaled = owner;
        }
        EXPECT_TRUE(renderer.iSendMessage(*message));
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(renderer.GetCurrentIconObject(), c.shownAfter);
        // The removal is posted to the game-object interface, which deletes the object at its next frame.
        RunFrame(0.016f);
        EXPECT_EQ(iface.GetWorldObjects().count(20), c.deleted ? 0u : 1u);
    }
}

// The owner reports a turn of 0.7 radians about Y, which the model takes on during Run. For the
// door to keep its world rotation, its local rotation has to undo the model's turn.
TEST_F(RenderMessagesTest, ALockedSubNodeKeepsItsWorldRotationAsTheModelTurns)
{
    NiMatrix3 turned;
    turned.MakeYRotation(0.7f);
    NiQuaternion quaternion;
    quaternion.FromRotation(turned);
    KYNBaseRenderComponent& renderer = Renderer(1, true,
                                                {OwnerAnswer<GetRotation>(
                                                    [quaternion](GetRotation& m)
                                                    {
                                                        m.w = quaternion.GetW();
                                                        m.x = quaternion.GetX();
                                                        m.y = quaternion.GetY();
                                                        m.z = quaternion.GetZ();
                                                    })});
    renderer.SetUpdatable(true);
    LockNodeRotation lock;
    lock.nodeName = "door";
    renderer.iSendMessage(lock);
    // Taken before the model turns, as the rotation the door must still have afterwards.
    const NiMatrix3 held = model->GetObjectByName("door")->GetWorldRotate();
    renderer.Run(16, 0.016f);
    // Proves that the model really turned. Without this, the comparison below would also pass if
    // Run had done nothing.
    EXPECT_TRUE(model->GetRotate() != held);
    const NiMatrix3 after = model->GetObjectByName("door")->GetWorldRotate();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // Compared with a tolerance because the door's world rotation is now a product of
            // rounded matrices, not the stored value itself.
            EXPECT_NEAR(after.GetEntry(row, column), held.GetEntry(row, column), 1.0e-5f) << row << column;
        }
    }
    // A wheel that is not locked turns with the model.
    EXPECT_TRUE(model->GetObjectByName("wheel0")->GetWorldRotate() != held);
}

// One component goes through the steps in turn, so each push adds to the attributes left by the
// ones before. The rows offered depend on them: camGradSnap appears once fading is switched off,
// and both it and the fade row vanish once camera collision is ignored. A refresh is asked for in
// the steps where the list of rows changes.
TEST_F(RenderMessagesTest, TheEditorPushesPullsAndListsTheRenderControls)
{
    KYNBaseRenderComponent& renderer = Renderer(1);
    struct Step
    {
        const char* what;
        std::function<void(KynNameValue&)> pushed;
        bool refresh;
        std::vector<std::u16string> keys;
    };
    const Step steps[] = {
        {"defaults",
         [](KynNameValue&) {},
         false,
         {u"ignoreCameraCollision", u"camPrefersToFadeObject", u"renderCullingGroup"}},
        {"no fade",
         [](KynNameValue& a) { a.SetBool(u"camPrefersToFadeObject", false); },
         true,
         {u"ignoreCameraCollision", u"camPrefersToFadeObject", u"camGradSnap", u"renderCullingGroup"}},
        {"a culling group alone needs no refresh",
         [](KynNameValue& a) { a.SetUInt32(u"renderCullingGroup", 7u); },
         false,
         {u"ignoreCameraCollision", u"camPrefersToFadeObject", u"camGradSnap", u"renderCullingGroup"}},
        {"ignoring the camera",
         [](KynNameValue& a) { a.SetBool(u"ignoreCameraCollision", true); },
         true,
         {u"ignoreCameraCollision", u"renderCullingGroup"}},
    };
    // The same manager serves all the steps. If a pull added to the old group instead of replacing
    // it, the row count would be too high from the second step on.
    QMControlManager controls;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        QMAttributesPush push;
        step.pushed(push.attributes);
        EXPECT_TRUE(renderer.QMAttributesPush(push));
        EXPECT_EQ(push.needsControlRefresh, step.refresh);
        QMControlsPull pull;
        pull.controls = &controls;
        EXPECT_TRUE(renderer.QMControlsPull(pull));
        // The group is made afresh on every pull.
        ASSERT_EQ(controls.GetGroups().count(u"Render"), 1u);
        const auto& rows = controls.GetGroups().at(u"Render");
        ASSERT_EQ(rows.size(), step.keys.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            // A row is a longer text that contains its key, so the key is searched for and not
            // compared. The position counts too: the rows must come in the order listed.
            EXPECT_NE(rows[i].find(step.keys[i]), std::u16string::npos) << i;
        }
    }
    // The last row is the culling group, whose value is 7 by now, so the 65535 found in it is not
    // the current value but part of the control's own text.
    EXPECT_NE(controls.GetGroups().at(u"Render").back().find(u"65535"), std::u16string::npos);
    QMAttributesPull pulled;
    EXPECT_TRUE(renderer.QMAttributesPull(pulled));
    EXPECT_TRUE(pulled.attributes.GetBool(u"ignoreCameraCollision"));
    // Switched off in the second step and not pushed since. It must survive the later pushes even
    // though its row is no longer offered. The group of 7 from the third step is kept in the same
    // way.
    EXPECT_FALSE(pulled.attributes.GetBool(u"camPrefersToFadeObject"));
    EXPECT_FALSE(pulled.attributes.GetBool(u"camGradSnap"));
    EXPECT_EQ(pulled.attributes.GetUInt32(u"renderCullingGroup"), 7u);
}

TEST_F(RenderMessagesTest, RefreshRenderAssetAsksForTheModelAgain)
{
    KYNBaseRenderComponent& renderer = Renderer(9);
    std::string asked;
    resources.onMessage = [&asked](BaseMessage& message)
    {
        // Other traffic to the resource manager is let through unnoticed. Each request overwrites
        // the text, so the comparison at the end sees the last one: the new file, asked for in the
        // name of owner 9.
        if (message.msgID == ResMgrRequestResourceMsg::kID)
        {
            const auto& request = static_cast<ResMgrRequestResourceMsg&>(message);
            asked = request.fileName + " for " + std::to_string(request.requesterID) + " kind " +
                    std::to_string(request.resourceKind);
        }
    };
    RefreshRenderAsset refresh;
    refresh.assetname = u"mesh/new.nif";
    EXPECT_TRUE(renderer.iSendMessage(refresh));
    EXPECT_EQ(asked, "mesh/new.nif for 9 kind 2");
}

// Both nearby objects listen for the effect and would record it, so the creature's absence from
// the list shows that the renderer did not send it there, not that it went unheard.
TEST_F(RenderMessagesTest, AnEmbeddedEffectPlaysOnThePlayersNearTheObject)
{
    static const PlayFXEffect play;
    std::vector<std::pair<KYNOBJID, std::u16string>> played;
    // A player (template 1) and a creature (template 2) near the origin.
    for (const auto& [id, templateID] : {std::pair<KYNOBJID, ZIM>{31, 1}, {32, 2}})
    {
        auto object = Make(id, 0, templateID);
        TestComponent& listener = AddComponent(*object, "near");
        listener.Listen(play);
        // A plain copy for the handler to capture, since a structured binding cannot be captured
        // by a lambda before C++20.
        const KYNOBJID objectID = id;
        listener.onHandle = [objectID, &played](TestComponent&, GameMessageBase& message)
        {
            played.emplace_back(objectID, static_cast<PlayFXEffect&>(message).effectType);
            return true;
        };
        Enter(std::move(object));
    }
    KYNBaseRenderComponent& renderer = Renderer(1);
    PlayEmbeddedEffectOnAllClientsNearObject effect;
    effect.effectName = u"cheer";
    effect.fromObjectID = 1;
    effect.radius = 1000.0f;
    EXPECT_TRUE(renderer.iSendMessage(effect));
    EXPECT_EQ(played, (std::vector<std::pair<KYNOBJID, std::u16string>>{{31, u"cheer"}}));
}

} // namespace
