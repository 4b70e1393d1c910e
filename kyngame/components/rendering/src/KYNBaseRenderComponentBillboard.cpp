#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/GetCharGuildInfo.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/ShowsNametag.h"
#include "gamemessages/TeamAreWeAMember.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/ProceduralShapes.h"

namespace
{
const NiColor kPetNameColor(0.5f, 0.25f, 1.0f);
const NiColor kHostileNameColor(1.0f, 0.0f, 0.0f);
const NiColor kFriendlyNameColor(0.05f, 0.7f, 0.1f);
const NiColor kGuildNameColor(0.0f, 0.8f, 0.1f);
const NiColor kGMNameColor(0.6f, 0.0f, 1.0f);
constexpr int32_t kBillboardShader = 54;

const char16_t* Shown(bool shown)
{
    return shown ? u"show" : u"hide";
}

// A bar's value in percent and whether it shows at all; the number goes only with a shown bar.
void FillBar(GFxValue& tree, const char* value, const char* visible, int32_t current, float maximum,
             bool shown)
{
    if (shown)
    {
        tree.GetOrCreateMember(value).SetNumber(static_cast<float>(current) / maximum * 100.0f);
    }
    tree.GetOrCreateMember(visible).SetStringW(Shown(shown));
}
} // namespace

const NiColor KYNBaseRenderComponent::kDefaultNameColor(0.0f, 0.47f, 1.0f);

uint32_t KYNBaseRenderComponent::NameColorValue(const NiColor& colour)
{
    const auto channel = [](float value)
    { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 255u; };
    return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

std::u16string KYNBaseRenderComponent::_generateName(KYNGameObject& object, NiColor& colour)
{
    colour = kDefaultNameColor;
    if (object.GetName().empty())
    {
        return u"Unnamed Object";
    }
    GetIsPet pet;
    object.iSendMessage(pet);
    if (pet.bIsPet)
    {
        colour = kPetNameColor;
        if (pet.bIsWild)
        {
            return object.GetName();
        }
        GameMsgWrapper<GetName> owner(pet.OwnerID);
        SendToGameObjects(mTable, owner);
        return object.GetName() + u"\n<" + owner.msg.name + u"'s pet>";
    }

    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    std::u16string text = object.GetName();
    // Only the first rule that applies colours the name; the guild and game-master lines still go on it.
    const auto unchanged = [&colour] { return colour == kDefaultNameColor; };
    if (unchanged() && object.IsCharacter())
    {
        GetPVPStatus pvp;
        object.iSendMessage(pvp);
        if (pvp.bOn)
        {
            GameMsgWrapper<IsValidPVPTarget> valid(local.localCharacterID);
            valid.msg.targetID = object.GetObjectID();
            SendToGameObjects(mTable, valid);
            colour = valid.msg.bValid ? kHostileNameColor : kFriendlyNameColor;
        }
    }
    GameMsgWrapper<TeamAreWeAMember> team(local.localCharacterID);
    team.msg.i64CharID = object.GetObjectID();
    SendToGameObjects(mTable, team);
    if (unchanged() && team.msg.bIsMember)
    {
        colour = kFriendlyNameColor;
    }
    GetCharGuildInfo guild;
    object.iSendMessage(guild);
    if (guild.bInGuild)
    {
        GameMsgWrapper<GetCharGuildInfo> ours(local.localCharacterID);
        SendToGameObjects(mTable, ours);
        if (unchanged() && ours.msg.i64GuildID == guild.i64GuildID)
        {
            colour = kGuildNameColor;
        }
        text += u"\n[" + guild.wsGuildName + u"]";
    }
    if (unchanged())
    {
        IsEnemy enemy;
        enemy.targetID = local.localCharacterID;
        object.iSendMessage(enemy);
        if (enemy.enemy)
        {
            colour = kHostileNameColor;
        }
    }
    GetGMLevel gm;
    object.iSendMessage(gm);
    if (gm.bIsGM && gm.ucGMLevel != 0)
    {
        if (unchanged())
        {
            colour = kGMNameColor;
        }
        text = u"[GM]" + text;
    }
    return text;
}

bool KYNBaseRenderComponent::ShouldCreateBillboard()
{
    if (KYNLevel::IsQMActive() || mBillboardNode != nullptr || mNamesSwitchedOff)
    {
        return false;
    }
    mBillboardMode = kNameBillboard;
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"TURN_OFF_PLAYER_NAMES", false);
    config.cfgData.SetBool(u"TURN_OFF_ALL_NAMES", false);
    config.cfgData.SetBool(u"TURN_OFF_ALL_NAMES_BUT_PLAYERS", false);
    config.cfgData.SetBool(u"SHOW_ALL_OBJECT_NAMES", false);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || owner->HasNoName() || mUIObject)
    {
        return false;
    }
    if (config.cfgData.GetBool(u"TURN_OFF_ALL_NAMES"))
    {
        return false;
    }
    if (config.cfgData.GetBool(u"SHOW_ALL_OBJECT_NAMES"))
    {
        return true;
    }
    GetIsPet pet;
    owner->iSendMessage(pet);
    if (pet.bIsPet || owner->IsCharacter())
    {
        return !config.cfgData.GetBool(u"TURN_OFF_PLAYER_NAMES");
    }
    if (config.cfgData.GetBool(u"TURN_OFF_ALL_NAMES_BUT_PLAYERS"))
    {
        return false;
    }
    ShowsNametag nametag;
    owner->iSendMessage(nametag);
    bool wanted = nametag.bShow;
    if (!wanted)
    {
        GetEntityStruct entity;
        wanted = owner->iSendMessage(entity) && entity.EntityInfo.maxHealth > 1.0f;
    }
    if (!wanted)
    {
        return false;
    }
    mBillboardMode = kProximityBillboard;
    return mInLocalCharProximity;
}

