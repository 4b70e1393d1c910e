/*
 * Stores how a character looks, as style and colour numbers, and turns them into messages that the
 * owner's rendering acts on. The numbers come from the template row, from config data, from the
 * Set messages or from SetAppearance. Until RenderComponentReady arrives the Set messages only
 * store values; then ApplyAppearance sends the whole look, and later changes are sent one piece at
 * a time. Torso and legs have a second, equipped layer that hides the character's own values while
 * it is not -1. The free functions at the end look up colour choices by index.
 */
#include "kyngame/components/character/KYNMannikComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AttachHair.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEyebrows.h"
#include "gamemessages/GetEyes.h"
#include "gamemessages/GetHairColor.h"
#include "gamemessages/GetHairStyle.h"
#include "gamemessages/GetHead.h"
#include "gamemessages/GetLegs.h"
#include "gamemessages/GetMouth.h"
#include "gamemessages/GetTorso.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetEyes.h"
#include "gamemessages/SetHairColor.h"
#include "gamemessages/SetHairStyle.h"
#include "gamemessages/SetHead.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetMouth.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/SwapColor.h"
#include "gamemessages/SwapTexture.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
constexpr const char16_t* kTemplateTable = u"MannikComponent";
constexpr const char16_t* kTorsoDecals = u"MannikDecals_Torsos";
constexpr const char16_t* kEyebrowDecals = u"MannikDecals_EyeBrows";
constexpr const char16_t* kEyeDecals = u"MannikDecals_Eyes";
constexpr const char16_t* kMouthDecals = u"MannikDecals_Mouths";
// The head is always drawn in this colour, whatever the stored head colour.
constexpr uint32_t kHeadDrawColor = 2;
constexpr int32_t kShirtKind = 1;
// The colour table's kind for legs, the same number that GetAvatarColorChoice2 passes.
constexpr int32_t kPantsKind = 2;

// Turns a position in a colour set into a colour ID. With the IDs 5 and 9 in the set, index 1
// gives 9, while -1 and 2 fall outside and give kDefaultColor. The negative test must come before
// the cast, which would turn -1 into a huge size. A null table means the shared instance.
int32_t ColorChoice(int32_t index, int32_t avatarGender, int32_t kind, const KYNMannikColors* colours)
{
    const KYNMannikColors& table = colours != nullptr ? *colours : KYNMannikColors::Instance();
    const std::vector<int32_t>& ids = table.GetColourSet(avatarGender, kind).colourIDs;
    if (index < 0 || static_cast<size_t>(index) >= ids.size())
    {
        return KYNMannikComponent::kDefaultColor;
    }
    return ids[static_cast<size_t>(index)];
}
} // namespace

KYNMannikComponent::KYNMannikComponent(int32_t componentID, KYNInterfaceTable* table,
                                       const KYNMannikColors* colours)
    : KYNComponent(componentID), mTable(table), mColours(colours)
{
    Activate();
}

KYNInterfaceTable& KYNMannikComponent::Table() const
{
    return TableOrProcess(mTable);
}

const KYNMannikColors& KYNMannikComponent::Colours() const
{
    return mColours != nullptr ? *mColours : KYNMannikColors::Instance();
}

// Keeps a colour only if it is valid for this gender and kind; a negative colour becomes
// kDefaultColor without a lookup. mAvatarGender has to be set beforehand for the result to fit the
// character.
int32_t KYNMannikComponent::AllowedColor(int32_t colour, int32_t kind) const
{
    return colour >= 0 && Colours().IsColorValid(mAvatarGender, kind, colour) ? colour : kDefaultColor;
}

bool KYNMannikComponent::LoadDataFromTemplate(bool)
{
    const TMapTableColumns* row = GameDataRow(mTable, kTemplateTable, GetComponentID());
    // A missing row is logged but still reported as success, and the fields keep the values they
    // had.
    if (row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, kTemplateTable,
                            GetComponentID());
        return true;
    }
    const std::pair<const char16_t*, int32_t*> columns[] = {
        {u"head", &mHead},           {u"chest", &mChest},
        {u"legs", &mLegs},           {u"hairstyle", &mHairStyle},
        {u"haircolor", &mHairColor}, {u"chestdecal", &mChestDecal},
        {u"headcolor", &mHeadColor}, {u"lefthand", &mLeftHand},
        {u"righthand", &mRightHand}, {u"eyebrowstyle", &mEyebrowStyle},
        {u"eyesstyle", &mEyesStyle}, {u"mouthstyle", &mMouthStyle},
    };
    for (const auto& [column, field] : columns)
    {
        GetDBValueInt32(row, kTemplateTable, column, *field);
    }
    return true;
}

