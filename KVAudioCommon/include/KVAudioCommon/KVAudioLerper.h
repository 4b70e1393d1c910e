#pragma once

namespace KVAudio
{
// Moves a value in a straight line to a target over a given time: the mixer's fades. The value reaches
// the target exactly and never passes it. Equal when each of the three values lies within 0.0001.
class CKVAudioLerper
{
public:
    CKVAudioLerper() = default;
    CKVAudioLerper(const CKVAudioLerper& other) = default;
    CKVAudioLerper& operator=(const CKVAudioLerper& other) { return Assign(other); }
    virtual ~CKVAudioLerper() = default;

    virtual CKVAudioLerper& Assign(const CKVAudioLerper& other);
    virtual bool operator==(const CKVAudioLerper& other) const;
    virtual bool operator!=(const CKVAudioLerper& other) const { return !(*this == other); }
    // A time within 0.0001 of 0 jumps at once; a target the lerper already rests at changes nothing.
    virtual void SetTarget(float target, float time);
    virtual bool Update(float deltaTime);

    bool GetIsAtRest() const;
    float GetCurrent() const { return m_current; }
    float GetTarget() const { return m_target; }
    float GetRate() const { return m_rate; }

private:
    float m_current = 0.0f;
    float m_target = 0.0f;
    // Value units per second.
    float m_rate = 0.0f;
};
} // namespace KVAudio
