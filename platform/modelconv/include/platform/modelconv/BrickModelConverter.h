#pragma once

#include "platform/modelconv/ModelConverterLibrary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ModelConverterDatabase;

// Bounds on what one conversion may make: model files come from files and downloads.
namespace ModelConverterLimits
{
// More parts than this refuse the model (code 9, "Load Model error").
constexpr uint32_t kMaxParts = 10000;
// A render or physics model larger than this is not made (code 2 of the preparation, "Bad allocation").
constexpr size_t kMaxRenderBytes = 64u * 1024u * 1024u;
constexpr size_t kMaxPhysicsBytes = 16u * 1024u * 1024u;
} // namespace ModelConverterLimits

// Our own model converter and model-preparation library over the brick library, the engine's glTF reader and
// the physics file writer (FORMAT.md). One object serves the process; tests make their own.
class BrickModelConverter final : public ModelConverterLibrary
{
public:
    BrickModelConverter();
    ~BrickModelConverter() override;
    BrickModelConverter(const BrickModelConverter&) = delete;
    BrickModelConverter& operator=(const BrickModelConverter&) = delete;

    unsigned int SetupMQC(const char* databasePath, bool openNow) override;
    BRIK::MQCScene* CreateMQCScene() override;
    unsigned int ConvertModel(const char* bytes, unsigned int count, BRIK::MQCScene* scene,
                              const char*& outBytes, unsigned int& outCount, bool centre,
                              bool primitiveCollision, bool mergeMaterials) override;
    void DestroyMQCScene(BRIK::MQCScene* scene) override;
    int QVModelPrep_Startup() override;
    QVModelPrep* QVModelPrep_Construct() override;
    void QVModelPrep_Shutdown() override;

    bool IsStarted() const { return mStarted; }

private:
    std::shared_ptr<ModelConverterDatabase> mDatabase;
    bool mStarted = false;
};

// The process's converter.
BrickModelConverter& GetBrickModelConverter();
