/*
 * Records debug output in memory: colours by geometry id, and bounded queues of texts and drawings
 * in which the newest entry pushes out the oldest. The contexts are referenced from construction
 * to destruction, so they stay alive as long as this object does.
 */
#include "platform/physics/hkVisualDebugger.h"

#include "platform/physics/hkpPhysicsContext.h"

hkVisualDebugger::hkVisualDebugger(const std::vector<hkpPhysicsContext*>& contexts) : m_contexts(contexts)
{
    for (hkpPhysicsContext* context : m_contexts)
        context->addReference();
}

hkVisualDebugger::~hkVisualDebugger()
{
    for (hkpPhysicsContext* context : m_contexts)
        context->removeReference();
}

void hkVisualDebugger::serve(int32_t port)
{
    m_port = port;
}

void hkVisualDebugger::step(float)
{
    ++m_steps;
}

void hkVisualDebugger::setGeometryColor(uint32_t color, uint64_t geometryId, int32_t)
{
    m_colors[geometryId] = color;
}

uint32_t hkVisualDebugger::getGeometryColor(uint64_t geometryId) const
{
    const auto found = m_colors.find(geometryId);
    // 0 means that no colour was set, and cannot be told from a stored colour of 0.
    return found == m_colors.end() ? 0 : found->second;
}

void hkVisualDebugger::displayText(const Text& text)
{
    if (m_texts.size() == kKeptTexts)
        m_texts.pop_front();
    m_texts.push_back(text);
}

namespace
{
// Lines, stars and arrows share one queue, so a new arrow can push out an old line. The limit is
// the one used for texts, but the two queues fill separately.
void Keep(std::deque<hkVisualDebugger::Drawing>& drawings, const hkVisualDebugger::Drawing& drawing)
{
    if (drawings.size() == hkVisualDebugger::kKeptTexts)
        drawings.pop_front();
    drawings.push_back(drawing);
}
} // namespace

void hkVisualDebugger::displayLine(const hkVector4& start, const hkVector4& end, uint32_t color, int32_t id,
                                   int32_t tag)
{
    Keep(m_drawings, {Drawing::LINE, start, end, 0.0f, color, id, tag});
}

void hkVisualDebugger::displayStar(const hkVector4& position, float size, uint32_t color, int32_t id,
                                   int32_t tag)
{
    Keep(m_drawings, {Drawing::STAR, position, hkVector4(), size, color, id, tag});
}

void hkVisualDebugger::displayArrow(const hkVector4& from, const hkVector4& direction, uint32_t color,
                                    int32_t id, int32_t tag)
{
    // The second vector is a direction here but an end point for a line, so readers must check the
    // kind first.
    Keep(m_drawings, {Drawing::ARROW, from, direction, 0.0f, color, id, tag});
}
