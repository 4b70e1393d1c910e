/*
 * Makes proximity phantoms in a zone's physics world and hides the physics types behind the
 * ProximityPhantom interface. The factory finds the zone world from the interface table, and each
 * phantom it returns owns a PeProximityPhantomBase, to which moves and overlap queries are
 * forwarded.
 */
#include "kyngame/components/physics/ProximityPhantomFactory.h"

#include "PhysicsComponentShapes.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeProximityPhantomBase.h"

namespace
{
// A proximity phantom of the zone's physics world.
class PhysicsProximityPhantom final : public ProximityPhantom
{
public:
    PhysicsProximityPhantom(KYNInterfaceTable& table, PeWorld* world,
                            const ProximityPhantomFactory::Request& request)
        : mTable(table), mPhantom(world, request.radius, request.shapeKind, request.mode,
                                  request.collisionInfo, request.spare)
    {
        // The phantom is given its interface table before Create receives the owner, kind, index
        // and position.
        mPhantom.SetInterfaceTable(table);
        mPhantom.Create(request.owner, request.kind, static_cast<int32_t>(request.index), request.position);
    }

    void UpdatePosition(const NiPoint3& position) override { mPhantom.MoveTo(position); }
    const std::set<KYNOBJID>* GetOverlapSet() const override { return mPhantom.GetOverlapSet(); }
    void SetDebugColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) override
    {
        // With no collidable there is nothing to colour, so the request is dropped.
        if (const hkpCollidable* collidable = mPhantom.GetCollidable())
        {
            PhysicsComponentShapes::SendDebugColor(mTable, collidable, red, green, blue, alpha);
        }
    }

private:
    // Kept by reference, so the table must outlive the phantom.
    KYNInterfaceTable& mTable;
    PeProximityPhantomBase mPhantom;
};

class PhysicsProximityPhantomFactory final : public ProximityPhantomFactory
{
public:
    std::unique_ptr<ProximityPhantom> Create(KYNInterfaceTable& table, const Request& request) override
    {
        return std::make_unique<PhysicsProximityPhantom>(table, PhysicsComponentShapes::ZoneWorld(table),
                                                         request);
    }
};
} // namespace

ProximityPhantomFactory& GetPhysicsProximityPhantomFactory()
{
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static PhysicsProximityPhantomFactory factory;
    return factory;
}
