#pragma once

#include <vector>

struct BrickInfo;

// The bricks of a model as the world-side brick helpers keep them (BrickInfo is theirs); messages carry the
// list by pointer only.
using BrickInfoList = std::vector<BrickInfo>;
