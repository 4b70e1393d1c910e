/*
 * Shows one part of a brick in the scene: its own node carries the loaded model, a bounds box and
 * a marker for the attached behaviour. Construction places that node from the brick library and
 * asks the resource manager for the model, which may arrive during the call or later; when none
 * can be had, a white box stands in. Colour and visibility are kept in the part, so a late model
 * still gets the current ones. Models join and leave the renderer by posted messages, and a tag on
 * each leads from a picked node back to its part.
 */
#include "kynruzadezoreru/B3Part.h"

#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2040.h"

#include "BBBRenderPipeServices.h"

#include "bricklib/QVBrick.h"
#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/BoxGen.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTransform.h"
#include "platform/engine/ProceduralShapes.h"

#include <memory>

namespace
{
// The model joins the render pipe in the build parts' pick list and the build space's render group.
constexpr int32_t kPartShaderKind = 49;
constexpr int32_t kPartPickList = 10;
constexpr int32_t kPartRenderGroup = BBBRenderPipeServices::kBuildRenderGroup;
constexpr float kRenderPriority = 1.0f;
constexpr float kHighlightPriority = 0.65f;
constexpr int32_t kHighlightEffect = 4;
constexpr int32_t kMarkerKind = 2;
// The marker is drawn unlit in its vertex colours with its texture.
constexpr int32_t kMarkerShaderKind = 10;
constexpr float kMarkerSize = 1.0f;
// The marker floats this far above the behaviour's position, along its direction.
constexpr float kMarkerLift = 0.01f;
// A request field holds -1 when idle, this value while the send is running, and the manager's id,
// zero or more, once the request is waiting. Only the last can be cancelled.
constexpr int32_t kRequestInFlight = -2;
const NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The picking tag: which part a model node shows. Not counted: the part takes it off the node when it goes,
// and a copy of the node carries no part.
class B3PartTag : public NiExtraData
{
    NiDeclareRTTI(B3PartTag, NiExtraData);

public:
    explicit B3PartTag(B3Part* part) : NiExtraData(B3Part::kTagName), mPart(part) {}
    B3Part* GetPart() const { return mPart; }

protected:
    NiObject* CreateClone() const override { return new B3PartTag(nullptr); }

private:
    B3Part* mPart;
};

// Resource paths are plain text: each character keeps its low byte.
std::string LowBytes(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text)
    {
        // Only characters up to U+00FF survive: U+00E9 becomes 0xE9, but U+0141 becomes 0x41, the
        // letter A.
        narrow.push_back(static_cast<char>(c & 0xFF));
    }
    return narrow;
}

NiPoint3 ToPoint(const BRIK::Vector3& v)
{
    return NiPoint3(v.x, v.y, v.z);
}

// An empty box (a part without bones) spans nothing at the part's origin.
BRIK::BoundingBox NonEmpty(const BRIK::BoundingBox& box)
{
    return box.IsEmpty() ? BRIK::BoundingBox(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f) : box;
}
} // namespace

// Builds the part in an order that later steps rely on: the node exists and hangs under its parent
// before it is placed, and the model is requested last, because the answer may come during the
// request and SetModel then uses the node, the colour and the table at once.
B3Part::B3Part(KYNInterfaceTable& table, NiNode* parent, B3Brick* brick, int32_t partIndex, int32_t designId,
               int32_t colourId)
    : mTable(table), mServices(table), mDesignId(designId), mColourId(colourId), mOwnNode(new NiNode()),
      mBoundsBox(new BoxGen(&mServices)), mBrick(brick), mPartIndex(partIndex),
      mMarker(new TextureOnTriStrip(&mServices))
{
    mBoundsBox->SetRenderPass(BBBRenderPipeServices::kBoundsShaderKind);
    mMarker->SetRenderPass(kMarkerShaderKind);
    if (parent != nullptr)
    {
        parent->AttachChild(mOwnNode, true);
    }
    mMarker->SetParent(mOwnNode);
    // The box keeps the part's extent before it is first shown, for the bounds of a list of parts.
    BRIK::BoundingBox bounds;
    // false asks for the boxes in the part's own space, which suits geometry that hangs under the
    // part's node.
    getLibraryBounds(bounds, false);
    bounds = NonEmpty(bounds);
    mBoundsBox->SetBounds(ToPoint(bounds.minimum), ToPoint(bounds.maximum));
    if (BRIK::QVBrick* library = getLibraryBrick())
    {
        BRIK::Matrix3D placement;
        library->GetTransformation(static_cast<uint32_t>(mPartIndex), 0, placement);
        setTransform(placement);
    }
    updateBehaviorMarker();
    requestModel();
}

