/*
 * Filters cast hits down to the objects the owner collides with, and keeps one record per touched
 * object to tell new contacts from lost ones. Records go both into this collector's current map
 * and into the owner's map, which other collectors of that owner can fill too. Begin loads the
 * owner's map as the current set, and EndOfStep turns it into the previous set for the next
 * comparison.
 */
#include "kynphysics/PeContactCollector.h"

#include "kynphysics/PeUserData.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpWorldObject.h"

namespace
{
// The collision info bit of collidables that are reported but never collided (the one-sided flag).
constexpr uint32_t kReportOnlyBit = 0x40000000u;
// The whole info word of the ghost group.
constexpr uint32_t kGhostInfo = 8u;
} // namespace

void PeContactCollector::addCdPoint(const hkpCdPoint& point)
{
    const hkpCollidable* root = point.m_rootCollidableB;
    const hkpWorldObject* object = root != nullptr ? root->getOwner() : nullptr;
    const auto* userData =
        object != nullptr ? reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(object->getUserData()))
                          : nullptr;
    if (userData == nullptr)
    {
        hkpAllCdPointCollector::addCdPoint(point);
        return;
    }
    if (userData->objectID == m_owner.GetOwnerID())
        return;
    // Begin replaces the current map, so it has to run before the first lookup and insert of a
    // step.
    if (m_needsBegin)
        Begin();
    if (const auto current = m_currentContacts.find(object); current != m_currentContacts.end())
    {
        if (!current->second.noCollide)
            hkpAllCdPointCollector::addCdPoint(point);
        return;
    }
    if (const auto previous = m_previousContacts.find(object); previous != m_previousContacts.end())
    {
        // A lasting contact keeps its first decision. A changed filter word or a new answer from
        // ShouldCollideWith takes effect only once the object has gone a step without contact.
        const PeContactRecord record = previous->second;
        m_currentContacts[object] = record;
        m_owner.RecordContact(object, *userData, record.notify, record.noCollide, record.collisionInfo);
        if (!record.noCollide)
            hkpAllCdPointCollector::addCdPoint(point);
        return;
    }
    const uint32_t info = root->getCollisionFilterInfo();
    // The whole word is compared, not a bit. Such objects leave no record, so they never show up
    // as new or lost.
    if (info == kGhostInfo)
        return;
    const bool notify = (info & kReportOnlyBit) != 0;
    const bool collide = m_owner.ShouldCollideWith(info, userData->objectID);
    m_currentContacts[object] =
        PeContactRecord{userData->kind, userData->objectID, userData->index, notify, !collide, info};
    // Objects that do not collide are recorded as well, so their contact changes can still be
    // reported although the hit is withheld.
    m_owner.RecordContact(object, *userData, notify, !collide, info);
    if (collide)
        hkpAllCdPointCollector::addCdPoint(point);
}

int32_t PeContactCollector::GetNewContacts(std::vector<PeContactRecord>& out)
{
    // Loaded again because another collector of the same owner may have recorded objects since.
    // Nothing is lost, as each entry made here was also given to the owner.
    Begin();
    int32_t count = 0;
    for (const auto& [object, record] : m_currentContacts)
    {
        if (m_previousContacts.count(object) == 0)
        {
            out.push_back(record);
            ++count;
        }
    }
    return count;
}

// With A and B touched before and B and C now, this appends A, while GetNewContacts appends C.
int32_t PeContactCollector::GetLostContacts(std::vector<PeContactRecord>& out)
{
    Begin();
    int32_t count = 0;
    for (const auto& [object, record] : m_previousContacts)
    {
        if (m_currentContacts.count(object) == 0)
        {
            out.push_back(record);
            ++count;
        }
    }
    return count;
}

// Reads the previous map because EndOfStep empties the current one; between steps, this is the
// last finished set.
int32_t PeContactCollector::GetAllContacts(std::vector<PeContactRecord>& out) const
{
    for (const auto& [object, record] : m_previousContacts)
        out.push_back(record);
    return static_cast<int32_t>(m_previousContacts.size());
}

void PeContactCollector::Begin()
{
    m_currentContacts = m_owner.GetContacts();
    m_needsBegin = false;
}

void PeContactCollector::EndOfStep()
{
    m_previousContacts = m_owner.GetContacts();
    m_currentContacts.clear();
    reset();
    m_needsBegin = true;
}

void PeContactCollector::Clear()
{
    m_previousContacts.clear();
    m_currentContacts.clear();
}
