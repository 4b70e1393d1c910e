/*
 * Changes how a previewed character looks: head, skin, face decals, torso, legs, hair and worn
 * items. Most setters store the choice in a member, alter the scene pieces unless mGameObjectOnly
 * is set, and send a game message so that the avatar object mObjectID follows. Brow, eye and mouth
 * setters store an index and message the avatar; the preview's own face changes only when
 * RefreshFaceDecals redraws the face movie from the stored indices. Decal choices are held as list
 * positions and turned into data ids when sent, while colours are looked up either by colour id or
 * by brick palette id, which are separate keys.
 */
#include "KynMannikMessages.h"
#include "KynPiecePaint.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetEyes.h"
#include "gamemessages/SetHairColor.h"
#include "gamemessages/SetHairStyle.h"
#include "gamemessages/SetHead.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetMouth.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/UnEquipItem.h"
#include "kynUIGfx/FxPlayStream.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/character/KYNMannikComponent.h"
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "platform/engine/NiMaterialProperty.h"

#include <cstdio>

namespace
{
constexpr float kDeletePriority = 1.0f;
constexpr float kPipePriority = 1.0f;
constexpr int32_t kPieceRenderPass = 5;
constexpr int32_t kPieceRenderMode = 3;
constexpr int32_t kLocalObjectKind = 0;
constexpr int32_t kRenderEnvironment = 3;
constexpr int32_t kDefaultHeadColour = 2;
// The colour lists' kinds (body parts) and the gender groups of the choice lists.
constexpr int32_t kTorsoPart = 1;
constexpr int32_t kFirstGroup = 0;
constexpr int32_t kSecondGroup = 1;

// Property and effect changes on a scene graph node reach the geometry below it only through these
// update calls, so run this after attaching or removing a property.
void RefreshNode(NiNode* node, float time)
{
    node->Update(time);
    node->UpdateProperties();
    node->UpdateEffects();
}

const std::vector<int32_t>& DecalList(const KYNMannikColors& colours, KYNMannikColors::DecalTable table)
{
    return colours.GetDecalRecord(table).ids;
}
} // namespace

// Turns a list position into the decal id that the messages and data rows use. With ids {7, 9,
// 12}, position 1 gives 9, while position 3 or -1 gives 7; an empty list gives 0.
int32_t KynMannik::DecalAt(int32_t table, int32_t index) const
{
    const std::vector<int32_t>& ids = DecalList(Colours(), static_cast<KYNMannikColors::DecalTable>(table));
    if (ids.empty())
    {
        return 0;
    }
    // Positions come from the wheels and from data rows: one outside the list takes its first entry.
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : ids[0];
}

namespace
{
// Gives back a position fit to store: with a list of ten, 9 stays 9, while 10 and -1 become 0. An
// empty list also gives 0, which DecalAt handles, so callers need no check of their own.
int32_t InsideList(const KYNMannikColors& colours, KYNMannikColors::DecalTable table, int32_t index)
{
    const size_t size = colours.GetDecalRecord(table).ids.size();
    return index >= 0 && static_cast<size_t>(index) < size ? index : 0;
}
} // namespace

// Head shape and head colour travel in one message, so a change to either sends both stored values
// again. Set the member first, then call this.
void KynMannik::SendSetHead()
{
    GameMsgWrapper<SetHead> head(mObjectID);
    head.msg.iHead = mHeadIndex;
    head.msg.iHeadColor = mHeadColor;
    SendToAvatar(head);
}

void KynMannik::SendSetTorso(int32_t torso, int32_t colour)
{
    GameMsgWrapper<SetTorso> set(mObjectID);
    set.msg.iTorso = torso;
    set.msg.iTorsoColor = colour;
    SendToAvatar(set);
}

void KynMannik::UpdateHeadThroughGameObjectSystem()
{
    SendSetHead();
}

