#pragma once

#include "platform/engine/NiRefObject.h"

#include <string>
#include <vector>

class KYNInterfaceTable;
class ModelConverterLibrary;

namespace BRIK
{
class MQCScene;
}

// Turns a model file into the render and physics models of a player-built object, through the model converter
// and the model-preparation library.
class B3ModelGenerator : public NiRefObject
{
public:
    // Over the process's converter. With a table, a converter that runs out of memory ends the program
    // through the network interface; a stand-alone generator (no table) only reports it.
    explicit B3ModelGenerator(KYNInterfaceTable* table = nullptr);
    explicit B3ModelGenerator(ModelConverterLibrary& library, KYNInterfaceTable* table = nullptr);
    // The last generator of the process shuts the preparation library down once it was started.
    ~B3ModelGenerator() override;
    B3ModelGenerator(const B3ModelGenerator&) = delete;
    B3ModelGenerator& operator=(const B3ModelGenerator&) = delete;

    // Reads base + ".qbxml" (the path with or without that suffix) and writes the render model beside it
    // under the engine's name for base + ".nif" and the physics model as base + ".hkx": both or neither.
    // Empty on success, else what went wrong.
    std::string generateModelFiles(const std::u16string& path);
    std::string generateModel(const std::vector<char>& model, std::vector<char>& nif, std::vector<char>& hkx);
    std::string runOptimizers(const std::vector<char>& model, BRIK::MQCScene* scene, std::vector<char>& hkx);
    void setupMQC();
    void startQVModelPrep();

    // The texts of the two libraries' codes ("Unknown error" for a code beyond their tables).
    static const char* GetMQCErrorText(unsigned int code);
    static const char* GetQVModelPrepErrorText(int code);

    // The process-wide state (converter set up, preparation started) as at start: for tests that stand
    // another library in.
    static void ResetProcessState();
    static int GetLiveCount();

private:
    ModelConverterLibrary& mLibrary;
    KYNInterfaceTable* mTable;
};
