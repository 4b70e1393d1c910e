/*
 * Stands in for the converter and preparation libraries in tests: each call is counted, its input
 * recorded, and the answer taken from the script. Live scenes and preparation objects are kept in
 * two sets, which tell whether a scene handed in is still alive and what was never released. Call
 * order is not enforced; a test judges it from the counts.
 */
#include "platform/modelconv/FakeModelConverter.h"

#include "platform/modelconv/MQCScene.h"

#include <new>

// Holds a reference to the fake that made it and reads the script through it, so it must not
// outlive that fake.
class FakeModelConverter::Prep final : public QVModelPrep
{
public:
    explicit Prep(FakeModelConverter& owner) : mOwner(owner) {}

    void Release() override
    {
        ++mOwner.calls.release;
        // The object leaves the owner's set before it is deleted, or the owner's destructor would
        // delete it a second time.
        mOwner.mPreps.erase(this);
        delete this;
    }

    int Process(const char* model, int modelCount, const char* physics, int physicsCount,
                BRIK::MQCScene* scene) override
    {
        ++mOwner.calls.process;
        mOwner.lastProcessedModel.assign(model != nullptr ? model : "", model != nullptr ? modelCount : 0);
        mOwner.lastProcessedPhysics.assign(physics != nullptr ? physics : "",
                                           physics != nullptr ? physicsCount : 0);
        mOwner.lastProcessSceneWasLive = mOwner.mScenes.count(scene) != 0;
        // Set anew by each call, so a failed Process after a good one withdraws the data again.
        mProcessed = mOwner.script.processCode == 0;
        return mOwner.script.processCode;
    }

    const char* GetRenderData(int& count) override { return Answer(mOwner.script.renderData, count); }
    const char* GetPhysicsData(int& count) override { return Answer(mOwner.script.physicsData, count); }

private:
    // Before a successful Process the answer is null with a count of 0. Afterwards the pointer
    // leads into the script's own string and holds until a test changes that string.
    const char* Answer(const std::string& bytes, int& count)
    {
        count = mProcessed ? static_cast<int>(bytes.size()) : 0;
        return mProcessed ? bytes.data() : nullptr;
    }

    FakeModelConverter& mOwner;
    bool mProcessed = false;
};

FakeModelConverter::~FakeModelConverter()
{
    for (BRIK::MQCScene* scene : mScenes)
        delete scene;
    // Deleted directly, because Release would erase from the set while this loop walks it.
    for (Prep* prep : mPreps)
        delete prep;
}

unsigned int FakeModelConverter::SetupMQC(const char* databasePath, bool openNow)
{
    ++calls.setup;
    lastSetupPath = databasePath != nullptr ? databasePath : "";
    lastOpenNow = openNow;
    return script.setupCode;
}

BRIK::MQCScene* FakeModelConverter::CreateMQCScene()
{
    ++calls.createScene;
    auto* scene = new BRIK::MQCScene();
    mScenes.insert(scene);
    return scene;
}

unsigned int FakeModelConverter::ConvertModel(const char* bytes, unsigned int count, BRIK::MQCScene* scene,
                                              const char*& outBytes, unsigned int& outCount, bool centre,
                                              bool primitiveCollision, bool mergeMaterials)
{
    ++calls.convert;
    lastFlags[0] = centre;
    lastFlags[1] = primitiveCollision;
    lastFlags[2] = mergeMaterials;
    // Input is recorded before any scripted failure, so a test can check it even when the call
    // throws. The explicit length keeps zero bytes inside the model.
    lastConvertedModel.assign(bytes != nullptr ? bytes : "", bytes != nullptr ? count : 0);
    if (script.convertThrows)
        throw std::bad_alloc();
    if (script.convertCode != 0)
        return script.convertCode;
    if (scene == nullptr || mScenes.count(scene) == 0)
        return 7;
    scene->physics.assign(script.convertOutput.begin(), script.convertOutput.end());
    // The output points into the scene, so it lasts until the scene is destroyed or converted
    // again. The failing returns above leave both output arguments as they were.
    outBytes = scene->physics.data();
    outCount = static_cast<unsigned int>(scene->physics.size());
    return 0;
}

void FakeModelConverter::DestroyMQCScene(BRIK::MQCScene* scene)
{
    ++calls.destroyScene;
    // Only a scene still in the set is deleted; null or an unknown pointer is merely counted.
    if (mScenes.erase(scene) != 0)
        delete scene;
}

int FakeModelConverter::QVModelPrep_Startup()
{
    ++calls.startup;
    return script.startupCode;
}

QVModelPrep* FakeModelConverter::QVModelPrep_Construct()
{
    ++calls.construct;
    if (script.constructNull)
        return nullptr;
    auto* prep = new Prep(*this);
    mPreps.insert(prep);
    return prep;
}

void FakeModelConverter::QVModelPrep_Shutdown()
{
    ++calls.shutdown;
}