// The index is stored before the message goes out because SendSetHead reads it from the member.
void KynMannik::SetHeadIndex(int32_t index)
{
    const int32_t old = mHeadIndex;
    mHeadIndex = index;
    if (!mGameObjectOnly)
    {
        SetTexture(mHeadNode, mHeadTexture, old, index);
    }
    SendSetHead();
}

void KynMannik::NextHead()
{
    SetHeadIndex(mHeadIndex + 1);
}

void KynMannik::PreviousHead()
{
    SetHeadIndex(mHeadIndex - 1);
}

// Changes the colour sent with the head but leaves the face movie as it is; SetSkinColor changes
// both.
void KynMannik::SetHeadColor(int32_t colour)
{
    mHeadColor = colour;
    SendSetHead();
}

void KynMannik::ResetHeadColor()
{
    SetHeadColor(kDefaultHeadColour);
}

// The id is a brick palette id, not a colour id from the lists. It is resolved to red, green and
// blue for the face movie, while the avatar receives the id itself. It shares mHeadColor with
// SetHeadColor, so the later call of the two wins.
void KynMannik::SetSkinColor(int32_t paletteID)
{
    float r = 1.0f, g = 1.0f, b = 1.0f;
    GetBrickColor(paletteID, r, g, b, &Colours());
    SendSkinColorToFace(r, g, b);
    mHeadColor = paletteID;
    SendSetHead();
}

// A decalID of -1 means that the decal is to be found from the index. Another value is sent as
// given, even where the index had to be brought back to 0, so the stored position and the decal
// sent can differ.
void KynMannik::SetTorsoTexture(int32_t index, int32_t decalID)
{
    const int32_t old = mTorsoIndex;
    mTorsoIndex = InsideList(Colours(), KYNMannikColors::kTorsoTable, index);
    if (!mGameObjectOnly)
    {
        SetTexture(mTorsoNode, mTorsoTexture, old, mTorsoIndex);
    }
    // The torso message carries decal and colour together, so the stored colour is sent along to
    // keep it unchanged when only the decal changes.
    SendSetTorso(decalID != -1 ? decalID : DecalAt(KYNMannikColors::kTorsoTable, mTorsoIndex), mTorsoColorID);
}

// Stores the position as well as the id: the message needs the id, while FirstGroupTorsoColour and
// SetTexture look the colour up by position.
void KynMannik::SetTorsoColor(int32_t colourID, int32_t index)
{
    mTorsoColorID = colourID;
    mTorsoColorIndex = index;
    SendSetTorso(DecalAt(KYNMannikColors::kTorsoTable, mTorsoIndex), colourID);
}

void KynMannik::SetLegsColor(int32_t colourID, int32_t index)
{
    mLegsColorID = colourID;
    mLegsColorIndex = index;
    if (!mGameObjectOnly)
    {
        // Legs have no decal list here: the colour id is resolved for the material of the local
        // piece and then sent unchanged as the legs value.
        const KYNMannikColors::Colour colour = Colours().GetColorByID(colourID);
        SetPieceColor(mLegsNode, colour.red, colour.green, colour.blue);
    }
    GameMsgWrapper<SetLegs> legs(mObjectID);
    legs.msg.iLegs = colourID;
    SendToAvatar(legs);
}

// With hair style 0 the colour is not stored, so the members keep the last colour that was chosen
// with hair on. The message is sent in both cases.
void KynMannik::SetHairColor(int32_t colourID, int32_t index)
{
    if (mHairStyle != 0)
    {
        mHairColorID = colourID;
        mHairColorIndex = index;
        if (!mGameObjectOnly)
        {
            const KYNMannikColors::Colour colour = Colours().GetColorByID(colourID);
            SetPieceColor(GetHairNode(), colour.red, colour.green, colour.blue);
        }
    }
    else if (mGameObjectOnly)
    {
        DetachKFMHair();
    }
    // The leading colons pick the message type; without them the name would find this class's
    // method of the same name. The hair style messages need them for the same reason.
    GameMsgWrapper<::SetHairColor> hair(mObjectID);
    hair.msg.iHairColor = colourID;
    SendToAvatar(hair);
}

