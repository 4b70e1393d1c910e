#include "bricklib/StorageScene2.h"

namespace BRIK
{

void StorageScene2::Clear()
{
    name.Clear();
    cameras.clear();
    bricks.clear();
    rigidSystems.clear();
    groupSystems.clear();
    buildingInstructions.clear();
    meta.clear();
    camera = nullptr;
    behaviors.clear();
}

} // namespace BRIK
