/*
 * Owns the table of shader kinds and the compiled effect library, and routes scene nodes to the
 * kind that draws them. Construction compiles and loads the library, fills each slot of the table
 * and then sets up the kinds. AddObject notes the kind in a record on the node and submits the
 * node to that kind. In a frame, Update advances the shader time, PrepareKind gathers and sorts
 * one kind for the given environments, and RenderKind draws a pass from that result. The free
 * functions reach the table through a static pointer to the current manager.
 */
#include "kynrender/ShaderManager.h"

#include "kynrender/GrayBubbleShader.h"
#include "kynrender/RenderMsg10062.h"
#include "kynrender/ShaderKindFactories.h"
#include "kynrender/ShaderNull.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/TerrainShader.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Set by the first manager built and cleared when that same manager is destroyed; a second manager
// living beside it leaves the pointer alone.
ShaderManager* g_pkShaderManager = nullptr;

// The shared debug properties, made on first use: null until a debug switch makes them.
NiWireframePropertyPtr& SharedWireframe()
{
    static NiWireframePropertyPtr s_spWireframe;
    return s_spWireframe;
}

NiStencilPropertyPtr& SharedOverdraw()
{
    static NiStencilPropertyPtr s_spOverdraw;
    return s_spOverdraw;
}

// Kept apart from the property itself, so GetSharedOverdrawProperty can answer null by the switch
// alone.
bool g_bOverdrawCounting = false;

void LogWarning(const std::string& kText)
{
    GetKynLogger().LogString(std::u16string(kText.begin(), kText.end()), 3);
}

