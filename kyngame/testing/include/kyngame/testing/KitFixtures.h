#pragma once

#include <string>

// A fixture file of the kit (kyngame/testing/fixtures/), by absolute path, so that the tests of every module
// read the same file from their own folders.
inline std::u16string KitFixturePath(const char* name)
{
    const std::string path = std::string(KYNGAME_TESTING_FIXTURES) + "/" + name;
    return std::u16string(path.begin(), path.end());
}
