#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/ModuleAssembly.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// A finished modular model's data: its topology (ModularBuildComponent row), the list of module templates
// that fills its parts (the blob: from the configuration or from the server) and the answer to
// ModuleAssemblyPartInfo. The display of the parts is the derived component's.
class KYNModuleAssemblyComponentCommon : public KYNComponent
{
public:
    // Null table: the owner's.
    explicit KYNModuleAssemblyComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue& configData) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    // Applies a blob: "," or ";" separated tokens, each taking the next part ("type:value" or a bare value;
    // type 1 or bare: a module template, type 9 an object id, which an assembly must not hold, any other
    // skipped).
    bool onModuleAssemblyDBDataForClient(GameMessageBase& message);
    bool onModuleAssemblyPartInfo(GameMessageBase& message);

    uint64_t GetAssemblyID() const { return mAssemblyID; }
    const std::u16string& GetBlob() const { return mBlob; }
    int32_t GetCreatedPhysicsID() const { return mCreatedPhysicsID; }
    bool IsDataReady() const { return mDataReady; }
    const std::vector<ModuleAssemblyPart>& GetParts() const { return mParts; }
    int32_t GetPartCount() const { return mPartCount; }
    int32_t GetRootPart() const { return mRootPart; }
    const std::vector<ModuleAssemblyConnection>& GetConnections() const { return mConnections; }

protected:
    KYNInterfaceTable& Table() const;

    // The steps of applying a blob, in this order; nothing here.
    virtual void BeginBlob() {}
    virtual void RequestNIF(int32_t partIndex, const std::string& renderAsset)
    {
        (void)partIndex;
        (void)renderAsset;
    }
    virtual void LoadBaseEffects(std::vector<int32_t>& effects) { (void)effects; }
    virtual void SendEffects(const std::vector<int32_t>& effects) { (void)effects; }
    virtual void DoLoadRenderAsset() {}

private:
    KYNInterfaceTable* mTable;
    uint64_t mAssemblyID = 0;
    std::u16string mBlob;
    int32_t mCreatedPhysicsID = -1;
    bool mDataReady = false;
    std::vector<ModuleAssemblyPart> mParts;
    int32_t mPartCount = 0;
    int32_t mRootPart = -1;
    std::vector<ModuleAssemblyConnection> mConnections;
};

// A finished modular model in the world: loads one model per module, joins them at their named attach
// points into one model (hung on the assembly's own animated model when it has one) and hands it to the
// object's render component, gathers the render effects, gives the object a body when nothing else places
// it, switches a carrying player's animations and records the assembly as the player's last custom build.
class KYNModuleAssemblyComponent : public KYNModuleAssemblyComponentCommon
{
public:
    static constexpr int32_t kComponentType = 61;
    static constexpr float kCarryPriority = 1.07f;

    using KYNModuleAssemblyComponentCommon::KYNModuleAssemblyComponentCommon;
    ~KYNModuleAssemblyComponent() override;

    void Startup(KYNGameObject* owner) override;

    bool onAddedToWorld(GameMessageBase& message);
    bool onNIFLoaded(GameMessageBase& message);
    bool onMainNIFLoaded(GameMessageBase& message);
    bool onMainKFMLoaded(GameMessageBase& message);
    bool onMakePhysics(GameMessageBase& message);
    bool onItemEquipped(GameMessageBase& message);
    bool onSetCustomBuild(GameMessageBase& message);
    bool onChangeObjectWorldState(GameMessageBase&) { return true; }

    // The resource manager's completions: each tells the requesting object through the game-object
    // interface (the request's completion context is that interface's table).
    static void ModuleAssemblyNIFCallback(ResMgrRequestResourceMsg* request);
    static void ModuleAssemblyMainNIFCallback(ResMgrRequestResourceMsg* request);
    static void ModuleAssemblyKFMCallback(ResMgrRequestResourceMsg* request);

    int32_t GetLoadedPartCount() const { return mLoadedParts; }
    size_t GetPartSlotCount() const { return mPartModels.size(); }

protected:
    void BeginBlob() override;
    void RequestNIF(int32_t partIndex, const std::string& renderAsset) override;
    void LoadBaseEffects(std::vector<int32_t>& effects) override;
    void SendEffects(const std::vector<int32_t>& effects) override;
    void DoLoadRenderAsset() override;

private:
    void AssembleNIF();
    void MaybeAssemble();
    NiAVObject* PartModel(int32_t index) const;

    // One slot per part of the blob being shown; the blob number tells a completion of an earlier blob.
    std::vector<NiAVObjectPtr> mPartModels;
    int32_t mBlobNumber = 0;
    NiAVObjectPtr mMainModel;
    NiActorManagerPtr mMainActor;
    int32_t mLoadedParts = 0;
    bool mMainActorLoaded = false;
    bool mMainModelLoaded = false;
    bool mMainPending = false;
};