// Startup reads the template into these same fields, so config data loaded before Startup can be
// overwritten by the row. The chest colour is called body here but chest in the template table.
bool KYNMannikComponent::LoadConfigData(const KynNameValue& configData)
{
    mHairColor = configData.GetInt32(u"haircolor");
    mHairStyle = configData.GetInt32(u"hairstyle");
    mHead = configData.GetInt32(u"head");
    mChest = configData.GetInt32(u"body");
    mLegs = configData.GetInt32(u"legs");
    mHeadColor = configData.GetInt32(u"HeadColor");
    mChestDecal = configData.GetInt32(u"ChestDecal");
    mLeftHand = configData.GetInt32(u"LeftHand");
    mRightHand = configData.GetInt32(u"RightHand");
    mEyebrowStyle = configData.GetInt32(u"EyebrowStyle");
    mEyesStyle = configData.GetInt32(u"EyesStyle");
    mMouthStyle = configData.GetInt32(u"MouthStyle");
    // Legs are the one value checked against the colour table here, so a colour not valid for the
    // gender turns into kDefaultColor.
    mLegs = AllowedColor(mLegs, kPantsKind);
    return true;
}

void KYNMannikComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    static const GetConfigData getConfig;
    // The leading :: names the message type at global scope, since inside a member function a
    // plain name is looked up in the class first.
    static const ::GetHairColor getHairColor;
    static const SetHairColor setHairColor;
    static const ::GetHairStyle getHairStyle;
    static const SetHairStyle setHairStyle;
    static const ::GetHead getHead;
    static const SetHead setHead;
    static const GetTorso getTorso;
    static const SetTorso setTorso;
    static const ::GetLegs getLegs;
    static const SetLegs setLegs;
    static const GetEyebrows getEyebrows;
    static const SetEyebrows setEyebrows;
    static const GetEyes getEyes;
    static const SetEyes setEyes;
    static const GetMouth getMouth;
    static const SetMouth setMouth;
    static const RenderComponentReady renderReady;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &getConfig, &getHairColor, &setHairColor, &getHairStyle, &setHairStyle, &getHead, &setHead,
             &getTorso, &setTorso, &getLegs, &setLegs, &getEyebrows, &setEyebrows, &getEyes, &setEyes,
             &getMouth, &setMouth, &renderReady})
    {
        RegisterMessage(prototype, nullptr);
    }
}