B3Part::~B3Part()
{
    hide();
    if (NiNode* parent = mOwnNode->GetParent())
    {
        parent->DetachChild(mOwnNode);
    }
    // The manager holds a bare pointer to this part as completion context, so a waiting request
    // must be cancelled before the part is gone.
    if (mPendingRequest >= 0)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = mPendingRequest;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
        mPendingRequest = -1;
    }
    mMarker = nullptr;
    mBehavior = nullptr;
    mBoundsBox = nullptr;
    if (mModelNode != nullptr)
    {
        // The renderer may hold the model until the posted removal is handled, so the tag with its
        // bare pointer must come off first; a pick in between then finds no part.
        mModelNode->RemoveExtraData(kTagName);
        LeaveRenderPipe(mModelNode);
    }
    mModelNode = nullptr;
    mOwnNode = nullptr;
}

void B3Part::requestModel()
{
    if (mPendingRequest != -1)
    {
        return;
    }
    BBBMsg2014 design;
    design.brickID = mDesignId;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &design, KYN_MSG_SITE);
    std::u16string asset;
    if (design.objectID != -1)
    {
        KYNGetTemplateComponentDataMsg rows;
        rows.templateID = design.objectID;
        rows.tableName = u"RenderComponent";
        if (mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE) && !rows.rows.empty())
        {
            GetDBValueWString(rows.rows.begin()->second.get(), u"RenderComponent", u"render_asset", asset);
        }
    }
    ResMgrRequestResourceMsg request;
    if (asset.empty())
    {
        // The placeholder box stands for a missing model.
        requestModelCallback(request);
        return;
    }
    request.fileName = LowBytes(asset);
    request.resourceKind = ResMgrRequestResourceMsg::kKindByExtension;
    request.completion = &B3Part::ModelLoaded;
    request.completionContext = this;
    request.loadAsTexturingProperty = 0;
    request.loadThroughRenderer = 1;
    // A resource manager may complete during the send; the request is out until then.
    mPendingRequest = kRequestInFlight;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        // A message without a model drives the callback to the placeholder, so a refused request
        // still ends with something to show.
        ResMgrRequestResourceMsg none;
        requestModelCallback(none);
        return;
    }
    // If the model came during the send, the callback has already set the field to -1. Storing the
    // id then would mark a finished request as waiting, block later requests and make the
    // destructor cancel it.
    if (mPendingRequest == kRequestInFlight)
    {
        mPendingRequest = request.requestID;
    }
}

void B3Part::ModelLoaded(ResMgrRequestResourceMsg* request)
{
    if (request != nullptr && request->completionContext != nullptr)
    {
        static_cast<B3Part*>(request->completionContext)->requestModelCallback(*request);
    }
}

void B3Part::requestModelCallback(ResMgrRequestResourceMsg& request)
{
    mPendingRequest = -1;
    NiNodePtr model = NiDynamicCast<NiNode>(request.model.data());
    // SetModel needs a node, so a model whose root is some other object is wrapped in a new one.
    if (model == nullptr && request.model != nullptr)
    {
        model = new NiNode();
        model->AttachChild(request.model);
    }
    if (model == nullptr)
    {
        BRIK::BoundingBox box;
        getLibraryBounds(box, false);
        box = NonEmpty(box);
        model = CreateBoxNode(box.minimum.x, box.maximum.x, box.minimum.y, box.maximum.y, box.minimum.z,
                              box.maximum.z, kWhite.r, kWhite.g, kWhite.b, kWhite.a, "missingBrick", false);
    }
    SetModel(model);
}

