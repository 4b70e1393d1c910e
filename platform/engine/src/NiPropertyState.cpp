#include "platform/engine/NiPropertyState.h"

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <unordered_map>

namespace
{
// An order-free mix of the members that most often tell drawn states apart; equality decides.
size_t HashOf(const NiRenderState& k, const NiDeviceRenderStates& kDevice, bool bForceWireframe)
{
    uint64_t uiHash = 1469598103934665603ull;
    auto Mix = [&uiHash](uint64_t ui) { uiHash = (uiHash ^ ui) * 1099511628211ull; };
    auto Bits = [](float f) { return static_cast<uint64_t>(std::bit_cast<uint32_t>(f)); };
    Mix(reinterpret_cast<uintptr_t>(k.m_pkBaseTexture));
    Mix(reinterpret_cast<uintptr_t>(k.m_pkDarkTexture) ^ reinterpret_cast<uintptr_t>(k.m_pkDetailTexture));
    for (const NiTexture* pk : k.m_apkShaderMaps)
    {
        Mix(reinterpret_cast<uintptr_t>(pk));
    }
    Mix(Bits(k.m_kMaterialColor.r) | Bits(k.m_kMaterialColor.g) << 32);
    Mix(Bits(k.m_kMaterialColor.b) | Bits(k.m_kMaterialColor.a) << 32);
    Mix(static_cast<uint64_t>(k.m_bAlphaBlend) | static_cast<uint64_t>(k.m_bAlphaTest) << 1 |
        static_cast<uint64_t>(k.m_bZTest) << 2 | static_cast<uint64_t>(k.m_bZWrite) << 3 |
        static_cast<uint64_t>(k.m_bStencil) << 4 | static_cast<uint64_t>(k.m_bWireframe) << 5 |
        static_cast<uint64_t>(k.m_bFog) << 6 | static_cast<uint64_t>(k.m_bVertexColors) << 7 |
        static_cast<uint64_t>(k.m_ucDrawMode) << 8 | static_cast<uint64_t>(k.m_ucColorWrite) << 16 |
        static_cast<uint64_t>(k.m_ucAlphaTestRef) << 24 | static_cast<uint64_t>(k.m_ucZFunc) << 32 |
        static_cast<uint64_t>(bForceWireframe) << 40);
    Mix(static_cast<uint64_t>(kDevice.m_uiCullMode) | static_cast<uint64_t>(kDevice.m_uiColorWrite) << 32);
    return static_cast<size_t>(uiHash);
}

// Which properties the edits after one stamp up to another edited, as the log of edits says: made once for
// a span of stamps and asked by every state that holds since a stamp within it, so that each asks for its
// own properties alone instead of going through every edit. Each thread keeps its own.
class EditedSince
{
public:
    // False when the log no longer holds every edit after the stamp.
    bool Prepare(uint64_t uiStamp, uint64_t uiLatest)
    {
        if (m_bValid && m_uiLatest == uiLatest && m_uiFrom <= uiStamp)
        {
            return true;
        }
        m_bValid = false;
        if (uiLatest - uiStamp > NiProperty::EDIT_LOG_SIZE)
        {
            return false;
        }
        m_akSlots.fill(nullptr);
        for (uint64_t ui = uiStamp + 1; ui <= uiLatest; ++ui)
        {
            Insert(NiProperty::GetEdited(ui));
        }
        // Edits on other threads meanwhile may have written over the entries read.
        if (NiProperty::GetLatestStamp() - uiStamp > NiProperty::EDIT_LOG_SIZE)
        {
            return false;
        }
        m_uiFrom = uiStamp;
        m_uiLatest = uiLatest;
        m_bValid = true;
        return true;
    }
    // Whether the property was edited within the span prepared last. A span reaching further back than
    // the stamp asked for may answer yes for an edit before it: the state is then resolved again, which is
    // never wrong.
    bool Edited(const NiProperty* pk) const
    {
        if (pk == nullptr)
        {
            return false;
        }
        for (size_t ui = Slot(pk);; ui = (ui + 1) % SLOTS)
        {
            if (m_akSlots[ui] == pk)
            {
                return true;
            }
            if (m_akSlots[ui] == nullptr)
            {
                return false;
            }
        }
    }

private:
    // Twice the log's length, so that the table is at most half full.
    static constexpr size_t SLOTS = 2 * NiProperty::EDIT_LOG_SIZE;
    static size_t Slot(const NiProperty* pk)
    {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(pk) >> 4) * 0x9e3779b97f4a7c15ull >> 55) % SLOTS;
    }
    void Insert(const NiProperty* pk)
    {
        if (pk == nullptr)
        {
            return;
        }
        size_t ui = Slot(pk);
        while (m_akSlots[ui] != nullptr && m_akSlots[ui] != pk)
        {
            ui = (ui + 1) % SLOTS;
        }
        m_akSlots[ui] = pk;
    }

    bool m_bValid = false;
    uint64_t m_uiFrom = 0;
    uint64_t m_uiLatest = 0;
    std::array<const NiProperty*, SLOTS> m_akSlots{};
};

