/*
 * Appends written bytes to the end of m_out, keeping what is already there.
 */
#include "platform/physics/hkStreamWriter.h"

bool hkArrayStreamWriter::write(const void* data, size_t bytes)
{
    const auto* first = static_cast<const uint8_t*>(data);
    m_out.insert(m_out.end(), first, first + bytes);
    return true;
}
