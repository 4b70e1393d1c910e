/*
 * Draws a marker made of two glow quads of the same size that turns about the y axis at an anchor.
 * Run advances the angle, rebuilds the quads when the wanted side differs from the built one, and
 * places the root node; SetIntensity rebuilds them with new opacities. The texture comes through a
 * callback that can run after the marker is gone, so it holds a weak reference and checks it
 * first.
 */
#include "kynresmgr2/SpinningDropEffect.h"

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/ProceduralShapes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The side of a marker whose radius is neither set nor known from its anchor.
constexpr float kFallbackRadius = 1.0f;
} // namespace

SpinningDropEffect::SpinningDropEffect(ProceduralServices* pkServices, const std::u16string& kTexturePath)
    : ProceduralGeometry(pkServices), m_kTexturePath(kTexturePath),
      m_spSelf(std::make_shared<SpinningDropEffect*>(this))
{
    GetNode()->SetName("SpinningDropEffect");
    Rebuild();
    if (pkServices && !kTexturePath.empty())
    {
        // The callback may outlive the marker, so it must not keep m_spSelf alive: once the
        // destructor resets that pointer, lock() yields null and the raw this inside is never
        // followed.
        std::weak_ptr<SpinningDropEffect*> kSelf = m_spSelf;
        pkServices->RequestTexture(kTexturePath,
                                   [kSelf](NiTexture* pkTexture)
                                   {
                                       auto spSelf = kSelf.lock();
                                       if (!spSelf || pkTexture == nullptr)
                                       {
                                           return;
                                       }
                                       (*spSelf)->m_spTexture = pkTexture;
                                       (*spSelf)->Rebuild();
                                   });
    }
}

SpinningDropEffect::~SpinningDropEffect()
{
    m_spSelf.reset();
    if (GetServices() && !m_kTexturePath.empty())
    {
        GetServices()->ReleaseTexture(m_kTexturePath);
    }
}

void SpinningDropEffect::Run(float fFrameTime, uint64_t uiAnchorID)
{
    NiPoint3 kAnchor = GetNode()->GetTranslate();
    float fRadius = 0.0f;
    if (GetServices() && GetServices()->GetObjectGround(uiAnchorID, kAnchor, fRadius))
    {
        // Kept when a later lookup fails, so a marker whose anchor is gone holds its last size;
        // kAnchor starts as the current translation, which holds its place too.
        m_fAnchorRadius = fRadius;
    }
    Run(fFrameTime, kAnchor);
}

void SpinningDropEffect::Run(float fFrameTime, const NiPoint3& kAnchor)
{
    m_fAngle = std::fmod(m_fAngle + m_fSpinSpeed * fFrameTime, kTwoPi);
    // fmod keeps the sign of its dividend, so a negative spin can leave an angle below zero: -0.5
    // becomes about 5.78.
    if (m_fAngle < 0.0f)
    {
        m_fAngle += kTwoPi;
    }
    // The exact float comparison works because Rebuild stores this same expression in
    // m_fBuiltSize; with an unchanged radius no frame rebuilds.
    if (Radius() * 2.0f != m_fBuiltSize)
    {
        Rebuild();
    }
    NiNode* pkRoot = GetNode();
    NiMatrix3 kTurn;
    kTurn.MakeYRotation(m_fAngle);
    pkRoot->SetRotate(kTurn);
    pkRoot->SetTranslate(kAnchor);
    pkRoot->Update(0.0f);
}

void SpinningDropEffect::SetIntensity(float fValue)
{
    // The first part takes the range 0 to 1 and the second what lies above 1: 1.5 gives 1 and 0.5,
    // while -3 gives 0 for both.
    const float afWanted[2] = {std::clamp(fValue, 0.0f, 1.0f), std::clamp(fValue - 1.0f, 0.0f, 1.0f)};
    if (afWanted[0] == m_afIntensity[0] && afWanted[1] == m_afIntensity[1])
    {
        return;
    }
    m_afIntensity[0] = afWanted[0];
    m_afIntensity[1] = afWanted[1];
    Rebuild();
}

float SpinningDropEffect::Radius() const
{
    if (m_fRadius > 0.0f)
    {
        return m_fRadius;
    }
    return m_fAnchorRadius > 0.0f ? m_fAnchorRadius : kFallbackRadius;
}

void SpinningDropEffect::Rebuild()
{
    m_fBuiltSize = Radius() * 2.0f;
    ClearNode();
    NiNode* pkRoot = GetNode();
    const char* apcNames[2] = {"SpinningDropEffect:glow", "SpinningDropEffect:glow2"};
    for (int i = 0; i < 2; ++i)
    {
        // The intensity is the part's opacity: a part at 0 draws nothing but keeps its slot.
        pkRoot->AttachChild(CreateMarkerGeometry(m_fBuiltSize, NiColorA(1.0f, 1.0f, 1.0f, m_afIntensity[i]),
                                                 apcNames[i], false, m_spTexture),
                            true);
    }
    pkRoot->UpdateProperties();
    pkRoot->Update(0.0f);
}
