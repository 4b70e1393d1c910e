#pragma once

#include "kyncamera/KYNCameraOrbit.h"

// The brick-by-brick build mode's camera: it orbits the build origin, and moving the origin stops it short of
// whatever lies in the way.
class KYNCameraBBB : public KYNCameraOrbit
{
public:
    KYNCameraBBB(KYNInterfaceTable& table, std::u16string name);
    ~KYNCameraBBB() override = default;

    void Reset() override;
    void ZoomBy(float input) override { KYNCamera::ZoomBy(input); }
    void SetLookAtPoint(const NiPoint3& point, bool keepPosition, bool flag2) override;

private:
    NiPoint3 PlaceOnOrbit(const NiPoint3& pivot, const NiPoint3& p) const override;
    NiPoint3 PlaceAtHit(const NiPoint3& pivot, const NiPoint3& hit) const override;
};
