#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/combat/PetFormHandler.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class KYNInterfaceTable;

// The client side of a pet, wild or owned by a player. The server decides everything a pet does; this keeps
// the replicated status bits, owner, interaction and name, and shows them: the status icon cycling above the
// pet, its name billboard, the taming model's icon during the taming minigame, its fades, the PET interaction
// of a wild pet and the pet interaction a player's emote 115 starts. It answers what others ask of a pet.
class KYNPetComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 26;
    static constexpr float kPickPriority = 0.55f;
    static constexpr int32_t kPickTypePet = 12;
    static constexpr uint32_t kNoIcon = 0x8000u;
    static constexpr uint32_t kFirstIconBit = 0x10000u;
    static constexpr float kIconPeriod = 3.0f;
    static constexpr int32_t kTamingModelIcon = 400;
    static constexpr int32_t kDefaultPetIcon = 69;
    static constexpr int32_t kPetInteractionEmote = 115;
    static constexpr float kMaxTameness = 200.0f;
    static constexpr uint32_t kUsingAbilityBits = 0x110u;

    // The owned flag is the object's "PetIsOwned" setting; null table: the owner's, else the process's.
    KYNPetComponent(int32_t componentID, bool owned, KYNInterfaceTable* table = nullptr);
    ~KYNPetComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    // Without a component id the pet has no form handler; a missing row is logged and the defaults kept.
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue&) override { return true; }
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgClientNotifyPet(GameMessageBase& message);
    bool msgNotifyPetTamingMinigame(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // Icon bit 1 << (16 + n) is icon 100 + n; a bit below the icon bits has none (0).
    static int32_t StateToIcon(uint32_t iconBit);
    // The status bits a state type asks about: 0 none, 1 to 31 one bit, any other number all of them.
    static uint32_t StateMask(int32_t stateType);

    void SetAllStates(uint32_t states);
    // The next icon bit after the start that the status bits hold, cycling through bits 16 to 31; kNoIcon
    // when there is none other.
    uint32_t NextIcon(uint32_t start) const;
    void ProcessIcon(float frameTime);
    void RestoreDefaultIcon();
    void SetOwnedPetName(const std::u16string& name);

    uint32_t GetStatusBits() const { return mStatus; }
    int32_t GetPetMode() const { return mPetMode; }
    KYNOBJID GetInteractionID() const { return mInteractionID; }
    bool IsOwned() const { return mOwned; }
    KYNOBJID GetOwnerID() const { return mOwnerID; }
    bool IsInTamingMode() const { return mInTamingMode; }
    uint32_t GetCurrentIcon() const { return mCurrentIcon; }
    float GetTameness() const { return mTameness; }
    PetFormHandler* GetFormHandler() const { return mFormHandler.get(); }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnID() const;
    void ToSelf(GameMessageBase& message);
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    // Status icons show for a wild pet and for the pet of the object this client controls.
    bool ShowsIcons() const;
    void ShowIcon(uint32_t iconBit);
    void AddedToWorld();
    void ProcessIconBit();

    KYNInterfaceTable* mTable;
    std::unique_ptr<PetFormHandler> mFormHandler;
    uint32_t mStatus = 1;
    int32_t mPetMode = 0;
    KYNOBJID mInteractionID = 0;
    bool mOwned;
    KYNOBJID mOwnerID = 0;
    bool mInTamingMode = false;
    uint32_t mCurrentIcon = kNoIcon;
    float mIconTimer = 0.0f;
    ZIM mTamingModel = -1;
    float mTameness = 0.0f;
    std::set<int32_t> mAbilities;
    KYNOBJID mAbilityObjectID = 0;
};
