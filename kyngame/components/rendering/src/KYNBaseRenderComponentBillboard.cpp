/*
 * Puts a billboard over a game object: a quad textured by a Flash movie with its name, guild, bars
 * and interact mark. ShouldCreateBillboard weighs the settings and the kind of object,
 * ComposeBillboardContent asks the object by game messages and fills a value tree, and
 * ShowBillboardContent finds or draws a movie for that tree. Movies are shared through one
 * process-wide map, and mBillboardContent names the entry this object is counted under. Leaving an
 * entry must therefore come before mBillboardMovie is replaced.
 */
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

#include <cstring>
#include <map>
#include <utility>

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
    // Callers show a bar only when its maximum is above zero, so this never divides by zero; 30 of
    // 120 gives 25. Leaving out the number of a hidden bar also lets objects that differ only
    // there share a movie.
    if (shown)
    {
        tree.GetOrCreateMember(value).SetNumber(static_cast<float>(current) / maximum * 100.0f);
    }
    tree.GetOrCreateMember(visible).SetStringW(Shown(shown));
}

// Billboards that show the same picture share one movie and its texture: a field of smashables at full
// health would otherwise hold a movie, its script state and a texture each, all drawing the same bars.
// Keyed by the interface table too, since each client (and each test world) has movies of its own.
struct SharedBillboard
{
    FxPlayStreamPtr movie;
    int users = 0;
};
using SharedBillboardKey = std::pair<const KYNInterfaceTable*, std::u16string>;

std::map<SharedBillboardKey, SharedBillboard>& SharedBillboards()
{
    // Never destroyed: a movie still listed at the exit is not let go after the renderer has gone.
    static auto* shared = new std::map<SharedBillboardKey, SharedBillboard>;
    return *shared;
}

// What the movie shows for a tree: its members in order with their values, numbers to the bit.
std::u16string ContentKey(const GFxValue& tree)
{
    // Trees share a movie only if these strings match exactly, so the order in which
    // ComposeBillboardContent creates its members is part of the key.
    std::u16string key;
    for (uint32_t i = 0; i < tree.GetMemberCount(); ++i)
    {
        const std::string& name = tree.GetMemberName(i);
        key.append(name.begin(), name.end());
        key.push_back(u'=');
        const GFxValue& value = tree.GetMemberValue(i);
        if (value.GetType() == GFxValue::VT_Number)
        {
            const double number = value.GetNumber();
            char16_t bits[sizeof(double) / sizeof(char16_t)];
            std::memcpy(bits, &number, sizeof(number));
            // The explicit length matters: 0.0 is four zero units, which an append by pointer
            // alone would take for the end of the string.
            key.append(bits, std::size(bits));
        }
        else if (value.GetStringW() != nullptr)
        {
            key.append(value.GetStringW());
        }
        key.push_back(u'\n');
    }
    return key;
}
} // namespace

const NiColor KYNBaseRenderComponent::kDefaultNameColor(0.0f, 0.47f, 1.0f);

uint32_t KYNBaseRenderComponent::NameColorValue(const NiColor& colour)
{
    // Fractions are cut off, not rounded: the default colour (0, 0.47, 1) gives 0, 119 and 255, so
    // 0x0077FF. The mask keeps a channel above 1.0 from spilling into its neighbour.
    const auto channel = [](float value)
    { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 255u; };
    return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// Sets colour on every path. The rules run in the order PVP, team, guild, enemy, game master, and
// each later one first checks that colour still equals kDefaultNameColor. A rule that set the
// default colour itself would thus be overridden by the next. Unnamed objects and pets return
// before these rules.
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
            // The local character is asked about this object; the enemy question below goes the
            // other way. Both answers here set a colour, so with PVP on the later rules can add
            // text but no colour.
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
        // Added last, so the mark stands before the name and the guild stays on the second line.
        text = u"[GM]" + text;
    }
    return text;
}

// Besides answering, this sets mBillboardMode, which msgIsInLocalCharProximty reads later. The
// order of the checks is their priority: TURN_OFF_ALL_NAMES beats SHOW_ALL_OBJECT_NAMES, which
// beats the player switches and the proximity test. With a node already there it returns before
// touching the mode, so asking again leaves a standing billboard's mode alone.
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
        // An object without a nametag still qualifies for its bars if its maximum health is above
        // 1, the limit the health bar has too: 4 qualifies, 1 does not.
        wanted = owner->iSendMessage(entity) && entity.EntityInfo.maxHealth > 1.0f;
    }
    if (!wanted)
    {
        return false;
    }
    // Set even when the answer is no, because the proximity message builds a billboard later only
    // if the mode is not kNameBillboard.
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
    // Cleared before the object is asked, so a change flagged while the tree is being composed is
    // not lost.
    mBillboardDirty = false;
    GFxValue tree;
    ComposeBillboardContent(*owner, tree);
    ShowBillboardContent(tree);
}