// The files of one extension (any case) directly in the folder, in name order.
std::vector<fs::path> FilesWithExtension(const std::string& kFolder, const std::string& kLowerExtension)
{
    std::vector<fs::path> kFiles;
    // With an error code the iterator does not throw on a missing or unreadable folder; it starts
    // at the end and the result is an empty list.
    std::error_code kError;
    for (const fs::directory_entry& kEntry : fs::directory_iterator(kFolder, kError))
    {
        std::string kExtension = kEntry.path().extension().string();
        // Only A to Z are lowered, by adding 32 ('F' is 70, 'f' is 102), so ".FX" matches ".fx"
        // whatever the locale.
        std::transform(kExtension.begin(), kExtension.end(), kExtension.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
        if (kExtension == kLowerExtension && kEntry.is_regular_file(kError))
        {
            kFiles.push_back(kEntry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the compile and log order the same
    // on each run.
    std::sort(kFiles.begin(), kFiles.end());
    return kFiles;
}

// Replaced whole or not at all: a failed write leaves the old file and no temporary file.
bool WriteWholeFile(const std::string& kPath, const std::string& kBytes)
{
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(kPath), kBytes.data(), kBytes.size());
}

// Compiles one effect into its output, logging each failure once with the compiler's reasons.
void CompileEffect(const fs::path& kSource, const fs::path& kOutput,
                   const ShaderManager::EffectCompiler& kCompile)
{
    // Opening the source first gives a missing file its own message instead of whatever the
    // compiler would report.
    if (!std::ifstream(kSource, std::ios::binary))
    {
        LogWarning(
            "Compilation of shader effects failed during Effect creation, DirectX output: 'cannot open " +
            kSource.string() + "'");
        return;
    }
    std::string kCompiled, kErrors;
    // An empty compiler setting falls back to the platform's compiler; either way the result comes
    // back in kCompiled and the reasons in kErrors.
    bool bCompiled = kCompile ? kCompile(kSource.string(), kCompiled, kErrors)
                              : NiEffectCompiler::CompileFile(kSource.string(), kCompiled, kErrors);
    if (!bCompiled)
    {
        if (kErrors.empty())
        {
            LogWarning(
                "Compilation of shader effects failed, and DirectX failed to provide a reason.  Shame on "
                "you, DirectX, shame on you!");
        }
        else
        {
            LogWarning("Compilation of shader effects failed, DirectX output: '" + kErrors + "'");
        }
        return;
    }
    // An output marked read-only is made writable before it is replaced. If no output exists yet,
    // this does nothing.
    SetFileReadOnly(kOutput.string(), false);
    if (!WriteWholeFile(kOutput.string(), kCompiled))
    {
        LogWarning("Compilation of shader effects failed, DirectX output: 'cannot write " + kOutput.string() +
                   "'");
        return;
    }
    // The source's time is stamped on last, after a successful write. A source whose time differs
    // from its output therefore stays due for compiling when an earlier step fails.
    CopyFileTimes(kSource.string(), kOutput.string());
}
} // namespace

// File helpers
// -----------------------------------------------------------------------------------------------

bool SameFileTime(const std::string& kA, const std::string& kB)
{
    struct stat kStatA
    {
    };
    struct stat kStatB
    {
    };
    bool bA = ::stat(kA.c_str(), &kStatA) == 0;
    bool bB = ::stat(kB.c_str(), &kStatB) == 0;
    if (bA != bB)
    {
        return false;
    }
    if (!bA)
    {
        return true;
    }
    // Both parts must match: times of 10 s + 5 ns and 10 s + 6 ns are different.
    return kStatA.st_mtim.tv_sec == kStatB.st_mtim.tv_sec && kStatA.st_mtim.tv_nsec == kStatB.st_mtim.tv_nsec;
}

void CopyFileTimes(const std::string& kSource, const std::string& kDestination)
{
    struct stat kStat
    {
    };
    // Both files must exist: the times are read from the source, and the destination is never
    // created here.
    if (::stat(kSource.c_str(), &kStat) != 0 || ::access(kDestination.c_str(), F_OK) != 0)
    {
        return;
    }
    // utimensat expects the access time first and the modification time second; SameFileTime looks
    // at the second only.
    const struct timespec akTimes[2] = {kStat.st_atim, kStat.st_mtim};
    ::utimensat(AT_FDCWD, kDestination.c_str(), akTimes, 0);
}

// Changes the owner's write bit and leaves the other permissions alone: 0644 becomes 0444 when
// turned on, and 0444 becomes 0644 when turned off. A missing file is left as is.
void SetFileReadOnly(const std::string& kPath, bool bOn)
{
    struct stat kStat
    {
    };
    if (::stat(kPath.c_str(), &kStat) != 0)
    {
        return;
    }
    // The mask drops the file type bits that stat returns together with the permissions.
    mode_t uiMode = kStat.st_mode & 07777;
    ::chmod(kPath.c_str(), bOn ? (uiMode & ~static_cast<mode_t>(S_IWUSR)) : (uiMode | S_IWUSR));
}

// Library
// ----------------------------------------------------------------------------------------------------

bool ShaderManager::PrecompileLibrary(uint32_t uiFolderCount, const std::string* pkSourceFolders,
                                      const std::string* pkPrecompiledFolders, uint32_t,
                                      const EffectCompiler& kCompiler)
{
    for (uint32_t ui = 0; ui < uiFolderCount; ++ui)
    {
        const std::string& kSourceFolder = pkSourceFolders[ui];
        const std::string& kOutFolder = pkPrecompiledFolders[ui];
        std::error_code kError;
        fs::create_directories(kOutFolder, kError);

        // Starts again for each folder: a changed include affects only the effects beside it.
        bool bIncludeChanged = false;
        for (const fs::path& kInclude : FilesWithExtension(kSourceFolder, ".fxh"))
        {
            // The marker is an empty file whose only content is its time. For "fog.fxh" it is
            // "fog.fxp" in the output folder, and it remembers which state of the include was last
            // seen.
            const std::string kMarker = (fs::path(kOutFolder) / (kInclude.stem().string() + ".fxp")).string();
            if (SameFileTime(kInclude.string(), kMarker))
            {
                continue;
            }
            SetFileReadOnly(kMarker, false);
            WriteWholeFile(kMarker, {});
            CopyFileTimes(kInclude.string(), kMarker);
            bIncludeChanged = true;
        }
        for (const fs::path& kSource : FilesWithExtension(kSourceFolder, ".fx"))
        {
            const fs::path kOutput = fs::path(kOutFolder) / (kSource.stem().string() + ".fxo");
            // Which effect uses which include is not tracked, so one changed include recompiles
            // every .fx file in the folder. Includes are therefore checked before this loop
            // starts.
            if (bIncludeChanged || !SameFileTime(kSource.string(), kOutput.string()))
            {
                CompileEffect(kSource, kOutput, kCompiler);
            }
        }
    }
    return true;
}

// Empties the library, loads all the folders into it and hands the renderer a pointer to it. The
// library must outlive that registration, which the destructor ends. True means that at least one
// folder loaded.
bool ShaderManager::CreateEffectLibraryCallback(NiRenderer* pkRenderer, uint32_t uiFolderCount,
                                                const std::string* pkFolders, bool, NiShaderLibrary& kLibrary)
{
    kLibrary.Clear();
    bool bLoaded = false;
    for (uint32_t ui = 0; ui < uiFolderCount; ++ui)
    {
        // LoadFolder stands on the left of the || so that it runs for each folder; the other way
        // round, the first success would skip the rest.
        bLoaded = kLibrary.LoadFolder(pkFolders[ui]) || bLoaded;
    }
    if (pkRenderer)
    {
        pkRenderer->SetShaderLibrary(&kLibrary);
    }
    return bLoaded;
}

// The precompiled folder is the output of the first step and the input of the second, so the order
// matters. A failed load is logged and the manager carries on.
void ShaderManager::BuildAndLoadLibrary()
{
    PrecompileLibrary(1, &m_kSettings.sourceFolder, &m_kSettings.precompiledFolder, kCompileFlags,
                      m_kSettings.compiler);
    if (!CreateEffectLibraryCallback(NiRenderer::GetRenderer(), 1, &m_kSettings.precompiledFolder, false,
                                     m_kLibrary))
    {
        GetKynLogger().Log(u"FX shader library failed to load any shaders!", 4);
    }
}

// Construction
// -----------------------------------------------------------------------------------------------

ShaderManager::ShaderManager(NiCullingProcess* pkCuller, NiVisibleArray* pkVisibleArray)
    : ShaderManager(pkCuller, pkVisibleArray, LibrarySettings{})
{
}

ShaderManager::ShaderManager(NiCullingProcess* pkCuller, NiVisibleArray* pkVisibleArray,
                             LibrarySettings kSettings)
    : culler(pkCuller), visibleArray(pkVisibleArray), m_kSettings(std::move(kSettings))
{
    if (g_pkShaderManager == nullptr)
    {
        g_pkShaderManager = this;
    }
    // The library is loaded before any kind is made or initialized; ReloadShaders keeps the same
    // order for InitializeDefaults.
    BuildAndLoadLibrary();
    // The terrain and the gray bubble kinds have no factory: the manager builds them itself.
    m_kKinds[kTerrainKind] = std::make_unique<TerrainShader>();
    m_kKinds[kGrayBubbleKind] = std::make_unique<GrayBubbleShader>();
    // A factory result takes the slot, a slot already filled above is kept if it has no factory,
    // and ShaderNull fills what is left. Most loops over the table dereference the entries
    // unchecked, so a factory must return an object.
    for (int32_t i = 0; i < kKindCount; ++i)
    {
        if (ShaderKindFactory pfnFactory = shaderKindFactories[i])
        {
            m_kKinds[static_cast<size_t>(i)] = pfnFactory(i);
        }
        else if (!m_kKinds[static_cast<size_t>(i)])
        {
            m_kKinds[static_cast<size_t>(i)] = std::make_unique<ShaderNull>(i);
        }
    }
    // Runs only when the whole table is filled, so a kind being initialized can already find the
    // others.
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        InitializeKind(*pkKind);
    }
}

ShaderManager::~ShaderManager()
{
    ClearAllObjects();
    ClearAllObjects();
    // Cleared before the kinds are destroyed, so GetShaderKind returns null to code that runs
    // during their destruction instead of a half-emptied table.
    if (g_pkShaderManager == this)
    {
        g_pkShaderManager = nullptr;
    }
    for (std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind.reset();
    }
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    // The library is a member and dies with the manager, so the renderer must let go of it. If
    // another library has been registered meanwhile, it stays.
    if (pkRenderer && pkRenderer->GetShaderLibrary() == &m_kLibrary)
    {
        pkRenderer->SetShaderLibrary(nullptr);
    }
}

ShaderManager* ShaderManager::Get()
{
    return g_pkShaderManager;
}

void ShaderManager::InitializeKind(ShaderCommon& kKind)
{
    kKind.SetVisibleArray(visibleArray);
    kKind.SetCuller(culler);
    kKind.InitializeDefaults();
}

// Puts default radii of 150 and 300 into a config request, sends it and reads the values back. A
// receiver that leaves an entry alone thereby leaves its default in force. PrepareKind passes the
// radii on to UpdateEnv.
void ShaderManager::Startup()
{
    nearRadius = 150.0f;
    farRadius = 300.0f;
    GetCfgDataMsg kMsg;
    kMsg.cfgData.SetFloat(u"R_SHADER_RADII0", nearRadius);
    kMsg.cfgData.SetFloat(u"R_SHADER_RADII1", farRadius);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &kMsg, KYN_MSG_SITE);
    nearRadius = kMsg.cfgData.GetFloat(u"R_SHADER_RADII0");
    farRadius = kMsg.cfgData.GetFloat(u"R_SHADER_RADII1");
}

