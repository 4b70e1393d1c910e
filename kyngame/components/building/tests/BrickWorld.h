#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/MotionProbeComponent.h"
#include "kyngame/testing/ScriptedPhysics.h"
#include "kyngame/testing/ScriptedResources.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include "gamemessages/BricksLoaded.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A world for the model brick helper and its visualisations: the build mode reads a "model file" of one brick
// per line, "design x y z", and gives design d the template 100000 + d (3999 has none); the resource manager
// keeps file requests until the case completes them; each brick object the helper creates enters the world
// at once as a probe object; the owner (500) stands at the origin and hears BricksLoaded.
class BrickWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kOwner = 500;
    static constexpr KYNOBJID kPlayer = 600;

    BrickWorld()
    {
        resourceAnswers.InstallOn(resources);
        physicsAnswers.InstallOn(physics);
        bbb.Answer<BBBMsg2011>(
            [this](BBBMsg2011& read)
            {
                ++modelReads;
                int design = 0;
                float x = 0.0f, y = 0.0f, z = 0.0f;
                int used = 0;
                for (const char* at = read.bytes.c_str();
                     std::sscanf(at, "%d %f %f %f\n%n", &design, &x, &y, &z, &used) == 4; at += used)
                {
                    ModelBrickRecord brick;
                    brick.designID = design;
                    brick.position = NiPoint3(x, y, z);
                    brick.materials = {21};
                    read.records.push_back(brick);
                }
                read.found = !read.records.empty();
                return true;
            });
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                design.objectID = design.brickID == 3999 ? -1 : 100000 + design.brickID;
                return true;
            });
        resourceAnswers.onLoad = [this](const ResMgrLoadObjectMsg& load)
        {
            if (makeBrickObjects && load.templateID != BrickVisualization::kBuildFocusTemplate)
            {
                Probe(load.objectID, load.position);
            }
        };
        iface.onPost = [this](float priority, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deletePosts.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
                deletePriorities.push_back(priority);
            }
        };
        Probe(kOwner, NiPoint3::ZERO).Listen();
        LoadGameData("bricks.xml");
    }
    void TearDown() override
    {
        helper.reset();
        DeleteAllObjects();
    }

    // An object in the world whose body is a probe; it also hears BricksLoaded.
    struct ProbeHandle
    {
        BrickWorld& world;
        KYNOBJID id;
        MotionProbeComponent& probe;
        void Listen()
        {
            TestComponent& hears = world.AddComponent(*world.objects.at(id), "bricks");
            static const BricksLoaded loaded;
            static const NotifyFadeUpVisComplete complete;
            hears.Listen(loaded);
            hears.Listen(complete);
            BrickWorld* heard = &world;
            hears.onHandle = [heard](TestComponent&, GameMessageBase& message)
            {
                if (message.messageID == BricksLoaded::kID)
                {
                    heard->loadedBy.push_back(static_cast<BricksLoaded&>(message).pLoader);
                    if (heard->onBricksLoaded)
                    {
                        heard->onBricksLoaded(static_cast<BricksLoaded&>(message).pLoader);
                    }
                }
                else
                {
                    ++heard->fadeUpCompletions;
                }
                return true;
            };
        }
    };
    ProbeHandle Probe(KYNOBJID id, const NiPoint3& at)
    {
        auto object = Make(id);
        auto owned = std::make_unique<MotionProbeComponent>(at);
        MotionProbeComponent& probe = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&probe);
        probes[id] = &probe;
        objects[id] = Enter(std::move(object));
        return ProbeHandle{*this, id, probe};
    }
    MotionProbeComponent& ProbeOf(KYNOBJID id) { return *probes.at(id); }
    bool Exists(KYNOBJID id)
    {
        KYNObjectExistsMsg exists;
        exists.objectID = id;
        return iface.iSendMessage(&exists);
    }

    // A helper of the owner (template given), made fresh.
    KynQBXMLHelper& MakeHelper(ZIM ownerTemplate = 40)
    {
        helper = std::make_unique<KynQBXMLHelper>(&table);
        helper->SetOwnerObject(kOwner, ownerTemplate);
        return *helper;
    }
    // A helper whose model (that many bricks of design 3002 along x, brick i at (i, i, 0)) has loaded.
    KynQBXMLHelper& LoadedHelper(int bricks, const std::string& name = "brickModels/row.qbxml")
    {
        std::string model;
        for (int i = 0; i < bricks; ++i)
        {
            model += "3002 " + std::to_string(i) + " " + std::to_string(i) + " 0\n";
        }
        KynQBXMLHelper& made = MakeHelper();
        made.RequestBrickListFromFile(std::u16string(name.begin(), name.end()));
        resourceAnswers.Complete(resourceAnswers.HandleOf(name), model);
        return made;
    }

    // The player's character, at that place, as the game-object interface answers it.
    void PlacePlayer(const NiPoint3& at)
    {
        if (probes.count(kPlayer) == 0)
        {
            Probe(kPlayer, at);
            iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
            {
                static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
                return true;
            };
        }
        ProbeOf(kPlayer).position = at;
    }

    ScriptedResources resourceAnswers;
    ScriptedPhysics physicsAnswers;
    std::unique_ptr<KynQBXMLHelper> helper;
    std::map<KYNOBJID, MotionProbeComponent*> probes;
    std::map<KYNOBJID, KYNGameObject*> objects;
    std::vector<const void*> loadedBy;
    // Called after each BricksLoaded is recorded, with its helper.
    std::function<void(const void*)> onBricksLoaded;
    // The objects whose deletion was posted to the game-object interface, in order, with the priorities.
    std::vector<KYNOBJID> deletePosts;
    std::vector<float> deletePriorities;
    int modelReads = 0;
    int fadeUpCompletions = 0;
    bool makeBrickObjects = true;
};
