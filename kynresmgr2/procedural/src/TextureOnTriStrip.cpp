#include "kynresmgr2/TextureOnTriStrip.h"

#include "kynutil/KynLogger.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/ProceduralShapes.h"

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>

namespace
{
// Every living strip with the ticket of the texture request it waits for (0: none). A completion names
// the strip and its ticket, so that a strip destroyed meanwhile, shut down, or a new strip at the same
// address, is never handed a texture it did not ask for.
struct LiveStrips
{
    std::mutex m_kLock;
    std::map<const TextureOnTriStrip*, uint64_t> m_kStrips;
    uint64_t m_uiLastTicket = 0;
};

LiveStrips& GetLiveStrips()
{
    static LiveStrips s_kLive;
    return s_kLive;
}

// The geometry of the squares of each colour, a unit square facing +y, with the number of built squares that
// use it; an entry goes when the last of them shuts down, and its data with the last strip holding it.
struct SharedSquares
{
    struct Entry
    {
        NiTriStripsDataPtr m_spData;
        size_t m_uiUsers = 0;
    };
    // A colour by its bits: every colour a key of its own, a NaN one too.
    using Key = std::array<uint32_t, 4>;

    static Key KeyOf(const NiColorA& k)
    {
        return {std::bit_cast<uint32_t>(k.r), std::bit_cast<uint32_t>(k.g), std::bit_cast<uint32_t>(k.b),
                std::bit_cast<uint32_t>(k.a)};
    }

    std::mutex m_kLock;
    std::map<Key, Entry> m_kByColor;
};

SharedSquares& GetSharedSquares()
{
    static SharedSquares s_kSquares;
    return s_kSquares;
}

NiTriStripsData* JoinSquareData(const NiColorA& kColor)
{
    SharedSquares& k = GetSharedSquares();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    SharedSquares::Entry& kEntry = k.m_kByColor[SharedSquares::KeyOf(kColor)];
    if (!kEntry.m_spData)
    {
        kEntry.m_spData =
            ProceduralShapes::BuildSquareStrip(1.0f, NiPoint3::ZERO, NiPoint3::UNIT_Y, kColor)->GetData();
    }
    ++kEntry.m_uiUsers;
    return kEntry.m_spData;
}

void LeaveSquareDataOf(const NiColorA& kColor)
{
    SharedSquares& k = GetSharedSquares();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    const auto it = k.m_kByColor.find(SharedSquares::KeyOf(kColor));
    if (it != k.m_kByColor.end() && --it->second.m_uiUsers == 0)
    {
        k.m_kByColor.erase(it);
    }
}

// The square's turn: local +y becomes the direction.
NiMatrix3 FacingRotation(const NiPoint3& kNormal)
{
    NiPoint3 kN = kNormal.UnitVector();
    if (kN.SqrLength() == 0.0f)
    {
        kN = NiPoint3::UNIT_Y;
    }
    NiPoint3 kHelper = std::fabs(kN.y) < 0.9f ? NiPoint3::UNIT_Y : NiPoint3::UNIT_X;
    NiPoint3 kU = kN.Cross(kHelper).UnitVector();
    return NiMatrix3(kU, kN, kU.Cross(kN));
}
} // namespace

TextureOnTriStrip::TextureOnTriStrip(ProceduralServices* pkServices) : ProceduralGeometry(pkServices)
{
    GetNode()->SetName("TextureOnTriStrip");
    GetNode()->SetAppCulled(true);
    LiveStrips& k = GetLiveStrips();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    k.m_kStrips[this] = 0;
}

TextureOnTriStrip::~TextureOnTriStrip()
{
    Shutdown();
    LiveStrips& k = GetLiveStrips();
    std::lock_guard<std::mutex> kLock(k.m_kLock);
    k.m_kStrips.erase(this);
}

bool TextureOnTriStrip::Init(int32_t iKind, const std::vector<NiPoint3>& kPoints,
                             const std::u16string& kTexture, const NiColorA& kColor)
{
    if (m_bBuilt)
    {
        return false;
    }
    NiTriStripsPtr spStrip = ProceduralShapes::BuildRibbon(kPoints, kColor);
    if (!spStrip)
    {
        GetKynLogger().LogNarrow("TextureOnTriStrip: a strip needs at least two point pairs", 3);
        return false;
    }
    return Start(iKind, spStrip, kTexture);
}

bool TextureOnTriStrip::Build(int32_t iKind, float fSize, const NiPoint3& kPosition, const NiPoint3& kNormal,
                              const std::u16string& kTexture, const NiColorA& kColor)
{
    if (m_bBuilt)
    {
        return false;
    }
    // The unit square of its colour, shared; the root node carries its size, turn and place.
    m_bSquare = true;
    m_kSquareColor = kColor;
    if (!Start(iKind, new NiTriStrips(JoinSquareData(kColor)), kTexture))
    {
        LeaveSquareData();
        return false;
    }
    Update(fSize, kPosition, kNormal);
    return true;
}

