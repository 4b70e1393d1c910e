#pragma once

// A countdown of a vehicle's sound: how long after a hit another hit may sound, or how long a car must be in
// the air for a landing to sound. Both values start at -1, so a new timer counts as expired.
class AudioTimer
{
public:
    void SetDuration(float duration) { mDuration = duration; }
    void Tick(float dt)
    {
        if (!IsExpired())
        {
            mRemaining -= dt;
        }
    }
    bool IsExpired() const { return mRemaining < 0.0f; }
    void Restart() { mRemaining = mDuration; }
    float GetDuration() const { return mDuration; }
    float GetRemaining() const { return mRemaining; }

private:
    float mDuration = -1.0f;
    float mRemaining = -1.0f;
};
