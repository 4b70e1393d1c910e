#pragma once

#include <string>

// One text of an editor front-end scene's argument, with the editor's pointer and flag for it.
struct QMTextEntry
{
    std::u16string text;
    void* value = nullptr;
    bool flag = false;
};