// Objects are stripped from all kinds before the library is cleared, and reapplied only after the
// new library is loaded and the kind has its defaults again. Reordering these steps would leave
// objects tied to effects that are gone. Objects stay registered, so callers need not add them
// again.
void ShaderManager::ReloadShaders()
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->StripAllObjects();
    }
    m_kLibrary.Clear();
    BuildAndLoadLibrary();
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->InitializeDefaults();
        pkKind->ReapplyAllObjects();
    }
}

// Objects
// ----------------------------------------------------------------------------------------------------

ShaderObjectData* GetOrCreateShaderObjectData(NiNode* pkNode)
{
    if (pkNode == nullptr)
    {
        return nullptr;
    }
    ShaderObjectData* pkRecord = ShaderObjectData::Get(pkNode);
    if (pkRecord == nullptr)
    {
        pkRecord = new ShaderObjectData;
        pkNode->SetRenderRecord(pkRecord);
    }
    return pkRecord;
}

// Submits a node to the kind asked for and fills in the request as it goes: environmentId when it
// was 0, and submitted once a kind has taken the node. The return value is the caller's own keep
// flag, or false when the root is null or no environment exists. Read submitted, not the result,
// to learn whether a kind was found.
bool ShaderManager::AddObject(ShaderAddObjectRequest* pkRequest)
{
    if (pkRequest == nullptr || pkRequest->shadedRoot == nullptr)
    {
        return false;
    }
    ShaderObjectData* pkRecord = GetOrCreateShaderObjectData(pkRequest->shadedRoot);
    // An id of 0 means "not chosen": the render interface is asked for its environments and the
    // first one is used and written back to the request.
    if (pkRequest->environmentId == 0)
    {
        RenderMsg10062 kEnvironments;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &kEnvironments, KYN_MSG_SITE);
        if (kEnvironments.environmentIds.empty())
        {
            return false;
        }
        pkRequest->environmentId = kEnvironments.environmentIds.front();
    }
    pkRecord->m_iEnvironmentId = pkRequest->environmentId;
    // The notice is posted only for a node submitted earlier and not removed since; RemoveObject
    // clears the flag, so adding after a removal is silent.
    if (pkRecord->GetSubmittedBefore())
    {
        auto pkNotice = std::make_unique<UIObjectAppearanceChangedMsg>();
        pkNotice->objectID = pkRecord->m_gameObjectId;
        pkNotice->text = "pipeline_added";
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(pkNotice),
                                                    KYN_MSG_SITE);
    }
    pkRecord->SetSubmittedBefore(true);
    const int32_t iKind = pkRequest->kind;
    // Kinds 98 to 105 are all drawn by the terrain kind. The record stores kTerrainKind, while the
    // original number is still passed on: a request for 100 is recorded as terrain but submitted
    // with 100.
    if (iKind == kTerrainKind || (iKind >= 98 && iKind <= 105))
    {
        pkRecord->m_iRequestedKind = pkRecord->m_iCurrentKind = kTerrainKind;
        m_kKinds[kTerrainKind]->SubmitObjectToShader(pkRequest->shadedRoot, pkRequest->displayNode, iKind,
                                                     pkRequest->environmentId);
        pkRequest->submitted = true;
    }
    else if (iKind >= 0 && iKind < kKindCount)
    {
        pkRecord->m_iRequestedKind = pkRecord->m_iCurrentKind = iKind;
        m_kKinds[static_cast<size_t>(iKind)]->SubmitObjectToShader(
            pkRequest->shadedRoot, pkRequest->displayNode, iKind, pkRequest->environmentId);
        pkRequest->submitted = true;
    }
    return pkRequest->keep;
}

