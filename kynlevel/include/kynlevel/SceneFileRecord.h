#pragma once

#include <string>

// The names of one scene's file: its scene name, its file name and the file's full path.
struct SceneFileRecord
{
    std::u16string sceneName;
    std::u16string fileName;
    std::u16string filePath;
};