// Read for every drawn geometry whose state may have been edited. The engine's library is loaded with the
// program, never opened later, so its thread's copy lies at a fixed offset from the thread pointer (the
// initial-exec model), reached without a call into the dynamic loader at each use.
[[gnu::tls_model("initial-exec")]] constinit thread_local EditedSince t_kEditedSince;
} // namespace

// One drawn state, shared by every property state that resolved to it over the same device states.
struct NiPropertyState::SharedRenderState
{
    NiRenderState m_kState;
    NiDeviceRenderStates m_kDevice;
    bool m_bForceWireframe = false;
    size_t m_uiHash = 0;
    // The property states that point here; guarded by the table's lock.
    unsigned int m_uiHolders = 0;
};

namespace
{
// The shared drawn states by their hash. Never destroyed: states are released by other globals' destructors
// too. Loader threads make and drop property states, so every look-up and release takes the lock; a draw
// of a state whose drawn state holds takes none. A fork takes the lock first, so that the child never
// starts with it held by a thread it does not have.
struct SharedRenderStates
{
    std::mutex m_kLock;
    std::unordered_multimap<size_t, NiPropertyState::SharedRenderState*> m_kByHash;
};

// The table once made, for the fork handlers (registered after it is made).
constinit SharedRenderStates* g_pkStatesForFork = nullptr;

SharedRenderStates& GetSharedRenderStates()
{
    static SharedRenderStates* s_pkStates = [] {
        g_pkStatesForFork = new SharedRenderStates;
        pthread_atfork([] { g_pkStatesForFork->m_kLock.lock(); }, [] { g_pkStatesForFork->m_kLock.unlock(); },
                       [] { g_pkStatesForFork->m_kLock.unlock(); });
        return g_pkStatesForFork;
    }();
    return *s_pkStates;
}

void Release(SharedRenderStates& kStates, NiPropertyState::SharedRenderState* pkShared)
{
    if (pkShared == nullptr || --pkShared->m_uiHolders != 0)
    {
        return;
    }
    auto [itFirst, itEnd] = kStates.m_kByHash.equal_range(pkShared->m_uiHash);
    for (auto it = itFirst; it != itEnd; ++it)
    {
        if (it->second == pkShared)
        {
            kStates.m_kByHash.erase(it);
            break;
        }
    }
    delete pkShared;
}
} // namespace

NiPropertyState::NiPropertyState()
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_aspProps[i] = GetDefault(i);
    }
}

NiPropertyState::NiPropertyState(const NiPropertyList& kList)
{
    Assign(kList);
}

NiPropertyState::NiPropertyState(const NiPropertyState& o)
    : NiRefObject(o), m_bKeptValid(o.m_bKeptValid), m_uiKeptStamp(o.m_uiKeptStamp)
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_aspProps[i] = o.m_aspProps[i];
    }
    if (o.m_pkKept)
    {
        SharedRenderStates& kStates = GetSharedRenderStates();
        std::lock_guard<std::mutex> kGuard(kStates.m_kLock);
        ++o.m_pkKept->m_uiHolders;
        m_pkKept = o.m_pkKept;
    }
}

NiPropertyState& NiPropertyState::operator=(const NiPropertyState& o)
{
    if (this != &o)
    {
        for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
        {
            m_aspProps[i] = o.m_aspProps[i];
        }
        SharedRenderStates& kStates = GetSharedRenderStates();
        std::lock_guard<std::mutex> kGuard(kStates.m_kLock);
        if (o.m_pkKept)
        {
            ++o.m_pkKept->m_uiHolders;
        }
        Release(kStates, m_pkKept);
        m_pkKept = o.m_pkKept;
        m_bKeptValid = o.m_bKeptValid;
        m_uiKeptStamp = o.m_uiKeptStamp;
    }
    return *this;
}

