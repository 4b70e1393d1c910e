#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QMBaseObject;

// The world editor's placed objects as its object manager owns them: one list per object kind (0 to 15), each
// in the order of adding. Those who ask for them (7054) read and change the objects, never the lists.
inline constexpr int32_t kQMObjectListCount = 16;
using QMObjectLists = std::array<std::vector<std::unique_ptr<QMBaseObject>>, kQMObjectListCount>;