// Asks every kind, not just the recorded one, since a node can have been applied to a kind other
// than the one it was submitted to.
void ShaderManager::RemoveObject(NiNode* pkNode)
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->RemoveObject(pkNode);
    }
    if (ShaderObjectData* pkRecord = ShaderObjectData::Get(pkNode))
    {
        pkRecord->SetSubmittedBefore(false);
    }
}

// Does not touch the node's record here, and an unknown kind is ignored.
void ShaderManager::ApplyKindToObject(NiNode* pkNode, int32_t iKind)
{
    if (ShaderCommon* pkKind = GetKind(iKind))
    {
        pkKind->ApplyToObject(pkNode);
    }
}

// Puts the listed nodes of a tree back on the kinds they were submitted with. A node requested as
// 12 but currently on 30 is removed from 30, recorded as 12 again and applied to 12.
void RestoreObjectTree(NiNode* pkNode)
{
    for (NiNode* pkListed : CollectSeparatelySubmittedTree(pkNode))
    {
        ShaderObjectData* pkRecord = ShaderObjectData::Get(pkListed);
        if (pkRecord == nullptr)
        {
            return;
        }
        ShaderCommon* pkRequested = GetShaderKind(pkRecord->m_iRequestedKind);
        ShaderCommon* pkCurrent = GetShaderKind(pkRecord->m_iCurrentKind);
        // GetShaderKind gives null for kinds below 2, so nodes recorded with those are passed
        // over.
        if (pkRequested == nullptr || pkCurrent == nullptr)
        {
            continue;
        }
        // The node's own entry in its own kind is the one to keep.
        if (pkCurrent != pkRequested)
        {
            pkCurrent->RemoveObject(pkListed);
        }
        pkRecord->m_iCurrentKind = pkRecord->m_iRequestedKind;
        pkRequested->ApplyToObject(pkListed);
    }
}

