#pragma once

#include "platform/engine/NiControllerSequence.h"
#include "platform/engine/NiNode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Loads models and animations from glTF 2.0 binary files (".glb") in place of the engine's own formats:
// a ".nif", ".kfm" or ".kf" name resolves to the ".glb" of the same base name. Nothing but a glTF binary is
// read, and every index, count and accessor range of the file is checked before it is used.
class NiModelLoader
{
public:
    struct Scene
    {
        NiNodePtr m_spRoot;
        std::vector<NiControllerSequencePtr> m_kSequences;
        std::string m_kPath;
        // The animated model's header text (the string extra "sequences" of a top node): the ids of every
        // sequence the model declares, those it holds and those whose files load later.
        std::string m_kSequenceHeader;
    };

    static std::string ResolvePath(const std::string& kPath);
    // Null root (and a log line) when the file is missing or not a model.
    static bool Load(const std::string& kPath, Scene& kScene);
    // The same from the file's bytes; kPath names it in log lines and locates image files beside it.
    static bool LoadFromMemory(const uint8_t* pucData, size_t uiSize, const std::string& kPath,
                               Scene& kScene);
    static NiNodePtr LoadModel(const std::string& kPath);
    // The file's animation of that name, or its first one when the name is empty.
    static NiControllerSequencePtr LoadSequence(const std::string& kPath, const std::string& kName = {});
};
