#pragma once

namespace BRIK
{
class MQCScene;
}

// The model-preparation object of the preparation library. Its four operations are its slots, in order:
// release, process, render data, physics data. The bytes the two data slots answer belong to the object and
// stay valid until it is released.
class QVModelPrep
{
public:
    // Destroys the object.
    virtual void Release() = 0;
    // Makes the render and physics models of the model file from the converter's physics data and scene;
    // 0 on success, else a code of the preparation library's table.
    virtual int Process(const char* model, int modelCount, const char* physics, int physicsCount,
                        BRIK::MQCScene* scene) = 0;
    // The render model's bytes (count in bytes); null and 0 before a successful process.
    virtual const char* GetRenderData(int& count) = 0;
    // The physics model's bytes, likewise.
    virtual const char* GetPhysicsData(int& count) = 0;

protected:
    // Only Release destroys the object.
    ~QVModelPrep() = default;
};

// The call protocol of the model converter and the model-preparation library: the two libraries build mode
// drives to turn a model file into a player-built model's render and physics files. The codes answered are
// the indices of each library's error table.
class ModelConverterLibrary
{
public:
    virtual ~ModelConverterLibrary() = default;

    // Opens the converter database folder at the path; openNow reads its brick archive at once instead of at
    // the first conversion. 0 = ready.
    virtual unsigned int SetupMQC(const char* databasePath, bool openNow) = 0;
    // A fresh intermediate scene, owned by the caller until DestroyMQCScene.
    virtual BRIK::MQCScene* CreateMQCScene() = 0;
    // Converts the model file's bytes: 0 = success, the scene then describes the model and outBytes/outCount
    // are the converter's physics data, valid while the scene exists. centre puts the model's footprint
    // centre at x = z = 0 and its lowest point at y = 0; primitiveCollision takes the parts' collision
    // volumes (else one box per part); mergeMaterials joins the parts of one material into one mesh of the
    // render model.
    virtual unsigned int ConvertModel(const char* bytes, unsigned int count, BRIK::MQCScene* scene,
                                      const char*& outBytes, unsigned int& outCount, bool centre,
                                      bool primitiveCollision, bool mergeMaterials) = 0;
    // Frees the scene (null: nothing).
    virtual void DestroyMQCScene(BRIK::MQCScene* scene) = 0;

    // 0 = started.
    virtual int QVModelPrep_Startup() = 0;
    // A new preparation object, or null when none can be made.
    virtual QVModelPrep* QVModelPrep_Construct() = 0;
    virtual void QVModelPrep_Shutdown() = 0;
};
