/*
 * Ends a shooting gallery's wait for its start when the timer fires, and sends the start time to
 * the gallery's owner if one is set. The timer holds the gallery weakly, through a shared cell
 * containing a raw pointer, so it can fire after the gallery is gone and then does nothing.
 */
#include "kyngame/components/activities/ShootingGalleryStartTimer.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "gamemessages/StartActivityTime.h"
#include "kynscript/KYNGameObjProxy.h"

namespace
{
// Gives 0 when the cell, the gallery or its owner is absent; timerCall tests for that ID.
KYNOBJID OwnerID(const std::shared_ptr<KYNShootingGalleryComponent*>& gallery)
{
    return gallery != nullptr && *gallery != nullptr && (*gallery)->GetOwner() != nullptr
               ? (*gallery)->GetOwner()->GetObjectID()
               : 0;
}
} // namespace

ShootingGalleryStartTimer::ShootingGalleryStartTimer(
    const std::shared_ptr<KYNShootingGalleryComponent*>& gallery, KYNInterfaceTable* table)
    : mGallery(gallery), mProxy(std::make_unique<KYNGameObjProxy>(OwnerID(gallery), nullptr, table))
{
}

// Defaulted here, where KYNGameObjProxy is a complete type, as deleting it through the unique_ptr
// requires.
ShootingGalleryStartTimer::~ShootingGalleryStartTimer() = default;

int32_t ShootingGalleryStartTimer::timerCall()
{
    // The lock keeps the cell alive for this call but does not own the component, so the pointer
    // inside is tested too.
    const std::shared_ptr<KYNShootingGalleryComponent*> link = mGallery.lock();
    if (mProxy->GetCurrentID() == 0 || link == nullptr || *link == nullptr || (*link)->GetOwner() == nullptr)
    {
        return 1;
    }
    KYNShootingGalleryComponent& gallery = **link;
    // The wait ends even when no start time is set.
    gallery.SetWaitingForStart(false);
    // A start time of 0 counts as set; -1 does not.
    if (gallery.GetActivityStartTime() > -1.0f)
    {
        StartActivityTime start;
        start.startTime = gallery.GetActivityStartTime();
        gallery.GetOwner()->iSendMessage(start);
    }
    return 1;
}