void KYNBaseRenderComponent::UpdateBillboardContent()
{
    KYNGameObject* owner = GetOwner();
    if (mBillboardMovie == nullptr || owner == nullptr)
    {
        return;
    }
    mBillboardDirty = false;
    ShowsNametag nametag;
    owner->iSendMessage(nametag);
    GetIsPet pet;
    owner->iSendMessage(pet);
    GFxValue tree;
    tree.SetObject();
    if (nametag.bShow || pet.bIsPet || owner->IsCharacter())
    {
        NiColor colour;
        const std::u16string name = _generateName(*owner, colour);
        tree.GetOrCreateMember("nameTxt").SetStringW(name.c_str());
        tree.GetOrCreateMember("nameVisible").SetStringW(Shown(true));
        tree.GetOrCreateMember("nameColor").SetNumber(NameColorValue(colour));
    }
    else
    {
        tree.GetOrCreateMember("nameVisible").SetStringW(Shown(false));
    }
    GetEntityStruct entity;
    owner->iSendMessage(entity);
    const sEntity& info = entity.EntityInfo;
    FillBar(tree, "armor", "armorVisible", info.armor, info.maxArmor, info.maxArmor > 0.0f);
    FillBar(tree, "imagin", "imaginVisible", info.imagination, info.maxImagination,
            info.maxImagination > 0.0f);
    FillBar(tree, "health", "healthVisible", info.health, info.maxHealth,
            mHealthBarAllowed && info.maxHealth > 1.0f);
    tree.GetOrCreateMember("interactVisible").SetStringW(Shown(mShowInteractIcon));
    mBillboardMovie->Invoke("healthBar", &tree, 1);
    mBillboardMovie->Render(false, true);
}

NiPoint2 KYNBaseRenderComponent::BillboardQuadSize(int32_t movieWidth, int32_t movieHeight)
{
    constexpr float kWorldUnitsPerPixel = 0.03018868f;
    return NiPoint2(static_cast<float>(movieWidth + 2) * kWorldUnitsPerPixel,
                    static_cast<float>(movieHeight + 2) * kWorldUnitsPerPixel);
}

