// The skinned render component's dressing: the Mannik face and torso drawn by two Flash movies into the
// body's texture, the hair model coloured from the Mannik colour table, and items hung at named nodes of the
// model.
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/AttachHair.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/SwapColor.h"
#include "gamemessages/SwapDecalAndColor.h"
#include "gamemessages/SwapTexture.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/movie/GFxFSCommandHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Body pieces of the messages.
constexpr uint32_t kSkin = 0;
constexpr uint32_t kTorso = 1;
constexpr uint32_t kLegs = 2;
constexpr uint32_t kHair = 3;
// The same numbers serve as bindEnum in PlayFaceAnimationPart: 6 picks the eyebrows, 7 the eyes
// and 8 the mouth, so changing one here changes both the decal swaps and the face animations.
constexpr uint32_t kEyebrows = 6;
constexpr uint32_t kEyes = 7;
constexpr uint32_t kMouth = 8;

// This name has two uses that must stay in step: the node the hair model hangs from, and the equip
// location that hides the hair while an item is attached there.
constexpr const char* kHairNodeName = "hair";
// Bounds both the hair index that AttachHair will request and the numbered geometry names that
// OnHairLoaded searches for, so a new model file needs this raised.
constexpr int32_t kHairModels = 10;

// The movies' commands mean nothing to the component.
class IgnoreCommands : public GFxFSCommandHandler
{
public:
    void Callback(GFxMovieView&, const char*, const char*) override {}
};

// Calls one function of a movie with one text.
void CallMovie(FxPlayStream* movie, const char* function, const std::string& text)
{
    // A movie that failed to load is kept as null, and the call is then dropped, so callers such
    // as SwapColor can name both movies without testing each one.
    if (movie == nullptr)
    {
        return;
    }
    GFxValue argument;
    // The value points at the characters of the text instead of copying them, so the text has to
    // outlive the Invoke call below.
    argument.SetString(text.c_str());
    movie->Invoke(function, &argument, 1);
}

// What the hair request hands back to its completion: the component, while its object still exists.
struct HairRequest
{
    KYNSkinnedRenderComponent* component = nullptr;
    std::unique_ptr<KYNGameObjProxy> owner;
};

// Runs when the resource manager answers the request made by AttachHair. A model that is missing
// or is not a NiNode is still passed on, as null, so that the component can drop its old hair.
void OnHairLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    // Takes back the ownership that AttachHair released into the request, so the record is freed
    // on each way out from here. The proxy must be asked before the component pointer is used,
    // because the object may have gone while the model was loading.
    std::unique_ptr<HairRequest> hair(static_cast<HairRequest*>(request->completionContext));
    if (hair == nullptr || hair->owner == nullptr || !hair->owner->Exists())
    {
        return;
    }
    hair->component->OnHairLoaded(NiDynamicCast<NiNode>(request->model.data()));
}
} // namespace

// Sets up the torso first, since the face has no texture of its own and borrows the torso's. A
// movie that cannot be used ends up null, which is the state the other methods test for.
void KYNSkinnedRenderComponent::LoadMovies()
{
    const auto load = [this](const char* scene)
    {
        UILoadScene request;
        request.movieName = scene;
        request.antialias1 = mUIObject;
        request.antialias2 = !mFacialAnimation;
        request.keep = false;
        request.chooseExtension = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &request, KYN_MSG_SITE);
        return TakeAnsweredStream(request.result);
    };
    const auto prepare = [this](FxPlayStream& movie)
    {
        if (GFxMovieView* view = movie.GetMovie())
        {
            // The handler and user data go in before the first advance, so commands fired by the
            // movie's opening frame already reach the handler. Advancing by zero then runs that
            // frame without moving time on.
            view->SetFSCommandHandler(new IgnoreCommands());
            view->SetUserData(this);
        }
        movie.AdvanceMovie(0.0f);
    };
    mTorsoMovie = load("textures/mannik/torsos");
    if (mTorsoMovie == nullptr || !mTorsoMovie->HasMovie())
    {
        GetKynLogger().LogF(
            4, u"SkinnedRenderComponent was unable to load the torso SWF for decals - model will be "
               u"in inconsistent state");
        mTorsoMovie = nullptr;
    }
    else
    {
        mTorsoMovie->advanceInterval = 1.0f;
        // The divisor shrinks the texture, not the movie: a movie 1024 wide with a divisor of 2 is
        // drawn into a texture 512 wide.
        mTorsoMovie->SetRenderTexture(mTorsoMovie->GetMovieInfo().width / mTextureDivisor,
                                      mTorsoMovie->GetMovieInfo().height / mTextureDivisor, false, false);
        prepare(*mTorsoMovie);
    }
    mFaceMovie = load("textures/mannik/faces");
    // A usable face movie is dropped too when the torso failed, because ShareRenderTexture needs
    // the torso's texture to draw into. This test also keeps the dereference of mTorsoMovie below
    // from meeting a null.
    if (mTorsoMovie == nullptr || mFaceMovie == nullptr || !mFaceMovie->HasMovie())
    {
        GetKynLogger().LogF(
            4, u"SkinnedRenderComponent was unable to load the faces SWF for decals - model will be "
               u"in inconsistent state");
        mFaceMovie = nullptr;
        return;
    }
    mFaceMovie->advanceInterval = 1.0f;
    // The face draws into the torso's texture, which is made at a fraction of the torso's size, so it draws
    // at the same fraction of its own.
    mFaceMovie->ShareRenderTexture(*mTorsoMovie, 0, 0, mFaceMovie->GetMovieInfo().width / mTextureDivisor,
                                   mFaceMovie->GetMovieInfo().height / mTextureDivisor, false, false);
    prepare(*mFaceMovie);
}

