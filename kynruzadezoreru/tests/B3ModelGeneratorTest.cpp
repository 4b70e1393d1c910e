/*
 * Runs the model generator over a scripted converter and checks the text it answers, which is
 * empty on success, the converter calls it made and the files it left. A generation sets up the
 * converter, starts the preparation library, converts inside a scene, processes the result in a
 * preparation object and collects a render and a physics model; the script can break this chain at
 * a chosen step. Set-up and start-up are shared across generators, so tests reset them first. The
 * file tests work in a temporary folder and look at what a reader finds after failures and kills.
 */
#include "kynruzadezoreru/B3ModelGenerator.h"

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkQuitMsg.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynutil/testing/KynKillHarness.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiPointer.h"
#include "platform/modelconv/FakeModelConverter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened reads as an empty string, so a missing model shows as a difference
// from the expected text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out when
    // the function returns. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

class B3ModelGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set-up and start-up outlast a test, so without the reset the call counts would depend on
        // which tests ran before.
        B3ModelGenerator::ResetProcessState();
        // Emptied so that a logged text found later was written by this test.
        KynLogCapture::Get().Clear();
    }

    std::string Generate(B3ModelGenerator& generator)
    {
        // Cleared first, so what the vectors hold afterwards comes from this generation.
        nif.clear();
        hkx.clear();
        return generator.generateModel(model, nif, hkx);
    }

    FakeModelConverter fake;
    std::vector<char> model{'<', 'Q', 'B', 'X', 'M', 'L', '/', '>'};
    std::vector<char> nif;
    std::vector<char> hkx;
};

// A row changes a fresh converter whose defaults let a generation succeed, so it states just its
// one deviation and what follows from it.
struct GenerationCase
{
    const char* name;
    std::function<void(FakeModelConverter::Script&)> script;
    // Points to a literal or into the static texts of GenerationCases; the row owns nothing.
    const char* text;
    // Whether a preparation object was made (and so must be released once).
    bool constructed;
};

std::vector<GenerationCase> GenerationCases()
{
    // Indexed by the converter's code. Entry 0 keeps the positions right and is not read, because
    // code 0 is success and answers an empty text.
    static const char* const kMQCTexts[] = {"",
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
                                            "Save Obj error",
                                            "Unknown error"};
    // The preparation library numbers its errors separately: code 2 is "Bad allocation" here but
    // "Storage error" above.
    static const char* const kPrepTexts[] = {"",
                                             "Unknown error",
                                             "Bad allocation",
                                             "Startup not called",
                                             "Gamebryo init failed",
                                             "Invalid QBXML input",
                                             "Invalid HKX input",
                                             "Invalid MQCScene input",
                                             "FlushToNode failed",
                                             "Unknown error"};
    // Static, so the pointers in the returned rows stay valid after the function ends. A further
    // call clears the strings, and rows from an earlier call must not be used after that.
    static std::vector<std::string> texts;
    std::vector<GenerationCase> cases;
    texts.clear();
    // The rows keep c_str() pointers, and a growing vector would move its strings and leave those
    // pointers dangling. The loops add 14 and 10 texts, 24 in all. More than 32 would need a
    // larger reserve.
    texts.reserve(32);
    for (unsigned int code = 0; code <= 13; ++code)
    {
        texts.push_back(code == 0 ? "" : std::string("Failed to ConvertModel: ") + kMQCTexts[code]);
        // The code is captured by value because the lambda runs after the loop is over. The
        // preparation object is made after a successful conversion, so it exists for code 0 alone.
        cases.push_back({"ConvertModel code", [code](FakeModelConverter::Script& s) { s.convertCode = code; },
                         texts.back().c_str(), code == 0});
    }
    for (int code = 0; code <= 9; ++code)
    {
        texts.push_back(code == 0 ? "" : std::string("QVModelPrep failed: ") + kPrepTexts[code]);
        // Processing runs on the preparation object, so it was made whatever code comes back and
        // has to be released.
        cases.push_back({"process code", [code](FakeModelConverter::Script& s) { s.processCode = code; },
                         texts.back().c_str(), true});
    }
    // A conversion that reports success but gives no bytes still counts as a failure, and ends
    // before the preparation object is made.
    cases.push_back({"zero converter output", [](FakeModelConverter::Script& s) { s.convertOutput.clear(); },
                     "Failed to generate HKX", false});
    // The conversion went through, but the library gave no object, so there is nothing to release.
    cases.push_back({"null construct", [](FakeModelConverter::Script& s) { s.constructNull = true; },
                     "Failed to create QVModelPrep object", false});
    // Processing reports success and yet one model is empty. The object exists by then and still
    // needs its release.
    cases.push_back({"empty render data", [](FakeModelConverter::Script& s) { s.renderData.clear(); },
                     "Failed to collect NIF data", true});
    cases.push_back({"empty physics data", [](FakeModelConverter::Script& s) { s.physicsData.clear(); },
                     "Failed to collect HKX data", true});
    cases.push_back({"converter out of memory", [](FakeModelConverter::Script& s) { s.convertThrows = true; },
                     "MQC threw a bad_alloc", false});
    return cases;
}