bool KYNMannikComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetConfigData::kID:
    {
        // The keys must stay the same as those in LoadConfigData, so that a look written here can
        // be read back.
        KynNameValue& config = static_cast<GetConfigData&>(message).configData;
        config.SetInt32(u"haircolor", mHairColor);
        config.SetInt32(u"hairstyle", mHairStyle);
        config.SetInt32(u"head", mHead);
        config.SetInt32(u"body", mChest);
        config.SetInt32(u"legs", mLegs);
        config.SetInt32(u"HeadColor", mHeadColor);
        config.SetInt32(u"ChestDecal", mChestDecal);
        config.SetInt32(u"LeftHand", mLeftHand);
        config.SetInt32(u"RightHand", mRightHand);
        config.SetInt32(u"EyebrowStyle", mEyebrowStyle);
        config.SetInt32(u"EyesStyle", mEyesStyle);
        config.SetInt32(u"MouthStyle", mMouthStyle);
        return true;
    }
    case ::GetHairColor::kID:
        static_cast<::GetHairColor&>(message).iHairColor = mHairColor;
        return true;
    case SetHairColor::kID:
    case SetHairStyle::kID:
    {
        const bool colour = message.messageID == SetHairColor::kID;
        // This is a reference into the message, so the correction below is seen by the sender. For
        // -5 the message ends up holding -1 and the stored field keeps its old value; -1 itself is
        // accepted and stored, and ShowHair then sends nothing.
        int32_t& value = colour ? static_cast<SetHairColor&>(message).iHairColor
                                : static_cast<SetHairStyle&>(message).iHairStyle;
        // A value below -1 is refused, and the sender learns so from its message.
        if (value < -1)
        {
            value = -1;
        }
        else
        {
            (colour ? mHairColor : mHairStyle) = value;
        }
        if (mRenderReady)
        {
            ShowHair();
        }
        return true;
    }
    case ::GetHairStyle::kID:
        static_cast<::GetHairStyle&>(message).iHairStyle = mHairStyle;
        return true;
    case ::GetHead::kID:
    {
        auto& get = static_cast<::GetHead&>(message);
        get.iHead = mHead;
        get.iHeadColor = mHeadColor;
        return true;
    }
    case SetHead::kID:
    {
        const auto& set = static_cast<SetHead&>(message);
        // A negative head clears both fields, to -1 for the head and 0 for its colour, whatever
        // colour came with it.
        mHead = set.iHead >= 0 ? set.iHead : -1;
        mHeadColor = set.iHead >= 0 ? set.iHeadColor : 0;
        if (mRenderReady)
        {
            ShowHead();
        }
        return true;
    }
    case GetTorso::kID:
    {
        auto& get = static_cast<GetTorso&>(message);
        // The message's iTorso is the decal and iTorsoColor the chest colour. Both are the
        // character's own values, even while an equipped shirt hides them.
        get.iTorso = mChestDecal;
        get.iTorsoColor = mChest;
        return true;
    }
    case SetTorso::kID:
    {
        const auto& set = static_cast<SetTorso&>(message);
        // Below -1 resets the character's own shirt and leaves the equipped layer alone, whatever
        // bEquipped says. Otherwise bEquipped picks the layer: with mChest at 4, an equipped
        // colour of 9 shows 9, and a later equipped message with -1 for both decal and colour
        // uncovers 4 again.
        if (set.iTorso < -1)
        {
            mChest = -1;
            mChestDecal = -1;
        }
        else if (set.bEquipped != 0)
        {
            mEquippedChestColor = set.iTorsoColor;
            mEquippedChestDecal = set.iTorso;
        }
        else
        {
            mChest = set.iTorsoColor;
            mChestDecal = set.iTorso;
        }
        if (mRenderReady)
        {
            ShowTorso();
        }
        return true;
    }
    case ::GetLegs::kID:
        static_cast<::GetLegs&>(message).iLegs = mLegs;
        return true;
    case SetLegs::kID:
    {
        const auto& set = static_cast<SetLegs&>(message);
        // Same rule as for the torso: below -1 resets only the character's own legs, and an
        // equipped -1 uncovers them.
        if (set.iLegs < -1)
        {
            mLegs = -1;
        }
        else
        {
            (set.bEquipped != 0 ? mEquippedLegsColor : mLegs) = set.iLegs;
        }
        if (mRenderReady)
        {
            ShowLegs();
        }
        return true;
    }
    case RenderComponentReady::kID:
        mRenderReady = true;
        // Sends everything stored while there was nothing to draw on; a repeated ready message
        // sends the whole look again.
        ApplyAppearance();
        return true;
    case SetEyebrows::kID:
        // Negative styles are raised to 0, so -1 sent here selects style 0 rather than no decal.
        // The eyes and mouth cases do the same.
        mEyebrowStyle = std::max(0, static_cast<SetEyebrows&>(message).iEyebrowsStyle);
        if (mRenderReady)
        {
            ShowDecal(kPieceEyebrows, mEyebrowStyle, kEyebrowDecals);
        }
        return true;
    case GetEyebrows::kID:
        static_cast<GetEyebrows&>(message).iEyebrowsStyle = mEyebrowStyle;
        return true;
    case SetEyes::kID:
        mEyesStyle = std::max(0, static_cast<SetEyes&>(message).iEyesStyle);
        if (mRenderReady)
        {
            ShowDecal(kPieceEyes, mEyesStyle, kEyeDecals);
        }
        return true;
    case GetEyes::kID:
        static_cast<GetEyes&>(message).iEyesStyle = mEyesStyle;
        return true;
    case SetMouth::kID:
        mMouthStyle = std::max(0, static_cast<SetMouth&>(message).iMouthStyle);
        if (mRenderReady)
        {
            ShowDecal(kPieceMouth, mMouthStyle, kMouthDecals);
        }
        return true;
    case GetMouth::kID:
        static_cast<GetMouth&>(message).iMouthStyle = mMouthStyle;
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNMannikComponent::SendToOwner(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

void KYNMannikComponent::ShowHair()
{
    // Both style and colour are needed, so a -1 in either sends nothing, and hair attached earlier
    // is not taken off from here.
    if (mHairStyle == -1 || mHairColor == -1)
    {
        return;
    }
    AttachHair hair;
    hair.hairIndex = mHairStyle;
    hair.color = static_cast<uint32_t>(mHairColor);
    SendToOwner(hair);
}

void KYNMannikComponent::ShowHead()
{
    SwapColor head;
    head.bodyPiece = kPieceHead;
    head.color = kHeadDrawColor;
    SendToOwner(head);
}

// Colour and decal fall back separately: an equipped colour of 9 with an equipped decal of -1 over
// an own decal of 3 draws colour 9 with decal 3. With no colour the shirt is skipped, but head and
// legs are still sent.
void KYNMannikComponent::ShowTorso()
{
    const int32_t colour = mEquippedChestColor != -1 ? mEquippedChestColor : mChest;
    const int32_t decal = mEquippedChestDecal != -1 ? mEquippedChestDecal : mChestDecal;
    if (colour != -1)
    {
        SwapTexture texture;
        texture.bodyPiece = kPieceTorso;
        texture.texIndex = decal;
        // An ID with no usable row gives an empty path, and the message is sent all the same with
        // the index set.
        texture.decalPath = GetDecalPathFromID(decal, kTorsoDecals);
        SendToOwner(texture);
        SwapColor shirt;
        shirt.bodyPiece = kPieceTorso;
        shirt.color = static_cast<uint32_t>(colour);
        SendToOwner(shirt);
    }
    ShowHead();
    ShowLegs();
}

void KYNMannikComponent::ShowLegs()
{
    const int32_t colour = mEquippedLegsColor != -1 ? mEquippedLegsColor : mLegs;
    if (colour == -1)
    {
        return;
    }
    SwapColor pants;
    pants.bodyPiece = kPieceLegs;
    pants.color = static_cast<uint32_t>(colour);
    SendToOwner(pants);
}

void KYNMannikComponent::ShowDecal(uint32_t bodyPiece, int32_t style, const char16_t* tableName)
{
    if (style == -1)
    {
        return;
    }
    SwapTexture texture;
    texture.bodyPiece = bodyPiece;
    texture.texIndex = style;
    texture.decalPath = GetDecalPathFromID(style, tableName);
    SendToOwner(texture);
}

// Head and legs have no call of their own here because ShowTorso ends by sending both.
void KYNMannikComponent::ApplyAppearance()
{
    ShowTorso();
    ShowHair();
    ShowDecal(kPieceEyebrows, mEyebrowStyle, kEyebrowDecals);
    ShowDecal(kPieceEyes, mEyesStyle, kEyeDecals);
    ShowDecal(kPieceMouth, mMouthStyle, kMouthDecals);
}

// Fetches the rows of the table with a message and scans them on each call. A row counts only if
// its id matches and its High_path is not empty, so a matching row without a path does not end the
// search. Returns an empty string when none fits.
std::u16string KYNMannikComponent::GetDecalPathFromID(int32_t decalID, const char16_t* tableName) const
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = tableName;
    SendToGameObjects(mTable, rows);
    for (const auto& [key, row] : rows.msg.objects)
    {
        int32_t id = 0;
        std::u16string path;
        if (GetDBValueInt32(row.get(), tableName, u"id", id) && id == decalID &&
            GetDBValueWString(row.get(), tableName, u"High_path", path) && !path.empty())
        {
            return path;
        }
    }
    return {};
}