// Unpacks each dressing message and passes its fields to the method that does the work; other
// message kinds fall through untouched. The leading :: on some types is needed because members
// such as SwapColor and AttachHair would otherwise hide the message types of the same name.
void KYNSkinnedRenderComponent::HandleMannikMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::SwapTexture::kID:
    {
        const auto& swap = static_cast<::SwapTexture&>(message);
        SwapBodyPiece(swap.bodyPiece, swap.texIndex, swap.decalPath);
        // Set whatever SwapBodyPiece decided, so even a refused swap leads to one redraw of torso
        // and face at the next UpdateFaceAndTorso.
        mTorsoDirty = true;
        break;
    }
    case ::SwapColor::kID:
    {
        const auto& swap = static_cast<::SwapColor&>(message);
        SwapColor(swap.bodyPiece, swap.color);
        break;
    }
    case ::AttachHair::kID:
    {
        const auto& hair = static_cast<::AttachHair&>(message);
        AttachHair(hair.hairIndex, hair.color);
        break;
    }
    case AttachItem::kID:
    {
        const auto& attach = static_cast<AttachItem&>(message);
        AttachItemToNode(attach.equiplocation, attach.rnode);
        break;
    }
    case DetachItem::kID:
    {
        const auto& detach = static_cast<DetachItem&>(message);
        DetachItemFromNode(detach.equiplocation, detach.rnode);
        break;
    }
    case SwapDecalAndColor::kID:
    {
        const auto& swap = static_cast<SwapDecalAndColor&>(message);
        DoSwapDecalAndColor(swap.bodyPiece, swap.decalIndex, swap.color);
        break;
    }
    case PlayFaceDecalAnimation::kID:
    {
        const auto& face = static_cast<PlayFaceDecalAnimation&>(message);
        if (face.useAllDecals)
        {
            PlayFaceAnimation(face.animationID);
        }
        else
        {
            PlayFaceAnimationPart(face.animationID, face.bindEnum);
        }
        break;
    }
    default:
        break;
    }
}

// Hands the decal's path to the movie that draws the piece. The index only matters when it is -1,
// which marks the request as malformed; the decal itself is chosen by path alone. Pieces without a
// branch here, such as the legs, change nothing in the movies.
void KYNSkinnedRenderComponent::SwapBodyPiece(uint32_t bodyPiece, int32_t texIndex,
                                              const std::u16string& decalPath)
{
    const std::string path = WStringToString(decalPath);
    if (texIndex == -1)
    {
        GetKynLogger().LogF(
            2, u"Error: SwapBodyPiece received a malformed request - new mannik texture system "
               u"specifies the texture via decals through flash, not with an entire-body texture.  "
               u"Call failed.");
    }
    else if (bodyPiece == kSkin && mFaceMovie != nullptr)
    {
        GetKynLogger().LogF(
            2, u"Error: SwapBodyPiece received a malformed request - new facial animation system "
               u"specifies the face via components, not with an entire-face texture.  Call failed.");
    }
    else if ((bodyPiece == kEyebrows || bodyPiece == kEyes || bodyPiece == kMouth) && mFaceMovie != nullptr)
    {
        // An empty path leaves the current eyebrows, eyes or mouth as they are. The torso branch
        // has no such test and passes the empty text on to its movie.
        if (!path.empty())
        {
            CallMovie(mFaceMovie,
                      bodyPiece == kEyebrows ? "_root.ChangeEyebrowsDynamicLoad"
                      : bodyPiece == kEyes   ? "_root.ChangeEyesDynamicLoad"
                                             : "_root.ChangeMouthDynamicLoad",
                      path);
            mFaceDirty = true;
        }
    }
    else if (bodyPiece == kTorso && mTorsoMovie != nullptr)
    {
        CallMovie(mTorsoMovie, "_root.ChangeTorsoDynamicLoad", path);
        mTorsoMovie->AdvanceMovie(0.0f);
        mTorsoDirty = true;
    }
    if (mMainNode != nullptr)
    {
        mMainNode->UpdateProperties();
        mMainNode->UpdateEffects();
    }
}

