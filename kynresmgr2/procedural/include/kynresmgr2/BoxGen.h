#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint3.h"

// Generated box geometry with its own scene node, for bounds displays: rebuilt whenever its extent or
// colour changes.
class BoxGen : public ProceduralGeometry
{
public:
    enum Mode
    {
        MODE_FACES = 0,
        MODE_EDGES = 1,
        MODE_FACES_AND_EDGES = 2
    };

    explicit BoxGen(ProceduralServices* pkServices = nullptr);

    // Makes the box between the two corners (taken per axis, so their order does not matter). Modes other
    // than the edge and the faces-and-edges forms draw the faces.
    void Build(int32_t iMode, const NiPoint3& kMin, const NiPoint3& kMax, const NiColorA& kColor);
    bool IsBuilt() const { return m_bBuilt; }
    // Every vertex takes the colour once built; before that it is the colour Build is expected to use.
    void SetColor(const NiColorA& kColor);
    const NiColorA& GetColor() const { return m_kColor; }
    void setVisible(bool bVisible);
    bool IsVisible() const;
    const NiPoint3& GetMin() const { return m_kMin; }
    const NiPoint3& GetMax() const { return m_kMax; }
    // Rebuilds a built box; an unbuilt one only keeps the corners.
    void SetBounds(const NiPoint3& kMin, const NiPoint3& kMax);
    // Drops the geometry; the box is unbuilt and hidden again.
    void Destroy();

private:
    void Rebuild();

    int32_t m_iMode = MODE_FACES;
    NiPoint3 m_kMin;
    NiPoint3 m_kMax;
    NiColorA m_kColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bBuilt = false;
};

using BoxGenPtr = NiPointer<BoxGen>;
