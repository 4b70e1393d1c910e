/*
 * Runs build mode from entry to exit: Activate sets up scene, camera, input, lighting and UI,
 * Frame drives input, connectivity and the autosave clock, and Deactivate takes the set-up down.
 * Activate keeps its message in mEntry, which Deactivate reads again to know what has to be
 * restored. CreateTools must have run before a tool is asked for by mode. Leaving saves the scene
 * before clearing it, and entering asks for the stored autosave near its end, once the mode counts
 * as active.
 */
#include "kynruzadezoreru/BBBManager.h"

#include "BBBRenderPipeServices.h"
#include "BBBUIMessages.h"

#include "kynruzadezoreru/B3Tools.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/B3InterfaceAction.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7189.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynresmgr2/ProceduralServices.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UICheckLoadingDone.h"
#include "kynui/UILoadInGameScenes.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWorldUtils.h"

namespace
{
// Placement kinds of the entry message. Only the separate space swaps the level's lighting and sky
// for the builder's own; the other two add the build group to what is drawn.
constexpr int32_t kSeparateBuildSpace = 0;
constexpr int32_t kInWorld = 1;
constexpr int32_t kOnProperty = 2;

const NiPoint3 kDefaultBuildArea(64.0f, 84.0f, 64.0f);
constexpr int32_t kGridMode = 2;
constexpr int32_t kGridParts = 6;
constexpr int32_t kDrawnBuildGroup = 2;
constexpr int32_t kDrawnWorldGroup = 1;
constexpr float kColourPickerPriority = 0.1f;
constexpr float kSkyDomePriority = 0.99f;
constexpr float kRemovalPriority = 1.0f;
constexpr const char* kBuilderSkyDome = "mesh\\tools\\builder_sky.nif";
// The client state in which the hair item stays on when build mode is left.
constexpr int32_t kKeepHairState = 10;
constexpr ZIM kBuilderHairItem = 6086;

const NiColorA kToolHighlight(0.0f, 4.0f, 4.0f, 1.0f);
const NiColorA kHingeHighlight(4.0f, 0.0f, 0.0f, 1.0f);

void PostRenderRemoval(KYNInterfaceTable& table, NiNode* node)
{
    auto removal = std::make_unique<RenderRemoveObjectMsg>();
    removal->node = node;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRemovalPriority, std::move(removal), KYN_MSG_SITE);
}

void SendImposters(KYNInterfaceTable& table, bool on)
{
    RenderSetImposterParamsMsg imposters;
    imposters.impostersOn = on ? 1 : 0;
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &imposters, KYN_MSG_SITE);
}

void SendCursorOverride(KYNInterfaceTable& table, bool on)
{
    OverrideCursorMsg cursor;
    cursor.override = on;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
}

void PostSkyDome(KYNInterfaceTable& table, std::string name)
{
    auto skyDome = std::make_unique<LevelSetSkyDomeMsg>();
    skyDome->skyDomeName = std::move(name);
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kSkyDomePriority, std::move(skyDome), KYN_MSG_SITE);
}
} // namespace

// A grid passed in is used as it is, and null stands for the default made from the table. The
// tools are not made here but in CreateTools, and their slots are empty until then.
BBBManager::BBBManager(KYNInterfaceTable& table, std::unique_ptr<BBBVisualGrid> grid)
    : mTable(table), mMarqueeServices(std::make_unique<BBBRenderPipeServices>(
                         table, BBBRenderPipeServices::ShaderKindFrom::RenderPass)),
      mConnectivity(table), mVisualGrid(grid != nullptr ? std::move(grid) : BBBVisualGrid::Make(table)),
      mSaver(table), mModelGenerator(&table)
{
}

BBBManager::~BBBManager()
{
    // The bubble goes before the services it was shown through.
    mBuildAreaBubble = nullptr;
    // mCurrentTool is a second reference to an entry of mTools, so both have to be dropped for a
    // tool to go. This happens while the manager's other members still exist, as each tool was
    // given a reference to the manager.
    mSelection.clear();
    mHover = nullptr;
    mCurrentTool = nullptr;
    for (B3ToolPtr& tool : mTools)
    {
        tool = nullptr;
    }
    if (mHingeWidgetRequest != -1)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = mHingeWidgetRequest;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
    // The model files asked for load items: their completions would reach a manager that is gone.
    for (const int32_t request : mModelFileRequests)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = request;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
}

