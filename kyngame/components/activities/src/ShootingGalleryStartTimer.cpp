#include "kyngame/components/activities/ShootingGalleryStartTimer.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "gamemessages/StartActivityTime.h"
#include "kynscript/KYNGameObjProxy.h"

namespace
{
KYNOBJID OwnerID(const KYNShootingGalleryComponent* gallery)
{
    return gallery != nullptr && gallery->GetOwner() != nullptr ? gallery->GetOwner()->GetObjectID() : 0;
}
} // namespace

ShootingGalleryStartTimer::ShootingGalleryStartTimer(KYNShootingGalleryComponent* gallery,
                                                     KYNInterfaceTable* table)
    : mGallery(gallery), mProxy(std::make_unique<KYNGameObjProxy>(OwnerID(gallery), nullptr, table))
{
}

ShootingGalleryStartTimer::~ShootingGalleryStartTimer() = default;

int32_t ShootingGalleryStartTimer::timerCall()
{
    if (mProxy->GetCurrentID() == 0 || mGallery == nullptr)
    {
        return 1;
    }
    mGallery->SetWaitingForStart(false);
    if (mGallery->GetActivityStartTime() > -1.0f)
    {
        StartActivityTime start;
        start.startTime = mGallery->GetActivityStartTime();
        mGallery->GetOwner()->iSendMessage(start);
    }
    return 1;
}