void KynMannik::SetHairStyle(int32_t style)
{
    const int32_t old = mHairStyle;
    mHairStyle = style;
    if (!mAvatarShown)
    {
        // Detaching must come first, since it hides the pieces of all styles, the new one
        // included. Going from style 3 to 5 in a preview with its own pieces hides them and sends
        // 0, then shows piece 5 and sends 5; the message below repeats the 5. Going to 0, the
        // attach step returns at once and the pieces stay hidden.
        DetachHairStyle(old);
        AttachHairStyle(style);
    }
    GameMsgWrapper<::SetHairStyle> hair(mObjectID);
    hair.msg.iHairStyle = style;
    SendToAvatar(hair);
    // Style 0 means bald, and the interface movie is told on each change, whether or not local
    // pieces were touched.
    InvokeBaldState(style == 0);
}

void KynMannik::InvokeBaldState(bool bald)
{
    UIInvokeFlash invoke;
    invoke.SetFunctionPath("_root.SetBaldState");
    // The movie receives the state as text, not as a boolean value.
    invoke.SetArgument(bald ? u"true" : u"false");
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &invoke, KYN_MSG_SITE);
}

// Only stores the position and informs the avatar. The decal on the preview's face stays until
// RefreshFaceDecals runs; the same holds for the eyes and mouth below.
void KynMannik::SetEyebrowsStyle(int32_t index, int32_t decalID)
{
    mEyebrowsIndex = InsideList(Colours(), KYNMannikColors::kEyeBrowTable, index);
    GameMsgWrapper<SetEyebrows> set(mObjectID);
    set.msg.iEyebrowsStyle =
        decalID != -1 ? decalID : DecalAt(KYNMannikColors::kEyeBrowTable, mEyebrowsIndex);
    SendToAvatar(set);
}

void KynMannik::SetEyesStyle(int32_t index, int32_t decalID)
{
    mEyesIndex = InsideList(Colours(), KYNMannikColors::kEyeTable, index);
    GameMsgWrapper<SetEyes> set(mObjectID);
    set.msg.iEyesStyle = decalID != -1 ? decalID : DecalAt(KYNMannikColors::kEyeTable, mEyesIndex);
    SendToAvatar(set);
}

void KynMannik::SetMouthStyle(int32_t index, int32_t decalID)
{
    mMouthIndex = InsideList(Colours(), KYNMannikColors::kMouthTable, index);
    GameMsgWrapper<SetMouth> set(mObjectID);
    set.msg.iMouthStyle = decalID != -1 ? decalID : DecalAt(KYNMannikColors::kMouthTable, mMouthIndex);
    SendToAvatar(set);
}

void KynMannik::AttachHairStyle(int32_t style)
{
    if (mGameObjectOnly || style == 0)
    {
        return;
    }
    // A style outside the pieces' range has no piece to show; the avatar still gets it as given.
    if (NiNode* hair = HairNode(style))
    {
        hair->SetAppCulled(false);
    }
    GameMsgWrapper<::SetHairStyle> set(mObjectID);
    set.msg.iHairStyle = style;
    SendToAvatar(set);
    mHairStyle = style;
}

// The style only tells whether there was hair to take off. Hiding goes over the whole list, so a
// piece left visible by another style goes too. mHairStyle is left alone, so that SetHairStyle
// keeps the new value it has already stored.
void KynMannik::DetachHairStyle(int32_t style)
{
    if (mGameObjectOnly || style == 0)
    {
        return;
    }
    for (const NiNodePtr& hair : mHairNodes)
    {
        if (hair != nullptr)
        {
            hair->SetAppCulled(true);
        }
    }
    GameMsgWrapper<::SetHairStyle> set(mObjectID);
    set.msg.iHairStyle = 0;
    SendToAvatar(set);
}