// Each tool must sit in the slot of its own mode, since GetTool uses the mode as the index.
void BBBManager::CreateTools()
{
    mTools[B3Tool::kSelect] = new B3ToolSelect(B3Tool::kSelect, kToolHighlight, *this);
    mTools[B3Tool::kPaint] = new B3ToolPaint(B3Tool::kPaint, kToolHighlight, *this);
    mTools[B3Tool::kClone] = new B3ToolClone(B3Tool::kClone, kToolHighlight, *this);
    mTools[B3Tool::kDelete] = new B3ToolDelete(B3Tool::kDelete, kToolHighlight, *this);
    mTools[B3Tool::kHinge] = new B3ToolHinge(B3Tool::kHinge, kHingeHighlight, *this);
    mTools[B3Tool::kBehavior] = new B3ToolBehavior(kToolHighlight, *this);
    mTools[B3Tool::kSelectConnected] = new B3ToolSelectConnected(kToolHighlight, *this);
}

// Gives null for a mode outside 0 to kModeCount - 1 and for an empty slot. switchTool ignores
// null; a caller that uses the tool directly must be sure of it.
B3Tool* BBBManager::GetTool(int32_t mode) const
{
    return mode >= 0 && mode < B3Tool::kModeCount ? static_cast<B3Tool*>(mTools[mode]) : nullptr;
}

KYNOBJID BBBManager::LocalCharacter()
{
    KYNMsg5004 local;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

bool BBBManager::PlayerIsSmashed()
{
    GameMsgWrapper<IsDead> dead(LocalCharacter());
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &dead, KYN_MSG_SITE);
    return dead.msg.bDead;
}

bool BBBManager::PlayerInActivity()
{
    GameMsgWrapper<GetCurrentActivity> activity(LocalCharacter());
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &activity, KYN_MSG_SITE);
    return activity.msg.iActivity != 0;
}

void BBBManager::TellCharacter(int32_t action)
{
    GameMsgWrapper<B3InterfaceAction> tell(LocalCharacter());
    tell.msg.action = static_cast<B3InterfaceActionType>(action);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &tell, KYN_MSG_SITE);
}

void BBBManager::PauseCharacterControls(bool paused)
{
    GameMsgWrapper<SetUserCtrlCompPause> pause(LocalCharacter());
    pause.msg.bPaused = paused;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &pause, KYN_MSG_SITE);
}

void BBBManager::SendChatLine(const char16_t* key)
{
    BBBUI::SendChat(mTable, BBBUI::Localize(key));
}

// The level's lighting as its transitions end, kept to be given back whole on exit.
void BBBManager::TakeLevelLighting()
{
    LevelMsg7141 current;
    mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &current, KYN_MSG_SITE);
    mStoredLight.ambient = current.ambient;
    mStoredLight.lightColor = current.lightColor;
    mStoredLight.specular = current.specular;
    mStoredLight.upperHemi = current.upperHemi;
    mStoredLight.lightPosition = current.lightPosition;
    mStoredLight.fogColor = current.fogColor;
    mStoredLight.skyDomeName = current.skyDomeName;
    // Given back as a whole, the environment sets its ranges and culling cut-offs from the message too,
    // so they are kept with the rest rather than reset to defaults.
    mStoredLight.rangeMin = current.rangeMin;
    mStoredLight.rangeMax = current.rangeMax;
    mStoredLight.cullGroups = current.cullGroups;
    mStoredLight.setAll = true;
    mStoredLight.hasSkyDomeName = true;
}