TEST_F(B3ModelGeneratorTest, EveryOutcomeAnswersItsTextAndReleasesSceneAndPrepExactlyOnce)
{
    for (const GenerationCase& row : GenerationCases())
    {
        SCOPED_TRACE(std::string(row.name) + " -> \"" + row.text + "\"");
        B3ModelGenerator::ResetProcessState();
        // A new converter for each row lets the counts below start at zero. It is declared before
        // the generator and so outlives it.
        FakeModelConverter library;
        row.script(library.script);
        B3ModelGenerator generator(library);
        std::vector<char> render;
        std::vector<char> physics;
        EXPECT_EQ(generator.generateModel(model, render, physics), row.text);
        // The same for each row, including the one where the converter throws: a scene that was
        // made is destroyed on the way out.
        EXPECT_EQ(library.calls.createScene, 1);
        EXPECT_EQ(library.calls.destroyScene, 1);
        EXPECT_EQ(library.LiveScenes(), 0u);
        EXPECT_EQ(library.calls.release, row.constructed ? 1 : 0);
        EXPECT_EQ(library.LivePreps(), 0u);
        // Two rows succeed: converter code 0 and process code 0.
        if (std::string(row.text).empty())
        {
            EXPECT_EQ(std::string(render.begin(), render.end()), "render model");
            EXPECT_EQ(std::string(physics.begin(), physics.end()), "physics model");
            // The preparation sees the model and the converter's data while the scene still lives.
            EXPECT_EQ(library.lastProcessedModel, std::string(model.begin(), model.end()));
            // The converter's bytes are input to the preparation. They differ from the "physics
            // model" that is collected at the end, so a mix-up of the two would show.
            EXPECT_EQ(library.lastProcessedPhysics, "converter physics");
            EXPECT_TRUE(library.lastProcessSceneWasLive);
        }
    }
}

TEST_F(B3ModelGeneratorTest, ConvertsWithAllThreeFlagsOverTheWorkingFoldersDatabase)
{
    B3ModelGenerator generator(fake);
    ASSERT_EQ(Generate(generator), "");
    EXPECT_TRUE(fake.lastFlags[0] && fake.lastFlags[1] && fake.lastFlags[2]);
    EXPECT_EQ(fake.lastSetupPath, std::filesystem::current_path().string() + "/mqcdb");
    EXPECT_TRUE(fake.lastOpenNow);
    EXPECT_EQ(fake.lastConvertedModel, std::string(model.begin(), model.end()));
    // Set up and started once for every later generation.
    ASSERT_EQ(Generate(generator), "");
    // Two generations have run by now, and the count is still one.
    EXPECT_EQ(fake.calls.setup, 1);
    EXPECT_EQ(fake.calls.startup, 1);
}

TEST_F(B3ModelGeneratorTest, AFailedSetUpIsLoggedAndTriedAgainNextTime)
{
    // Code 2 is "Storage error" in the converter's numbering. That detail goes to the log, while
    // the caller gets the general text.
    fake.script.setupCode = 2;
    B3ModelGenerator generator(fake);
    EXPECT_EQ(Generate(generator), "Failed to setup MQC");
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Failed to SetupMQC: Storage error", 4));
    // Set-up comes before the scene and the start-up, so its failure leaves neither call made.
    EXPECT_EQ(fake.calls.createScene, 0);
    EXPECT_EQ(fake.calls.startup, 0);

    fake.script.setupCode = 0;
    EXPECT_EQ(Generate(generator), "");
    // The failure was not remembered as done, so the second generation calls set-up again and goes
    // on.
    EXPECT_EQ(fake.calls.setup, 2);
}