// Takes the hair off through the avatar alone, without touching scene pieces, and unlike
// DetachHairStyle it also sets the stored style to 0.
void KynMannik::DetachKFMHair()
{
    GameMsgWrapper<::SetHairStyle> set(mObjectID);
    set.msg.iHairStyle = 0;
    SendToAvatar(set);
    mHairStyle = 0;
}

// Looks up the stored torso position in group 0's list and falls back to white when the position
// lies outside it.
uint32_t KynMannik::FirstGroupTorsoColour() const
{
    const KYNMannikColors::ColourSet& set = Colours().GetColourSet(kFirstGroup, kTorsoPart);
    if (mTorsoColorIndex < 0 || static_cast<size_t>(mTorsoColorIndex) >= set.colours.size())
    {
        return PackColor(1.0f, 1.0f, 1.0f);
    }
    const KYNMannikColors::Colour& colour = set.colours[static_cast<size_t>(mTorsoColorIndex)];
    return PackColor(colour.red, colour.green, colour.blue);
}

// Handles just the head and torso nodes and returns for others. The head loses its texture here
// and gets none back; ApplyFaceDecals attaches the face movie's texture again when it finds the
// shape without it. The torso gets its movie's texture at once, provided that the movie exists.
void KynMannik::SetTexture(NiNode* node, NiTexturingProperty* texturing, int32_t, int32_t newIndex)
{
    // The property is only held while the piece changes.
    const NiTexturingPropertyPtr held = texturing;
    if (node != mHeadNode && node != mTorsoNode)
    {
        return;
    }
    NiAVObject* subObject = nullptr;
    if (node == mHeadNode)
    {
        if (mGameObjectOnly)
        {
            return;
        }
        subObject = node != nullptr ? node->GetObjectByName("cc_headShape") : nullptr;
    }
    else if (mGameObjectOnly)
    {
        // A game-object-only preview takes the torso colour from the first gender group's list, while the
        // creation wheels offer group 1's; kept so, as the selection scene's figures have always shown it.
        const KYNMannikColors::ColourSet& set = Colours().GetColourSet(kFirstGroup, kTorsoPart);
        const int32_t colour =
            mTorsoColorIndex >= 0 && static_cast<size_t>(mTorsoColorIndex) < set.colourIDs.size()
                ? set.colourIDs[static_cast<size_t>(mTorsoColorIndex)]
                : KYNMannikColors::kUnknownPaletteID;
        SendSetTorso(newIndex, colour);
        RefreshTorsoSkinColor();
        return;
    }
    else
    {
        subObject = node != nullptr ? node->GetObjectByName("cc_torso") : nullptr;
    }
    if (subObject == nullptr)
    {
        return;
    }
    RemoveTexturing(subObject);
    if (node == mTorsoNode && mTorsoStream != nullptr)
    {
        // The property is reference counted and held by the object it is attached to, so nothing
        // here has to delete it.
        subObject->AttachProperty(new NiTexturingProperty(mTorsoStream->GetRenderTexture()));
        // The movie counts torsos from 1 while the lists count from 0, so position 4 is passed as
        // 5.
        InvokeNumberOn(mTorsoStream, "_root.ChangeTorso", newIndex + 1);
        InvokeOn(mTorsoStream, "_root.ChangeShirtColor", PackedColorText(FirstGroupTorsoColour()));
    }
    RefreshNode(node, 0.0f);
}

