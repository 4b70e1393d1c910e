#include "kyngame/KYNBaseRenderComponent.h"

// The name billboard, the icons and the chat bubble above the object are not drawn yet: their members keep
// the places the render component calls them from and change nothing.

void KYNBaseRenderComponent::CreateBillboard() {}

void KYNBaseRenderComponent::AddBillboard() {}

void KYNBaseRenderComponent::RemoveBillboard() {}

void KYNBaseRenderComponent::ReleaseBillboardNode() {}

void KYNBaseRenderComponent::UpdateBillboardContent() {}

bool KYNBaseRenderComponent::ShouldCreateBillboard() const
{
    return false;
}

void KYNBaseRenderComponent::LoadIconMap() {}

KYNOBJID KYNBaseRenderComponent::ProcessLoadIcon(const IconRequest&)
{
    return 0;
}

void KYNBaseRenderComponent::UpdateIconState(float) {}