void TextureOnTriStrip::SetColor(const NiColorA& kColor)
{
    if (!m_bBuilt)
    {
        return;
    }
    if (m_bSquare)
    {
        if (SharedSquares::KeyOf(kColor) == SharedSquares::KeyOf(m_kSquareColor))
        {
            return;
        }
        m_spStrip->SetModelData(JoinSquareData(kColor));
        LeaveSquareData();
        m_bSquare = true;
        m_kSquareColor = kColor;
        return;
    }
    NiGeometryData* pkData = m_spStrip->GetModelData();
    NiColorA* pkColors = pkData != nullptr ? pkData->GetColors() : nullptr;
    if (pkColors == nullptr)
    {
        return;
    }
    for (unsigned short us = 0; us < pkData->GetVertexCount(); ++us)
    {
        pkColors[us] = kColor;
    }
    pkData->MarkAsChanged(NiGeometryData::COLOR_MASK);
}

void TextureOnTriStrip::LeaveSquareData()
{
    if (m_bSquare)
    {
        m_bSquare = false;
        LeaveSquareDataOf(m_kSquareColor);
    }
}

bool TextureOnTriStrip::Start(int32_t iKind, NiTriStrips* pkStrip, const std::u16string& kTexture)
{
    m_iKind = iKind;
    m_spStrip = pkStrip;
    m_spStrip->SetName("TextureOnTriStrip:strip");
    m_kTexture = kTexture;
    m_bBuilt = true;
    GetNode()->AttachChild(m_spStrip);
    GetNode()->UpdateProperties();
    GetNode()->Update(0.0f);
    if (GetServices() && !kTexture.empty())
    {
        uint64_t uiTicket = 0;
        {
            LiveStrips& k = GetLiveStrips();
            std::lock_guard<std::mutex> kLock(k.m_kLock);
            uiTicket = ++k.m_uiLastTicket;
            k.m_kStrips[this] = uiTicket;
        }
        // Until its texture comes the strip would draw as a plain square of its colour (a white square for
        // a drop shadow): its geometry stays culled till then, whatever Show and Hide say of the whole.
        m_spStrip->SetAppCulled(true);
        const TextureOnTriStrip* pkSelf = this;
        GetServices()->RequestTexture(kTexture, [pkSelf, uiTicket](NiTexture* pkTexture)
                                      { OnTextureDone(pkSelf, uiTicket, pkTexture); });
    }
    return true;
}

void TextureOnTriStrip::Update(float fSize, const NiPoint3& kPosition, const NiPoint3& kNormal)
{
    NiNode* pkRoot = GetNode();
    pkRoot->SetTranslate(kPosition);
    pkRoot->SetRotate(FacingRotation(kNormal));
    pkRoot->SetScale(fSize);
    pkRoot->Update(0.0f);
}

void TextureOnTriStrip::Show()
{
    m_bHidden = false;
    GetNode()->SetAppCulled(false);
}

void TextureOnTriStrip::Hide()
{
    m_bHidden = true;
    GetNode()->SetAppCulled(true);
}

void TextureOnTriStrip::Shutdown()
{
    if (!m_bBuilt)
    {
        return;
    }
    {
        LiveStrips& k = GetLiveStrips();
        std::lock_guard<std::mutex> kLock(k.m_kLock);
        k.m_kStrips[this] = 0;
    }
    if (GetServices() && !m_kTexture.empty())
    {
        GetServices()->ReleaseTexture(m_kTexture);
    }
    ClearNode();
    m_spStrip = nullptr;
    LeaveSquareData();
    m_bBuilt = false;
}

void TextureOnTriStrip::OnTextureDone(const TextureOnTriStrip* pkStrip, uint64_t uiTicket,
                                      NiTexture* pkTexture)
{
    {
        LiveStrips& k = GetLiveStrips();
        std::lock_guard<std::mutex> kLock(k.m_kLock);
        auto it = k.m_kStrips.find(pkStrip);
        if (it == k.m_kStrips.end())
        {
            GetKynLogger().LogNarrow("Attempting To Call DELETED TextureOnTriStrip Callback!", 4);
            return;
        }
        if (it->second != uiTicket)
        {
            return;
        }
        it->second = 0;
    }
    // Only the main thread builds, shuts down and completes strips, so the strip cannot go from here on.
    const_cast<TextureOnTriStrip*>(pkStrip)->ApplyTexture(pkTexture);
}

void TextureOnTriStrip::ApplyTexture(NiTexture* pkTexture)
{
    m_spStrip->SetAppCulled(false);
    if (pkTexture == nullptr)
    {
        GetKynLogger().LogNarrow("TextureOnTriStrip: its texture could not be loaded; the strip stays plain",
                                 3);
        return;
    }
    m_spStrip->AttachProperty(new NiTexturingProperty(pkTexture));
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spStrip->AttachProperty(spAlpha);
    GetNode()->UpdateProperties();
}
