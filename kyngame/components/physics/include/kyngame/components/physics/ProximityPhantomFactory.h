#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <set>

class KYNInterfaceTable;

// What the proximity monitor asks of a sphere phantom: to follow its object, to tell the object (as
// CollisionProximity and OffCollisionProximity) when another object starts or stops overlapping it, to say
// which objects overlap it and to take its colour in the visual debugger.
class ProximityPhantom
{
public:
    virtual ~ProximityPhantom() = default;
    virtual void UpdatePosition(const NiPoint3& position) = 0;
    // Null while there is no phantom in a world.
    virtual const std::set<KYNOBJID>* GetOverlapSet() const = 0;
    virtual void SetDebugColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) = 0;
};

// How the proximity monitor's phantoms are made, so that a world without physics can stand in for the real
// one.
class ProximityPhantomFactory
{
public:
    // Everything the physics layer is told about one phantom.
    struct Request
    {
        KYNOBJID owner = 0;
        float radius = 0.0f;
        uint32_t index = 0;
        NiPoint3 position = NiPoint3(0.0f, 0.0f, 0.0f);
        int32_t shapeKind = 3;
        int32_t mode = 1;
        uint32_t collisionInfo = 0x44000a04u;
        float spare = 4.0f;
        int32_t kind = 2;
    };

    virtual ~ProximityPhantomFactory() = default;
    // Null when no phantom can be made.
    virtual std::unique_ptr<ProximityPhantom> Create(KYNInterfaceTable& table, const Request& request) = 0;
};

// The phantoms of the zone's physics world.
ProximityPhantomFactory& GetPhysicsProximityPhantomFactory();