// Swaps in a new model, also when one is already shown: the old one gives up its tag, its place
// under the node and its place in the renderer first.
void B3Part::SetModel(NiNode* model)
{
    if (mModelNode != nullptr)
    {
        mModelNode->RemoveExtraData(kTagName);
        mOwnNode->DetachChild(mModelNode);
        LeaveRenderPipe(mModelNode);
    }
    mModelNode = model;
    mOwnNode->AttachChild(mModelNode);
    // A model may arrive with a tag from the copy it was made from, holding no part;
    // FromPickedNode must find the new one instead.
    mModelNode->RemoveExtraData(kTagName);
    mModelNode->AddExtraData(new B3PartTag(this));
    KYNBaseRenderComponent::BrickNIFFixup(mModelNode, mColourId, &mTable);
    // Show or hide may have been called while the model was loading, so the remembered state is
    // applied now.
    mModelNode->SetAppCulled(!mVisible);
    mModelNode->UpdateProperties();
    mModelNode->Update(0.0f);

    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kPartShaderKind;
    add->node = mModelNode;
    add->keep = true;
    add->pickListType = kPartPickList;
    add->renderEnvironment = kPartRenderGroup;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(add), KYN_MSG_SITE);

    // Sent after mModelNode is set, so a receiver that calls allModelsLoaded already counts this
    // part.
    BBBMsg2040 ready;
    mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &ready, KYN_MSG_SITE);
}

void B3Part::LeaveRenderPipe(NiNode* model)
{
    // The render pipe holds the model it was given until it is told to let go of it; the removal follows
    // the model's addition at the same priority.
    auto removal = std::make_unique<RenderRemoveObjectMsg>();
    removal->node = model;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(removal), KYN_MSG_SITE);
}

void B3Part::show()
{
    mVisible = true;
    if (mModelNode != nullptr)
    {
        mModelNode->SetAppCulled(false);
    }
    updateBehaviorMarker();
}

void B3Part::hide()
{
    mVisible = false;
    if (mModelNode != nullptr)
    {
        mModelNode->SetAppCulled(true);
    }
    updateBehaviorMarker();
}

void B3Part::highlight(const NiColorA& colour)
{
    if (mModelNode == nullptr)
    {
        return;
    }
    mHighlighted = true;
    auto effect = std::make_unique<RenderNodeEffectMsg>();
    effect->effectType = kHighlightEffect;
    effect->effectTime = 1.0f;
    effect->node = mModelNode;
    effect->fadeStart = 0.0f;
    effect->fadeEnd = 0.12f;
    effect->color = colour;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kHighlightPriority, std::move(effect), KYN_MSG_SITE);
}

void B3Part::unHighlight()
{
    // A removal is posted only after a highlight, so repeated calls send nothing.
    if (mModelNode == nullptr || !mHighlighted)
    {
        return;
    }
    mHighlighted = false;
    auto effect = std::make_unique<RenderNodeEffectMsg>();
    effect->effectType = kHighlightEffect;
    effect->node = mModelNode;
    effect->remove = true;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kHighlightPriority, std::move(effect), KYN_MSG_SITE);
}

void B3Part::setColour(int32_t colourId)
{
    // The colour is stored before any test, as SetModel needs it for a model that is still
    // loading. The library brick, when there is one, and the current model are updated at once.
    mColourId = colourId;
    if (BRIK::QVBrick* library = getLibraryBrick())
    {
        library->SetMaterial(static_cast<uint32_t>(mPartIndex), 0, static_cast<uint32_t>(colourId));
    }
    if (mModelNode != nullptr)
    {
        KYNBaseRenderComponent::BrickNIFFixup(mModelNode, colourId, &mTable);
    }
}

