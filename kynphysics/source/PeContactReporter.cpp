/*
 * Owns the start and cast collectors of one character and turns what they found into on and off
 * collision messages. Both write to the shared m_contacts through RecordContact.
 * ReportContactChanges compares that map with the previous set, passes it on as the next one and
 * empties it.
 */
#include "kynphysics/PeContactReporter.h"

#include "kynphysics/PeContactCollector.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PeUtilities.h"

PeContactReporter::PeContactReporter(KYNOBJID ownerId)
    : m_startCollector(std::make_unique<PeContactCollector>(*this)),
      m_castCollector(std::make_unique<PeContactCollector>(*this)), m_ownerId(ownerId)
{
}

PeContactReporter::~PeContactReporter() = default;

void PeContactReporter::RecordContact(const hkpWorldObject* object, const PeUserData& userData, bool notify,
                                      bool noCollide, uint32_t collisionInfo)
{
    m_contacts[object] =
        PeContactRecord{userData.kind, userData.objectID, userData.index, notify, noCollide, collisionInfo};
}

void PeContactReporter::ReportContactChanges()
{
    std::vector<PeContactRecord> began;
    std::vector<PeContactRecord> ended;
    // Asking one collector is enough: it reloads m_contacts first, which also holds what the start
    // collector found.
    m_castCollector->GetNewContacts(began);
    m_castCollector->GetLostContacts(ended);
    // Both collectors copy m_contacts here, so this must come before it is cleared below.
    m_startCollector->EndOfStep();
    m_castCollector->EndOfStep();
    m_lastContactCount = static_cast<int32_t>(m_contacts.size());
    m_lastBeganCount = static_cast<int32_t>(began.size());
    m_lastBeganObjectId = 0;
    for (const PeContactRecord& record : began)
    {
        if (record.objectId != 0 && !record.noCollide)
        {
            m_lastBeganObjectId = record.objectId;
            break;
        }
    }
    m_contacts.clear();
    PeUtilities::SendOnCollisionMessages(began, m_ownerId);
    PeUtilities::SendOffCollisionMessages(ended, m_ownerId);
}

// Ends all contacts of the last finished set; since that set is then cleared, a second call has
// none left to end.
void PeContactReporter::ReleaseContacts()
{
    if (m_castCollector == nullptr)
        return;
    std::vector<PeContactRecord> all;
    m_castCollector->GetAllContacts(all);
    PeUtilities::SendOffCollisionMessages(all, m_ownerId);
    m_castCollector->Clear();
}
