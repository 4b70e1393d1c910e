#pragma once

#include "kyncamera/KYNCameraOrbit.h"

class CameraMsg3001;

// The camera for rebuilding a broken object: the orbit of the build camera around the object, its radius,
// origin, start position and offset given by message 3001, its zoom between 0.6 of the radius and the radius.
class KYNCameraRebuild : public KYNCameraOrbit
{
public:
    KYNCameraRebuild(KYNInterfaceTable& table, std::u16string name, const CameraMsg3001& orbit);
    ~KYNCameraRebuild() override = default;

    void Reset() override;
    // A second 3001 for the camera that exists: the new orbit, then the reset.
    void Configure(const CameraMsg3001& orbit);

private:
    NiPoint3 PlaceOnOrbit(const NiPoint3& pivot, const NiPoint3& p) const override;
    NiPoint3 PlaceAtHit(const NiPoint3& pivot, const NiPoint3& hit) const override;
};
