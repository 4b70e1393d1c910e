/*
 * Plays keyframe tracks on scene nodes and collects the text keys passed on the way. Bind resolves
 * the tracks' node names, Activate starts the clock, and each Update turns the caller's time into
 * a key time, gathers the keys since the last step and poses the nodes. The last key time and
 * scaled time are carried between updates, so that each step knows where the previous one ended.
 */
#include "platform/engine/NiControllerSequence.h"

#include "platform/engine/NiAVObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Index of the key at or before the time and the blend towards the next one.
template <class Key> size_t FindSegment(const std::vector<Key>& kKeys, float fTime, float& fBlend)
{
    fBlend = 0.0f;
    // Outside the key range the blend stays 0, so callers do not read a next key. An empty list
    // also returns 0, so callers must check for that first.
    if (kKeys.size() < 2 || fTime <= kKeys.front().m_fTime)
    {
        return 0;
    }
    if (fTime >= kKeys.back().m_fTime)
    {
        return kKeys.size() - 1;
    }
    auto it = std::upper_bound(kKeys.begin(), kKeys.end(), fTime,
                               [](float f, const Key& k) { return f < k.m_fTime; });
    // upper_bound finds the first key after the time, so the one before it starts the segment. Key
    // times 0, 1, 3 at time 2 give index 1 and blend 0.5.
    size_t ui = static_cast<size_t>(it - kKeys.begin()) - 1;
    float fSpan = kKeys[ui + 1].m_fTime - kKeys[ui].m_fTime;
    fBlend = fSpan > 0.0f ? (fTime - kKeys[ui].m_fTime) / fSpan : 0.0f;
    return ui;
}
} // namespace

bool NiControllerSequence::SetFrequency(float f)
{
    // Written as a negation so that NaN is refused too. Zero is allowed and holds the pose.
    if (!(f >= 0.0f) || !std::isfinite(f))
    {
        return false;
    }
    m_fFrequency = f;
    return true;
}

float NiControllerSequence::GetDuration() const
{
    const float fLength = m_fEndKeyTime - m_fBeginKeyTime;
    // Length 2 at frequency 0.5 lasts 4; at frequency 0 a sequence with any length never ends.
    if (m_fFrequency > 0.0f)
    {
        return fLength / m_fFrequency;
    }
    return fLength > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
}

unsigned int NiControllerSequence::Bind(NiAVObject* pkRoot)
{
    unsigned int uiFound = 0;
    for (Track& k : m_kTracks)
    {
        // A name that is not found clears the old target, and a null root unbinds every track.
        k.m_pkTarget = pkRoot ? pkRoot->GetObjectByName(k.m_kNodeName) : nullptr;
        uiFound += k.m_pkTarget ? 1u : 0u;
    }
    return uiFound;
}

void NiControllerSequence::Activate(float fStartTime)
{
    m_eState = ANIMATING;
    m_bReachedEnd = false;
    // A negative start time means that the first Update sets the start.
    m_bStartPending = fStartTime < 0.0f;
    m_fStartTime = fStartTime;
    m_fLastScaledTime = 0.0f;
    m_fLastKeyTime = m_fBeginKeyTime;
}

void NiControllerSequence::ResetSequence()
{
    // The state is left alone, so an inactive sequence stays inactive until Activate.
    m_bStartPending = true;
    m_bReachedEnd = false;
    m_fLastScaledTime = 0.0f;
    m_fLastKeyTime = m_fBeginKeyTime;
}

void NiControllerSequence::CollectKeys(float fFrom, float fTo, bool bIncludeFrom, float fTime, float fKeyNow,
                                       std::vector<KeyEvent>& kOut) const
{
    if (!m_spTextKeys)
    {
        return;
    }
    for (const NiTextKeyExtraData::TextKey& k : m_spTextKeys->GetKeys())
    {
        // A key exactly at fFrom belonged to the previous step, so it counts only where a cycle
        // begins.
        bool bAfterFrom = bIncludeFrom ? k.m_fTime >= fFrom : k.m_fTime > fFrom;
        if (bAfterFrom && k.m_fTime <= fTo)
        {
            // When the key was passed, in the caller's clock; a held pose passes its keys now.
            const float fAgo = m_fFrequency > 0.0f ? (fKeyNow - k.m_fTime) / m_fFrequency : 0.0f;
            // The event points into the text key data and does not copy the key. At frequency 2,
            // with the key time now 3, a key at 2 was passed 0.5 before fTime.
            kOut.push_back(KeyEvent{&k, fTime - fAgo});
        }
    }
}

