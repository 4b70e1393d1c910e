/*
 * Queues steps under a mutex and later runs them in push order on the thread that calls HandOver.
 */
#include "kynresmgr2/LevelHandOverList.h"

void LevelHandOverList::Push(std::vector<Step> steps)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (Step& step : steps)
    {
        m_steps.push_back(std::move(step));
    }
}

size_t LevelHandOverList::HandOver(KYNInterfaceTable& table)
{
    std::deque<Step> taken;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping lets the steps run unlocked, so a step may call Push; that addition waits for
        // the next HandOver.
        taken.swap(m_steps);
    }
    for (Step& step : taken)
    {
        step(table);
    }
    return taken.size();
}

size_t LevelHandOverList::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_steps.size();
}

void LevelHandOverList::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_steps.clear();
}
