#pragma once

// Degrees in one radian, 180 / pi with pi as the float 3.1415927: vehicle steering angles go to the UI in
// degrees, and the flair brush turns its random degrees into radians with it.
constexpr float kDegreesPerRadian = 57.295776f;
