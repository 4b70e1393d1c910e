#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeContactRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class PeContactCollector;
class hkpWorldObject;
struct PeUserData;

// The base of the character-style controllers: what their shape touches in a step, and the collision-on and
// collision-off messages for the objects whose contact began or ended since the last step.
class PeContactReporter
{
public:
    using Contacts = std::map<const hkpWorldObject*, PeContactRecord>;

    explicit PeContactReporter(KYNOBJID ownerId);
    virtual ~PeContactReporter();

    PeContactReporter(const PeContactReporter&) = delete;
    PeContactReporter& operator=(const PeContactReporter&) = delete;

    // Whether the controller's shape is stopped by a collidable of this collision info and object.
    virtual bool ShouldCollideWith(uint32_t collisionInfo, KYNOBJID objectId) = 0;

    // Called by the collectors; an existing entry is overwritten.
    void RecordContact(const hkpWorldObject* object, const PeUserData& userData, bool notify, bool noCollide,
                       uint32_t collisionInfo);
    const Contacts& GetContacts() const { return m_contacts; }
    // Once per step: the began and ended records of the cast collector, then every record is cleared.
    void ReportContactChanges();
    // Collision-off messages for everything still touched, as the controller lets go of the world.
    void ReleaseContacts();

    KYNOBJID GetOwnerID() const { return m_ownerId; }
    int32_t GetLastContactCount() const { return m_lastContactCount; }
    // The contacts that began in the last report.
    int32_t GetLastBeganCount() const { return m_lastBeganCount; }
    // An object whose contact began in the last report and that stopped the shape; 0 when none did.
    KYNOBJID GetLastBeganObjectID() const { return m_lastBeganObjectId; }
    PeContactCollector& GetStartCollector() { return *m_startCollector; }
    PeContactCollector& GetCastCollector() { return *m_castCollector; }

private:
    std::unique_ptr<PeContactCollector> m_startCollector;
    std::unique_ptr<PeContactCollector> m_castCollector;
    Contacts m_contacts;
    int32_t m_lastContactCount = 0;
    int32_t m_lastBeganCount = 0;
    KYNOBJID m_lastBeganObjectId = 0;
    KYNOBJID m_ownerId;
};
