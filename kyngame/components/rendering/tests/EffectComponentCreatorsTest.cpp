/*
 * Loads whole objects through the object loader and lists the components each one ends up with, to
 * check which templates and configuration keys bring effects, drops and sounds. The fixture
 * registers the render creators before the effect creators, and Load hands the loader a request
 * directly, because the resource interface of EffectsWorld only records such requests.
 * ComponentsOf then turns the loaded object into lines of kind and id, which the test compares in
 * order.
 */
#include "EffectsWorld.h"

#include "kyngame/components/rendering/EffectComponentCreators.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kyngame/components/rendering/KYNDropEffectComponent.h"
#include "kyngame/components/rendering/KYNSoundAmbient3DComponent.h"
#include "kyngame/components/rendering/KYNSoundRepeaterComponent.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"

#include "gamemessages/GetGameObjectPointer.h"

#include <typeinfo>

namespace
{
// The object loader over the kit's effect rows with the render and effect creators, in that order.
class EffectComponentCreatorsTest : public EffectsWorld
{
protected:
    // Both registrations fill the registry the loader refers to, so they have to be done before
    // the first Load.
    EffectComponentCreatorsTest()
    {
        RenderComponentCreator::Register(registry, &table);
        EffectComponentCreators::Register(registry, &table);
    }

    // The component classes of the object, in their order, with the id of each.
    std::vector<std::string> ComponentsOf(KYNOBJID id)
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(id);
        Send(pointer);
        std::vector<std::string> found;
        // Without an object the list is empty, the same as for an object without components. The
        // test therefore asserts that the load succeeded before it compares the lists.
        if (pointer.msg.pGameObj == nullptr)
        {
            return found;
        }
        for (const auto& component : pointer.msg.pGameObj->GetComponents())
        {
            const KYNComponent* c = component.get();
            // The first cast that succeeds names the component, so a class derived from one of
            // these shows up under the name of its base. A class outside the list reads as other
            // and makes the comparison fail instead of going unnoticed.
            const char* kind = dynamic_cast<const KYNBaseRenderComponent*>(c)       ? "render"
                               : dynamic_cast<const KYNFXComponent*>(c)             ? "fx"
                               : dynamic_cast<const KYNDropEffectComponent*>(c)     ? "drop"
                               : dynamic_cast<const KYNSoundRepeaterComponent*>(c)  ? "repeater"
                               : dynamic_cast<const KYNSoundAmbient3DComponent*>(c) ? "ambient3d"
                                                                                    : "other";
            found.push_back(std::string(kind) + " " + std::to_string(c->GetComponentID()));
        }
        return found;
    }

    bool Load(KYNOBJID id, ZIM templateID, const KynNameValue& configData = KynNameValue())
    {
        // The position and velocity are the same for each load; the position is what the test
        // reads back from the drop at the end.
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.configData = configData;
        request.position = NiPoint3(1.0f, 2.0f, 3.0f);
        request.velocity = NiPoint3(0.0f, 4.0f, 0.0f);
        return loader.LoadObject(request);
    }

    // The registry is declared ahead of the loader because the loader is constructed with it, and
    // so it is also destroyed after the loader.
    ObjectComponentRegistry registry;
    ObjectLoader2 loader{table, registry};
};

TEST_F(EffectComponentCreatorsTest, RenderedObjectsGetTheirEffectsAndDropsAndAreasTheirs)
{
    KynNameValue drop;
    drop.SetBool(u"dropeffect", true);
    drop.SetBool(u"dropeffect.lastforever", true);
    KynNameValue noEffect;
    noEffect.SetBool(u"renderDisabled", true);
    struct Case
    {
        const char* what;
        ZIM templateID;
        const KynNameValue* configData;
        std::vector<std::string> components;
    };
    // The first and third rows share template 40 and differ only in renderDisabled, which takes
    // away the effects along with the render component. The lists are compared in order, so fx
    // must follow render, and the drop comes after both.
    const Case cases[] = {
        {"a plain model", 40, nullptr, {"render 300", "fx 300"}},
        {"an animation model: effects with the skinned renderer", 41, nullptr, {"render 302", "fx 302"}},
        {"no render component, no effects", 40, &noEffect, {}},
        {"the sound area", 43, nullptr, {"repeater 1", "ambient3d 2"}},
        {"a drop asking for the effect", 42, &drop, {"render 301", "fx 301", "drop -1"}},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Load(id, c.templateID, c.configData != nullptr ? *c.configData : KynNameValue()))
            << c.what;
        EXPECT_EQ(ComponentsOf(id), c.components) << c.what;
        ++id;
    }
    // Ids count up from 100, so 104 is the fifth row, the drop. A row added before it would shift
    // this number.
    GameMsgWrapper<GetPosition> position(104);
    Send(position);
    EXPECT_EQ(Point(position.msg.pos), "1,2,3") << "the drop starts where it was dropped";
}
} // namespace