// Entry uses this with the add message and exit with the remove message, so both sides name the
// same handlers. The two names must match the confirmCB and cancelCB texts that loadItem gives the
// confirmation box, or its buttons would reach nothing here.
template <typename Message> void BBBManager::SendUIHandlers()
{
    Message confirm("FreeBuild_ConfirmLoadItem", UIDelegate(this, &BBBManager::OnConfirmLoadItem, mLife));
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &confirm, KYN_MSG_SITE);
    Message cancel("FreeBuild_CancelLoadItem", UIDelegate(this, &BBBManager::OnCancelLoadItem, mLife));
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &cancel, KYN_MSG_SITE);
}

// Order matters here: the scene root comes first because grid and connectivity are tied to it, the
// tools start up before one is switched to, and mActive is set only near the end, so Frame does
// nothing during the set-up. A call while already active is ignored.
void BBBManager::Activate(BBBMsg2001& message)
{
    if (mActive)
    {
        return;
    }
    TellCharacter(static_cast<int32_t>(B3InterfaceActionType::B3_ACTIVATED));
    // The caller may pass mEntry itself to enter again with the stored placement; there is nothing
    // to copy then.
    if (&message != &mEntry)
    {
        mEntry.rotation = message.rotation;
        mEntry.position = message.position;
        mEntry.placementKind = message.placementKind;
        mEntry.propertyObject = message.propertyObject;
    }
    // A property placement without a property object becomes building in the world. The change is
    // made in mEntry, so Deactivate restores by the same kind.
    if (mEntry.placementKind == kOnProperty && mEntry.propertyObject == 0)
    {
        mEntry.placementKind = kInWorld;
    }
    const bool separate = mEntry.placementKind == kSeparateBuildSpace;
    mGridVisible = separate;
    const KYNOBJID character = LocalCharacter();

    mRootNode = new NiNode();
    mRootNode->SetRotate(mEntry.rotation);
    mRootNode->SetTranslate(mEntry.position);
    mRootNode->Update(0.0f);
    // The flag makes the first check due whatever the clock says, so this 0 is replaced before it
    // is ever compared.
    mNextAutosaveTime = 0;
    mAutosaveDueNow = true;
    // The lighting has to be read before InitBBBLighting runs below, or exit would give back the
    // builder's light instead of the level's.
    if (separate)
    {
        TakeLevelLighting();
    }
    mWidgetNode = new NiNode();
    mRootNode->AttachChild(mWidgetNode);
    mWidgetNode->Update(0.0f);
    requestHingeWidgetModels();
    clearSceneState();

    if (const auto& machine = GetKYNMainStateMachine())
    {
        machine->PushState(kBuildState);
    }
    InputMsg6018 listen;
    listen.sink = &mInputHandler;
    mTable.SendInterfaceMessage(KYN_INTERFACE_INPUT, &listen, KYN_MSG_SITE);
    SendCursorOverride(mTable, true);
    GameMsgWrapper<SetUserCtrlCompPause> pause(character);
    pause.msg.bPaused = true;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &pause, KYN_MSG_SITE);
    SendImposters(mTable, false);
    if (separate)
    {
        RenderMsg10059 only;
        only.environmentId = kDrawnBuildGroup;
        mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &only, KYN_MSG_SITE);
        InitBBBLighting();
        PostSkyDome(mTable, kBuilderSkyDome);
    }
    else
    {
        RenderMsg10060 add;
        add.environmentIds = {kDrawnBuildGroup};
        mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &add, KYN_MSG_SITE);
    }
    createBBBCamera();

    mInputHandler.SetManager(this);
    mVisualGrid->Create(kGridMode);
    mVisualGrid->Attach(mRootNode);
    // The grid is made in any case and then hidden part by part, 1 to 5 and last 0, for builds in
    // the world or on a property.
    if (!mGridVisible)
    {
        for (int32_t part = 1; part < kGridParts; ++part)
        {
            mVisualGrid->Hide(part);
        }
        mVisualGrid->Hide(0);
    }
    BuildBounds bounds;
    if (mEntry.placementKind == kOnProperty)
    {
        bounds = CalcBuildBounds_Property(mEntry.propertyObject);
    }
    // An empty outline means no bounds so far: either the placement is no property or the property
    // gave none. The default of 64 by 84 by 64 then applies.
    if (bounds.outline.empty())
    {
        bounds = CalcBuildBounds_Default(kDefaultBuildArea);
    }
    SetBuildBounds(bounds);

    GFxValue bag;
    bag.GetOrCreateMember("visible").SetBoolean(true);
    bag.GetOrCreateMember("tabName").SetString("my_bricks");
    BBBUI::SendService(mTable, "ToggleBrikBag", bag);
    GFxValue backpack;
    backpack.GetOrCreateMember("visible").SetBoolean(false);
    BBBUI::SendService(mTable, "ToggleBackpack", backpack);
    GFxValue metadata;
    metadata.GetOrCreateMember("enabled").SetBoolean(false);
    BBBUI::SendService(mTable, "BBBToggleSaveMetadata", metadata);

    mConnectivity.initialize(mRootNode);
    mBuildingMode = 0;
    InitialCameraOrbit();
    for (const B3ToolPtr& tool : mTools)
    {
        if (tool != nullptr)
        {
            tool->Startup();
        }
    }
    switchTool(GetTool(B3Tool::kSelect));
    mCurrentColorID = kDefaultColorID;
    GFxValue colour;
    colour.GetOrCreateMember("colorID").SetNumber(mCurrentColorID);
    BBBUI::PostService(mTable, kColourPickerPriority, "B3SetColorPickerSelectedID", colour);
    SendUIHandlers<UIAddMessageHandlerMsg>();
    mActive = true;
    GetKynLogger().LogF(2, u"Build mode entered (placement %d)", mEntry.placementKind);
    SendChatLine(u"BBB_BUILDER_ACTIVE");
    mSaver.reset();
    mBudgetDirty = true;
    // Comes after mActive is set, because HandleAutosaveLoadResponse puts an answer into the scene
    // only while active. It also raises mPendingLoads, so key commands stay blocked until an
    // answer has come.
    LoadAutosave();
    ActivateUICommunications();
}

