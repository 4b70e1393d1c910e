#pragma once

#include "bricklib/AxisAngleTransform.h"
#include "bricklib/BasicDeque.h"
#include "bricklib/BasicMap.h"
#include "bricklib/DesignCorrections.h"
#include "bricklib/StorageScene.h"
#include "bricklib/Version.h"

#include <expat.h>

#include <cstdint>

namespace BRIK
{

class ModelLoaderQBXML4;

// The state of one version-4 read: every element gets the handlers of its own children pushed when it
// starts; elements the format does not name are skipped with all they contain.
class QBXML4Reader
{
public:
    // Deeper documents are refused as malformed: nested steps become a chain of records that is converted
    // and torn down recursively.
    static constexpr uint32_t kMaxDepth = 256;

    QBXML4Reader(StorageScene& scene, uint32_t options, ModelLoaderQBXML4& loader,
                 const DesignCorrections& corrections);
    bool Read(const AString& text);

private:
    using StartHandler = void (QBXML4Reader::*)(const char* name, const char** attributes);
    using EndHandler = void (QBXML4Reader::*)(const char* name);
    struct Handlers
    {
        StartHandler start;
        EndHandler end;
        // The element whose end tag pops this pair (for EndNamed).
        const char* owner;
    };

    void PushHandlers(StartHandler start, EndHandler end, const char* owner = nullptr);
    void PopHandlers();
    bool CheckFlexes() const;

    // Start handlers.
    void SkipElement(const char* name, const char** attributes);
    void RootStart(const char* name, const char** attributes);
    void RootChildStart(const char* name, const char** attributes);
    void MetaEntryStart(const char* name, const char** attributes);
    void MetaNestedStart(const char* name, const char** attributes);
    void CameraStart(const char* name, const char** attributes);
    void ModelStart(const char* name, const char** attributes);
    void ModelChildStart(const char* name, const char** attributes);
    void GroupRefStart(const char* name, const char** attributes);
    void PartStart(const char* name, const char** attributes);
    void PartChildStart(const char* name, const char** attributes);
    void InstructionStart(const char* name, const char** attributes);
    void StepStart(const char* name, const char** attributes);
    void StepChildStart(const char* name, const char** attributes);
    void PartRefStart(const char* name, const char** attributes);

    // End handlers.
    void EndNothing(const char* name);
    void EndPop(const char* name);
    void EndNamed(const char* name);
    void MetaEntryEnd(const char* name);
    void JointEnd(const char* name);
    void StepEnd(const char* name);

    void MetaText(const char* text, int count);
    void ApplyPixmoldCorrections(StorageScene::Part& part) const;
    // The camera under a cameraRefID of an instruction or step; null with the error reported when undefined.
    StorageScene2::Camera* InstructionCamera(const char* value);

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* self, const XML_Char* name);
    static void XMLCALL OnText(void* self, const XML_Char* text, int count);

    StorageScene& m_scene;
    uint32_t m_options;
    ModelLoaderQBXML4& m_loader;
    const DesignCorrections& m_corrections;
    XML_Parser m_parser = nullptr;
    uint32_t m_depth = 0;
    bool m_tooDeep = false;
    int32_t m_rootCount = 0;
    bool m_pixmold = false;
    Version m_brickSetVersion;
    BasicDeque<StorageScene::BIStep*> m_steps;
    BasicMap<uint32_t, StorageScene2::Camera*> m_cameras;
    BasicMap<uint32_t, StorageScene::Rigid*> m_rigids;
    BasicMap<uint32_t, StorageScene::Part*> m_parts;
    BasicMap<uint32_t, StorageScene::Assembly*> m_assemblies;
    BasicMap<uint32_t, StorageScene::Flex*> m_flexes;
    BasicArray<StorageScene::Flex*> m_flexList;
    BasicDeque<Handlers> m_handlers;
};

} // namespace BRIK
