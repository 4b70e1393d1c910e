#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <string>
#include <vector>

// One file of a particle effect: its key ("C" for the definition text, "E" and the number for an emitter
// description), its name without folder and extension, and its bytes.
struct ResMgrParticleFile
{
    std::string key;
    std::string name;
    NiPointer<ResMgrFileData> data;
};

// The files of one particle effect in the order they were loaded: the definition text when there is one, then
// the emitter descriptions 0, 1, 2 ... up to the first missing number.
class ResMgrParticleFiles : public NiRefObject
{
public:
    std::vector<ResMgrParticleFile> files;
};