// Paints a piece in a plain material colour after taking its texture off. It finds out which piece
// it was given by comparing the node with the stored ones. A torso node matches none of the cases
// and is left unchanged; its colour goes through the torso movie or the avatar message.
void KynMannik::SetPieceColor(NiNode* node, float r, float g, float b)
{
    // This check must stay ahead of the comparisons below: a null node would equal a piece that is
    // itself null and then be dereferenced.
    if (node == nullptr)
    {
        return;
    }
    const NiColor colour(r, g, b);
    NiAVObject* subObject = nullptr;
    NiAVObject* knobs = nullptr;
    if (node == mLegsNode)
    {
        subObject = node->GetObjectByName("cc_legs");
        knobs = node->GetObjectByName("cc_legs_knobs");
        RemoveTexturing(subObject);
        RemoveTexturing(knobs);
    }
    // The hair object's name holds its style number, so the style is recovered by finding which
    // piece this node is. Style 3 looks for "Hair_03".
    for (int32_t style = 0; style < kHairStyles; ++style)
    {
        if (node != HairNode(style))
        {
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof(name), "Hair_%02d", style);
        NiAVObject* hair = node->GetObjectByName(name);
        if (hair == nullptr)
        {
            return;
        }
        RemoveTexturing(hair);
        SetMaterialColour(hair, colour);
        // Posted messages are handed over with their ownership, so they are built on the heap;
        // sent ones live on the stack and their results are read right after the call.
        auto add = std::make_unique<RenderAddObjectMsg>();
        add->node = node;
        add->shaderType = kPieceRenderPass;
        add->mode = kPieceRenderMode;
        // Already in the pipe: handed over again with its new colour.
        add->removeFirst = true;
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add), KYN_MSG_SITE);
        // Hair is already coloured at this point. Setting subObject only carries it past the check
        // for nothing found, so that the node's properties are updated at the end.
        subObject = hair;
        break;
    }
    if (node == mHeadNode)
    {
        subObject = node->GetObjectByName("cc_headShape");
        RemoveTexturing(subObject);
    }
    if (subObject == nullptr && knobs == nullptr)
    {
        return;
    }
    if (knobs != nullptr)
    {
        SetMaterialColour(knobs, colour);
    }
    if (node == mHeadNode || node == mLegsNode)
    {
        SetMaterialColour(subObject, colour);
    }
    node->UpdateProperties();
}

void KynMannik::RefreshFaceDecals()
{
    ApplyFaceDecals(0.0f, false);
}

void KynMannik::ClearFaceDecals(float time)
{
    ApplyFaceDecals(time, true);
}

// Draws the brows, eyes and mouth into the face movie, or removes them, and then renders the movie
// into the texture that the head shape wears. Without a head shape or a face movie it does
// nothing.
void KynMannik::ApplyFaceDecals(float time, bool remove)
{
    NiAVObject* face = mHeadNode != nullptr ? mHeadNode->GetObjectByName("cc_headShape") : nullptr;
    if (face == nullptr || mFaceStream == nullptr)
    {
        return;
    }
    NiTexture* texture = mFaceStream->GetRenderTexture();
    NiTexturingProperty* current = TexturingOf(face);
    // The texture is attached only if the face does not wear it already, so repeated refreshes
    // keep the same property. After SetTexture has stripped the head, this is where it comes back.
    if (current == nullptr || current->GetBaseTexture() != texture)
    {
        RemoveTexturing(face);
        face->AttachProperty(new NiTexturingProperty(texture));
    }
    // Each row ties together what one face part needs: its id list, the data table that holds its
    // paths, the stored position and the two movie functions.
    const struct
    {
        KYNMannikColors::DecalTable table;
        const char16_t* dataTable;
        int32_t index;
        const char* removeFunction;
        const char* showFunction;
    } parts[] = {
        {KYNMannikColors::kEyeBrowTable, u"MannikDecals_EyeBrows", mEyebrowsIndex, "_root.RemoveEyebrows",
         "_root.ChangeEyebrowsDynamicLoad"},
        {KYNMannikColors::kEyeTable, u"MannikDecals_Eyes", mEyesIndex, "_root.RemoveEyes",
         "_root.ChangeEyesDynamicLoad"},
        {KYNMannikColors::kMouthTable, u"MannikDecals_Mouths", mMouthIndex, "_root.RemoveMouth",
         "_root.ChangeMouthDynamicLoad"},
    };
    for (const auto& part : parts)
    {
        const std::vector<int32_t>& ids = DecalList(Colours(), part.table);
        if (remove)
        {
            // Removal passes the last id of the part's list rather than the one chosen, or 0 when
            // the list is empty.
            InvokeNumberOn(mFaceStream, part.removeFunction, ids.empty() ? 0 : ids.back());
            continue;
        }
        // Position becomes id, and id becomes a file path. If no row matches, the path is empty
        // and the movie is still called with it.
        const std::u16string path = GetDecalPathFromID(part.dataTable, DecalAt(part.table, part.index));
        // The movie takes the path byte by byte, as the data's paths are plain ASCII.
        std::string narrow(path.size(), '\0');
        for (size_t i = 0; i < path.size(); ++i)
        {
            narrow[i] = static_cast<char>(path[i]);
        }
        InvokeOn(mFaceStream, part.showFunction, narrow);
    }
    // The movie is advanced by no time and rendered after the three calls, so that their result is
    // in the texture before the head node is refreshed.
    mFaceStream->AdvanceMovie(0.0f);
    mFaceStream->Render(false, true);
    RefreshNode(mHeadNode, time);
}

