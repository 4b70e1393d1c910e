/*
 * Turns the physics kit's overlap callbacks into game messages about objects that enter or leave a
 * phantom. Both callbacks take the collidable through Judge, which reads the PeUserData behind it
 * and decides whether it counts; Send then picks who is told, and SendAs fills the message. The
 * callbacks share m_enterCount, so leaving messages start once an entry has been reported.
 */
#include "kynphysics/PePhantomBaseListener.h"

#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeUserData.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpWorldObject.h"

#include <cstdint>

namespace
{
// The collidable of an object with this word is never reported, and kept off the phantom's list.
constexpr uint32_t kNeverReported = 8;
} // namespace

// The owner's user data word holds the record's address. No owner, or a word of 0, gives null,
// which callers take as an object without a record. The record is borrowed and must not be deleted
// here.
const PeUserData* PePhantomBaseListener::FindUserData(const hkpCollidable& collidable)
{
    const hkpWorldObject* owner = collidable.getOwner();
    if (owner == nullptr)
        return nullptr;
    return reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(owner->getUserData()));
}

const PeUserData* PePhantomBaseListener::Judge(const hkpCollidable& collidable, bool& reject) const
{
    reject = false;
    const PeUserData* record = FindUserData(collidable);
    if (record == nullptr)
        return nullptr;
    // Reference 26 asks whether the collidable is marked; any other reference is tested against the
    // collidable's word.
    const uint32_t info = collidable.getCollisionFilterInfo();
    // Both tests share one AND. With reference 26 and a word of 0x40000005 the AND gives
    // 0x40000000, so the object is reported. With reference 6, a word of 3 gives 2 and is
    // reported, while a word of 1 gives 0 and is passed over without a rejection.
    const bool markedOnly = m_filterReference == kMarkedOnlyReference;
    const uint32_t value = markedOnly ? info : m_filterReference;
    const uint32_t mask = markedOnly ? 0x40000000u : info;
    if (record->objectID == m_owner || value == kNeverReported)
    {
        reject = true;
        return nullptr;
    }
    if ((value & mask) == 0)
        return nullptr;
    return record;
}

namespace
{
template <typename Msg>
void SendAs(KYNOBJID target, KYNOBJID reported, const PeUserData& record, const char* function)
{
    GameMsgWrapper<Msg> wrapper(target);
    wrapper.msg.objectID = reported;
    wrapper.msg.phantomType = static_cast<uint32_t>(record.kind);
    wrapper.msg.phantomIndex = static_cast<uint32_t>(record.index);
    wrapper.msg.senderID = reported;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, __FILE__, __LINE__,
                                                function);
}
} // namespace

void PePhantomBaseListener::SendPhantomMessage(bool off, KYNOBJID target, KYNOBJID reported,
                                               const PeUserData& record, const char* function)
{
    if (off)
        SendAs<OffCollisionPhantom>(target, reported, record, function);
    else
        SendAs<CollisionPhantom>(target, reported, record, function);
}

void PePhantomBaseListener::Send(bool off, const PeUserData& record) const
{
    // With m_notifyOwner set, owner 100 hears about object 200; without it, object 200 hears about
    // 100.
    const KYNOBJID target = m_notifyOwner ? m_owner : record.objectID;
    const KYNOBJID subject = m_notifyOwner ? record.objectID : m_owner;
    SendPhantomMessage(off, target, subject, record,
                       off ? "PePhantomBaseListener::collidableRemovedCallback"
                           : "PePhantomBaseListener::collidableAddedCallback");
}

void PePhantomBaseListener::collidableAddedCallback(const hkpCollidableAddedEvent& event)
{
    bool reject = false;
    const PeUserData* record = Judge(*event.m_collidable, reject);
    if (reject)
        event.m_collidableAccept = hkpCollidableAccept::HK_COLLIDABLE_REJECT;
    // Proximity phantoms report themselves.
    if (record == nullptr || record->kind == PeUserData::kProximity)
        return;
    Send(false, *record);
    // Not lowered on leaving, so it tells whether an entry was reported, not how many objects are
    // inside.
    ++m_enterCount;
}

void PePhantomBaseListener::collidableRemovedCallback(const hkpCollidableRemovedEvent& event)
{
    if (m_enterCount == 0)
        return;
    bool reject = false;
    // Judged as on entry, but the reject flag goes unread: a rejected collidable arrives here as a
    // null record and sends nothing.
    const PeUserData* record = Judge(*event.m_collidable, reject);
    if (record == nullptr || record->kind == PeUserData::kProximity)
        return;
    Send(true, *record);
}
