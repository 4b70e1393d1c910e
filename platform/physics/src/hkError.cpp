/*
 * Hands numbered error reports to one replaceable sink and drops those whose id is silenced; one
 * mutex guards both the sink and the silenced set.
 */
#include "platform/physics/hkError.h"

#include <utility>

void hkError::setSink(Sink sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sink = std::move(sink);
}

void hkError::setEnabled(uint32_t id, bool enabled)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (enabled)
        m_silenced.erase(id);
    else
        m_silenced.insert(id);
}

bool hkError::isEnabled(uint32_t id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_silenced.count(id) == 0;
}

bool hkError::report(uint32_t id, const char* text)
{
    Sink sink;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_silenced.count(id) != 0 || !m_sink)
            return false;
        // Copied so that the sink runs with the lock released: a sink that calls back into this
        // object would otherwise deadlock.
        sink = m_sink;
    }
    sink(id, text);
    return true;
}

hkError& hkError::getInstance()
{
    static hkError instance;
    return instance;
}