// Only fills the tree and leaves the movie alone, so CreateBillboard can look up the picture
// before loading anything.
void KYNBaseRenderComponent::ComposeBillboardContent(KYNGameObject& owner, GFxValue& tree)
{
    ShowsNametag nametag;
    owner.iSendMessage(nametag);
    GetIsPet pet;
    owner.iSendMessage(pet);
    tree.SetObject();
    if (nametag.bShow || pet.bIsPet || owner.IsCharacter())
    {
        NiColor colour;
        const std::u16string name = _generateName(owner, colour);
        tree.GetOrCreateMember("nameTxt").SetStringW(name.c_str());
        tree.GetOrCreateMember("nameVisible").SetStringW(Shown(true));
        tree.GetOrCreateMember("nameColor").SetNumber(NameColorValue(colour));
    }
    else
    {
        // Text and colour are left out here, so objects with different hidden names but equal bars
        // get the same key.
        tree.GetOrCreateMember("nameVisible").SetStringW(Shown(false));
    }
    GetEntityStruct entity;
    owner.iSendMessage(entity);
    const sEntity& info = entity.EntityInfo;
    FillBar(tree, "armor", "armorVisible", info.armor, info.maxArmor, info.maxArmor > 0.0f);
    FillBar(tree, "imagin", "imaginVisible", info.imagination, info.maxImagination,
            info.maxImagination > 0.0f);
    FillBar(tree, "health", "healthVisible", info.health, info.maxHealth,
            mHealthBarAllowed && info.maxHealth > 1.0f);
    tree.GetOrCreateMember("interactVisible").SetStringW(Shown(mShowInteractIcon));
}

// Ends in one of three ways: the object joins another movie with the same picture, takes a fresh
// movie because others still use its present one, or redraws the one it has. mBillboardMovie may
// be null only if a listed movie already shows this tree, since the other ways call into it.
void KYNBaseRenderComponent::ShowBillboardContent(const GFxValue& tree)
{
    std::map<SharedBillboardKey, SharedBillboard>& shared = SharedBillboards();
    SharedBillboardKey key(&Table(), ContentKey(tree));
    const FxPlayStreamPtr shown = mBillboardMovie;
    const auto same = shared.find(key);
    if (same != shared.end() && same->second.movie != mBillboardMovie)
    {
        // Another object's movie shows this picture already.
        LeaveSharedBillboard();
        // The old share is left first because LeaveSharedBillboard finds the entry by the old
        // movie. That call cannot erase the entry in same, which holds a different movie, and
        // std::map keeps iterators to other entries valid.
        mBillboardMovie = same->second.movie;
        ++same->second.users;
        mBillboardContent = std::move(key.second);
    }
    else
    {
        const auto own = mBillboardContent.empty()
                             ? shared.end()
                             : shared.find(SharedBillboardKey(&Table(), mBillboardContent));
        if (own != shared.end() && own->second.movie == mBillboardMovie && own->second.users > 1 &&
            own->first != key)
        {
            // The others go on showing the picture this movie has: this object takes a movie of its own.
            FxPlayStreamPtr fresh = LoadBillboardMovie();
            // On a failed load the object keeps its old picture and its share. Drawing into the
            // present movie instead would change the billboards of its other users.
            if (fresh == nullptr)
            {
                return;
            }
            LeaveSharedBillboard();
            mBillboardMovie = fresh;
        }
        else if (own != shared.end() && own->second.movie == mBillboardMovie && own->first != key)
        {
            // Shown by this object alone: the movie is drawn anew and listed under its new picture.
            shared.erase(own);
            // The empty string makes the comparison below come out unequal, so the movie is listed
            // again, and makes LeaveSharedBillboard return at once.
            mBillboardContent.clear();
        }
        mBillboardMovie->Invoke("healthBar", &tree, 1);
        mBillboardMovie->Render(false, true);
        if (mBillboardContent != key.second)
        {
            LeaveSharedBillboard();
            // try_emplace copies the key, so key.second can still be moved from below. When an
            // unshared bar falls from 100 to 75, the old entry is already erased and a new one
            // starts here with one user.
            const auto [entry, added] = shared.try_emplace(key);
            if (added)
            {
                entry->second.movie = mBillboardMovie;
            }
            if (entry->second.movie == mBillboardMovie)
            {
                ++entry->second.users;
                mBillboardContent = std::move(key.second);
            }
        }
    }
    if (mBillboardMovie != shown && mBillboardNode != nullptr)
    {
        // The quad shows the texture of the movie it has now.
        for (unsigned int i = 0; i < mBillboardNode->GetArrayCount(); ++i)
        {
            NiAVObject* child = mBillboardNode->GetAt(i);
            auto* texturing =
                child != nullptr
                    ? static_cast<NiTexturingProperty*>(child->GetProperty(NiProperty::TEXTURING))
                    : nullptr;
            if (texturing != nullptr)
            {
                texturing->SetBaseTexture(mBillboardMovie->GetRenderTexture());
            }
        }
    }
}

