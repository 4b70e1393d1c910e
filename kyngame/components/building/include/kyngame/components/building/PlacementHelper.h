#pragma once

#include "kyngame/components/building/ModularBuildLayout.h"

#include "gamemessages/GameIds.h"
#include "kynresmgr2/SpinningDropEffect.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;
class KynNameValue;
class NiAVObject;
class NiTexture;
class ProceduralServices;
class ResMgrRequestResourceMsg;

// One module slot of a modular build station: its two placeholder objects (the ghosts), its spinning ground
// marker and the state the build drives with numbered events. Copies share the marker.
class PlacementHelper
{
public:
    enum State : int32_t
    {
        kOutsideBuild = 1,
        kEmpty = 2,
        kFilled = 3,
        kEmptyCarried = 4,
        kFilledCarried = 5,
        kEmptyCarriedNear = 6,
        kFilledCarriedNear = 7,
    };
    enum Event : int32_t
    {
        kStartBuild = 1,
        kPartEquipped = 2,
        kPartUnequipped = 3,
        kPlayerNear = 4,
        kPlayerFar = 5,
        kDroppedElsewhere = 6,
        kPlaced = 7,
        kPickedUp = 8,
        kPickedUpElsewhere = 9,
        kEndBuild = 10,
    };

    static constexpr float kMarkerSpin = 1.2566371f;
    static constexpr float kMarkerRadius = 10.0f;
    static constexpr float kCarriedIntensity = 0.4f;
    static constexpr float kNearIntensity = 2.0f;

    // Null table: the process's. The services make the marker; without them the slot has none.
    explicit PlacementHelper(KYNInterfaceTable* table = nullptr, ProceduralServices* services = nullptr);
    PlacementHelper(const PlacementHelper&) = default;
    PlacementHelper& operator=(const PlacementHelper&) = default;
    // A moved slot takes its ghosts along: the one left behind deletes none of them (a growing slot list
    // moves its slots).
    PlacementHelper(PlacementHelper&& other) noexcept;
    PlacementHelper& operator=(PlacementHelper&& other) noexcept;
    // Deletes the ghosts that were made and cancels a texture still on its way.
    ~PlacementHelper();

    // Takes the slot's layout and the station that spawns its ghosts; empties the slot and makes the marker
    // when it has none.
    void Load(const ModularBuildSlotData& data, KYNOBJID ownerID);

    // The slot machine; values outside 1 to 10 are ignored. After a handled event an empty slot forgets its
    // module and the visuals follow the state.
    void HandleEvent(int32_t event);
    // Shows the initial ghost unless the slot is filled, and the marker (fast near the player) while the
    // player carries the slot's part.
    void UpdateVisuals();

    // Makes both ghosts at the slot's place; an initial ghost that already exists is only reset (event 1).
    void InitGhosts(const NiPoint3& position, const NiQuaternion& rotation);
    // Posts the deletion of each ghost that was made; the ids stay.
    void CleanupGhosts();
    // The build icon over the initial ghost.
    void ToggleIcon(bool show);
    // Whether the initial ghost can be picked (pick type 8) or not (-1).
    void ToggleClickable(bool on);
    // The tooltip indicator over the equip ghost; shown only while the local player's flag 42 is clear.
    void ToggleTooltipIndicatorIcon(bool show);

    // Runs the marker one frame under the initial ghost while it is shown.
    void RunMarker(float frameTime);

    // Asks for the outline (or highlighted outline) texture of the initial ghost; only the newest request
    // dresses the ghost.
    void RequestTexture(bool highlight);
    // Dresses the geometry under the node that has a texturing property with the texture as its base map,
    // skipping "shadow" and not entering hidden nodes.
    static void ApplyTexture(NiAVObject* node, NiTexture* texture);
    int32_t GetTextureRequest() const { return mTextureRequest.id; }
    const std::string& GetOutlineTexture() const { return mOutlineTexture; }
    const std::string& GetHighlightTexture() const { return mHighlightTexture; }

    int32_t GetState() const { return mState; }
    bool HasPartCode(int32_t partCode) const { return partCode == mPartCode; }
    bool IsFilled() const { return mState == kFilled || mState == kFilledCarried; }
    bool IsMarkerActive() const { return mMarkerActive; }
    int32_t GetPartCode() const { return mPartCode; }
    KYNOBJID GetInitialGhost() const { return mInitial.id; }
    KYNOBJID GetEquipGhost() const { return mEquip.id; }
    KYNOBJID GetPlacedModule() const { return mPlacedModule; }
    void SetPlacedModule(KYNOBJID module) { mPlacedModule = module; }
    SpinningDropEffect* GetMarker() const { return mMarker; }

    // The slot state after the event, the state itself when the event moves nothing.
    static int32_t NextState(int32_t state, int32_t event);

private:
    // A ghost of the slot: a client object the station spawns from one of the slot's templates.
    struct Ghost
    {
        KYNOBJID id = 0;
        int64_t partCode = 0;
        NiPoint3 position = NiPoint3::ZERO;
        ZIM templateID = -1;
    };

    // The pending texture request: a copy of a slot has none of its own, a slot assigned from another keeps
    // its own.
    struct TextureTicket
    {
        int32_t id = -1;
        TextureTicket() = default;
        TextureTicket(const TextureTicket&) {}
        TextureTicket& operator=(const TextureTicket&) { return *this; }
    };

    static void OnTextureDone(ResMgrRequestResourceMsg* request);
    void TextureDone(const ResMgrRequestResourceMsg& request);
    void ForgetTextureRequest(bool cancel);
    void TakeTextureRequest(PlacementHelper& other);
    KYNOBJID NewObjectID() const;
    void MakeGhost(Ghost& ghost, KYNOBJID id, ZIM templateID, const NiPoint3& position,
                   const NiQuaternion& rotation);

    KYNInterfaceTable* mTable;
    ProceduralServices* mServices;
    Ghost mInitial;
    Ghost mEquip;
    int32_t mState = kOutsideBuild;
    KYNOBJID mPlacedModule = 0;
    int32_t mPartCode = 0;
    ZIM mInitialGhostTemplate = -1;
    ZIM mEquipGhostTemplate = -1;
    KYNOBJID mOwnerID = 0;
    ZIM mExamplePartTemplate = 0;
    NiPointer<SpinningDropEffect> mMarker;
    std::string mOutlineTexture = "mesh\\miscellaneous\\Outline.dds";
    std::string mHighlightTexture = "mesh\\miscellaneous\\Blue_Outline.dds";
    TextureTicket mTextureRequest;
    bool mMarkerActive = false;
};

namespace ModularBuild
{
// Asks the resource manager for a client object of the template that shows at once, in the world, with no
// fade; an object given its own configuration is loaded with that alone and fades in as the loader
// chooses. Null table: the process's.
void LoadObject(KYNInterfaceTable* table, KYNOBJID objectID, KYNOBJID spawnerID, ZIM templateID,
                const NiPoint3& position, const NiQuaternion& rotation, bool flag,
                const KynNameValue* configData = nullptr);
} // namespace ModularBuild