void NiControllerSequence::Update(float fTime, std::vector<KeyEvent>* pkPassedKeys)
{
    if (m_eState == INACTIVE)
    {
        return;
    }
    bool bFirst = false;
    if (m_bStartPending)
    {
        m_fStartTime = fTime;
        m_bStartPending = false;
        bFirst = true;
    }
    // A time before the start is held at the beginning.
    float fScaled = std::max(0.0f, (fTime - m_fStartTime) * m_fFrequency);
    float fLength = m_fEndKeyTime - m_fBeginKeyTime;
    float fKey = m_fBeginKeyTime;
    if (fLength > 0.0f)
    {
        // For keys from 1 to 3 and a scaled time of 5, LOOP gives 2 and other cycle types hold at
        // 3.
        fKey = m_eCycle == LOOP ? m_fBeginKeyTime + std::fmod(fScaled, fLength)
                                : m_fBeginKeyTime + std::min(fScaled, fLength);
    }
    if (pkPassedKeys)
    {
        if (bFirst)
        {
            CollectKeys(m_fBeginKeyTime, fKey, true, fTime, fKey, *pkPassedKeys);
        }
        else if (m_eCycle == LOOP && fLength > 0.0f &&
                 std::floor(fScaled / fLength) > std::floor(m_fLastScaledTime / fLength))
        {
            // Wrapped: the rest of the last cycle, then the new cycle up to now (a long step skips whole
            // cycles rather than repeating their keys).
            CollectKeys(m_fLastKeyTime, m_fEndKeyTime, false, fTime, fKey + fLength, *pkPassedKeys);
            // For the old cycle's keys the present counted as fKey + fLength, which dates them
            // before the wrap; the new cycle's keys are measured from fKey itself.
            CollectKeys(m_fBeginKeyTime, fKey, true, fTime, fKey, *pkPassedKeys);
        }
        else if (fKey > m_fLastKeyTime)
        {
            CollectKeys(m_fLastKeyTime, fKey, false, fTime, fKey, *pkPassedKeys);
        }
    }
    PoseAt(fKey);
    // Stored after the keys are collected, since that step needs the previous values.
    m_fLastTime = fTime;
    m_fLastScaledTime = fScaled;
    m_fLastKeyTime = fKey;
    // A looping sequence never reports its end; a clamped one of zero length does so on its first
    // update.
    m_bReachedEnd = m_eCycle == CLAMP && fScaled >= fLength;
}

void NiControllerSequence::PoseAt(float fKeyTime) const
{
    for (const Track& k : m_kTracks)
    {
        // Tracks without a node are skipped, and a channel without keys leaves that part of the
        // node's transform alone.
        if (k.m_pkTarget == nullptr)
        {
            continue;
        }
        float fBlend = 0.0f;
        if (!k.m_kPosKeys.empty())
        {
            size_t ui = FindSegment(k.m_kPosKeys, fKeyTime, fBlend);
            NiPoint3 kValue = k.m_kPosKeys[ui].m_kValue;
            // The blend is 0 at the last key, which keeps ui + 1 inside the list.
            if (fBlend > 0.0f)
            {
                kValue = kValue + (k.m_kPosKeys[ui + 1].m_kValue - kValue) * fBlend;
            }
            k.m_pkTarget->SetTranslate(kValue);
        }
        if (!k.m_kRotKeys.empty())
        {
            size_t ui = FindSegment(k.m_kRotKeys, fKeyTime, fBlend);
            NiQuaternion kValue = k.m_kRotKeys[ui].m_kValue;
            if (fBlend > 0.0f)
            {
                kValue = NiQuaternion::Slerp(fBlend, kValue, k.m_kRotKeys[ui + 1].m_kValue);
            }
            k.m_pkTarget->SetRotate(kValue);
        }
        if (!k.m_kScaleKeys.empty())
        {
            size_t ui = FindSegment(k.m_kScaleKeys, fKeyTime, fBlend);
            float fValue = k.m_kScaleKeys[ui].m_fValue;
            if (fBlend > 0.0f)
            {
                fValue += (k.m_kScaleKeys[ui + 1].m_fValue - fValue) * fBlend;
            }
            k.m_pkTarget->SetScale(fValue);
        }
    }
}