// Per frame
// --------------------------------------------------------------------------------------------------

void ShaderManager::Update(float fFrameTime)
{
    m_fShaderTime += fFrameTime;
    m_kLibrary.SetGlobalConstant("g_time", 1, &m_fShaderTime);
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->UpdateFrame(fFrameTime);
    }
}

bool ShaderManager::KindHasVisibleRoots(int32_t iKind) const
{
    ShaderCommon* pkKind = GetKind(iKind);
    return pkKind && pkKind->hasVisibleRoots;
}

// Cleans up once, then prepares and sorts for each environment in turn. Moving the cleanup into
// the loop would discard what earlier environments gathered. Call this before RenderKind, which
// does no preparing of its own.
void ShaderManager::PrepareKind(int32_t iKind, const std::vector<int32_t>& kEnvironments, NiCamera* pkCamera)
{
    ShaderCommon* pkKind = GetKind(iKind);
    if (pkKind == nullptr)
    {
        return;
    }
    pkKind->InitCleanUp();
    for (int32_t iEnvironment : kEnvironments)
    {
        pkKind->PrepareForRender(iEnvironment, pkCamera, recordStatistics, true);
        pkKind->UpdateEnv(nearRadius, farRadius, fogDistance, iEnvironment, pkCamera);
    }
}

// Points into the kind's own list, so the contents change as the kind is prepared again; null
// means there is no such kind.
const std::vector<ShaderCommon::VisibleRoot>* ShaderManager::GetVisibleRoots(int32_t iKind) const
{
    ShaderCommon* pkKind = GetKind(iKind);
    return pkKind ? &pkKind->visibleRoots : nullptr;
}

