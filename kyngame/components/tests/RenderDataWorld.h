#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNBaseRenderComponent.h"
#include "kyngame/KYNDataCacheService.h"

#include "gamemessages/ShaderRenderMsgApplied.h"

#include <functional>
#include <memory>
#include <string>

// The running world over the render rows of fixtures/render.xml, with the configuration a case sets: render
// components are made as the object loader makes them and put on objects of the world.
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
        settings.SetWString(u"DBFILE", u"fixtures/render.xml");
        settings.SetBool(u"LOADQVPDB", false);
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                std::vector<std::u16string> keys;
                for (const auto& entry : request.cfgData.GetEntries())
                {
                    keys.push_back(entry.first);
                }
                for (const std::u16string& key : keys)
                {
                    if (settings.HasKey(key))
                    {
                        request.cfgData.SetValue(key, settings.GetValue(key));
                    }
                }
                return true;
            });
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) {};
        GetKYNDataCacheService().CreateDataCache(environment);
        LogCapture::Get().Clear();
        log.Clear();
    }

    // A render component of the row on a new object, with the object's configuration, started as the
    // loader starts it; the object enters the world unless the case wants to add more first.
    template <typename Component = KYNBaseRenderComponent>
    Component& Renderer(KYNOBJID id, const Inputs& inputs, const KynNameValue& configData = KynNameValue(),
                        std::function<void(KYNGameObject&)> before = {})
    {
        auto object = std::make_unique<KYNGameObject>(id, configData, templateID, parentID, &table);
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

    KynNameValue settings;
    ZIM templateID = -1;
    KYNOBJID parentID = 0;
};
