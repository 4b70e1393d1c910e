/*
 * Selects or deselects editor objects by dragging a rectangle across the screen. StartDrag empties
 * the lists and fixes the start corner, AddCandidates then sorts in the objects the drag may
 * change, and ContinueDrag redraws the rectangle and trades candidates between an outside and an
 * inside list. A candidate that changes list has its selection switched, so shrinking the
 * rectangle undoes what growing it did. EndDrag forgets the candidates and leaves the selection as
 * it stands.
 */
#include "kynlevel/editor/QMObjectSelectMarquee.h"

#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include <algorithm>

namespace
{
// The render pass the rectangle is drawn in, over the scene.
constexpr int32_t kMarqueePass = 4;

bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

NiPoint2 CursorPosition()
{
    InputMsg6010 cursor;
    Send(KYN_INTERFACE_INPUT, cursor);
    return NiPoint2(static_cast<float>(cursor.x), static_cast<float>(cursor.y));
}

// The rectangle drawn through the editor's render list; it needs no textures or shapes.
class MarqueeServices : public ProceduralServices
{
public:
    void AddRenderObject(NiAVObject* node, int32_t /*renderMode*/, int32_t renderPass) override
    {
        // The node is remembered because removal goes by m_shown and ignores its argument, so this
        // class serves one node at a time.
        m_shown = node;
        ::AddRenderObject(m_shown, renderPass);
    }
    void RemoveRenderObject(NiAVObject* /*node*/) override { ::RemoveRenderObject(m_shown); }
    void RequestTexture(const std::u16string& /*fileName*/, TextureDone done) override
    {
        // The callback runs before this call returns, with a null texture, so the requester still
        // gets an answer.
        if (done)
            done(nullptr);
    }
    void ReleaseTexture(const std::u16string& /*fileName*/) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>& /*hull*/, float /*height*/) override { return 0; }
    void ReleaseVolumeShape(uint32_t /*shape*/) override {}

private:
    NiAVObjectPtr m_shown;
};

void ScreenSize(int32_t& width, int32_t& height)
{
    // Width and height keep the caller's values when the message is not handled.
    RenderGetScreenSizeMsg size;
    if (Send(KYN_INTERFACE_RENDER, size))
    {
        width = size.width;
        height = size.height;
    }
}

// Half-open, so that two rectangles sharing an edge never both hold a point on it.
bool Inside(const NiPoint2& point, const NiPoint2& low, const NiPoint2& high)
{
    return low.x <= point.x && point.x < high.x && low.y <= point.y && point.y < high.y;
}
} // namespace

QMObjectSelectMarquee::QMObjectSelectMarquee()
    : m_services(std::make_unique<MarqueeServices>()), m_rectangle(m_services.get(), ScreenSize)
{
}

QMObjectSelectMarquee::~QMObjectSelectMarquee()
{
    // The rectangle was given a raw pointer to m_services, so it is shut down while the services
    // still exist.
    m_rectangle.Shutdown();
}

void QMObjectSelectMarquee::StartDrag(bool removing)
{
    m_dragging = true;
    m_removing = removing;
    m_inside.clear();
    m_outside.clear();
    m_rectangle.Startup(kMarqueePass);
    m_start = CursorPosition();
}

// Must follow StartDrag, which sets m_removing and clears the lists. Screen points are computed
// once here and not again during the drag, and the raw object pointers have to stay valid until
// EndDrag.
void QMObjectSelectMarquee::AddCandidates(const std::vector<QMBaseObject*>& objects)
{
    // Every candidate starts as not yet covered, removing or not: a selected object under the rectangle's
    // first frame is dropped like one the rectangle reaches later.
    for (QMBaseObject* object : objects)
    {
        // An adding drag takes unselected objects and a removing drag selected ones; the scene
        // root is needed for the position.
        if (object == nullptr || object->IsSelected() != m_removing || object->GetSceneRoot() == nullptr)
            continue;
        float x = 0.0f, y = 0.0f;
        if (GetPointScreenLoc(object->GetSceneRoot()->GetTranslate(), x, y))
            m_outside.push_back({object, NiPoint2(x, y)});
    }
}

void QMObjectSelectMarquee::ContinueDrag()
{
    if (!m_dragging)
        return;
    const NiPoint2 cursor = CursorPosition();
    m_rectangle.SetExtents(m_start, cursor);
    const NiPoint2 low(std::min(m_start.x, cursor.x), std::min(m_start.y, cursor.y));
    const NiPoint2 high(std::max(m_start.x, cursor.x), std::max(m_start.y, cursor.y));
    // With m_removing false, leaving the rectangle deselects and entering it selects; with
    // m_removing true both are reversed.
    Move(m_inside, m_outside, false, m_removing, low, high);
    Move(m_outside, m_inside, true, !m_removing, low, high);
}

void QMObjectSelectMarquee::Move(std::vector<Candidate>& from, std::vector<Candidate>& to, bool inside,
                                 bool wanted, const NiPoint2& low, const NiPoint2& high)
{
    // Candidates that stay are gathered at the front in their old order, so the tail from stays
    // onward is what has crossed the edge.
    const auto stays = std::stable_partition(from.begin(), from.end(),
                                             [&](const Candidate& candidate)
                                             { return Inside(candidate.point, low, high) != inside; });
    for (auto moved = stays; moved != from.end(); ++moved)
    {
        SelectObject(*moved->object, wanted);
        to.push_back(*moved);
    }
    from.erase(stays, from.end());
}

void QMObjectSelectMarquee::EndDrag()
{
    m_dragging = false;
    m_inside.clear();
    m_outside.clear();
    m_rectangle.Shutdown();
}

void QMObjectSelectMarquee::SelectObject(QMBaseObject& object, bool wanted)
{
    // Nothing is sent for an object already in the wanted state, for instance one changed by other
    // means during the drag.
    if (object.IsSelected() == wanted)
        return;
    QMMsg7011 pick;
    pick.node = object.GetSceneRoot();
    pick.add = true;
    pick.picked = true;
    Send(KYN_INTERFACE_LEVEL, pick);
}