// Leave mode 0 is the full return to the world: scenes, loading check, repopulating and the drawn
// groups. Mode 1 skips all of these, and other values load the scenes alone. The stored lighting
// of a separate space is given back in each case, its sky dome posted only for mode 0.
void BBBManager::Deactivate(int32_t leaveMode)
{
    TellCharacter(static_cast<int32_t>(B3InterfaceActionType::B3_DEACTIVATED));
    if (mDebugNode != nullptr)
    {
        PostRenderRemoval(mTable, mDebugNode);
        mDebugNode = nullptr;
    }
    if (mCurrentTool != nullptr)
    {
        mCurrentTool->deactivateTool();
    }
    for (const B3ToolPtr& tool : mTools)
    {
        if (tool != nullptr)
        {
            tool->Shutdown();
        }
    }
    // What is carried goes back first, then the autosave reads the scene, and only then is the
    // scene cleared; clearing first would store an empty model over the player's.
    returnClickStickContent();
    takeAutosave();
    // An answer that still comes in after this is counted off but no longer put into the scene.
    mAutosaveOpen = false;
    clearSceneState();
    if (mWidgetNode != nullptr)
    {
        PostRenderRemoval(mTable, mWidgetNode);
    }
    if (const auto& machine = GetKYNMainStateMachine())
    {
        machine->RemoveState(kBuildState);
    }
    UnregisterInputListenerMsg unlisten;
    unlisten.sink = &mInputHandler;
    mTable.SendInterfaceMessage(KYN_INTERFACE_INPUT, &unlisten, KYN_MSG_SITE);
    PauseCharacterControls(false);
    SendChatLine(u"BBB_BUILDER_DEACTIVE");
    SendUIHandlers<UIRemoveMessageHandlerMsg>();
    mInputHandler.Reset();
    clearConnectingBricks();
    mConnectivity.releaseLibraryObjects();
    SendImposters(mTable, true);
    SendCursorOverride(mTable, false);
    destroyBBBCamera();
    mVisualGrid->Shutdown();

    const bool separate = mEntry.placementKind == kSeparateBuildSpace;
    if (leaveMode != 1)
    {
        UILoadInGameScenes scenes;
        mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &scenes, KYN_MSG_SITE);
    }
    if (leaveMode == 0)
    {
        mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kRemovalPriority,
                                    std::make_unique<UICheckLoadingDone>(), KYN_MSG_SITE);
        LevelMsg7189 repopulate;
        mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &repopulate, KYN_MSG_SITE);
        if (separate)
        {
            RenderMsg10059 only;
            only.environmentId = kDrawnWorldGroup;
            mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &only, KYN_MSG_SITE);
        }
        else
        {
            RenderMsg10061 remove;
            remove.environmentIds = {kDrawnBuildGroup};
            mTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &remove, KYN_MSG_SITE);
        }
    }
    mActive = false;
    GetKynLogger().LogF(2, u"Build mode left (leave mode %d)", leaveMode);
    if (separate)
    {
        // A copy is sent, so the receiver cannot alter mStoredLight, whose sky dome name is still
        // needed below.
        LevelSetLightEnvDataMsg light = mStoredLight;
        mTable.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
        if (leaveMode == 0)
        {
            PostSkyDome(mTable, WStringToString(mStoredLight.skyDomeName));
        }
    }
    // Needs the root node, so it has to precede its release.
    mConnectivity.detach(mRootNode);
    mRootNode = nullptr;
    mWidgetNode = nullptr;
    mBuildAreaBubble = nullptr;
    // The build state was removed above, so the top of the stack is now the state being returned
    // to. The hair item stays on only if that is state 10; with no machine or an empty stack it is
    // taken off.
    const auto& machine = GetKYNMainStateMachine();
    const bool keepHair =
        machine != nullptr && !machine->GetStates().empty() && machine->GetStates().back() == kKeepHairState;
    if (!keepHair)
    {
        KynWorldUtils::UnequipItem(0, u"hair", kBuilderHairItem);
    }
    DeactivateUICommunications();
}