TEST_F(B3ModelGeneratorTest, AFailedStartUpIsLoggedAndTriedAgainNextTime)
{
    fake.script.startupCode = 4;
    B3ModelGenerator generator(fake);
    EXPECT_EQ(Generate(generator), "Failed to setup QVModelPrep");
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Failed to startup QVModelPrep: Gamebryo init failed", 4));
    EXPECT_EQ(fake.calls.createScene, 0);

    fake.script.startupCode = 0;
    EXPECT_EQ(Generate(generator), "");
    // Set-up had succeeded and is not repeated; just the start-up is called again. Each of the two
    // steps remembers its own success.
    EXPECT_EQ(fake.calls.setup, 1);
    EXPECT_EQ(fake.calls.startup, 2);
}

// Memory running out in the converter ends the program through the network interface; a generator with no
// table (the stand-alone converter tool) only answers the text, and either can run again.
TEST_F(B3ModelGeneratorTest, AnOutOfMemoryConverterEndsTheProgram)
{
    KYNInterfaceTable table;
    RecordingInterface network(KYN_INTERFACE_NETWORK);
    table.RegisterInterface(&network);
    fake.script.convertThrows = true;
    {
        B3ModelGenerator generator(fake, &table);
        EXPECT_EQ(Generate(generator), "MQC threw a bad_alloc");
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"MQC threw a bad_alloc: std::bad_alloc", 4));
        // The whole list is compared, so the quit message is the one thing the network interface
        // received.
        EXPECT_EQ(network.received, std::vector<uint32_t>{NetworkQuitMsg::kID});
        fake.script.convertThrows = false;
        // The same generator is used again, which shows that the exception left it in a working
        // state.
        EXPECT_EQ(Generate(generator), "");
        EXPECT_EQ(network.Count(NetworkQuitMsg::kID), 1u) << "a generation that fits sends nothing";
    }
    fake.script.convertThrows = true;
    // Made without a table, so there is no interface to send to: the text is the same and the
    // count stays at 1.
    B3ModelGenerator standAlone(fake);
    EXPECT_EQ(Generate(standAlone), "MQC threw a bad_alloc");
    EXPECT_EQ(network.Count(NetworkQuitMsg::kID), 1u);
    fake.script.convertThrows = false;
    EXPECT_EQ(Generate(standAlone), "");
}

TEST_F(B3ModelGeneratorTest, ThePreparationLibraryShutsDownOnceWithTheLastGenerator)
{
    ASSERT_EQ(B3ModelGenerator::GetLiveCount(), 0);
    // This generator does no work; the second one starts the library. That the library stays up
    // when the second goes, and closes with this one, shows that the started state is shared and
    // not held by the object that started it.
    NiPointer<B3ModelGenerator> first = new B3ModelGenerator(fake);
    {
        B3ModelGenerator second(fake);
        ASSERT_EQ(Generate(second), "");
    }
    EXPECT_EQ(fake.calls.shutdown, 0);
    first = nullptr;
    EXPECT_EQ(B3ModelGenerator::GetLiveCount(), 0);
    EXPECT_EQ(fake.calls.shutdown, 1);
}

TEST_F(B3ModelGeneratorTest, NoShutDownWhenThePreparationLibraryNeverStarted)
{
    {
        // Start-up waits for the first generation, so making and dropping a generator leaves
        // nothing to shut down.
        B3ModelGenerator generator(fake);
    }
    EXPECT_EQ(fake.calls.shutdown, 0);
}

class B3ModelGeneratorFilesTest : public B3ModelGeneratorTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so the reset and the clearing of the log have to
        // be called for here.
        B3ModelGeneratorTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("b3modelgen-" + std::to_string(::getpid()));
        // An earlier process with the same id may have ended before its TearDown, so its files are
        // removed first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "a");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::u16string Wide(const std::filesystem::path& path) { return path.u16string(); }

    std::filesystem::path folder;
};