// Requests the whole table and searches it row by row, so a face refresh makes three such
// requests. The message is sent rather than posted because its object list is read straight after.
std::u16string KynMannik::GetDecalPathFromID(const std::u16string& table, int32_t decalID) const
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = table;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        int32_t id = -1;
        std::u16string path;
        // The decal tables' id column is named in capitals where the colour table reads it.
        const bool hasID =
            GetDBValueInt32(row, table.c_str(), u"id", id) || GetDBValueInt32(row, table.c_str(), u"ID", id);
        // hasID is tested as well as the value: id starts at -1, so a row without an id would
        // otherwise match a search for -1. A matching row with an empty path is passed over and
        // the search goes on.
        if (hasID && id == decalID && GetDBValueWString(row, table.c_str(), u"High_path", path) &&
            !path.empty())
        {
            return path;
        }
    }
    return std::u16string();
}

// Applies only to game-object-only previews with a torso movie. The colour is the default skin and
// not the one last given to SetSkinColor.
void KynMannik::RefreshTorsoSkinColor()
{
    if (!mGameObjectOnly || mTorsoStream == nullptr)
    {
        return;
    }
    // The skin is colour 2, through its brick palette id.
    InvokeOn(mTorsoStream, "_root.ChangeSkinColor", PackedColorText(GetPackedColorForKind(0, 0, &Colours())));
}

void KynMannik::SendSkinColorToFace(float r, float g, float b)
{
    InvokeOn(mFaceStream, "_root.ChangeSkinColor", PackedColorText(PackColor(r, g, b)));
}

// Calls a movie function with one text argument and does nothing without a movie, so callers may
// pass a stream that was never created. InvokeNumberOn does the same for a number.
void KynMannik::InvokeOn(FxPlayStream* stream, const char* function, const std::string& text) const
{
    if (stream == nullptr)
    {
        return;
    }
    GFxValue argument;
    argument.SetString(text.c_str());
    stream->Invoke(function, &argument, 1);
}

void KynMannik::InvokeNumberOn(FxPlayStream* stream, const char* function, int32_t value) const
{
    if (stream == nullptr)
    {
        return;
    }
    GFxValue argument;
    argument.SetNumber(value);
    stream->Invoke(function, &argument, 1);
}

