#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <map>
#include <set>

class hkpCollidable;
class hkpPhantom;
class hkpShape;
class KYNInterfaceTable;
class PeWorld;

// A sensor volume that keeps the ids of the game objects whose bodies overlap it and tells its owner, as
// CollisionProximity and OffCollisionProximity, the moment an object comes or goes, so that a proximity
// radius hears even an object that only passes through between two of the monitor's looks.
class PeProximityPhantomBase
{
public:
    enum Mode : int32_t
    {
        kAabbMode = 0,
        kShapeMode = 1
    };

    // The ids inside, and for each how many of its collidables overlap: an object stays inside until the
    // last of its bodies has left, and only its first arrival and its last departure are told.
    class OverlapSet
    {
    public:
        OverlapSet(KYNOBJID owner, int32_t index, KYNInterfaceTable* table, const hkpPhantom& phantom)
            : m_owner(owner), m_index(index), m_table(table), m_phantom(phantom)
        {
        }
        void Begin(const hkpCollidable& collidable);
        void End(const hkpCollidable& collidable);
        const std::set<KYNOBJID>& GetIds() const { return m_ids; }
        // A phantom on its way out tells nothing more: the kit may still end its overlaps later, when the
        // radius index may already belong to another radius of the owner.
        void Silence() { m_silent = true; }

    private:
        void Tell(KYNOBJID id, bool entered) const;

        KYNOBJID m_owner;
        int32_t m_index;
        KYNInterfaceTable* m_table;
        const hkpPhantom& m_phantom;
        bool m_silent = false;
        std::set<KYNOBJID> m_ids;
        std::map<KYNOBJID, int32_t> m_counts;
    };

    // The last argument has no effect.
    PeProximityPhantomBase(PeWorld* world, float radius, int32_t shapeKind, int32_t mode,
                           uint32_t collisionInfo, float spare = 0.0f);
    virtual ~PeProximityPhantomBase();
    PeProximityPhantomBase(const PeProximityPhantomBase&) = delete;
    PeProximityPhantomBase& operator=(const PeProximityPhantomBase&) = delete;

    // 1 and 5 a cube of side 2r, 2 a cylinder of height r and radius r about the centre, any other kind a
    // sphere of radius r; the caller owns the reference.
    static const hkpShape* MakeShape(int32_t shapeKind, float radius);

    // The table the owner is told through; the process's own unless set before Create.
    void SetInterfaceTable(KYNInterfaceTable& table) { m_table = &table; }
    // Builds the phantom (once) and puts it into the world; null without a world.
    hkpPhantom* Create(KYNOBJID owner, int32_t kind, int32_t index, const NiPoint3& position);
    void MoveTo(const NiPoint3& position);
    void DestroyPhantom();
    // Null without a phantom.
    const std::set<KYNOBJID>* GetOverlapSet() const;
    const hkpCollidable* GetCollidable() const;

    int32_t GetMode() const { return m_mode; }
    const NiPoint3& GetPosition() const { return m_position; }
    hkpPhantom* GetPhantom() const { return m_phantom; }

private:
    PeWorld* m_world;
    KYNInterfaceTable* m_table = nullptr;
    hkpPhantom* m_phantom = nullptr;
    NiPoint3 m_position = NiPoint3(0.0f, 0.0f, 0.0f);
    float m_radius;
    int32_t m_shapeKind;
    int32_t m_mode;
    uint32_t m_collisionInfo;
};
