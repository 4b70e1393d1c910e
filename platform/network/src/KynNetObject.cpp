/*
 * Enters an object in a KynNetObjectMap for its lifetime; one whose number is taken becomes
 * unnumbered, so its destructor leaves the map alone.
 */
#include "platform/network/KynNetObject.h"

#include "platform/network/KynNetObjectMap.h"

#include "kynutil/KynLogger.h"

KynNetObject::KynNetObject(KynNetObjectMap& map, int32_t number) : mMap(map), mNumber(number)
{
    if (number != kNoNumber && !map.Add(this))
    {
        GetKynLogger().LogF(3, u"Network object number %d is taken; the object is not entered", number);
        mNumber = kNoNumber;
    }
}

KynNetObject::~KynNetObject()
{
    if (mNumber != kNoNumber)
    {
        mMap.Remove(this);
    }
}