// Clears mBillboardContent, so a second call does nothing. With two users the entry stays with
// one; with one it is erased, while mBillboardMovie still has the movie. The movie test protects
// the count of an entry that holds another movie under the same key.
void KYNBaseRenderComponent::LeaveSharedBillboard()
{
    if (mBillboardContent.empty())
    {
        return;
    }
    std::map<SharedBillboardKey, SharedBillboard>& shared = SharedBillboards();
    const auto entry = shared.find(SharedBillboardKey(&Table(), mBillboardContent));
    if (entry != shared.end() && entry->second.movie == mBillboardMovie && --entry->second.users <= 0)
    {
        shared.erase(entry);
    }
    mBillboardContent.clear();
}

// Returns null both when no stream came back and when the stream has no movie, so callers need a
// single test. The render texture takes the movie's own pixel size.
FxPlayStreamPtr KYNBaseRenderComponent::LoadBillboardMovie()
{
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
        return nullptr;
    }
    if (movie != nullptr)
    {
        movie->advanceInterval = 1.0f;
        movie->SetRenderTexture(movie->GetMovieInfo().width, movie->GetMovieInfo().height, false, true);
        movie->AdvanceMovie(0.0f);
    }
    return movie;
}

// Two pixels are added to each side length before scaling: a movie 51 pixels wide gives 53 *
// 0.03018868, about 1.6 world units.
NiPoint2 KYNBaseRenderComponent::BillboardQuadSize(int32_t movieWidth, int32_t movieHeight)
{
    constexpr float kWorldUnitsPerPixel = 0.03018868f;
    return NiPoint2(static_cast<float>(movieWidth + 2) * kWorldUnitsPerPixel,
                    static_cast<float>(movieHeight + 2) * kWorldUnitsPerPixel);
}

// Returns false when no billboard is wanted or no movie can be had. ShouldCreateBillboard has
// already ruled out a null owner and an existing node. Outside the render pipe the node is built
// but not posted, and AddBillboard has to be called later.
bool KYNBaseRenderComponent::CreateBillboard()
{
    if (!ShouldCreateBillboard())
    {
        return false;
    }
    KYNGameObject* owner = GetOwner();
    GFxValue tree;
    ComposeBillboardContent(*owner, tree);
    // A picture no movie shows yet is drawn by a movie of this object's own; one that another object's movie
    // shows already is taken from it; one this object's movie shows since it last left the local character
    // stays as it is.
    const auto same = SharedBillboards().find(SharedBillboardKey(&Table(), ContentKey(tree)));
    const bool listed = same != SharedBillboards().end();
    if (!listed)
    {
        if (FxPlayStreamPtr movie = LoadBillboardMovie())
        {
            LeaveSharedBillboard();
            mBillboardMovie = movie;
        }
        // A failed load ends the attempt only if no movie is left from an earlier billboard;
        // otherwise that one is redrawn.
        if (mBillboardMovie == nullptr)
        {
            return false;
        }
    }
    // With a listed picture this object may still have no movie. ShowBillboardContent then joins
    // the listed one, so mBillboardMovie is set before it is used below.
    if (!listed || same->second.movie != mBillboardMovie)
    {
        ShowBillboardContent(tree);
    }
    mBillboardDirty = false;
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

// A node that was built but not added is left in place, which is why the proximity handler calls
// ReleaseBillboardNode as well.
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

// The renderer is not told, so a node in the pipe must go through RemoveBillboard first. The movie
// and its share stay, and a later CreateBillboard can use them again.
void KYNBaseRenderComponent::ReleaseBillboardNode()
{
    mBillboardNode = nullptr;
    mBillboardInPipe = false;
}

// Redraws the movie while a billboard stands; node, movie and share all stay.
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
    // Stored before anything else because ShouldCreateBillboard returns this flag in the proximity
    // mode. Name billboards record it too but otherwise ignore the message.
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