void ShaderManager::RenderKind(int32_t iKind, int32_t iPassBit, NiCamera* pkCamera)
{
    if (ShaderCommon* pkKind = GetKind(iKind))
    {
        pkKind->RenderPass(iPassBit, pkCamera);
    }
}

// Does the whole sequence for one environment: clean up, gather, sort, draw. It replaces what
// PrepareKind gathered for this kind, so a later RenderKind that needs the former result must
// prepare again.
void ShaderManager::RenderKindWithTechnique(int32_t iKind, int32_t iEnvironmentId, int32_t iPassBit,
                                            NiCamera* pkCamera, int32_t iTechniqueKind,
                                            const std::vector<NiExtraDataPtr>* pkAttributes,
                                            NiTexturingProperty* pkTexturing)
{
    ShaderCommon* pkKind = GetKind(iKind);
    if (pkKind == nullptr)
    {
        return;
    }
    pkKind->InitCleanUp();
    // The last argument is false here and true in PrepareKind.
    pkKind->PrepareForRender(iEnvironmentId, pkCamera, recordStatistics, false);
    // Preparing only gathers candidates; the pass arrays the technique draws are filled by the sort.
    pkKind->UpdateEnv(nearRadius, farRadius, fogDistance, iEnvironmentId, pkCamera);
    pkKind->RenderPassWithTechnique(iPassBit, pkCamera, iTechniqueKind, pkAttributes, pkTexturing);
}

void ShaderManager::RenderKindWithTechniqueRestricted(int32_t iKind, int32_t iEnvironmentId, int32_t iPassBit,
                                                      NiCamera* pkCamera, int32_t iTechniqueKind,
                                                      const std::vector<NiExtraDataPtr>* pkAttributes,
                                                      NiTexturingProperty* pkTexturing)
{
    ShaderCommon* pkKind = GetKind(iKind);
    if (pkKind == nullptr)
    {
        return;
    }
    // The old value is saved and put back, not simply set to false, so a kind already in
    // restricted mode stays in it. The flag must be on before the call below because that call
    // also does the preparing.
    const bool bOld = pkKind->restrictedMode;
    pkKind->restrictedMode = true;
    RenderKindWithTechnique(iKind, iEnvironmentId, iPassBit, pkCamera, iTechniqueKind, pkAttributes,
                            pkTexturing);
    pkKind->restrictedMode = bOld;
}

void ShaderManager::OnScreenResize(unsigned int uiWidth, unsigned int uiHeight)
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->OnScreenResize(uiWidth, uiHeight);
    }
}

void ShaderManager::ClearAllObjects()
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        // The slot is checked because the table may hold empty entries, unlike in the other loops.
        if (pkKind)
        {
            pkKind->ClearAllObjects();
        }
    }
}

// Reports three numbers per visible root, from the lists the kinds last gathered. A root named
// "Tree" gives "Asset:Tree" for vertices, "DrawAsset:Tree" for geometries and "AssetTri:Tree" for
// triangles. Roots that are null or have no name share "Unknown object".
void ShaderManager::ReportAssetStatistics()
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        for (const ShaderCommon::VisibleRoot& kRoot : pkKind->visibleRoots)
        {
            std::string kName = kRoot.root && !kRoot.root->GetName().empty() ? kRoot.root->GetName()
                                                                             : std::string("Unknown object");
            NiMetricsLayer::ReportMetric("Asset:" + kName, static_cast<float>(kRoot.vertexCount));
            NiMetricsLayer::ReportMetric("DrawAsset:" + kName, static_cast<float>(kRoot.geometryCount));
            NiMetricsLayer::ReportMetric("AssetTri:" + kName, static_cast<float>(kRoot.triangleCount));
        }
    }
}

// Switches
// ---------------------------------------------------------------------------------------------------

void ShaderManager::SetKindEnabled(int32_t iKind, bool bOn)
{
    if (ShaderCommon* pkKind = GetKind(iKind))
    {
        pkKind->enabled = bOn;
    }
}

// Sets or clears only the given bits in every kind. With enabled passes 0101, turning off 0100
// leaves 0001, and turning it on again gives back 0101.
void ShaderManager::SetPassesEnabled(bool bOn, int32_t iPassBits)
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->enabledPasses =
            bOn ? (pkKind->enabledPasses | iPassBits) : (pkKind->enabledPasses & ~iPassBits);
    }
}

