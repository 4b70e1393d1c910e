#pragma once

#include "bricklib/DesignCorrections.h"
#include "bricklib/ModelLoaderStorageScene.h"

namespace BRIK
{

// Reader of version-4 model files, the fall-back when the version-5 reader refuses a file.
class ModelLoaderQBXML4 : public ModelLoaderStorageScene
{
public:
    enum Options : uint32_t
    {
        kSkipJoints = 1,
        kTolerateUndefinedCameras = 2,
    };

    ModelLoaderQBXML4() : m_corrections(DesignCorrections::FromCatalogue()) {}
    explicit ModelLoaderQBXML4(const DesignCorrections& corrections) : m_corrections(corrections) {}

    // One streaming pass over the whole text; every problem is reported, and any report fails the read.
    bool ReadStorageScene(const AString& text, StorageScene& scene, uint32_t options) override;

private:
    DesignCorrections m_corrections;
};

} // namespace BRIK
