#pragma once

#include "kynrender/ShaderAddObjectRequest.h"
#include "kynrender/ShaderCommon.h"

#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiWireframeProperty.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NiCamera;
class NiCullingProcess;
class NiGeometry;
class NiRenderer;
class NiVisibleArray;
class ShaderObjectData;

// The one owner of the effect library and of the 97 shader kinds: keeps the library on disk up to date, loads
// it into the renderer, routes scene nodes to their kinds and drives the kinds every frame.
class ShaderManager
{
public:
    static constexpr int32_t kKindCount = 97;
    static constexpr int32_t kTerrainKind = 1;
    static constexpr int32_t kGrayBubbleKind = 71;
    static constexpr uint32_t kCompileFlags = 0x8000;
    // Compiles one effect source; false with the reasons in the error text.
    using EffectCompiler =
        std::function<bool(const std::string& kSource, std::string& kCompiled, std::string& kErrors)>;
    // Where the library is built from and loaded from, and the compiler that builds it.
    struct LibrarySettings
    {
        std::string sourceFolder = "./Shaders";
        std::string precompiledFolder = "./Shaders/precompile";
        EffectCompiler compiler;
    };

    ShaderManager(NiCullingProcess* pkCuller, NiVisibleArray* pkVisibleArray);
    ShaderManager(NiCullingProcess* pkCuller, NiVisibleArray* pkVisibleArray, LibrarySettings kSettings);
    ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // The process's shader manager, null until one is made.
    static ShaderManager* Get();

    void Startup();
    // Rebuilds the compiled effects that are out of date; the compiler is the engine's when none is given.
    static bool PrecompileLibrary(uint32_t uiFolderCount, const std::string* pkSourceFolders,
                                  const std::string* pkPrecompiledFolders, uint32_t uiCompileFlags,
                                  const EffectCompiler& kCompiler = {});
    // Loads the compiled effects of the folders and hands the library to the renderer.
    static bool CreateEffectLibraryCallback(NiRenderer* pkRenderer, uint32_t uiFolderCount,
                                            const std::string* pkFolders, bool bRecurse,
                                            NiShaderLibrary& kLibrary);
    void ReloadShaders();
    void InitializeKind(ShaderCommon& kKind);

    bool AddObject(ShaderAddObjectRequest* pkRequest);
    void RemoveObject(NiNode* pkNode);
    void ApplyKindToObject(NiNode* pkNode, int32_t iKind);

    void Update(float fFrameTime);
    bool KindHasVisibleRoots(int32_t iKind) const;
    void PrepareKind(int32_t iKind, const std::vector<int32_t>& kEnvironments, NiCamera* pkCamera);
    const std::vector<ShaderCommon::VisibleRoot>* GetVisibleRoots(int32_t iKind) const;
    void RenderKind(int32_t iKind, int32_t iPassBit, NiCamera* pkCamera);
    void RenderKindWithTechnique(int32_t iKind, int32_t iEnvironmentId, int32_t iPassBit, NiCamera* pkCamera,
                                 int32_t iTechniqueKind, const std::vector<NiExtraDataPtr>* pkAttributes,
                                 NiTexturingProperty* pkTexturing);
    void RenderKindWithTechniqueRestricted(int32_t iKind, int32_t iEnvironmentId, int32_t iPassBit,
                                           NiCamera* pkCamera, int32_t iTechniqueKind,
                                           const std::vector<NiExtraDataPtr>* pkAttributes,
                                           NiTexturingProperty* pkTexturing);
    void OnScreenResize(unsigned int uiWidth, unsigned int uiHeight);
    void ClearAllObjects();
    void ReportAssetStatistics();

    void SetKindEnabled(int32_t iKind, bool bOn);
    void SetPassesEnabled(bool bOn, int32_t iPassBits);
    void ResetEnabledPasses();
    void SetWireframe(bool bOn);
    void SetTerrainWireframe(bool bOn);
    void SetTerrainDebugView(bool bOn);
    void SetOverdrawCounting(bool bOn);
    void SetLodDistanceSkew(float fValue);

    // Any slot 0 to 96, null outside.
    ShaderCommon* GetKind(int32_t iKind) const;
    NiShaderLibrary& GetLibrary() { return m_kLibrary; }
    float GetShaderTime() const { return m_fShaderTime; }

    // Shared by every kind while switched on; null otherwise.
    static NiWireframeProperty* GetSharedWireframeProperty();
    static void CreateSharedWireframeProperty();
    static void ReleaseSharedWireframeProperty();
    static NiStencilProperty* GetSharedOverdrawProperty();

    NiCullingProcess* culler = nullptr;
    NiVisibleArray* visibleArray = nullptr;
    float nearRadius = 150.0f;
    float farRadius = 300.0f;
    float fogDistance = 800.0f;
    bool recordStatistics = false;

private:
    void BuildAndLoadLibrary();

    std::array<std::unique_ptr<ShaderCommon>, kKindCount> m_kKinds;
    LibrarySettings m_kSettings;
    NiShaderLibrary m_kLibrary;
    float m_fShaderTime = 0.0f;
};

// The kind of an index 2 to 96 (the kinds render effects and projectors may name), else null.
ShaderCommon* GetShaderKind(int32_t iIndex);
// The skinned partner of kinds 44 and 46 for a hardware-skinned geometry; every other index unchanged.
int32_t SelectSkinnedVariant(int32_t iKind, const NiGeometry& kGeometry);
// Puts the node and the separately submitted nodes below it back into their requested kinds.
void RestoreObjectTree(NiNode* pkNode);
ShaderObjectData* GetOrCreateShaderObjectData(NiNode* pkNode);

// File helpers of the library rebuild.
// False when exactly one exists; true when neither does; else whether the last-write times are equal.
bool SameFileTime(const std::string& kA, const std::string& kB);
// Access and modify times of an existing source onto an existing destination (Linux keeps no creation time).
void CopyFileTimes(const std::string& kSource, const std::string& kDestination);
// Read-only is the owner's write bit cleared; the other mode bits stay.
void SetFileReadOnly(const std::string& kPath, bool bOn);
