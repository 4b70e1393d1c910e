#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/ModularBuildLayout.h"
#include "kyngame/components/building/PlacementHelper.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;
class RenderPipeProceduralServices;

// A modular build station's data: its game-data row (the kind of modules it takes, the template of the
// finished model) and its layout text (the build area's border, the slots and the finished model's
// topology).
class KYNModularBuildComponentCommon : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = ModularBuild::kComponentType;

    // Null table: the owner's.
    explicit KYNModularBuildComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNModularBuildComponentCommon() override;

    // Reads the station's row and layout; a missing row is logged and leaves build type 3, template 6416
    // and no slots. Always true.
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    // Takes off what the player wears in the module location "Extra_1", when he wears something there.
    void UnequipModule(KYNOBJID playerID);

    int32_t GetBuildType() const { return mBuildType; }
    ZIM GetCreatedModelTemplate() const { return mCreatedModelTemplate; }
    const ModularBuildLayout& GetLayout() const { return mLayout; }
    PlacementBorder& GetBorder() { return mLayout.border; }
    // One slot per "Module" of the layout, in document order.
    std::vector<PlacementHelper>& GetPlacements() { return mPlacements; }
    const std::vector<PlacementHelper>& GetPlacements() const { return mPlacements; }
    // The border's centroid in the world, worked out when the layout was read.
    const NiPoint3& GetBorderCentroid() const { return mBorderCentroid; }

protected:
    KYNInterfaceTable& Table() const;
    // The owner's own answer to GetPosition and GetRotation (zero and the identity without one).
    NiPoint3 OwnerPosition() const;
    NiQuaternion OwnerRotation() const;

private:
    KYNInterfaceTable* mTable;
    // Draw the slots' ground markers; they outlive the slots.
    std::unique_ptr<RenderPipeProceduralServices> mServices;
    std::vector<PlacementHelper> mPlacements;
    int32_t mBuildType = ModularBuild::kDefaultBuildType;
    ZIM mCreatedModelTemplate = ModularBuild::kDefaultCreatedModel;
    ModularBuildLayout mLayout;
    NiPoint3 mBorderCentroid = NiPoint3::ZERO;
};

// The modular build: a model assembled from modules in slots, each slot shown by its ghosts.
class KYNModularBuildComponent : public KYNModularBuildComponentCommon
{
public:
    explicit KYNModularBuildComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    // The camera path played when the model is finished and its lead-in, each read only when present.
    bool LoadConfigData(const KynNameValue& configData) override;
    // In the world editor the station only answers the editor (its cinematic rows) and does not run.
    void Startup(KYNGameObject* owner) override;

    // The border's ribbon follows the station.
    bool msgSetPosition(GameMessageBase& message);
    bool msgSetRotation(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // The world place of every slot, from the station's current position and rotation.
    std::vector<ModulePlacement> ComputeModulePlacements() const;
    // Lays the slots out and makes their ghosts there (an existing ghost is only reset).
    void InitSlotGhosts();

    const std::u16string& GetCinematic() const { return mCinematic; }
    float GetCinematicLeadIn() const { return mCinematicLeadIn; }

    // Shows or hides the object at once (SetVisible with no fade), as the build and the property editor do
    // with ghosts and carried models; an empty id sends nothing. Null table: the process's.
    static void MakeVisible(KYNInterfaceTable* table, KYNOBJID objectID, bool visible);

private:
    void ReadCinematic(const KynNameValue& values);

    std::u16string mCinematic;
    float mCinematicLeadIn = 0.0f;
};
