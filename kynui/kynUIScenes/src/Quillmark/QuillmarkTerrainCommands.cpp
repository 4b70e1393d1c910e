// The front's commands of the terrain, brushes, colours and the environment.
#include "QuillmarkFrontInternal.h"

namespace QuillmarkFront
{
bool RunTerrainCommand(const Front&, const UISceneCommand&, uint32_t)
{
    return false;
}
} // namespace QuillmarkFront