bool KYNBaseRenderComponent::CreateBillboard()
{
    if (!ShouldCreateBillboard())
    {
        return false;
    }
    UILoadScene load;
    load.movieName = "ui/ingame/healthbar";
    load.antialias1 = false;
    load.antialias2 = false;
    load.keep = false;
    load.chooseExtension = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &load, KYN_MSG_SITE);
    FxPlayStreamPtr movie = TakeAnsweredStream(load.result);
    if (movie != nullptr && !movie->HasMovie())
    {
        GetKynLogger().LogF(4, u"Unable to load the healthbar");
    }
    else if (movie != nullptr)
    {
        mBillboardMovie = movie;
        mBillboardMovie->advanceInterval = 1.0f;
        mBillboardMovie->SetRenderTexture(mBillboardMovie->GetMovieInfo().width,
                                          mBillboardMovie->GetMovieInfo().height, false, true);
        mBillboardMovie->AdvanceMovie(0.0f);
    }
    if (mBillboardMovie == nullptr)
    {
        return false;
    }
    UpdateBillboardContent();
    if (mBillboardNode == nullptr)
    {
        const NiPoint2 size =
            BillboardQuadSize(mBillboardMovie->GetMovieInfo().width, mBillboardMovie->GetMovieInfo().height);
        NiTexturingPropertyPtr texturing = new NiTexturingProperty(mBillboardMovie->GetRenderTexture());
        NiBillboardNodePtr quad = CreateBillboardQuad(size.x, size.y, NiColorA(1.0f, 1.0f, 1.0f, 1.0f),
                                                      texturing, "FlashBillboard");
        mBillboardNode = quad.data();
        if (mMainNode != nullptr)
        {
            PlaceBillboard();
        }
        else
        {
            GetPosition position;
            GetOwner()->iSendMessage(position);
            mBillboardNode->SetTranslate(position.pos);
        }
        auto* record = new ShaderObjectData;
        record->m_gameObjectId = GetOwner()->GetObjectID();
        record->m_iEnvironmentId = mRenderEnvironment;
        record->m_usObjectFlags &= static_cast<uint16_t>(~ShaderObjectData::kReceivesProjections);
        mBillboardNode->SetRenderRecord(record);
        mBillboardNode->Update(0.0f);
        mBillboardMovie->Render(false, true);
    }
    if (mInRenderPipe)
    {
        AddBillboard();
    }
    return true;
}

void KYNBaseRenderComponent::AddBillboard()
{
    if (mBillboardNode == nullptr || mBillboardInPipe)
    {
        return;
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kBillboardShader;
    add->node = mBillboardNode;
    add->renderEnvironment = 1;
    PostToRender(kPipePriority, std::move(add));
    if (!IsRenderVisible())
    {
        FadeNode(mBillboardNode, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    mBillboardInPipe = true;
}

void KYNBaseRenderComponent::RemoveBillboard()
{
    if (!mBillboardInPipe || mBillboardNode == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = mBillboardNode;
    PostToRender(kPipePriority, std::move(remove));
    mBillboardInPipe = false;
    mBillboardNode = nullptr;
}

void KYNBaseRenderComponent::ReleaseBillboardNode()
{
    mBillboardNode = nullptr;
    mBillboardInPipe = false;
}

void KYNBaseRenderComponent::ReleaseDisplayElements()
{
    if (mBillboardNode != nullptr && mBillboardMovie != nullptr)
    {
        mBillboardMovie->Render(false, true);
    }
}

bool KYNBaseRenderComponent::msgIsInLocalCharProximty(GameMessageBase& message)
{
    const bool entering = static_cast<IsInLocalCharProximty&>(message).bEntering;
    mInLocalCharProximity = entering;
    if (mBillboardMode == kNameBillboard)
    {
        return true;
    }
    if (entering)
    {
        if (mBillboardNode == nullptr && ShouldCreateBillboard())
        {
            CreateBillboard();
        }
    }
    else if (mBillboardNode != nullptr)
    {
        RemoveBillboard();
        ReleaseBillboardNode();
    }
    return true;
}
