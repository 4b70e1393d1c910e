#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/BasicSet.h"
#include "bricklib/ModelLoader.h"
#include "bricklib/StorageScene.h"
#include "bricklib/StorageScene2.h"

namespace BRIK
{

// A loader whose reader fills the version-4 StorageScene, converted afterwards into the StorageScene2 that
// every consumer sees.
class ModelLoaderStorageScene : public ModelLoader
{
public:
    // False leaves the target unchanged.
    bool Load(const AString& text, StorageScene2& target, uint32_t options) override;
    virtual bool ReadStorageScene(const AString& text, StorageScene& scene, uint32_t options) = 0;
    // Cannot fail: references that do not resolve become empty references or skipped entries.
    void ConvertStorageScene(StorageScene& source, StorageScene2& target);

    // Conversion state, emptied at the start of every conversion; plain pointers into the two trees.
    BasicMap<StorageScene::Assembly*, StorageScene2::Brick*> assemblyBricks;
    BasicMap<StorageScene::Flex*, StorageScene2::Part*> flexParts;
    BasicMap<StorageScene::Part*, StorageScene2::Part*> convertedParts;
    BasicArray<StorageScene::Flex*> placedFlexes;

private:
    void ConvertPart(StorageScene::Part& part, const StorageScene::Rigid& rigid, StorageScene2::Rigid& rigid2,
                     StorageScene2& target);
    void ConvertSteps(const BasicArray<RefPointer<StorageScene::BIStep>>& steps,
                      BasicArray<RefPointer<StorageScene2::BIEvent>>& events);

    // The same flexes as placedFlexes, for a lookup that stays fast in a file of many step entries.
    BasicSet<StorageScene::Flex*> m_placedLookup;
};

} // namespace BRIK
