#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KYNInterfaceTable;
class KYNTranslator;

// The local player's side of pets: the list of pets the player owns (kept in the character's configuration),
// which of them is out, the naming of a new pet, the pet window's action button, and the server's answers to
// what the player did with a pet, shown as tooltips, pet animations and short-lived pet icons. An emote the
// player aims at a wild pet is passed on to the pet, which decides whether an interaction begins.
class KYNPetControlComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 34;
    static constexpr int32_t kAnswerIcon = 109;

    struct PetEntry
    {
        int32_t tameness = 0;
        uint64_t databaseID = 0;
        ZIM templateID = -1;
        std::u16string name;
    };

    // Null table and translator: the owner's and the process's.
    explicit KYNPetControlComponent(KYNInterfaceTable* table = nullptr, KYNTranslator* translator = nullptr);
    ~KYNPetControlComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    // Pets 0, 1, 2 ... up to the first without its database id, template or tameness, then the active pet.
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;

    bool msgUseRequirementsResponse(GameMessageBase& message);
    bool msgGetConfigData(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The tooltip, animation and further action of one server answer about a pet.
    void ProcessPetResponse(int32_t response, KYNOBJID petID, int32_t commandType, int32_t typeID);

    KYNOBJID GetActivePetID() const { return mActivePetID; }
    uint64_t GetActivePetDBID() const { return mActivePetDBID; }
    const std::vector<PetEntry>& GetPets() const { return mPets; }
    const std::optional<PetEntry>& GetPendingPet() const { return mPendingPet; }

private:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnID() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToSelf(GameMessageBase& message);
    void CreateToolTip(const std::u16string& text, int32_t timeMs);
    void PlayPetAnimation(KYNOBJID petID, const char16_t* animation, float priority);
    void ShowAnswerIcon(KYNOBJID petID);
    void OpenNamingDialog();
    void SetActivePetID(KYNOBJID petID);
    void EmotePlayed(int32_t emoteID, KYNOBJID targetID);
    void ShowPetActionButton(bool show, int32_t label);
    const PetEntry* FindPet(uint64_t databaseID) const;

    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    KYNOBJID mActivePetID = 0;
    uint64_t mActivePetDBID = 0;
    std::vector<PetEntry> mPets;
    std::optional<PetEntry> mPendingPet;
};
