#include "kynlevel/LevelPathManager.h"

// The zone's paths are read with the zone file; until they are, no path is found.
bool LevelPathManager::iSendMessage(BaseMessage&)
{
    return false;
}
