#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <string>

class GameMessageBase;
class KYNInterfaceTable;
class KYNMannikColors;
class KynNameValue;

// The look of a Mannik figure: hair, head, shirt with its decal, pants, face decals and the items in its
// hands. It keeps the values, answers their get and set messages and, once the model exists, has the render
// components show them. The character component builds on it, so every player character carries the same.
class KYNMannikComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 35;
    // The pants colour of a figure whose configured one the colour table does not allow.
    static constexpr int32_t kDefaultColor = 10;

    // Body pieces of the model messages.
    enum BodyPiece : uint32_t
    {
        kPieceHead = 0,
        kPieceTorso = 1,
        kPieceLegs = 2,
        kPieceEyebrows = 6,
        kPieceEyes = 7,
        kPieceMouth = 8
    };

    // Null table: the process's; null colours: the process's avatar colour table.
    explicit KYNMannikComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr,
                                const KYNMannikColors* colours = nullptr);

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;

    // Shows every value on the model: torso (with head and legs), hair, eyebrows, eyes, mouth.
    void ApplyAppearance();
    // The "High_path" of the first row of the decal table with that id, or empty.
    std::u16string GetDecalPathFromID(int32_t decalID, const char16_t* tableName) const;

    int32_t GetAvatarGender() const { return mAvatarGender; }
    bool IsRenderReady() const { return mRenderReady; }
    int32_t GetHairColor() const { return mHairColor; }
    int32_t GetHairStyle() const { return mHairStyle; }
    int32_t GetHead() const { return mHead; }
    int32_t GetHeadColor() const { return mHeadColor; }
    int32_t GetChest() const { return mChest; }
    int32_t GetLegs() const { return mLegs; }
    int32_t GetChestDecal() const { return mChestDecal; }
    int32_t GetEyebrowStyle() const { return mEyebrowStyle; }
    int32_t GetEyesStyle() const { return mEyesStyle; }
    int32_t GetMouthStyle() const { return mMouthStyle; }
    int32_t GetLeftHand() const { return mLeftHand; }
    int32_t GetRightHand() const { return mRightHand; }

protected:
    // The appearance values that travel together in the character's construction state.
    struct Appearance
    {
        int32_t hairColor = -1;
        int32_t hairStyle = -1;
        int32_t head = -1;
        int32_t chest = -1;
        int32_t legs = -1;
        int32_t chestDecal = -1;
        int32_t headColor = -1;
        int32_t eyebrowStyle = -1;
        int32_t eyesStyle = -1;
        int32_t mouthStyle = -1;
    };

    void SetAvatarGender(int32_t gender) { mAvatarGender = gender; }
    Appearance GetAppearance() const;
    void SetAppearance(const Appearance& appearance);
    // The colour when the colour table allows it for the avatar gender (kind 1 shirts, 2 pants), else 10; a
    // negative colour is never allowed.
    int32_t AllowedColor(int32_t colour, int32_t kind) const;
    const KYNMannikColors& Colours() const;
    KYNInterfaceTable& Table() const;
    // The table handed in (null: the process's), for the helpers that take one.
    KYNInterfaceTable* TablePointer() const { return mTable; }

private:
    void ShowHair();
    void ShowHead();
    void ShowTorso();
    void ShowLegs();
    void ShowDecal(uint32_t bodyPiece, int32_t style, const char16_t* tableName);
    void SendToOwner(GameMessageBase& message);

    KYNInterfaceTable* mTable = nullptr;
    const KYNMannikColors* mColours = nullptr;
    int32_t mAvatarGender = 0;
    int32_t mHairColor = -1;
    int32_t mHairStyle = -1;
    int32_t mHead = -1;
    int32_t mHeadColor = -1;
    int32_t mChest = -1;
    int32_t mEquippedChestColor = -1;
    int32_t mLegs = -1;
    int32_t mEquippedLegsColor = -1;
    int32_t mChestDecal = -1;
    int32_t mEquippedChestDecal = -1;
    int32_t mEyebrowStyle = -1;
    int32_t mEyesStyle = -1;
    int32_t mMouthStyle = -1;
    int32_t mLeftHand = -1;
    int32_t mRightHand = -1;
    bool mRenderReady = false;
};

// The avatar creation screens' colour choices: the index-th colour id of the gender's list of kind 1
// (shirts), 2 (pants) or 3; 10 when the index is outside the list. Null colours: the process's table.
int32_t GetAvatarColorChoice1(int32_t index, int32_t avatarGender, const KYNMannikColors* colours = nullptr);
int32_t GetAvatarColorChoice2(int32_t index, int32_t avatarGender, const KYNMannikColors* colours = nullptr);
int32_t GetAvatarColorChoice3(int32_t index, int32_t avatarGender, const KYNMannikColors* colours = nullptr);
// The palette id the colour table gives colour id 2; 10 when it has no colour 2.
int32_t GetAvatarPaletteIdOfColor2(const KYNMannikColors* colours = nullptr);
