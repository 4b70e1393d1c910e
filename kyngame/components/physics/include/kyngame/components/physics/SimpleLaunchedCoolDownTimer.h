#pragma once

#include "kyngame/components/physics/LaunchedCoolDownTimer.h"

// Ends the launched state of a physics-system object after its shorter cool-down.
class SimpleLaunchedCoolDownTimer : public LaunchedCoolDownTimer
{
public:
    static constexpr float kDelay = 0.15f;

    using LaunchedCoolDownTimer::LaunchedCoolDownTimer;
};

namespace NS_SimplePhys
{
// The simple physics component's own cool-down, of the same length.
class SimpleLaunchedCoolDownTimer : public ::SimpleLaunchedCoolDownTimer
{
public:
    using ::SimpleLaunchedCoolDownTimer::SimpleLaunchedCoolDownTimer;
};
} // namespace NS_SimplePhys
