#pragma once

#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// The operating system's version, read once from the kernel's own release text.
struct SystemInformation
{
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t reserved = 0;
    uint32_t buildNumber = 0;
    String servicePack;
    bool isNt = true;
    void* moduleHandle = nullptr;
};

const SystemInformation& GetSystemInformation();

} // namespace BRIK
