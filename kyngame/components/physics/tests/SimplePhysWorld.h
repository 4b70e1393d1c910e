/*
 * Sets up physics for component tests and drives it: the constructor loads the rows, starts the
 * base system, creates the world and publishes it through physicsAnswers, so components joined
 * later can find it. Simple builds one kind of component and hands it to Join, which wraps it in
 * an object together with a listening probe. Step then advances the physics and the game frame in
 * turn. The world is owned here and lent out as a raw pointer, so objects have to go before it
 * does.
 */
#pragma once

#include "PhysicsTestWorld.h"

#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpWorld.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The physics world of PhysicsTestWorld with the body rows of the kit's simple-physics fixture and a
// stand-in physics world without gravity answered as the zone's; the resource manager records each
// physics-file request. An object joins with a probe that hears the given messages.
class SimplePhysWorld : public PhysicsTestWorld
{
protected:
    SimplePhysWorld()
    {
        LoadGameData("simplephysics.xml");
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(0.0f, 10000.0f);
        physicsAnswers.world = world.get();
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                requests.push_back(request);
                return true;
            });
    }
    // Members are destroyed after this body has run, so the objects are deleted while world still
    // exists.
    ~SimplePhysWorld() override { DeleteAllObjects(); }

    // Every object is at the origin unless a case says otherwise.
    template <typename Component = KYNSimplePhysComponent, typename Make>
    Component& Join(KYNOBJID id, const KynNameValue& config, Make make,
                    std::initializer_list<const GameMessageBase*> heard = {})
    {
        // The template parameter Make hides the inherited function of that name; this-> reaches
        // the function.
        auto object = this->Make(id, 0, 3000, config);
        TestComponent& probe = AddComponent(*object, "probe");
        for (const GameMessageBase* prototype : heard)
        {
            probe.Listen(*prototype);
        }
        components[id] = &probe;
        std::unique_ptr<Component> owned = make();
        // Taken before ownership moves to the object; the component itself stays where it is, so
        // the reference remains valid.
        Component& body = *owned;
        body.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        return body;
    }

    KYNSimplePhysComponent& Simple(KYNOBJID id, int32_t componentID,
                                   const KynNameValue& config = KynNameValue(), bool movable = true,
                                   const std::u16string& path = u"", const std::u16string& boundary = u"",
                                   std::initializer_list<const GameMessageBase*> heard = {},
                                   const NiPoint3& at = NiPoint3(0.0f, 0.0f, 0.0f), float scale = 1.0f)
    {
        // Capturing by reference is fine because Join calls the factory before it returns.
        return Join(
            id, config,
            [&]
            {
                return std::make_unique<KYNSimplePhysComponent>(componentID, at, scale, 0.0f, 0.0f, 0.0f,
                                                                1.0f, path, boundary, movable, &table);
            },
            heard);
    }

    void Step(int frames, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Physics goes first, so the frame that follows sees the bodies where this step left
            // them.
            world->getWorld()->stepDeltaTime(seconds);
            RunFrame(seconds);
        }
    }

    std::unique_ptr<PeGameWorld> world;
    std::vector<ResMgrRequestResourceMsg> requests;
};