// Packs three channels into 0xRRGGBB. Each is clamped to 0..1 and rounded to the nearest step, so
// 0.5 gives floor(127.5 + 0.5) = 128, and (1.0, 0.5, 0.0) becomes 0xff8000. The clamp keeps a
// channel above 1 from spilling into its neighbour's bits.
uint32_t KYNSkinnedRenderComponent::MannikColorValue(float red, float green, float blue)
{
    const auto channel = [](float value)
    { return static_cast<uint32_t>(std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)); };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

void KYNSkinnedRenderComponent::SwapColor(uint32_t bodyPiece, uint32_t color)
{
    // The redraws below only refresh the shared texture. This flag makes the next
    // UpdateFaceAndTorso put the texture on the shapes and tell the owner that the appearance
    // changed.
    mTorsoDirty = true;
    const KYNMannikColors::Colour colour =
        KYNMannikColors::Instance().GetColorByID(static_cast<int32_t>(color));
    // The movies take the colour as hexadecimal text, for example 0xff8000, not as a number.
    const std::string text = KynFormatA("0x%x", MannikColorValue(colour.red, colour.green, colour.blue));
    const auto redraw = [](FxPlayStream* movie)
    {
        if (movie != nullptr)
        {
            movie->AdvanceMovie(0.0f);
            movie->Render(false, true);
        }
    };
    switch (bodyPiece)
    {
    case kTorso:
        CallMovie(mTorsoMovie, "_root.ChangeShirtColor", text);
        redraw(mTorsoMovie);
        // The face movie is told no shirt colour but is still redrawn, and after the torso: both
        // draw into one texture, so a fresh torso has to be followed by the face on top.
        redraw(mFaceMovie);
        break;
    case kSkin:
        CallMovie(mTorsoMovie, "_root.ChangeSkinColor", text);
        redraw(mTorsoMovie);
        CallMovie(mFaceMovie, "_root.ChangeSkinColor", text);
        redraw(mFaceMovie);
        break;
    case kLegs:
        CallMovie(mTorsoMovie, "_root.ChangeLegsColor", text);
        redraw(mTorsoMovie);
        redraw(mFaceMovie);
        break;
    default:
        break;
    }
}

// Splits one combined request into the separate messages that HandleMannikMessage takes, sent
// through the owner instead of calling the methods directly. Skin, torso and legs get a texture
// and then a colour; eyebrows, eyes and mouth get no colour, so that argument is ignored for them.
void KYNSkinnedRenderComponent::DoSwapDecalAndColor(uint32_t bodyPiece, uint32_t decalIndex, uint32_t color)
{
    KYNGameObject* owner = GetOwner();
    if (owner != nullptr)
    {
        if (bodyPiece == kSkin || bodyPiece == kTorso || bodyPiece == kLegs)
        {
            ::SwapTexture texture;
            texture.bodyPiece = bodyPiece;
            texture.texIndex = static_cast<int32_t>(decalIndex);
            owner->iSendMessage(texture);
            ::SwapColor swap;
            swap.bodyPiece = bodyPiece;
            swap.color = color;
            owner->iSendMessage(swap);
        }
        else if (bodyPiece == kHair)
        {
            ::AttachHair hair;
            // For hair the decal index is the number of the hair model, so 0 takes the hair off.
            hair.hairIndex = static_cast<int32_t>(decalIndex);
            hair.color = color;
            owner->iSendMessage(hair);
        }
        else if (bodyPiece == kEyebrows || bodyPiece == kEyes || bodyPiece == kMouth)
        {
            ::SwapTexture texture;
            texture.bodyPiece = bodyPiece;
            texture.texIndex = static_cast<int32_t>(decalIndex);
            owner->iSendMessage(texture);
        }
    }
    mTorsoDirty = true;
}

