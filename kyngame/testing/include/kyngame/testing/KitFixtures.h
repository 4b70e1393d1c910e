#pragma once

#include "kynutil/KynStringConvert.h"

#include <string>

// A fixture file of the kit (kyngame/testing/fixtures/), by absolute path, so that the tests of every module
// read the same file from their own folders. The path is the build's, in UTF-8, whatever folder the clone is
// in.
inline std::u16string KitFixturePath(const char* name)
{
    return UTF8ToWString(std::string(KYNGAME_TESTING_FIXTURES) + "/" + name);
}
