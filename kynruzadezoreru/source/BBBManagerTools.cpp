/*
 * Passes mouse input to the click stick or the current tool, picks parts under the mouse, and
 * handles the hinge widgets and model files. Loading a file sets mModelLoaded, and while it is not
 * zero the mouse handlers ignore their input. updateLoadMessage has to keep being called after a
 * load, since it sets the value back once the placed bricks have their models. The hinge widgets
 * arrive through a resource request whose completion fills mHingeWidgets, after which they can be
 * shown, coloured and placed.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "BBBUIMessages.h"

#include "kynruzadezoreru/B3Tools.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6011.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "platform/engine/NiMaterialProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kHingeWidgetModel = "mesh/tools/hinge_arrows.nif";
constexpr float kWidgetAddPriority = 1.0f;
constexpr int32_t kPickList = 10;
constexpr int32_t kCarryingCursor = 5;
constexpr size_t kLoadMessageLength = 1024;
const NiColor kActiveWidget(0.0f, 4.0f, 0.0f);
const NiColor kOtherWidget(4.0f, 4.0f, 0.0f);

// A screen coordinate truncated to a client pixel; a point far off screen (or none) stays within int range.
int32_t ClientPixel(float coordinate)
{
    // Below the largest int32_t, 2147483647, because converting a float outside the integer's
    // range is undefined. Within it 12.9 becomes 12 and -0.5 becomes 0.
    constexpr float kLimit = 1.0e9f;
    // Tested before the clamp, which would let a NaN through to the conversion.
    if (!std::isfinite(coordinate))
    {
        return 0;
    }
    return static_cast<int32_t>(std::trunc(std::clamp(coordinate, -kLimit, kLimit)));
}

// Strips the whole subtree, since a material left on a child would override the one later put on
// the widget's top node. Null is accepted because a node's child array can have empty slots.
void RemoveMaterials(NiAVObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    if (NiProperty* material = object->GetProperty(NiProperty::MATERIAL))
    {
        object->DetachProperty(material);
    }
    if (NiNode* node = NiDynamicCast<NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
        {
            RemoveMaterials(node->GetAt(i));
        }
    }
}
} // namespace

void BBBManager::setCursor(int32_t cursor)
{
    mInputHandler.m_cursorId = cursor;
}

// While the models of a loaded model are arriving the mouse is dropped, not queued.
void BBBManager::onLeftMouseDown(const NiPoint2& position, int32_t modifiers)
{
    if (mModelLoaded == 0 && mCurrentTool != nullptr)
    {
        mCurrentTool->doLeftMouseDownAction(modifiers, position);
    }
}

void BBBManager::onLeftMouseDrag(const NiPoint2& position, const NiPoint2& previous, int32_t modifiers)
{
    if (mModelLoaded == 0 && mCurrentTool != nullptr)
    {
        mCurrentTool->doLeftMouseDragAction(modifiers, position, previous);
    }
}

void BBBManager::onLeftMouseUp(const NiPoint2& position, int32_t modifiers)
{
    if (mModelLoaded == 0 && mCurrentTool != nullptr)
    {
        mCurrentTool->doLeftMouseUpAction(modifiers, position);
    }
}

void BBBManager::onMouseMove(const NiPoint2& position, const NiPoint2& previous)
{
    if (mModelLoaded != 0)
    {
        return;
    }
    // The hover is refreshed whether or not something is carried, but a carried load keeps the
    // move from reaching the tool.
    refreshHover();
    if (ClickStickCarries())
    {
        moveClickStick(ClientPixel(position.x), ClientPixel(position.y));
    }
    else if (mCurrentTool != nullptr)
    {
        mCurrentTool->doMouseMoveAction(position, previous);
    }
}

// Turns what the click stick carries. If it carries nothing but there is a selection, the
// selection is picked up first and then turned, so one call does both. False means there was
// nothing to turn.
bool BBBManager::doRotate(int32_t kind)
{
    if (!ClickStickCarries() && !mSelection.empty())
    {
        const B3BrickObject::Set parts = getSelectionParts(mSelection);
        std::vector<B3PartPtr> selected;
        for (const B3BrickObjectPtr& item : parts)
        {
            // Only items that are not groups may be cast to B3Part.
            if (!item->IsGroup())
            {
                selected.emplace_back(static_cast<B3Part*>(item.data()));
            }
        }
        NiPoint3 minimum;
        NiPoint3 maximum;
        getPartsBounds(selected, minimum, maximum);
        const NiPoint3 centre = (minimum + maximum) * 0.5f;
        // The bounds are taken as lying in the root node's space, so the centre goes through its
        // world transform; without a root node it is used as it is.
        const NiPoint3 world = mRootNode != nullptr ? mRootNode->GetWorldTransform() * centre : centre;
        CameraWorldToScreenMsg screen;
        screen.cameraIndex = kBuildCamera;
        screen.point = world;
        mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &screen, KYN_MSG_SITE);
        RenderGetScreenSizeMsg size;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
        const float width = static_cast<float>(size.width);
        const float height = static_cast<float>(size.height);
        InputMsg6011 jump;
        // The camera answers in fractions of the screen with y counted from the bottom, while
        // client pixels count from the top. On 1920 by 1080, (0.5, 0.25) becomes x 960 and y 1080
        // - 270 = 810.
        jump.x = ClientPixel(width * screen.x);
        jump.y = ClientPixel(height - height * screen.y);
        mTable.SendInterfaceMessage(KYN_INTERFACE_INPUT, &jump, KYN_MSG_SITE);
        switchTool(GetTool(B3Tool::kSelect));
        // The first part in set order stands for the whole selection, held at the same centre that
        // was just sent as a pixel; a selection without single parts passes null.
        pickUpSelection(selected.empty() ? nullptr : selected.front().data(), world);
        setCursor(kCarryingCursor);
    }
    // Asked a second time because the pick up may have left the click stick empty.
    if (!ClickStickCarries())
    {
        return false;
    }
    mConnectivity.rotateClickStick(static_cast<uint32_t>(kind));
    return true;
}

NiNodePtr BBBManager::pickNodeUnderMouse(NiPoint3* point, NiPoint3* normal)
{
    RenderRunPickerMsg pick;
    pick.pickListType = kPickList;
    pick.replyMode = 0;
    pick.levelFlag = true;
    pick.normalDestination = normal;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &pick, KYN_MSG_SITE);
    // On a miss the caller's point keeps its old value, so the returned node has to be checked
    // before the point is used.
    if (point != nullptr && pick.pickedNode != nullptr)
    {
        *point = pick.hitPoint;
    }
    return pick.pickedNode;
}

B3Part* BBBManager::getPartOfNode(NiAVObject* node)
{
    return node != nullptr ? B3Part::FromPickedNode(node) : nullptr;
}

B3Part* BBBManager::pickPartUnderMouse(NiPoint3* point, NiPoint3* normal)
{
    // The smart pointer keeps the picked node alive while its part is looked up.
    const NiNodePtr node = pickNodeUnderMouse(point, normal);
    return getPartOfNode(node);
}

B3BrickObjectPtr BBBManager::pickSelectableUnderMouse(NiPoint3* point, NiPoint3* normal)
{
    return getSelectable(pickPartUnderMouse(point, normal));
}

B3BrickObject::Set BBBManager::getMarqueeSelection(const NiPoint2& first, const NiPoint2& second)
{
    B3BRIKConnectivity::PartSet parts;
    mConnectivity.getMarqueeContents(parts, first.x, first.y, second.x, second.y);
    B3BrickObject::Set items;
    for (const B3PartPtr& part : parts)
    {
        // Parts without a selectable item are skipped, and when several parts lead to the same
        // item the set holds it once.
        if (B3BrickObjectPtr item = getSelectable(part); item != nullptr)
        {
            items.insert(item);
        }
    }
    return items;
}

// Climbs from the picked node to its ancestors, as a pick can hit geometry deep inside a widget.
// Gives 0 to 2 for a widget and 3 for none, also for a null node, so check the result before using
// it as an index.
int32_t BBBManager::getHingeWidgetIndex(NiAVObject* node) const
{
    for (NiAVObject* at = node; at != nullptr; at = at->GetParent())
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            if (mHingeWidgets[i] != nullptr && at == mHingeWidgets[i].data())
            {
                return i;
            }
        }
    }
    return 3;
}

// ---- Hinge widgets ----

void BBBManager::requestHingeWidgetModels()
{
    // -1 means no request is under way. An older one is cancelled first, so that only the newest
    // is followed.
    if (mHingeWidgetRequest != -1)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = mHingeWidgetRequest;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
        mHingeWidgetRequest = -1;
    }
    ResMgrRequestResourceMsg request;
    request.fileName = kHingeWidgetModel;
    request.resourceKind = ResMgrRequestResourceMsg::kKindByExtension;
    request.completion = &BBBManager::hingeWidgetModelLoaded;
    // The completion is called without an object and finds the manager through this raw pointer,
    // so the manager must stay alive until the request completes or is cancelled.
    request.completionContext = this;
    if (mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        mHingeWidgetRequest = static_cast<int32_t>(request.requestID);
    }
}

void BBBManager::hingeWidgetModelLoaded(ResMgrRequestResourceMsg* request)
{
    auto* manager = static_cast<BBBManager*>(request->completionContext);
    if (manager == nullptr)
    {
        return;
    }
    // Cleared before the model is looked at, so a failed load does not leave a finished request to
    // be cancelled later.
    manager->mHingeWidgetRequest = -1;
    NiNode* model = NiDynamicCast<NiNode>(request->model.data());
    if (model == nullptr || manager->mWidgetNode == nullptr)
    {
        return;
    }
    // Done before cloning, so that the copies start bare as well and each widget gets a material
    // of its own below. With a shared one, highlighting one widget would recolour the others.
    RemoveMaterials(model);
    manager->mHingeWidgets[0] = model;
    // Cloned before any turning, so the copies do not inherit a rotation. Widget 1 keeps the
    // model's orientation, 0 is turned a quarter about z and 2 a quarter about x.
    manager->mHingeWidgets[1] = NiDynamicCast<NiNode>(model->Clone().data());
    manager->mHingeWidgets[2] = NiDynamicCast<NiNode>(model->Clone().data());
    NiMatrix3 turn;
    turn.MakeRotation(kQuarterTurn, NiPoint3(0.0f, 0.0f, 1.0f));
    manager->mHingeWidgets[0]->SetRotate(turn);
    if (manager->mHingeWidgets[2] != nullptr)
    {
        turn.MakeRotation(kQuarterTurn, NiPoint3(1.0f, 0.0f, 0.0f));
        manager->mHingeWidgets[2]->SetRotate(turn);
    }
    for (const NiNodePtr& widget : manager->mHingeWidgets)
    {
        // A clone that did not come out as a node leaves its slot null; the other widgets are
        // still set up.
        if (widget == nullptr)
        {
            continue;
        }
        if (widget->GetProperty(NiProperty::MATERIAL) == nullptr)
        {
            widget->AttachProperty(new NiMaterialProperty());
        }
        widget->UpdateProperties();
        widget->Update(0.0f);
        manager->mWidgetNode->AttachChild(widget);
        auto add = std::make_unique<RenderAddObjectMsg>();
        add->node = widget;
        // Drawn as tools in the build space's render group, and picked with the parts.
        add->shaderType = 32;
        add->keep = true;
        add->pickListType = kPickList;
        add->renderEnvironment = 2;
        manager->mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kWidgetAddPriority, std::move(add),
                                             KYN_MSG_SITE);
    }
    manager->mWidgetNode->Update(0.0f);
    if (manager->mActive)
    {
        manager->showHingeWidgets(false);
    }
}

// Hinge type 1 shows only the middle widget, type 2 all three, and other types none. Hidden
// widgets are culled, not detached, so they can be shown again without another load.
void BBBManager::showHingeWidgets(bool show)
{
    std::array<bool, 3> shown = {false, false, false};
    if (show)
    {
        const int32_t type = mConnectivity.getHingeType();
        if (type == 1)
        {
            shown[1] = true;
        }
        else if (type == 2)
        {
            shown = {true, true, true};
        }
    }
    // 3 matches no widget, so outside hinge mode none is highlighted. In hinge mode with type 2,
    // widget 1 is opaque green while 0 and 2 are yellow at half alpha.
    const int32_t highlighted = mConnectivity.GetHingeMode() ? 1 : 3;
    for (int32_t i = 0; i < 3; ++i)
    {
        const NiNodePtr& widget = mHingeWidgets[i];
        if (widget == nullptr)
        {
            continue;
        }
        widget->SetAppCulled(!shown[i]);
        if (shown[i])
        {
            auto* material = NiDynamicCast<NiMaterialProperty>(widget->GetProperty(NiProperty::MATERIAL));
            if (material != nullptr)
            {
                const NiColor& colour = i == highlighted ? kActiveWidget : kOtherWidget;
                material->SetDiffuseColor(colour);
                material->SetEmittance(colour);
                material->SetAlpha(i == highlighted ? 1.0f : 0.5f);
            }
        }
        widget->UpdateProperties();
    }
    if (mWidgetNode != nullptr)
    {
        mWidgetNode->Update(0.0f);
    }
    if (show)
    {
        placeHingeWidgets();
    }
}

void BBBManager::placeHingeWidgets()
{
    // The node has no children until the models have arrived, so there is nothing to place before
    // that.
    if (mWidgetNode == nullptr || mWidgetNode->GetChildCount() == 0)
    {
        return;
    }
    NiPoint3 position;
    NiMatrix3 frame;
    if (mConnectivity.getHingeLocation(position, frame))
    {
        // The hinge's frame goes on the shared parent, which moves all widgets at once and leaves
        // the quarter turn of each in place. Without a hinge location they stay where they were
        // last put.
        mWidgetNode->SetRotate(frame);
        mWidgetNode->SetTranslate(position);
        mWidgetNode->Update(0.0f);
    }
}

// ---- Model files ----

void BBBManager::LoadModelFile(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    // A file that cannot be read leaves the scene and the mouse as they were.
    if (!ReadWholeFile(WStringToUTF8(path), bytes))
    {
        return;
    }
    LoadModelBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    // Set even if the bytes gave no bricks: with none waiting, the next updateLoadMessage sets it
    // back to 0.
    mModelLoaded = 1;
}

// The bricks of a loaded model are not charged.
void BBBManager::LoadModelBytes(const uint8_t* bytes, uint32_t size, bool intoScene)
{
    // Comes before the scene is cleared, so that carried bricks are handed back and not left
    // hanging on the click stick over a new scene.
    returnClickStickContent();
    if (intoScene)
    {
        clearScene(true);
        // The recorded steps belong to the scene that has just been cleared and would not fit the
        // new one.
        mUndo.Clear();
    }
    B3Brick::Set discarded;
    if (mConnectivity.loadModel(bytes, size, mPlacedBricks, discarded, intoScene))
    {
        // Only the bricks that loadModel put into the discarded set are refunded, and only when it
        // succeeds.
        refundBricks(convertBrickSetToInvoice(discarded));
    }
    // Runs after a failed load too, because clearing the scene may already have changed the lowest
    // point.
    updateGroundLevel();
}

void BBBManager::saveSceneAsModel(const std::u16string& path)
{
    const std::vector<uint8_t> bytes = mConnectivity.saveModel(false);
    B3Saver::saveModelFile(path, bytes);
    // Gets the same path, so it has to come after the file has been written.
    generateModelFromQbxml(path);
}

// While a loaded model's bricks are still waiting for their models the count is shown each frame; once all
// have come the mouse reaches the tools again.
void BBBManager::updateLoadMessage()
{
    if (mModelLoaded == 0)
    {
        return;
    }
    // Counted afresh on each call, so bricks added or removed meanwhile need no bookkeeping. A
    // brick counts as one however many of its parts still wait.
    const auto left =
        std::count_if(mPlacedBricks.begin(), mPlacedBricks.end(),
                      [](const B3BrickPtr& brick) { return !allModelsLoaded(brick->GetParts()); });
    if (left > 0)
    {
        // The phrase comes from the locale: it is filled, never handed to printf as a format.
        const std::u16string text =
            KynFillPlaceholders(BBBUI::Localize(u"BBB_LOADING_BRICKSLEFT"), {left}, kLoadMessageLength);
        BBBUI::SendTooltip(mTable, text, 0.0);
        return;
    }
    // A value of 2 gives the closing message 5000.0 as its last argument; the 1 set by
    // LoadModelFile gives 0.0, like the progress messages.
    BBBUI::SendTooltip(mTable, BBBUI::Localize(u"BBB_LOADING_BRICKSDONE"), mModelLoaded == 2 ? 5000.0 : 0.0);
    // From here on the early return above applies, so the closing message and the budget mark
    // happen once for each load.
    mModelLoaded = 0;
    mBudgetDirty = true;
}
