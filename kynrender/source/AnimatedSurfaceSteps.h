#pragma once

#include <cmath>

// The steps the animated water kinds share.
class AnimatedSurfaceSteps
{
public:
    // The ocean and river time: the motion is taken before the time restarts past 200.
    static void StepWaterTime(float fFrameTime, float& fWaterTime, float (&afTexMove)[2])
    {
        fWaterTime += 0.1f * fFrameTime;
        afTexMove[0] = Fraction7(1.6f * fWaterTime) / 10.0f;
        afTexMove[1] = Fraction7(2.0f * fWaterTime) / 10.0f;
        if (fWaterTime > 200.0f)
        {
            fWaterTime = 0.0f;
        }
    }

    // Swings a layer between about -1 and 1, turning smoothly over 1 / s frames.
    static void UpdateLayerDirection(float s, float& t, float& d, float fOld, float fNew)
    {
        if (std::fabs(t) > 0.0001f)
        {
            if (t > 0.0f)
            {
                t -= s;
                if (t <= 0.0f)
                {
                    d = 1.0f;
                    t = 0.0f;
                }
                else
                {
                    d = 1.0f - 2.0f * t;
                }
            }
            else
            {
                t += s;
                if (t >= 0.0f)
                {
                    d = -1.0f;
                    t = 0.0f;
                }
                else
                {
                    d = -2.0f * t - 1.0f;
                }
            }
        }
        else if ((fOld <= 1.0f && fNew > 1.0f) || (fOld >= -1.0f && fNew < -1.0f))
        {
            t = -d;
        }
    }

private:
    // The fractional part, truncated to seven decimal places.
    static float Fraction7(float f)
    {
        const double dFraction = static_cast<double>(f) - std::floor(static_cast<double>(f));
        return static_cast<float>(std::trunc(dFraction * 1.0e7) / 1.0e7);
    }
};