NiPropertyState::~NiPropertyState()
{
    if (m_pkKept)
    {
        SharedRenderStates& kStates = GetSharedRenderStates();
        std::lock_guard<std::mutex> kGuard(kStates.m_kLock);
        Release(kStates, m_pkKept);
    }
}

void NiPropertyState::Assign(const NiPropertyList& kList)
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        if (m_aspProps[i] != kList.Get(i))
        {
            m_aspProps[i] = kList.Get(i);
            m_bKeptValid = false;
        }
    }
}

const NiRenderState& NiPropertyState::GetRenderState(const NiDeviceRenderStates& kDevice,
                                                     bool bForceWireframe) const
{
    const uint64_t uiLatest = NiProperty::GetLatestStamp();
    const SharedRenderState* pkKept = m_pkKept;
    if (m_bKeptValid && pkKept->m_bForceWireframe == bForceWireframe && pkKept->m_kDevice == kDevice)
    {
        if (m_uiKeptStamp == uiLatest)
        {
            return pkKept->m_kState;
        }
        // Some property somewhere was edited since: this state holds if none of its own was. A few edits
        // ago, the log of edits says which properties those were; further back, each property's stamp.
        bool bHolds = true;
        EditedSince& kEdited = t_kEditedSince;
        if (kEdited.Prepare(m_uiKeptStamp, uiLatest))
        {
            for (const NiPropertyPtr& sp : m_aspProps)
            {
                bHolds = bHolds && !kEdited.Edited(sp.data());
            }
        }
        else
        {
            for (const NiPropertyPtr& sp : m_aspProps)
            {
                if (sp && sp->GetStamp() > m_uiKeptStamp)
                {
                    bHolds = false;
                    break;
                }
            }
        }
        if (bHolds)
        {
            m_uiKeptStamp = uiLatest;
            return pkKept->m_kState;
        }
    }
    const NiRenderState kState = NiRenderState::Resolve(this, kDevice, bForceWireframe);
    const size_t uiHash = HashOf(kState, kDevice, bForceWireframe);
    SharedRenderStates& kStates = GetSharedRenderStates();
    {
        std::lock_guard<std::mutex> kGuard(kStates.m_kLock);
        SharedRenderState* pkShared = nullptr;
        auto [itFirst, itEnd] = kStates.m_kByHash.equal_range(uiHash);
        for (auto it = itFirst; it != itEnd && pkShared == nullptr; ++it)
        {
            const SharedRenderState& k = *it->second;
            if (k.m_bForceWireframe == bForceWireframe && k.m_kDevice == kDevice && k.m_kState == kState)
            {
                pkShared = it->second;
            }
        }
        if (pkShared == nullptr)
        {
            pkShared = new SharedRenderState{kState, kDevice, bForceWireframe, uiHash, 0};
            kStates.m_kByHash.emplace(uiHash, pkShared);
        }
        ++pkShared->m_uiHolders;
        Release(kStates, m_pkKept);
        m_pkKept = pkShared;
    }
    m_uiKeptStamp = uiLatest;
    m_bKeptValid = true;
    return m_pkKept->m_kState;
}

size_t NiPropertyState::GetSharedRenderStateCount()
{
    SharedRenderStates& kStates = GetSharedRenderStates();
    std::lock_guard<std::mutex> kGuard(kStates.m_kLock);
    return kStates.m_kByHash.size();
}

NiPropertyList::NiPropertyList()
{
    for (int i = 0; i < NiProperty::MAX_TYPES; ++i)
    {
        m_apkProps[i] = NiPropertyState::GetDefault(i);
    }
}

NiProperty* NiPropertyState::GetDefault(int iType)
{
    // Made once and never changed: every state without its own property of a type shares these.
    static const NiPropertyPtr s_aspDefaults[NiProperty::MAX_TYPES] = {
        new NiAlphaProperty,     new NiFogProperty,         new NiMaterialProperty,  new NiStencilProperty,
        new NiTexturingProperty, new NiVertexColorProperty, new NiWireframeProperty, new NiZBufferProperty};
    return iType >= 0 && iType < NiProperty::MAX_TYPES ? s_aspDefaults[iType].data() : nullptr;
}
