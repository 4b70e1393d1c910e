#pragma once

#include <array>
#include <cstdint>

// Where a render message goes on each of its two paths, sent (handled at once) and posted (handled by the
// next frame's drain): the one list the render interface's two switches and their tests read.
enum class RenderRoute : uint8_t
{
    // Accepted without effect: answered true when sent, deleted when posted.
    None,
    // Carried out by the render interface itself.
    Interface,
    // Handed to RenderManager::iSendMessage while the render manager exists.
    RenderManager,
    // Handed to the merged-geometry manager while it exists.
    GlomManager,
    // Kept, not deleted, until the frame draws it: 10013 on the screen, 10014 into a texture.
    ScreenText,
    TargetedText,
};

struct RenderMessageRoute
{
    uint32_t id;
    RenderRoute sent;
    RenderRoute posted;
};

class RenderMessageRoutes
{
public:
    static constexpr uint32_t kFirstID = 10000;
    static constexpr uint32_t kLastID = 10070;

    // Ids outside the block go nowhere on either path.
    static constexpr RenderRoute Sent(uint32_t id) { return Find(id).sent; }
    static constexpr RenderRoute Posted(uint32_t id) { return Find(id).posted; }
    static constexpr const std::array<RenderMessageRoute, kLastID - kFirstID + 1>& All() { return kRoutes; }

private:
    using R = RenderRoute;
    static constexpr RenderMessageRoute Find(uint32_t id)
    {
        return id >= kFirstID && id <= kLastID ? kRoutes[id - kFirstID]
                                               : RenderMessageRoute{id, R::None, R::None};
    }

    static constexpr std::array<RenderMessageRoute, kLastID - kFirstID + 1> kRoutes = {{
        {10000, R::None, R::RenderManager},
        {10001, R::None, R::RenderManager},
        {10002, R::None, R::RenderManager},
        {10003, R::None, R::RenderManager},
        {10004, R::RenderManager, R::None},
        {10005, R::RenderManager, R::None},
        {10006, R::GlomManager, R::None},
        {10007, R::GlomManager, R::None},
        {10008, R::GlomManager, R::None},
        {10009, R::None, R::GlomManager},
        {10010, R::None, R::RenderManager},
        {10011, R::None, R::RenderManager},
        {10012, R::None, R::GlomManager},
        {10013, R::None, R::ScreenText},
        {10014, R::None, R::TargetedText},
        {10015, R::Interface, R::None},
        {10016, R::Interface, R::Interface},
        {10017, R::Interface, R::None},
        {10018, R::None, R::Interface},
        {10019, R::Interface, R::None},
        {10020, R::None, R::GlomManager},
        {10021, R::None, R::RenderManager},
        {10022, R::None, R::RenderManager},
        {10023, R::Interface, R::RenderManager},
        {10024, R::None, R::RenderManager},
        {10025, R::None, R::RenderManager},
        {10026, R::None, R::RenderManager},
        {10027, R::None, R::RenderManager},
        {10028, R::None, R::RenderManager},
        {10029, R::None, R::RenderManager},
        {10030, R::None, R::RenderManager},
        {10031, R::Interface, R::None},
        {10032, R::Interface, R::None},
        {10033, R::None, R::RenderManager},
        {10034, R::None, R::Interface},
        {10035, R::RenderManager, R::RenderManager},
        {10036, R::Interface, R::None},
        {10037, R::Interface, R::None},
        {10038, R::Interface, R::None},
        {10039, R::Interface, R::None},
        {10040, R::None, R::RenderManager},
        {10041, R::Interface, R::None},
        {10042, R::None, R::None},
        {10043, R::Interface, R::Interface},
        {10044, R::Interface, R::None},
        {10045, R::None, R::RenderManager},
        {10046, R::None, R::RenderManager},
        {10047, R::None, R::RenderManager},
        {10048, R::Interface, R::None},
        {10049, R::Interface, R::None},
        {10050, R::Interface, R::None},
        {10051, R::Interface, R::None},
        {10052, R::RenderManager, R::RenderManager},
        {10053, R::RenderManager, R::RenderManager},
        {10054, R::None, R::RenderManager},
        {10055, R::None, R::RenderManager},
        {10056, R::None, R::None},
        {10057, R::RenderManager, R::None},
        {10058, R::Interface, R::None},
        {10059, R::Interface, R::None},
        {10060, R::Interface, R::None},
        {10061, R::Interface, R::None},
        {10062, R::Interface, R::None},
        {10063, R::Interface, R::None},
        {10064, R::None, R::RenderManager},
        {10065, R::Interface, R::None},
        {10066, R::Interface, R::None},
        {10067, R::Interface, R::None},
        {10068, R::Interface, R::None},
        {10069, R::Interface, R::None},
        {10070, R::Interface, R::None},
    }};
};

// One entry per id, in id order, so Find can index.
static_assert(
    []
    {
        for (uint32_t i = 0; i < RenderMessageRoutes::All().size(); ++i)
            if (RenderMessageRoutes::All()[i].id != RenderMessageRoutes::kFirstID + i)
                return false;
        return true;
    }());