// Starts the same named animation on eyebrows, eyes and mouth. No dirty flag is needed: while
// mFacialAnimation is on, UpdateFaceAndTorso advances and draws the face on each call that finds
// the body on screen.
void KYNSkinnedRenderComponent::PlayFaceAnimation(const std::u16string& animationID)
{
    if (mFaceMovie == nullptr || !mFacialAnimation)
    {
        return;
    }
    const std::string name = WStringToString(animationID);
    for (const char* function :
         {"_root.PlayEyebrowAnimation", "_root.PlayEyeAnimation", "_root.PlayMouthAnimation"})
    {
        CallMovie(mFaceMovie, function, name);
    }
}

void KYNSkinnedRenderComponent::PlayFaceAnimationPart(const std::u16string& animationID, int32_t bindEnum)
{
    if (mFaceMovie == nullptr || !mFacialAnimation)
    {
        return;
    }
    // A bindEnum other than 6, 7 or 8 yields null, and the request is dropped without a log entry.
    const char* function = bindEnum == static_cast<int32_t>(kEyebrows) ? "_root.PlayEyebrowAnimation"
                           : bindEnum == static_cast<int32_t>(kEyes)   ? "_root.PlayEyeAnimation"
                           : bindEnum == static_cast<int32_t>(kMouth)  ? "_root.PlayMouthAnimation"
                                                                       : nullptr;
    if (function != nullptr)
    {
        CallMovie(mFaceMovie, function, WStringToString(animationID));
    }
}

// Redraws what has changed, torso before face. While mOffscreen is set the dirty flags are kept,
// so the drawing is made up for once the body is back on screen; force draws at once whatever the
// flags say.
void KYNSkinnedRenderComponent::UpdateFaceAndTorso(bool force)
{
    bool changed = false;
    if (mTorsoMovie != nullptr && ((mTorsoDirty && !mOffscreen) || force))
    {
        mTorsoDirty = false;
        mTorsoMovie->Render(false, true);
        // Drawing the torso overwrites the texture it shares with the face, so the face must be
        // drawn again in this same call, even when nothing about it changed.
        mFaceDirty = true;
        changed = true;
    }
    if (mFaceMovie != nullptr && (((mFacialAnimation || mFaceDirty) && !mOffscreen) || force))
    {
        // Separates a face with new decals from one that is merely animating. An animation frame
        // leaves changed false, which spares the texture assignment and the appearance message
        // below on every such frame.
        if (mFaceDirty)
        {
            changed = true;
        }
        mFaceDirty = false;
        PerfProfileScope facial("Facial Animation");
        {
            PerfProfileScope update("Face Update");
            mFaceMovie->Advance(-1);
        }
        PerfProfileScope render("Face Render");
        mFaceMovie->Render(!changed, true);
    }
    if (changed)
    {
        if (mTorsoMovie != nullptr)
        {
            ApplyTorsoTexture(mTorsoMovie->GetRenderTexture());
        }
        TellAppearanceChanged();
    }
}

void KYNSkinnedRenderComponent::TellAppearanceChanged()
{
    if (GetOwner() != nullptr)
    {
        NotifyAppearanceChangedMsg changed;
        GetOwner()->iSendMessage(changed);
    }
}

// Finds the body shape for a level of detail. Levels outside 0..2 are pulled to the nearest end: 5
// is logged and becomes 2, while -1 becomes 0 silently. The result is null without a main node or
// when the model lacks that shape, so callers must test it.
NiAVObject* KYNSkinnedRenderComponent::GetMannikShape(int32_t level) const
{
    if (mMainNode == nullptr)
    {
        return nullptr;
    }
    if (level > 2)
    {
        GetKynLogger().LogF(3, u"Recieved invalid mannik vbo request (LOD too high)");
        level = 2;
    }
    level = std::max(level, 0);
    static constexpr const char* kShapes[] = {"MannikShape", "Mannik_2Shape", "Mannik_3Shape"};
    return mMainNode->GetObjectByName(kShapes[level]);
}

