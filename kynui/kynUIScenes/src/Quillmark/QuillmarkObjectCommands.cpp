// The front's commands of the objects, groups, vignettes, search, placement, the selected object and its triggers.
#include "QuillmarkFrontInternal.h"

namespace QuillmarkFront
{
bool RunObjectCommand(const Front&, const UISceneCommand&, uint32_t)
{
    return false;
}
} // namespace QuillmarkFront
