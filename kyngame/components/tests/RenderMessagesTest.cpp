/*
 * Sends messages straight to a render component and checks its answers and what they do to a model
 * of named parts. A table of cases pairs a function that builds the message with the expected
 * answer and an optional check of the model. A second test walks the component's own list of
 * message cases and checks its order. Each case gets a new object and, where it asks for one, a
 * new model, so a rotation can't carry over to the next.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNBaseRenderComponent.h"

#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetVisible.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{
// The members are public because the checks reach them through a RenderMessagesTest reference,
// which the class derived by TEST_F could not do with protected ones.
class RenderMessagesTest : public GameObjWorldTest
{
public:
    // A render component on an object of its own with a model of named parts: "wheel0" to "wheel2", a part
    // named as the printf pattern it could be mistaken for, and "door".
    KYNBaseRenderComponent& Renderer(KYNOBJID id, bool withModel = true)
    {
        auto object = Make(id);
        auto owned = std::make_unique<KYNBaseRenderComponent>(&table);
        // Taken before the pointer is moved; it stays valid because the object now owns the
        // component.
        KYNBaseRenderComponent& renderer = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        if (withModel)
        {
            // Replaces the model of the previous call. With withModel false the old one stays
            // here, so Rotated would then describe an earlier renderer's model.
            model = new NiNode();
            model->SetName("model");
            for (const char* name : {"wheel0", "wheel1", "wheel2", "wheel%d", "%s%n", "door"})
            {
                NiNodePtr part = new NiNode();
                part->SetName(name);
                model->AttachChild(part);
            }
            renderer.SetMainNode(model);
        }
        Enter(std::move(object));
        return renderer;
    }

    // The names of the model's parts that carry the rotation.
    std::set<std::string> Rotated(const NiMatrix3& rotation) const
    {
        std::set<std::string> names;
        // Looks at direct children only, which is enough because the fixture attaches each part
        // straight to the model.
        for (unsigned i = 0; i < model->GetArrayCount(); ++i)
        {
            // An exact comparison works because the message's matrix and the expected one both
            // come from QuarterTurn.
            if (model->GetAt(i)->GetRotate() == rotation)
            {
                names.insert(model->GetAt(i)->GetName());
            }
        }
        return names;
    }

    NiNodePtr model;
};

NiMatrix3 QuarterTurn()
{
    NiMatrix3 turn;
    // Half of pi in radians, which is 90 degrees about the z axis.
    turn.MakeZRotation(1.5707963f);
    return turn;
}

TEST_F(RenderMessagesTest, EachMessageCaseAnswersAsItsRowSays)
{
    struct Case
    {
        const char* what;
        bool withModel;
        // A function and not a finished message, so that each case builds its own when it runs.
        std::function<std::unique_ptr<GameMessageBase>()> make;
        bool result;
        std::function<void(RenderMessagesTest&, KYNBaseRenderComponent&, GameMessageBase&)> check;
    };
    const auto rotate = [](int32_t count, std::string name)
    {
        // Count and name are captured by value, since the returned function runs after this call
        // has ended.
        return [count, name]
        {
            auto message = std::make_unique<RotateSubNode>();
            message->numSubNodes = count;
            message->subNodeName = name;
            message->rotation = QuarterTurn();
            return message;
        };
    };
    const auto rotated = [](std::set<std::string> names)
    {
        return [names](RenderMessagesTest& test, KYNBaseRenderComponent&, GameMessageBase&)
        { EXPECT_EQ(test.Rotated(QuarterTurn()), names); };
    };
    // The name is a pattern only when the count is above 1: 3 with "wheel%d" turns wheel0, wheel1
    // and wheel2, while 1 with the same text turns the part literally called "wheel%d". The answer
    // is true in all rows, even where no part matches or there is no model.
    const Case cases[] = {
        {"RotateSubNode: one node by its name", true, rotate(1, "door"), true, rotated({"door"})},
        {"RotateSubNode: numbered nodes", true, rotate(3, "wheel%d"), true,
         rotated({"wheel0", "wheel1", "wheel2"})},
        {"RotateSubNode: a single pattern is a plain name", true, rotate(1, "wheel%d"), true,
         rotated({"wheel%d"})},
        {"RotateSubNode: a hostile name is only a name", true, rotate(1, "%s%n"), true, rotated({"%s%n"})},
        {"RotateSubNode: a hostile pattern fills nothing but its integer", true, rotate(3, "%s%n%d"), true,
         rotated({})},
        {"RotateSubNode: no count rotates the named node", true, rotate(0, "door"), true, rotated({"door"})},
        {"RotateSubNode: a missing node", true, rotate(2, "axle%d"), true, rotated({})},
        {"RotateSubNode: without a model", false, rotate(1, "door"), true, nullptr},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        KYNBaseRenderComponent& renderer = Renderer(id++, c.withModel);
        std::unique_ptr<GameMessageBase> message = c.make();
        EXPECT_EQ(renderer.iSendMessage(*message), c.result) << c.what;
        // The row without a model has no check, and calling an empty std::function would throw.
        if (c.check)
        {
            SCOPED_TRACE(c.what);
            c.check(*this, renderer, *message);
        }
    }
}

TEST_F(RenderMessagesTest, TheCasesAreListedOnceInIdOrderAndTheRestGoesToTheHandlerMap)
{
    // Starting at -1 lets an id of 0 pass. The strict comparison below rejects duplicates as well
    // as ids out of order.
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
} // namespace
