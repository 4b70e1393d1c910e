#include "platform/physics/hkMonitorStream.h"

hkMonitorStream& hkMonitorStream::getInstance()
{
    // At a fixed offset from the thread pointer, as the library is loaded with the program.
    [[gnu::tls_model("initial-exec")]] thread_local hkMonitorStream stream;
    return stream;
}
