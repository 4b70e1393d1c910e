#pragma once

#include "platform/modelconv/ModelConverterLibrary.h"

#include <vector>

class BrickModelConverter;

// The preparation object of our converter: the render model as a glTF binary of the converted scene, and
// the converter's physics data read back and written again.
class BrickModelPrep final : public QVModelPrep
{
public:
    explicit BrickModelPrep(const BrickModelConverter& converter) : mConverter(converter) {}

    void Release() override { delete this; }
    int Process(const char* model, int modelCount, const char* physics, int physicsCount,
                BRIK::MQCScene* scene) override;
    const char* GetRenderData(int& count) override;
    const char* GetPhysicsData(int& count) override;

private:
    ~BrickModelPrep() = default;
    int Prepare(const char* physics, int physicsCount, const BRIK::MQCScene& scene);

    const BrickModelConverter& mConverter;
    std::vector<char> mRender;
    std::vector<char> mPhysics;
};
