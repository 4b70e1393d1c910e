#include "platform/physics/hkMonitorStream.h"

hkMonitorStream& hkMonitorStream::getInstance()
{
    thread_local hkMonitorStream stream;
    return stream;
}
