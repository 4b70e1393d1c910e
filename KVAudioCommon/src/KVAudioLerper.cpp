/*
 * Fades a value linearly: SetTarget fixes the rate once, and each Update advances by rate times
 * elapsed time until the target is reached.
 */
#include "KVAudioCommon/KVAudioLerper.h"

#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"

#include <algorithm>

namespace KVAudio
{
CKVAudioLerper& CKVAudioLerper::Assign(const CKVAudioLerper& other)
{
    m_current = other.m_current;
    m_target = other.m_target;
    m_rate = other.m_rate;
    return *this;
}

bool CKVAudioLerper::operator==(const CKVAudioLerper& other) const
{
    return GetIsNearlyEqual(m_current, other.m_current) && GetIsNearlyEqual(m_target, other.m_target) &&
           GetIsNearlyEqual(m_rate, other.m_rate);
}

bool CKVAudioLerper::GetIsAtRest() const
{
    return GetIsNearlyEqual(m_current, m_target);
}

void CKVAudioLerper::SetTarget(float target, float time)
{
    if (GetIsAtRest() && GetIsNearlyEqual(target, m_current))
        return;
    m_target = target;
    // From 0 to 1 in 2 seconds the rate is 0.5. A jump leaves the old rate in place, which Update
    // ignores while at rest.
    if (GetIsNearlyEqual(time, 0.0f))
        m_current = target;
    else
        m_rate = (target - m_current) / time;
}

bool CKVAudioLerper::Update(float deltaTime)
{
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::Lerper_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    if (GetIsAtRest())
        return true;
    m_current += m_rate * deltaTime;
    // The rate's sign tells which side to limit: 0.9 + 0.5 * 0.5 = 1.15 is cut to a target of 1.
    m_current = m_rate > 0.0f ? std::min(m_current, m_target) : std::max(m_current, m_target);
    return true;
}
} // namespace KVAudio