BRIK::QVBrick* B3Part::getLibraryBrick() const
{
    return mBrick != nullptr ? mBrick->GetLibraryBrick() : nullptr;
}

// Places the part's node from a library matrix laid out in rows of four: elements 0 to 2, 4 to 6
// and 8 to 10 are the rotation, 12 to 14 the translation. An unmoved, unturned part has ones at 0,
// 5 and 10 and zeros in the other elements read here.
void B3Part::setTransform(const BRIK::Matrix3D& transformation)
{
    const float* m = transformation.m;
    NiMatrix3 rotation(NiPoint3(m[0], m[1], m[2]), NiPoint3(m[4], m[5], m[6]), NiPoint3(m[8], m[9], m[10]));
    NiQuaternion turn;
    turn.FromRotation(rotation);
    turn.ToRotation(rotation);
    mOwnNode->SetRotate(rotation);
    mOwnNode->SetTranslate(NiPoint3(m[12], m[13], m[14]));
    mOwnNode->Update(0.0f);
    if (mBrick != nullptr)
    {
        NiPointer<B3BrickGroup> group;
        mBrick->getGroup(group);
        if (group != nullptr)
        {
            group->refreshBounds();
        }
    }
}

void B3Part::getPosition(NiPoint3& position) const
{
    position = NiPoint3::ZERO;
    if (BRIK::QVBrick* library = getLibraryBrick())
    {
        BRIK::Matrix3D placement;
        library->GetTransformation(static_cast<uint32_t>(mPartIndex), 0, placement);
        position = NiPoint3(placement.m[12], placement.m[13], placement.m[14]);
    }
}

void B3Part::getBoundsMinMax(NiPoint3& minimum, NiPoint3& maximum) const
{
    // The box keeps the extent in the part's own space, set at construction and again when
    // showBounds first builds it, so this works while no box is shown.
    minimum = mBoundsBox->GetMin();
    maximum = mBoundsBox->GetMax();
}

void B3Part::getLibraryBounds(BRIK::BoundingBox& box, bool world) const
{
    box.SetEmpty();
    BRIK::QVBrick* library = getLibraryBrick();
    if (library == nullptr)
    {
        return;
    }
    const auto part = static_cast<uint32_t>(mPartIndex);
    const uint32_t bones = library->GetNumberOfBones(part);
    for (uint32_t bone = 0; bone < bones; ++bone)
    {
        BRIK::BoundingBox boneBox;
        library->GetBoundingBox(part, bone, boneBox);
        if (world)
        {
            BRIK::Matrix3D placement;
            library->GetTransformation(part, bone, placement);
            boneBox = placement.TransformBox(boneBox);
        }
        // The first box starts the union and both corners of each later one stretch it: boxes
        // spanning x 0 to 1 and 3 to 4 give 0 to 4. Without bones the box stays empty.
        if (bone == 0)
        {
            box = boneBox;
        }
        else
        {
            box.Extend(boneBox.minimum);
            box.Extend(boneBox.maximum);
        }
    }
}

void B3Part::showBounds(const NiColorA& colour)
{
    // The geometry is built on the first call only, with the colour given; later calls just
    // recolour and reattach it.
    if (!mBoundsBox->IsBuilt())
    {
        BRIK::BoundingBox bounds;
        getLibraryBounds(bounds, false);
        bounds = NonEmpty(bounds);
        mBoundsBox->Build(BoxGen::MODE_FACES_AND_EDGES, ToPoint(bounds.minimum), ToPoint(bounds.maximum),
                          colour);
        mBoundsBox->setVisible(true);
        mBoundsBox->SetParent(mOwnNode);
        mOwnNode->Update(0.0f);
        mBoundsBox->DoShow();
        return;
    }
    ChangeShownGeometry(*mBoundsBox, [this, &colour] { mBoundsBox->SetColor(colour); });
    if (!mBoundsBox->IsVisible())
    {
        mBoundsBox->setVisible(true);
        mBoundsBox->SetParent(mOwnNode);
        mOwnNode->Update(0.0f);
    }
    mBoundsBox->DoShow();
}

