#pragma once

#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <vector>

// The whole bytes of one file read by the resource manager, shared by every holder of a reference.
class ResMgrFileData : public NiRefObject
{
public:
    explicit ResMgrFileData(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    const uint8_t* GetData() const { return m_bytes.data(); }
    int32_t GetSize() const { return static_cast<int32_t>(m_bytes.size()); }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