// Replaces the whole set of worn items instead of comparing it with the old one: items present in
// both are removed and loaded again under new ids. An empty list just strips the avatar.
void KynMannik::SetEquipment(const std::vector<ZIM>& templates)
{
    for (const Equipment& item : mEquipment)
    {
        GameMsgWrapper<UnEquipItem> unequip(item.objectID);
        // The item is taken off by a direct call before its deletion is queued, so the avatar is
        // asked to let go of it while the object still exists.
        unequip.msg.bImmediate = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &unequip, KYN_MSG_SITE);
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = item.objectID;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
    }
    mEquipment.clear();
    GameMsgWrapper<HideEquipedWeapon> hide(mObjectID);
    SendToAvatar(hide);
    for (const ZIM templateID : templates)
    {
        // Each item needs its own object id before it can be loaded. A template listed twice
        // therefore becomes two separate objects.
        KYNGetNewObjectIDMsg id;
        id.kind = kLocalObjectKind;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
        ResMgrLoadObjectMsg load;
        load.objectID = id.newID;
        load.templateID = templateID;
        load.displayOnly = true;
        load.uiObject = true;
        load.stampRequest = false;
        // The owner ties the item to this avatar, and the two equip flags ask for it to be put on
        // at once as part of loading, so no separate equip message is sent here.
        load.configData.SetUInt64(u"owner", static_cast<uint64_t>(mObjectID));
        load.configData.SetBool(u"equip", true);
        load.configData.SetBool(u"equipImmed", true);
        load.configData.SetInt32(u"objectWorldState", 1);
        load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
        load.configData.SetInt32(u"render_environment", kRenderEnvironment);
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        // The new object id must be recorded, since the next call uses it to unequip and delete
        // the item.
        mEquipment.push_back({templateID, id.newID});
    }
}

// Looks up by brick palette id, unlike GetPackedColorByID, which takes a colour id. A null colours
// pointer selects the shared instance, here and in the functions below.
void KynMannik::GetBrickColor(int32_t paletteID, float& r, float& g, float& b, const KYNMannikColors* colours)
{
    const KYNMannikColors& table = colours != nullptr ? *colours : KYNMannikColors::Instance();
    const KYNMannikColors::Colour colour = table.GetColorByPaletteID(paletteID);
    r = colour.red;
    g = colour.green;
    b = colour.blue;
}

uint32_t KynMannik::PackColor(float r, float g, float b)
{
    return KYNSkinnedRenderComponent::MannikColorValue(r, g, b);
}

// Writes lower-case hexadecimal without leading zeros: 255 becomes "0xff".
std::string KynMannik::PackedColorText(uint32_t packed)
{
    return KynFormatA("0x%x", packed);
}

uint32_t KynMannik::GetPackedColorByID(int32_t colourID, const KYNMannikColors* colours)
{
    const KYNMannikColors& table = colours != nullptr ? *colours : KYNMannikColors::Instance();
    const KYNMannikColors::Colour colour = table.GetColorByID(colourID);
    return PackColor(colour.red, colour.green, colour.blue);
}

// Goes from a wheel position to a palette id and from there to a packed colour. Kind 0 is the skin
// and ignores the index; 2 and 3 have their own choice lists, and other values, 1 included, use
// the first list. The choices come from group 1.
uint32_t KynMannik::GetPackedColorForKind(int32_t index, int32_t kind, const KYNMannikColors* colours)
{
    int32_t id = 0;
    switch (kind)
    {
    case 0:
        id = GetAvatarPaletteIdOfColor2(colours);
        break;
    case 2:
        id = GetAvatarColorChoice2(index, kSecondGroup, colours);
        break;
    case 3:
        id = GetAvatarColorChoice3(index, kSecondGroup, colours);
        break;
    default:
        id = GetAvatarColorChoice1(index, kSecondGroup, colours);
        break;
    }
    float r = 1.0f, g = 1.0f, b = 1.0f;
    GetBrickColor(id, r, g, b, colours);
    return PackColor(r, g, b);
}

// Counts group 1's torso colours, the same group that GetPackedColorForKind reads its choices
// from.
int32_t KynMannik::GetTorsoColorCount(const KYNMannikColors* colours)
{
    const KYNMannikColors& table = colours != nullptr ? *colours : KYNMannikColors::Instance();
    return static_cast<int32_t>(table.GetColourSet(kSecondGroup, kTorsoPart).colourIDs.size());
}
