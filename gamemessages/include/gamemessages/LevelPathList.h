#pragma once

#include <list>

class LevelPath;

// The level paths the components of an object use, gathered for the world editor; the level owns them.
using LevelPathList = std::list<const LevelPath*>;
