#pragma once

#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTextKeyExtraData.h"

#include <string>
#include <vector>

class NiAVObject;
NiSmartPointer(NiControllerSequence);

// One named animation: keyed translation, rotation and scale per node, its timing and its text keys.
class NiControllerSequence : public NiObject
{
    NiDeclareRTTI(NiControllerSequence, NiObject);

public:
    enum CycleType
    {
        LOOP,
        CLAMP
    };
    enum AnimState
    {
        INACTIVE,
        ANIMATING
    };
    struct PosKey
    {
        float m_fTime;
        NiPoint3 m_kValue;
    };
    struct RotKey
    {
        float m_fTime;
        NiQuaternion m_kValue;
    };
    struct ScaleKey
    {
        float m_fTime;
        float m_fValue;
    };
    // The keys of one node, found by name when the sequence is bound to a scene.
    struct Track
    {
        std::string m_kNodeName;
        std::vector<PosKey> m_kPosKeys;
        std::vector<RotKey> m_kRotKeys;
        std::vector<ScaleKey> m_kScaleKeys;
        NiAVObject* m_pkTarget = nullptr;
    };

    explicit NiControllerSequence(std::string kName) : m_kName(std::move(kName)) {}

    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& k) { m_kName = k; }
    void AddTrack(Track kTrack) { m_kTracks.push_back(std::move(kTrack)); }
    void SetTextKeys(NiTextKeyExtraData* pk) { m_spTextKeys = pk; }

    CycleType GetCycleType() const { return m_eCycle; }
    void SetCycleType(CycleType e) { m_eCycle = e; }
    float GetFrequency() const { return m_fFrequency; }
    // A frequency of 0 holds the sequence at its begin key (a pose); a negative one would run time backwards
    // and is refused, as is one that is not finite.
    bool SetFrequency(float f);
    float GetBeginKeyTime() const { return m_fBeginKeyTime; }
    float GetEndKeyTime() const { return m_fEndKeyTime; }
    void SetKeyTimes(float fBegin, float fEnd)
    {
        m_fBeginKeyTime = fBegin;
        m_fEndKeyTime = fEnd > fBegin ? fEnd : fBegin;
    }
    // Scaled length of one cycle in seconds: (end - begin) / frequency; a held pose with a length never ends.
    float GetDuration() const;

    AnimState GetState() const { return m_eState; }
    // Resolves the tracks' nodes under the root; returns how many were found.
    unsigned int Bind(NiAVObject* pkRoot);
    // Starts at the next update (or at fStartTime when given), first text keys included.
    void Activate(float fStartTime = -1.0f);
    void Deactivate() { m_eState = INACTIVE; }
    // Restarts the time base at the next update.
    void ResetSequence();
    float GetOffset() const { return m_fStartTime; }
    // The time the sequence's clock started at; setting it keeps that phase instead of a start pending.
    void SetOffset(float f)
    {
        m_fStartTime = f;
        m_bStartPending = false;
    }
    float GetLastTime() const { return m_fLastTime; }
    // Seconds of sequence time since it started, scaled by the frequency.
    float GetLastScaledTime() const { return m_fLastScaledTime; }
    bool HasReachedEnd() const { return m_bReachedEnd; }

    // Poses the bound nodes for the time and collects the text keys passed since the last update.
    struct KeyEvent
    {
        const NiTextKeyExtraData::TextKey* m_pkKey;
        float m_fEventTime;
    };
    void Update(float fTime, std::vector<KeyEvent>* pkPassedKeys);
    // Poses the bound nodes at a key time without changing the sequence's clock.
    void PoseAt(float fKeyTime) const;

protected:
    NiObject* CreateClone() const override { return new NiControllerSequence(*this); }

private:
    void CollectKeys(float fFrom, float fTo, bool bIncludeFrom, float fTime, float fKeyNow,
                     std::vector<KeyEvent>& kOut) const;

    std::string m_kName;
    std::vector<Track> m_kTracks;
    NiTextKeyExtraDataPtr m_spTextKeys;
    CycleType m_eCycle = LOOP;
    float m_fFrequency = 1.0f;
    float m_fBeginKeyTime = 0.0f;
    float m_fEndKeyTime = 0.0f;
    AnimState m_eState = INACTIVE;
    float m_fStartTime = -1.0f;
    bool m_bStartPending = true;
    float m_fLastTime = 0.0f;
    float m_fLastScaledTime = 0.0f;
    float m_fLastKeyTime = 0.0f;
    bool m_bReachedEnd = false;
};
