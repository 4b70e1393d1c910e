/*
 * Turns a brick model in QBXML into a NIF for rendering and an HKX for physics. The MQC converter
 * makes a scene and first physics bytes from the model, then QVModelPrep makes the final pair from
 * the model, those bytes and the scene. Both libraries start on first use, and their started flags
 * and the count of live generators are shared by the whole process. The generating steps report by
 * string: empty means success, other text is the reason for failure. No output file is touched
 * until both results are in memory.
 */
#include "kynruzadezoreru/B3ModelGenerator.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkQuitMsg.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/modelconv/BrickModelConverter.h"
#include "platform/modelconv/MQCScene.h"
#include "platform/modelconv/ModelConverterLibrary.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace
{
// Set once each and never cleared: the converter and the preparation library serve the whole process.
bool gMQCSetUp = false;
bool gQVModelPrepStarted = false;
int gLiveGenerators = 0;

constexpr char16_t kModelSuffix[] = u".qbxml";
constexpr size_t kModelSuffixLength = 6;

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string ModelBase(const std::u16string& path)
{
    // A path that is nothing but the suffix keeps it: "house.QBXML" gives "house", while ".qbxml"
    // comes back whole.
    if (path.size() <= kModelSuffixLength)
        return path;
    for (size_t i = 0; i < kModelSuffixLength; ++i)
    {
        if (LowerAscii(path[path.size() - kModelSuffixLength + i]) != kModelSuffix[i])
            return path;
    }
    return path.substr(0, path.size() - kModelSuffixLength);
}

bool ReadWholeFile(const std::u16string& path, std::vector<char>& out)
{
    return ::ReadWholeFile(KynHostPath::Resolve(path), out);
}

// Writes one model of the pair into its writer's temporary file; false when the file cannot be made or the
// bytes do not all reach it.
bool WriteModel(SafeFileWriter& writer, const std::vector<char>& bytes)
{
    FILE* file = nullptr;
    // The flush pushes buffered bytes out here, so that a full disk shows up as a failure before
    // the commit. The file is not closed here; it stays with the writer that opened it.
    return writer.Open(&file) == 0 && file != nullptr &&
           std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

// The two models replace their files together, as one step for the readers: each is written whole beside its
// target, and the safe writer commits both at once; otherwise the temporary files go and the old pair stays
// as it was.
std::string WriteModelPair(const std::string& renderHost, const std::vector<char>& nif,
                           const std::string& physicsHost, const std::vector<char>& hkx)
{
    SafeFileWriter render(UTF8ToWString(renderHost), u"wb", false);
    SafeFileWriter physics(UTF8ToWString(physicsHost), u"wb", false);
    const char* failure = nullptr;
    if (!WriteModel(render, nif))
    {
        failure = "Failed to save NIF";
    }
    else if (!WriteModel(physics, hkx))
    {
        failure = "Failed to save HKX";
    }
    else if (!SafeFileWriter::CommitTogether({&render, &physics}))
    {
        return "Failed to save NIF";
    }
    // Both writers are discarded whichever write failed, even when the physics file was not
    // opened, because a render file already written must not outlive its missing partner.
    if (failure != nullptr)
    {
        render.Discard();
        physics.Discard();
        return failure;
    }
    return {};
}
} // namespace

B3ModelGenerator::B3ModelGenerator(KYNInterfaceTable* table) : B3ModelGenerator(GetBrickModelConverter(), table)
{
}

B3ModelGenerator::B3ModelGenerator(ModelConverterLibrary& library, KYNInterfaceTable* table)
    : mLibrary(library), mTable(table)
{
    ++gLiveGenerators;
}

B3ModelGenerator::~B3ModelGenerator()
{
    // The preparation library is shared, so it is shut down only when no other generator is left
    // and only if its startup succeeded.
    if (--gLiveGenerators == 0 && gQVModelPrepStarted)
        mLibrary.QVModelPrep_Shutdown();
}

const char* B3ModelGenerator::GetMQCErrorText(unsigned int code)
{
    static const char* const kTexts[] = {"All OK",
                                         "Generic error",
                                         "Storage error",
                                         "Create Wrap File error",
                                         "Open Memory File error",
                                         "Read Memory File error",
                                         "OpenMemoryDirectory error",
                                         "Input Null Pointer error",
                                         "Input Zero Size error",
                                         "Load Model error",
                                         "Get Geometry error",
                                         "Save Physics error",
                                         "Save Obj error"};
    // Codes index the table directly: 3 gives "Create Wrap File error", and 13, one past the last
    // entry, gives "Unknown error".
    return code < std::size(kTexts) ? kTexts[code] : "Unknown error";
}

const char* B3ModelGenerator::GetQVModelPrepErrorText(int code)
{
    static const char* const kTexts[] = {"All OK",
                                         "Unknown error",
                                         "Bad allocation",
                                         "Startup not called",
                                         "Gamebryo init failed",
                                         "Invalid QBXML input",
                                         "Invalid HKX input",
                                         "Invalid MQCScene input",
                                         "FlushToNode failed"};
    // The code is signed here, so the lower end is checked before the cast: -1 and 9 both give
    // "Unknown error", 5 gives "Invalid QBXML input".
    return code >= 0 && static_cast<size_t>(code) < std::size(kTexts) ? kTexts[code] : "Unknown error";
}

void B3ModelGenerator::ResetProcessState()
{
    // Clears the flags without calling either library, so the next generateModel runs both setups
    // again. The count of live generators stays, since those objects still exist.
    gMQCSetUp = false;
    gQVModelPrepStarted = false;
}

int B3ModelGenerator::GetLiveCount()
{
    return gLiveGenerators;
}

void B3ModelGenerator::setupMQC()
{
    if (gMQCSetUp)
        return;
    std::error_code error;
    const std::string path = std::filesystem::current_path(error).string() + "/mqcdb";
    const unsigned int code = mLibrary.SetupMQC(path.c_str(), true);
    // The flag is set only on success, so a failed setup is logged and tried again by the next
    // generateModel.
    gMQCSetUp = code == 0;
    if (code != 0)
        GetKynLogger().LogF(4, u"Failed to SetupMQC: %S", GetMQCErrorText(code));
}

void B3ModelGenerator::startQVModelPrep()
{
    if (gQVModelPrepStarted)
        return;
    const int code = mLibrary.QVModelPrep_Startup();
    gQVModelPrepStarted = code == 0;
    if (code != 0)
        GetKynLogger().LogF(4, u"Failed to startup QVModelPrep: %S", GetQVModelPrepErrorText(code));
}

std::string B3ModelGenerator::generateModelFiles(const std::u16string& path)
{
    // The path may come with or without the suffix; both lead to the same three files, since each
    // name is built from the base.
    const std::u16string base = ModelBase(path);
    std::vector<char> model;
    if (!ReadWholeFile(base + kModelSuffix, model))
        return "Failed to load QBXML";
    std::vector<char> nif;
    std::vector<char> hkx;
    std::string text = generateModel(model, nif, hkx);
    if (!text.empty())
        return text;
    // The NIF name is resolved by the model loader first and by the host path step second; the HKX
    // name takes only the second, so the two files need not share a folder.
    const std::string renderName = NiModelLoader::ResolvePath(WStringToUTF8(base) + ".nif");
    return WriteModelPair(KynHostPath::Resolve(UTF8ToWString(renderName)), nif,
                          KynHostPath::Resolve(base + u".hkx"), hkx);
}

std::string B3ModelGenerator::generateModel(const std::vector<char>& model, std::vector<char>& nif,
                                            std::vector<char>& hkx)
{
    if (!gMQCSetUp)
        setupMQC();
    if (!gMQCSetUp)
        return "Failed to setup MQC";
    if (!gQVModelPrepStarted)
        startQVModelPrep();
    if (!gQVModelPrepStarted)
        return "Failed to setup QVModelPrep";

    // The scene belongs to this function from here on, so each return before Process must destroy
    // it first. It is needed until Process has read it and goes right after, whatever the result.
    BRIK::MQCScene* scene = mLibrary.CreateMQCScene();
    // hkx is used in both directions: it takes the converter's physics bytes here, feeds them to
    // Process, and is then overwritten with the final physics data.
    std::string text = runOptimizers(model, scene, hkx);
    if (!text.empty())
    {
        mLibrary.DestroyMQCScene(scene);
        return text;
    }
    if (hkx.empty())
    {
        mLibrary.DestroyMQCScene(scene);
        return "Failed to generate HKX";
    }
    QVModelPrep* prep = mLibrary.QVModelPrep_Construct();
    if (prep == nullptr)
    {
        mLibrary.DestroyMQCScene(scene);
        return "Failed to create QVModelPrep object";
    }
    const int code = prep->Process(model.data(), static_cast<int>(model.size()), hkx.data(),
                                   static_cast<int>(hkx.size()), scene);
    mLibrary.DestroyMQCScene(scene);
    if (code != 0)
    {
        prep->Release();
        return std::string("QVModelPrep failed: ") + GetQVModelPrepErrorText(code);
    }
    int count = 0;
    const char* bytes = prep->GetRenderData(count);
    // A null pointer or a count of zero or less makes both ends of the range equal, which leaves
    // the vector empty and is caught by the test below.
    nif.assign(bytes, bytes != nullptr && count > 0 ? bytes + count : bytes);
    if (nif.empty())
    {
        prep->Release();
        return "Failed to collect NIF data";
    }
    count = 0;
    bytes = prep->GetPhysicsData(count);
    hkx.assign(bytes, bytes != nullptr && count > 0 ? bytes + count : bytes);
    if (hkx.empty())
    {
        prep->Release();
        return "Failed to collect HKX data";
    }
    // The bytes are copied into the vectors before this call, since the pointers came from the
    // object being released.
    prep->Release();
    return {};
}

std::string B3ModelGenerator::runOptimizers(const std::vector<char>& model, BRIK::MQCScene* scene,
                                            std::vector<char>& hkx)
{
    const char* out = nullptr;
    unsigned int outCount = 0;
    unsigned int code = 0;
    try
    {
        code = mLibrary.ConvertModel(model.data(), static_cast<unsigned int>(model.size()), scene, out,
                                     outCount, true, true, true);
    }
    catch (const std::bad_alloc& failure)
    {
        // Memory ran out inside the converter: nothing the client holds can be trusted to go on, so the
        // program ends in order through the network interface.
        GetKynLogger().LogF(4, u"MQC threw a bad_alloc: %S", failure.what());
        if (mTable != nullptr)
        {
            NetworkQuitMsg quit;
            mTable->SendInterfaceMessage(KYN_INTERFACE_NETWORK, &quit, KYN_MSG_SITE);
        }
        return "MQC threw a bad_alloc";
    }
    if (code != 0)
        return std::string("Failed to ConvertModel: ") + GetMQCErrorText(code);
    // A null result gives an empty vector, which generateModel reports as "Failed to generate
    // HKX".
    hkx.assign(out, out != nullptr ? out + outCount : out);
    return {};
}