TEST_F(B3ModelGeneratorFilesTest, WithOrWithoutTheSuffixTheModelIsReadAndBothModelsWrittenBesideIt)
{
    WriteFile(folder / "a" / "House.qbxml", "house model");
    // The suffix is recognised whatever its case and taken off, and the lower-case one is added
    // for reading: all three names lead to House.qbxml and to the base name House.
    for (const char* name : {"House.QBXML", "House", "House.qbXml"})
    {
        SCOPED_TRACE(name);
        // Without removing both models, the later rounds could read what an earlier one wrote.
        std::filesystem::remove(folder / "a" / "House.glb");
        std::filesystem::remove(folder / "a" / "House.hkx");
        B3ModelGenerator generator(fake);
        EXPECT_EQ(generator.generateModelFiles(Wide(folder / "a" / name)), "");
        EXPECT_EQ(fake.lastConvertedModel, "house model");
        // The render model takes the engine's name for the ".nif".
        EXPECT_EQ(ReadFile(folder / "a" / "House.glb"), "render model");
        EXPECT_EQ(ReadFile(folder / "a" / "House.hkx"), "physics model");
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "a"))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    // The exact list also shows that no temporary file is left after a success.
    EXPECT_EQ(left, (std::vector<std::string>{"House.glb", "House.hkx", "House.qbxml"}));
}

TEST_F(B3ModelGeneratorFilesTest, APathOfJustTheSuffixIsTheBaseUnchanged)
{
    // The case needs a bare relative name, so the working folder is changed for the one call. It
    // belongs to the whole process and is kept to be put back.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // Nothing stands before the suffix, so it is not taken off: the base is ".qbxml", the file
    // read is ".qbxml.qbxml" and the models become ".qbxml.glb" and ".qbxml.hkx".
    WriteFile(".qbxml.qbxml", "dot model");
    B3ModelGenerator generator(fake);
    const std::string text = generator.generateModelFiles(u".qbxml");
    // Put back before the checks, and before TearDown removes the folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(text, "");
    EXPECT_EQ(fake.lastConvertedModel, "dot model");
    EXPECT_EQ(ReadFile(folder / ".qbxml.glb"), "render model");
    EXPECT_EQ(ReadFile(folder / ".qbxml.hkx"), "physics model");
}