KYNMannikComponent::Appearance KYNMannikComponent::GetAppearance() const
{
    // The values are matched to Appearance by position, so their order must follow its
    // declaration; swapping two of them could compile without complaint. The hand values are left
    // out.
    return {mHairColor,  mHairStyle, mHead,         mChest,     mLegs,
            mChestDecal, mHeadColor, mEyebrowStyle, mEyesStyle, mMouthStyle};
}

// Stores the values unchecked and sends no messages, so the new look shows only when something
// later calls the Show methods. The equipped layers and the hands stay as they were.
void KYNMannikComponent::SetAppearance(const Appearance& appearance)
{
    mHairColor = appearance.hairColor;
    mHairStyle = appearance.hairStyle;
    mHead = appearance.head;
    mChest = appearance.chest;
    mLegs = appearance.legs;
    mChestDecal = appearance.chestDecal;
    mHeadColor = appearance.headColor;
    mEyebrowStyle = appearance.eyebrowStyle;
    mEyesStyle = appearance.eyesStyle;
    mMouthStyle = appearance.mouthStyle;
}

// The three choice functions differ only in the kind they pass, 1, 2 or 3, and share the range
// check in ColorChoice.
int32_t GetAvatarColorChoice1(int32_t index, int32_t avatarGender, const KYNMannikColors* colours)
{
    return ColorChoice(index, avatarGender, 1, colours);
}

int32_t GetAvatarColorChoice2(int32_t index, int32_t avatarGender, const KYNMannikColors* colours)
{
    return ColorChoice(index, avatarGender, 2, colours);
}

int32_t GetAvatarColorChoice3(int32_t index, int32_t avatarGender, const KYNMannikColors* colours)
{
    return ColorChoice(index, avatarGender, 3, colours);
}

int32_t GetAvatarPaletteIdOfColor2(const KYNMannikColors* colours)
{
    const KYNMannikColors& table = colours != nullptr ? *colours : KYNMannikColors::Instance();
    // The 2 here is a colour ID, not a kind as in GetAvatarColorChoice2.
    return table.GetPaletteIDByColorID(2);
}
