#pragma once

#include "platform/modelconv/ModelConverterLibrary.h"

#include <set>
#include <string>

// A model converter and preparation library that answers as a test scripts it and counts every call, for the
// tests of the code that drives the two libraries.
class FakeModelConverter final : public ModelConverterLibrary
{
public:
    struct Script
    {
        unsigned int setupCode = 0;
        int startupCode = 0;
        unsigned int convertCode = 0;
        // The converter's physics data on success.
        std::string convertOutput = "converter physics";
        // ConvertModel throws std::bad_alloc.
        bool convertThrows = false;
        bool constructNull = false;
        int processCode = 0;
        std::string renderData = "render model";
        std::string physicsData = "physics model";
    };

    struct Calls
    {
        int setup = 0;
        int createScene = 0;
        int convert = 0;
        int destroyScene = 0;
        int startup = 0;
        int construct = 0;
        int process = 0;
        int release = 0;
        int shutdown = 0;
    };

    FakeModelConverter() = default;
    // Frees what a faulty caller left alive, so a test's leak shows in its counts, not in the sanitizer.
    ~FakeModelConverter() override;
    FakeModelConverter(const FakeModelConverter&) = delete;
    FakeModelConverter& operator=(const FakeModelConverter&) = delete;

    unsigned int SetupMQC(const char* databasePath, bool openNow) override;
    BRIK::MQCScene* CreateMQCScene() override;
    unsigned int ConvertModel(const char* bytes, unsigned int count, BRIK::MQCScene* scene,
                              const char*& outBytes, unsigned int& outCount, bool centre,
                              bool primitiveCollision, bool mergeMaterials) override;
    void DestroyMQCScene(BRIK::MQCScene* scene) override;
    int QVModelPrep_Startup() override;
    QVModelPrep* QVModelPrep_Construct() override;
    void QVModelPrep_Shutdown() override;

    Script script;
    Calls calls;
    std::string lastSetupPath;
    bool lastOpenNow = false;
    // The three flags of the last conversion, and the model bytes it and the last process were given.
    bool lastFlags[3] = {false, false, false};
    std::string lastConvertedModel;
    std::string lastProcessedModel;
    std::string lastProcessedPhysics;
    bool lastProcessSceneWasLive = false;

    size_t LiveScenes() const { return mScenes.size(); }
    size_t LivePreps() const { return mPreps.size(); }

private:
    class Prep;
    std::set<BRIK::MQCScene*> mScenes;
    std::set<Prep*> mPreps;
};
