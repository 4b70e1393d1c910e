#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiTriStrips.h"

#include <string>
#include <vector>

// A textured triangle strip with its own root node: either a ribbon through point pairs (walls along
// borders) or a square facing a direction (markers, drop shadows). Built once; its texture arrives later
// through the resource manager. Squares of one colour share their geometry data (a unit square; the root node
// carries size, turn and place), held until the last of them shuts down: change a square's colour through
// SetColor, never through its strip's data.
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
    // Recolours a built strip: a square takes the geometry of its new colour, a ribbon recolours its own.
    void SetColor(const NiColorA& kColor);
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
    // Lets go of the shared square geometry of m_kSquareColor, if the strip is such a square.
    void LeaveSquareData();
    void ApplyTexture(NiTexture* pkTexture);
    // The completion of a texture request: reaches the strip only while it lives and still waits for it.
    static void OnTextureDone(const TextureOnTriStrip* pkStrip, uint64_t uiTicket, NiTexture* pkTexture);

    NiTriStripsPtr m_spStrip;
    std::u16string m_kTexture;
    int32_t m_iKind = 0;
    // The colour of the shared geometry the square uses; a ribbon uses none.
    NiColorA m_kSquareColor;
    bool m_bSquare = false;
    bool m_bBuilt = false;
    bool m_bHidden = true;
};

using TextureOnTriStripPtr = NiPointer<TextureOnTriStrip>;