void B3Part::hideBounds()
{
    if (mBoundsBox->IsVisible())
    {
        mBoundsBox->SetParent(nullptr);
    }
    mBoundsBox->setVisible(false);
    mBoundsBox->DoHide();
}

void B3Part::setGroup(B3BrickGroup* group)
{
    if (mBrick != nullptr)
    {
        mBrick->setGroup(group);
    }
}

void B3Part::asGroup(NiPointer<B3BrickGroup>& group)
{
    group = nullptr;
}

// Stores the world position and direction in the part's own space, so the behaviour follows when
// the part moves. With the part unturned at (5, 0, 0), the world point (6, 0, 0) becomes (1, 0,
// 0). The direction takes only the transposed rotation, which for a rotation is its inverse, as a
// direction has no place to shift.
void B3Part::setBehaviorFromWorld(B3Behavior* behavior, const NiPoint3& position, const NiPoint3& direction)
{
    if (behavior != nullptr)
    {
        const NiTransform& world = mOwnNode->GetWorldTransform();
        NiTransform inverse;
        world.Invert(inverse);
        behavior->setVector(u"Position", inverse * position);
        behavior->setDirection(u"Direction", world.m_Rotate.Transpose() * direction);
    }
    // Set last, because attaching draws the marker from the two values just stored.
    setBehavior(behavior);
}

void B3Part::setBehavior(B3Behavior* behavior)
{
    // The old behaviour is unbound before the new one is bound. Setting the same one again skips
    // both but still refreshes the marker, whose place may have changed.
    if (behavior != mBehavior)
    {
        if (mBehavior != nullptr)
        {
            mBehavior->bindPart(nullptr);
        }
        mBehavior = behavior;
        if (mBehavior != nullptr)
        {
            mBehavior->bindPart(this);
        }
    }
    updateBehaviorMarker();
}

void B3Part::updateBehaviorMarker()
{
    if (!mVisible || mBehavior == nullptr)
    {
        return;
    }
    NiPoint3 direction;
    NiPoint3 position;
    if (!mBehavior->getDirection(u"Direction", direction) || !mBehavior->getVector(u"Position", position))
    {
        clearBehavior();
        mMarker->Hide();
        return;
    }
    // With a direction of length one, (1, 2, 3) along (0, 1, 0) becomes (1, 2.01, 3).
    position += direction * kMarkerLift;
    // The texture is looked up for the first build only; later calls move the existing geometry.
    if (!mMarker->IsBuilt())
    {
        mMarker->Build(kMarkerKind, kMarkerSize, position, direction, MarkerTexture(), kWhite);
    }
    else
    {
        mMarker->Update(kMarkerSize, position, direction);
    }
    mMarker->Show();
    mMarker->DoShow();
}

std::u16string B3Part::MarkerTexture() const
{
    GetCfgDataMsg settings;
    // The default goes in before the message, so it remains when no configuration value replaces
    // it.
    settings.cfgData.SetWString(kMarkerTextureKey, kDefaultMarkerTexture);
    mTable.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    return settings.cfgData.GetWString(kMarkerTextureKey);
}

B3Part* B3Part::FromPickedNode(NiAVObject* node)
{
    // A pick may hit an object deep inside a model, so the walk goes up until a tag is met. A tag
    // from a copied model ends the walk with null.
    for (NiAVObject* at = node; at != nullptr; at = at->GetParent())
    {
        if (auto* tag = NiDynamicCast<B3PartTag>(at->GetExtraData(kTagName)))
        {
            return tag->GetPart();
        }
    }
    return nullptr;
}

B3Part::GeometryServices::~GeometryServices()
{
    Cancel();
}