// milliseconds is a running clock and seconds the length of the frame: after an autosave check
// passed at 1000, the next falls due at 301000. Input goes first, so the later steps see its
// changes in the same frame.
void BBBManager::Frame(uint32_t milliseconds, float seconds)
{
    if (!mActive)
    {
        return;
    }
    mInputHandler.Frame(seconds);
    mConnectivity.Frame(seconds);
    checkAutosave(milliseconds);
    updateLoadMessage();
    if (mBudgetDirty)
    {
        // Several changes within a frame lead to one meter update. The flag is cleared before the
        // update, so a change marked during it is handled in the next frame.
        mBudgetDirty = false;
        mConnectivity.updateBudgetMeter();
    }
}

// Held back until the stored autosave has been put into the scene, when HandleAutosaveLoadResponse
// uses the item; used earlier, its result would be replaced by that load. An item of 0 means none
// is waiting.
void BBBManager::SetPendingItem(KYNOBJID item, int32_t inventoryType)
{
    mPendingItem = item;
    mPendingItemType = inventoryType;
}

// Asking for the current tool or null changes nothing, and the click stick keeps what it carries.
void BBBManager::switchTool(B3Tool* tool)
{
    if (tool == nullptr || tool == mCurrentTool)
    {
        return;
    }
    returnClickStickContent();
    // The old tool is deactivated only after mCurrentTool names the new one, so code reached from
    // deactivateTool already sees the new tool.
    const B3ToolPtr previous = mCurrentTool;
    mCurrentTool = tool;
    if (previous != nullptr)
    {
        previous->deactivateTool();
    }
    mCurrentTool->activateTool();
    GFxValue mode;
    mode.GetOrCreateMember("toolMode").SetNumber(mCurrentTool->GetMode());
    BBBUI::PostService(mTable, kColourPickerPriority, "B3SetActiveToolMode", mode);
}

// No load is asked for when the box is dismissed; the mark has the next Frame bring the budget
// meter up to date.
void BBBManager::OnCancelLoadItem(const GFxValue&)
{
    mBudgetDirty = true;
}

std::string BBBManager::generateModelFromQbxml(const std::u16string& path)
{
    BBBUI::SendTooltip(mTable, path, 5000);
    return mModelGenerator.generateModelFiles(path);
}