void ShaderManager::ResetEnabledPasses()
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        // Goes back to what each kind supports, which also drops bits that SetPassesEnabled turned
        // on beyond that.
        pkKind->enabledPasses = pkKind->supportedPasses;
    }
}

void ShaderManager::SetWireframe(bool bOn)
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->SetWireframe(bOn);
    }
}

void ShaderManager::SetTerrainDebugView(bool bOn)
{
    // The slot holds the base type, so the cast checks that it really is the terrain shader;
    // otherwise the switch does nothing.
    if (auto* pkTerrain = dynamic_cast<TerrainShader*>(m_kKinds[kTerrainKind].get()))
    {
        pkTerrain->SetDebugView(bOn);
    }
}

void ShaderManager::SetTerrainWireframe(bool bOn)
{
    m_kKinds[kTerrainKind]->SetWireframe(bOn);
}

// Turning it on makes the shared property once and turning it off drops the shared reference. The
// stencil test always passes and each pass adds one, so a pixel drawn by three layers that also
// pass the depth test goes up by 3.
void ShaderManager::SetOverdrawCounting(bool bOn)
{
    g_bOverdrawCounting = bOn;
    if (bOn && !SharedOverdraw())
    {
        SharedOverdraw() = new NiStencilProperty;
        SharedOverdraw()->SetStencilOn(true);
        SharedOverdraw()->SetStencilFunction(NiStencilProperty::TEST_ALWAYS);
        SharedOverdraw()->SetStencilPassAction(NiStencilProperty::ACTION_INCREMENT);
    }
    else if (!bOn)
    {
        SharedOverdraw() = nullptr;
    }
}

void ShaderManager::SetLodDistanceSkew(float fValue)
{
    for (const std::unique_ptr<ShaderCommon>& pkKind : m_kKinds)
    {
        pkKind->lodDistanceSkew = fValue;
    }
}

// The range check makes any number acceptable: negative ones and those from kKindCount up give
// null, which callers here take as "do nothing".
ShaderCommon* ShaderManager::GetKind(int32_t iKind) const
{
    return iKind >= 0 && iKind < kKindCount ? m_kKinds[static_cast<size_t>(iKind)].get() : nullptr;
}

NiWireframeProperty* ShaderManager::GetSharedWireframeProperty()
{
    return SharedWireframe();
}

// Making it twice is harmless: the existing property is kept, so all users go on sharing one
// object.
void ShaderManager::CreateSharedWireframeProperty()
{
    if (!SharedWireframe())
    {
        SharedWireframe() = new NiWireframeProperty;
        SharedWireframe()->SetWireframe(true);
    }
}

void ShaderManager::ReleaseSharedWireframeProperty()
{
    if (SharedWireframe())
    {
        // Switched off before the reference is dropped, because geometry may still hold the
        // property; it then stops drawing as wireframe even though the object lives on.
        SharedWireframe()->SetWireframe(false);
        SharedWireframe() = nullptr;
    }
}

NiStencilProperty* ShaderManager::GetSharedOverdrawProperty()
{
    return g_bOverdrawCounting ? SharedOverdraw().data() : nullptr;
}

// Free functions
// ---------------------------------------------------------------------------------------------

ShaderCommon* GetShaderKind(int32_t iIndex)
{
    ShaderManager* pkManager = ShaderManager::Get();
    return pkManager && iIndex >= 2 && iIndex < ShaderManager::kKindCount ? pkManager->GetKind(iIndex)
                                                                          : nullptr;
}

// Picks the kind to use for a geometry with a skin instance: 44 becomes 45 and 46 becomes 47.
// Other kinds, and geometry without a skin, keep their number, so passing 45 or 47 again changes
// nothing.
int32_t SelectSkinnedVariant(int32_t iKind, const NiGeometry& kGeometry)
{
    if (kGeometry.GetSkinInstance() == nullptr)
    {
        return iKind;
    }
    if (iKind == 44)
    {
        return 45;
    }
    return iKind == 46 ? 47 : iKind;
}
