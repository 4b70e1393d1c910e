// The front's commands of the paths and their tools, the NPC creator and the mission editor.
#include "QuillmarkFrontInternal.h"

namespace QuillmarkFront
{
bool RunPathCommand(const Front&, const UISceneCommand&, uint32_t)
{
    return false;
}
} // namespace QuillmarkFront
