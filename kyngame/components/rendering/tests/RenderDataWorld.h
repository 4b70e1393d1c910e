#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "gamemessages/ShaderRenderMsgApplied.h"

#include <functional>
#include <memory>

// The running world over the kit's render rows, with the configuration a case sets: render components are
// made as the object loader makes them and put on objects of the world.
class RenderDataWorld : public GameObjWorldTest
{
protected:
    struct Inputs
    {
        bool editorPalette = false;
        int32_t componentID = -1;
        int32_t editorObjectType = 1;
        bool updatable = false;
        bool uiObject = false;
        int32_t glomID = 0;
        int32_t brickColorID = 0;
    };

    RenderDataWorld()
    {
        LoadGameData("render.xml");
        LogCapture::Get().Clear();
        log.Clear();
    }

    // A render component of the row on a new object, with the object's configuration, started as the
    // loader starts it; before runs on the object before it enters the world.
    template <typename Component = KYNBaseRenderComponent>
    Component& Renderer(KYNOBJID id, const Inputs& inputs, const KynNameValue& configData = KynNameValue(),
                        std::function<void(KYNGameObject&)> before = {})
    {
        auto object = Make(id, parentID, templateID, configData);
        auto owned = std::make_unique<Component>(inputs.editorPalette, inputs.componentID,
                                                 inputs.editorObjectType, inputs.updatable, inputs.uiObject,
                                                 inputs.glomID, inputs.brickColorID, &table);
        Component& renderer = *owned;
        renderer.LoadConfigData(configData);
        object->AddComponent(std::move(owned));
        object->StartComponent(&renderer);
        if (before)
        {
            before(*object);
        }
        Enter(std::move(object), parentID);
        return renderer;
    }

    bool Confirm(KYNOBJID id, bool success = true)
    {
        GameMsgWrapper<ShaderRenderMsgApplied> applied(id);
        applied.msg.success = success;
        return Send(applied);
    }

    ZIM templateID = -1;
    KYNOBJID parentID = 0;
};
