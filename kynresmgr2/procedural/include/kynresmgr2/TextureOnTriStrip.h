#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiTriStrips.h"

#include <string>
#include <vector>

// A textured triangle strip with its own root node: either a ribbon through point pairs (walls along
// borders) or a square facing a direction (markers, drop shadows). Built once; its texture arrives later
// through the resource manager.
class TextureOnTriStrip : public ProceduralGeometry
{
public:
    explicit TextureOnTriStrip(ProceduralServices* pkServices = nullptr);
    ~TextureOnTriStrip() override;

    // Ribbon through consecutive point pairs (p0 p1, p2 p3, ...). Runs once: false when already built or
    // when there are fewer than two pairs.
    bool Init(int32_t iKind, const std::vector<NiPoint3>& kPoints, const std::u16string& kTexture,
              const NiColorA& kColor);
    // Square of side fSize centred on the position, facing the direction; runs once like Init.
    bool Build(int32_t iKind, float fSize, const NiPoint3& kPosition, const NiPoint3& kNormal,
               const std::u16string& kTexture, const NiColorA& kColor);
    // Moves, turns and resizes a built square; a zero direction faces up.
    void Update(float fSize, const NiPoint3& kPosition, const NiPoint3& kNormal);
    void Show();
    void Hide();
    // Releases the texture of a built strip and drops its geometry; a texture still on its way is ignored.
    void Shutdown();

    bool IsBuilt() const { return m_bBuilt; }
    bool IsHidden() const { return m_bHidden; }
    int32_t GetKind() const { return m_iKind; }
    NiTriStrips* GetStrip() const { return m_spStrip; }

private:
    bool Start(int32_t iKind, NiTriStrips* pkStrip, const std::u16string& kTexture);
    void ApplyTexture(NiTexture* pkTexture);
    // The completion of a texture request: reaches the strip only while it lives and still waits for it.
    static void OnTextureDone(const TextureOnTriStrip* pkStrip, uint64_t uiTicket, NiTexture* pkTexture);

    NiTriStripsPtr m_spStrip;
    std::u16string m_kTexture;
    int32_t m_iKind = 0;
    bool m_bBuilt = false;
    bool m_bHidden = true;
};

using TextureOnTriStripPtr = NiPointer<TextureOnTriStrip>;