// Puts the texture on all three levels of detail, so the body looks the same when the level
// switches. A model need not have each shape; missing ones are skipped.
void KYNSkinnedRenderComponent::ApplyTorsoTexture(NiTexture* texture)
{
    for (int32_t level = 0; level < 3; ++level)
    {
        NiAVObject* shape = GetMannikShape(level);
        if (shape == nullptr)
        {
            continue;
        }
        auto* texturing = NiDynamicCast<NiTexturingProperty>(shape->GetProperty(NiProperty::TEXTURING));
        // A shape without a texturing property gets a new one, as there would be nowhere to put
        // the texture otherwise.
        if (texturing == nullptr)
        {
            texturing = new NiTexturingProperty();
            shape->AttachProperty(texturing);
        }
        texturing->SetBaseTexture(texture);
        // A controller that animates the property's maps would otherwise go on with the texture it had.
        for (const NiTimeControllerPtr& controller : texturing->GetControllers())
        {
            controller->Refresh();
        }
    }
}

// Removes the hair at once for index 0. For another index it only asks for the model, and the old
// hair stays on until OnHairLoaded exchanges it. A new colour with the same index loads the model
// again, because the colour is applied on arrival.
void KYNSkinnedRenderComponent::AttachHair(int32_t hairIndex, uint32_t color)
{
    if (hairIndex == mHairIndex && color == mHairColor)
    {
        return;
    }
    if (mHairNode != nullptr && hairIndex == 0)
    {
        if (NiNode* hairPoint = mMainNode != nullptr
                                    ? NiDynamicCast<NiNode>(mMainNode->GetObjectByName(kHairNodeName))
                                    : nullptr)
        {
            hairPoint->DetachChild(mHairNode);
        }
        mHairNode = nullptr;
    }
    // Recorded before the range test, so asking again for the same pair returns early, and so
    // OnHairLoaded can read the colour and index when the model arrives.
    mHairIndex = hairIndex;
    mHairColor = color;
    if (hairIndex < 1 || hairIndex > kHairModels || GetOwner() == nullptr)
    {
        return;
    }
    auto record = std::make_unique<HairRequest>();
    record->component = this;
    record->owner = std::make_unique<KYNGameObjProxy>(GetOwner()->GetObjectID(), nullptr, &Table());
    ResMgrRequestResourceMsg request;
    // The number is padded to two digits: index 3 asks for cc_hair_03.nif and index 10 for
    // cc_hair_10.nif.
    request.fileName = KynFormatA("mesh/character_create/cc_hair_%02d.nif", hairIndex);
    request.requesterID = GetOwner()->GetObjectID();
    // The :: selects the free function above; without it the name would mean the member
    // OnHairLoaded.
    request.completion = &::OnHairLoaded;
    // The request carries a raw pointer, so ownership is given up here and taken back by the
    // completion. The record must not be touched after this line.
    request.completionContext = record.release();
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

NiColor KYNSkinnedRenderComponent::HairColor() const
{
    return GetMannikColor(static_cast<int32_t>(mHairColor));
}

// Exchanges the old hair for the newly loaded one. Null is allowed and simply takes the old hair
// off, with a log entry if a hair index is still set.
void KYNSkinnedRenderComponent::OnHairLoaded(NiNode* hair)
{
    NiNode* hairPoint =
        mMainNode != nullptr ? NiDynamicCast<NiNode>(mMainNode->GetObjectByName(kHairNodeName)) : nullptr;
    if (mHairNode != nullptr && hairPoint != nullptr)
    {
        hairPoint->DetachChild(mHairNode);
    }
    mHairNode = hair;
    NiAVObject* geometry = nullptr;
    // Tries Hair_01 to Hair_10 and stops at the first that exists, so the geometry's number need
    // not match the number of the file it came from.
    for (int32_t i = 1; hair != nullptr && geometry == nullptr && i <= kHairModels; ++i)
    {
        geometry = hair->GetObjectByName(KynFormatA("Hair_%02d", i));
    }
    if (geometry == nullptr)
    {
        if (mHairIndex != 0)
        {
            GetKynLogger().LogF(4, u"Recieved invalid attachhair");
        }
    }
    else
    {
        if (auto* material = NiDynamicCast<NiMaterialProperty>(geometry->GetProperty(NiProperty::MATERIAL)))
        {
            // The texturing property is taken off so that the hair's look comes from the material
            // colour set below. Hair without a material keeps its textures and gets no colour.
            if (NiProperty* texturing = geometry->GetProperty(NiProperty::TEXTURING))
            {
                geometry->DetachProperty(texturing);
            }
            const NiColor colour = HairColor();
            material->SetAmbientColor(colour);
            material->SetDiffuseColor(colour);
        }
        if (hairPoint != nullptr)
        {
            hairPoint->AttachChild(mHairNode);
        }
    }
    if (mMainNode != nullptr)
    {
        mMainNode->UpdateProperties();
        mMainNode->UpdateEffects();
    }
    if (mHairNode != nullptr)
    {
        // State 2 means an item covers the hair node. Hair that finishes loading while such an
        // item is worn has to start hidden, or it would show through the item.
        mHairNode->SetAppCulled(mHairState == 2);
    }
    AddObjectToRenderPipe(true);
    TellAppearanceChanged();
}

// Hangs an item at the node named by the equip location. Before the model exists the request is
// queued in mPendingAttachments instead. With no such node or no item nothing is hung, yet the
// hair rule and the message to the owner still apply.
void KYNSkinnedRenderComponent::AttachItemToNode(const std::u16string& equipLocation, NiNode* item)
{
    if (mMainNode == nullptr)
    {
        mPendingAttachments.push_back({equipLocation, item});
        return;
    }
    const std::string location = WStringToString(equipLocation);
    if (NiNode* point = NiDynamicCast<NiNode>(mMainNode->GetObjectByName(location));
        point != nullptr && item != nullptr)
    {
        point->AttachChild(item);
        item->SetAttachedObjectRoot(true);
        if (ShaderObjectData* record = ShaderObjectData::Get(item))
        {
            // DetachItemFromNode sets this flag again, so the two methods must be changed
            // together. Skinned items are also listed in mFollowers with the object id their
            // record holds now.
            record->m_usObjectFlags &= static_cast<uint16_t>(~ShaderObjectData::kReceivesProjections);
            if ((record->m_usObjectFlags & ShaderObjectData::kSkinned) != 0)
            {
                mFollowers.push_back({item, record->m_gameObjectId});
            }
        }
    }
    if (location == kHairNodeName)
    {
        if (mHairNode != nullptr)
        {
            mHairNode->SetAppCulled(true);
        }
        mHairState = 2;
    }
    if (GetOwner() != nullptr)
    {
        NotifyAppearanceChangedMsg changed;
        changed.param = "equip-on";
        GetOwner()->iSendMessage(changed);
    }
}

// Undoes AttachItemToNode. Without a model only the queued entry is removed, so an item taken off
// early is not left waiting in the queue. An item that is not found is no error.
void KYNSkinnedRenderComponent::DetachItemFromNode(const std::u16string& equipLocation, NiNode* item)
{
    if (mMainNode == nullptr)
    {
        const auto pending =
            std::find_if(mPendingAttachments.begin(), mPendingAttachments.end(),
                         [item](const PendingAttachment& entry) { return entry.item == item; });
        if (pending != mPendingAttachments.end())
        {
            mPendingAttachments.erase(pending);
        }
        return;
    }
    const std::string location = WStringToString(equipLocation);
    if (NiNode* point = NiDynamicCast<NiNode>(mMainNode->GetObjectByName(location));
        point != nullptr && item != nullptr)
    {
        // Only the point's own child is taken off it.
        if (item->GetParent() == point)
        {
            point->DetachChild(item);
        }
        item->SetAttachedObjectRoot(false);
        if (ShaderObjectData* record = ShaderObjectData::Get(item))
        {
            record->m_usObjectFlags |= ShaderObjectData::kReceivesProjections;
        }
    }
    // Looked up by item, outside the node test above, so the entry goes even when the named node
    // cannot be found.
    const auto follower = std::find_if(mFollowers.begin(), mFollowers.end(),
                                       [item](const Follower& entry) { return entry.item == item; });
    if (follower != mFollowers.end())
    {
        mFollowers.erase(follower);
    }
    if (location == kHairNodeName)
    {
        if (mHairNode != nullptr)
        {
            // With hair present the state returns to 1 and the model shows again; without any it
            // falls to 0, so hair loaded later is not hidden.
            mHairNode->SetAppCulled(false);
            mHairState = 1;
        }
        else
        {
            mHairState = 0;
        }
    }
    if (GetOwner() != nullptr)
    {
        NotifyAppearanceChangedMsg changed;
        changed.param = "equip-off";
        GetOwner()->iSendMessage(changed);
    }
}
