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
    return found == m_colors.end() ? 0 : found->second;
}

void hkVisualDebugger::displayText(const Text& text)
{
    if (m_texts.size() == kKeptTexts)
        m_texts.pop_front();
    m_texts.push_back(text);
}