void B3Part::GeometryServices::AddRenderObject(NiAVObject* object, int32_t renderMode, int32_t renderPass)
{
    BBBRenderPipeServices(mTable, BBBRenderPipeServices::ShaderKindFrom::RenderPass, kPartRenderGroup)
        .AddRenderObject(object, renderMode, renderPass);
}

void B3Part::GeometryServices::RemoveRenderObject(NiAVObject* object)
{
    BBBRenderPipeServices(mTable, BBBRenderPipeServices::ShaderKindFrom::RenderPass, kPartRenderGroup)
        .RemoveRenderObject(object);
}

void B3Part::GeometryServices::RequestTexture(const std::u16string& fileName, TextureDone done)
{
    // One texture at a time: an earlier request is cancelled and its callback dropped without
    // being called.
    Cancel();
    mDone = std::move(done);
    ResMgrRequestResourceMsg request;
    request.fileName = LowBytes(fileName);
    request.completion = &GeometryServices::TextureLoaded;
    request.completionContext = this;
    mRequest = kRequestInFlight;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        // Nobody took the request: the texture will not come.
        mRequest = -1;
        TextureDone none = std::move(mDone);
        mDone = nullptr;
        if (none)
        {
            none(nullptr);
        }
        return;
    }
    if (mRequest == kRequestInFlight)
    {
        mRequest = request.requestID;
    }
}

void B3Part::GeometryServices::TextureLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    auto* services = static_cast<GeometryServices*>(request->completionContext);
    services->mRequest = -1;
    // The callback is moved out before it runs, so it can ask for another texture without that new
    // callback being wiped afterwards.
    TextureDone done = std::move(services->mDone);
    services->mDone = nullptr;
    NiTexture* texture = request->texture;
    // The texture can come by itself or inside a texturing property, whose base texture is then
    // used. If neither is there, the callback gets null.
    if (texture == nullptr && request->texturingProperty != nullptr)
    {
        texture = request->texturingProperty->GetBaseTexture();
    }
    if (done)
    {
        done(texture);
    }
}

void B3Part::GeometryServices::Cancel()
{
    // A request still being sent has no id yet and cannot be cancelled; only the fields are
    // cleared.
    if (mRequest >= 0)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = mRequest;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
    mRequest = -1;
    mDone = nullptr;
}

void getPartsBounds(const std::vector<B3PartPtr>& parts, NiPoint3& minimum, NiPoint3& maximum)
{
    minimum = NiPoint3::ZERO;
    maximum = NiPoint3::ZERO;
    if (parts.empty())
    {
        return;
    }
    // The union starts at the first part's position, not at the origin, so a build far from the
    // origin does not stretch back to it. That position is therefore inside the result even when
    // the part's box is elsewhere.
    parts.front()->getPosition(minimum);
    maximum = minimum;
    for (const B3PartPtr& part : parts)
    {
        NiPoint3 position;
        NiPoint3 low;
        NiPoint3 high;
        part->getPosition(position);
        part->getBoundsMinMax(low, high);
        // The box is added to the position without the part's rotation: a part at (10, 0, 0) with
        // corners (-1, 0, -1) and (1, 2, 1) gives (9, 0, -1) to (11, 2, 1).
        for (const NiPoint3& corner : {position + low, position + high})
        {
            minimum = NiPoint3(std::min(minimum.x, corner.x), std::min(minimum.y, corner.y),
                               std::min(minimum.z, corner.z));
            maximum = NiPoint3(std::max(maximum.x, corner.x), std::max(maximum.y, corner.y),
                               std::max(maximum.z, corner.z));
        }
    }
}

bool allModelsLoaded(const std::vector<B3PartPtr>& parts)
{
    // An empty list counts as loaded, and so does a part showing the placeholder box, as that is a
    // model node too.
    for (const B3PartPtr& part : parts)
    {
        NiNodePtr model;
        part->getModelNode(model);
        if (model == nullptr)
        {
            return false;
        }
    }
    return true;
}