TEST_F(B3ModelGeneratorFilesTest, AnUnreadableModelFileWritesNothing)
{
    B3ModelGenerator generator(fake);
    EXPECT_EQ(generator.generateModelFiles(Wide(folder / "a" / "Missing")), "Failed to load QBXML");
    // A folder under the model's name is no model file either.
    std::filesystem::create_directories(folder / "a" / "Folder.qbxml");
    EXPECT_EQ(generator.generateModelFiles(Wide(folder / "a" / "Folder")), "Failed to load QBXML");
    // The model file is read first, so an unreadable one costs neither a set-up nor a conversion.
    EXPECT_EQ(fake.calls.setup, 0);
    EXPECT_EQ(fake.calls.convert, 0);
    // The one entry is the Folder.qbxml made above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "a"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(B3ModelGeneratorFilesTest, AFailedGenerationLeavesTheOldPairAsItWas)
{
    WriteFile(folder / "a" / "House.qbxml", "house model");
    WriteFile(folder / "a" / "House.glb", "old render");
    WriteFile(folder / "a" / "House.hkx", "old physics");
    // Processing fails after the conversion has succeeded, yet before either file is touched.
    fake.script.processCode = 8;
    B3ModelGenerator generator(fake);
    EXPECT_EQ(generator.generateModelFiles(Wide(folder / "a" / "House")),
              "QVModelPrep failed: FlushToNode failed");
    EXPECT_EQ(ReadFile(folder / "a" / "House.glb"), "old render");
    EXPECT_EQ(ReadFile(folder / "a" / "House.hkx"), "old physics");
}

TEST_F(B3ModelGeneratorFilesTest, AFailingPhysicsWriteLeavesTheOldPairAndNoNewFile)
{
    WriteFile(folder / "a" / "House.qbxml", "house model");
    WriteFile(folder / "a" / "House.glb", "old render");
    WriteFile(folder / "a" / "House.hkx", "old physics");
    // The physics model's temporary name is taken by a folder that cannot be replaced.
    std::filesystem::create_directories(folder / "a" / "House.hkx~" / "taken");
    B3ModelGenerator generator(fake);
    EXPECT_EQ(generator.generateModelFiles(Wide(folder / "a" / "House")), "Failed to save HKX");
    // Nothing blocks the render model's own name. That the old one is still there shows that
    // neither file is replaced when one of the two cannot be saved.
    EXPECT_EQ(ReadFile(folder / "a" / "House.glb"), "old render");
    EXPECT_EQ(ReadFile(folder / "a" / "House.hkx"), "old physics");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "a"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // House.hkx~ is the folder made by this test. No temporary file of the render model is left
    // beside it.
    EXPECT_EQ(left, (std::vector<std::string>{"House.glb", "House.hkx", "House.hkx~", "House.qbxml"}));
}

// The pair is replaced as one step for its reader: whenever the generation is killed, the resource folder
// reads the old pair or both models of one generation; on a full disk the generation fails with the old
// pair and no temporary file or mark left.
TEST_F(B3ModelGeneratorFilesTest, AKilledGenerationLeavesAPairThatBelongsTogether)
{
    WriteFile(folder / "a" / "House.qbxml", "house model");
    WriteFile(folder / "a" / "House.glb", "old render");
    WriteFile(folder / "a" / "House.hkx", "old physics");
    const auto model = [](const char* kind, int version, size_t size) {
        // Version 1 of the render model is "render1" followed by 300000 times the letter b, and
        // version 0 uses the letter a, so models of two generations cannot compare equal. The
        // lambda hides the fixture's member of the same name.
        return std::string(kind) + std::to_string(version) +
               std::string(size, static_cast<char>('a' + version));
    };
    const auto generate = [&](int version)
    {
        fake.script.renderData = model("render", version, 300000);
        fake.script.physicsData = model("physics", version, 120000);
        B3ModelGenerator generator(fake);
        // Turns the answered text into a success flag, which is true when the text is empty.
        return generator.generateModelFiles(Wide(folder / "a" / "House")).empty();
    };
    // Reads go through the resource folder's own reader and not ReadFile, since the promise is
    // about what that reader sees.
    ResMgrFileSource files(folder.string());
    const auto read = [&](const char* name)
    {
        std::string resolved;
        NiPointer<ResMgrFileData> data = files.Read(std::string("a/") + name, resolved);
        // A model that cannot be read becomes an empty string, which matches no accepted pair and
        // so counts as a problem.
        return data == nullptr ? std::string()
                               : std::string(data->GetBytes().begin(), data->GetBytes().end());
    };
    KynKillHarness harness;
    // Sixty kills, each after a delay of at most 20 milliseconds.
    harness.kills = 60;
    harness.maxDelayMicroseconds = 20000;
    const std::string problem = harness.Run(generate,
                                            [&]() -> std::string
                                            {
                                                // The physics model first: the order a reader takes must not
                                                // matter.
                                                const std::string physics = read("House.hkx");
                                                // Asked for under the ".nif" name although the
                                                // generator writes House.glb; the reader finds the
                                                // one for the other.
                                                const std::string render = read("House.nif");
                                                if (render == "old render" && physics == "old physics")
                                                    return {};
                                                for (int version : {0, 1})
                                                {
                                                    // Both models are held against the same version. A
                                                    // render model of 0 beside a physics model of 1
                                                    // passes neither round and falls through to the
                                                    // message.
                                                    if (render == model("render", version, 300000) &&
                                                        physics == model("physics", version, 120000))
                                                        return {};
                                                }
                                                return "a render model of " + std::to_string(render.size()) +
                                                       " bytes beside a physics model of another generation";
                                            });
    EXPECT_EQ(problem, "");

    for (const auto& entry : std::filesystem::directory_iterator(folder / "a"))
    {
        // Whatever the kills left is removed, temporary files included, so the check for leftovers
        // below speaks for the full-disk runs alone.
        if (entry.path().filename() != "House.qbxml")
            std::filesystem::remove(entry.path());
    }
    WriteFile(folder / "a" / "House.glb", "old render");
    WriteFile(folder / "a" / "House.hkx", "old physics");
    // At 4096 neither model fits. At 200000 the physics model of 120008 bytes fits and the render
    // model of 300007 does not, so the failure comes with one of the pair writable.
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{200000}})
    {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk(generate, 1, limit));
        // The same old pair serves both rounds, because a failed generation must not have changed
        // it.
        EXPECT_EQ(ReadFile(folder / "a" / "House.glb"), "old render");
        EXPECT_EQ(ReadFile(folder / "a" / "House.hkx"), "old physics");
        EXPECT_EQ(KynKillHarness::Leftovers((folder / "a").string()), "");
    }
}
} // namespace
