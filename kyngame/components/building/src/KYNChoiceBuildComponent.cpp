/*
 * Runs an object at which a player picks one of several models, previews the pick in the world and
 * reports the confirmed one to the owner. The choices and the imagination requirement come from
 * the component's database row, though a requirement in the object's config wins. EnableActivity
 * opens or closes the window, whose UI events then drive the preview, the confirmation or the
 * exit, while the state read in Unserialize shows or hides the owner. With the level editor
 * active, the in-game messages are replaced by a set that serves attributes, controls and a
 * placeholder. mWindowShown and mPlayerHeld keep opening and closing paired, so code that shows or
 * hides the window must go through DisplayChoiceWindow.
 */
#include "kyngame/components/building/KYNChoiceBuildComponent.h"

#include "BuildComponentRoutes.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIDelegate.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ChoiceBuildSelectionConfirmed.h"
#include "gamemessages/EnableActivity.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/RebuildStart.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynTextHelpers.h"

#include <memory>
#include <utility>

namespace
{
constexpr const char16_t* kTable = u"ChoiceBuildComponent";
// The arguments go in this order: the owner's template, the table name, the component ID.
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";
// One spelling serves the object's config and the editor's push, pull and control. The database
// column is read under its own name, which has a capital O.
constexpr const char16_t* kOverrideKey = u"imaginationoverride";
// Sent as the tooltip's iTime; 4000 milliseconds keep it up for 4 seconds.
constexpr int32_t kTooltipMs = 4000;

using C = KYNChoiceBuildComponent;
// Registered in both modes, before Startup asks whether the editor is active.
const MessageRegistration<C> kAlways[] = {
    {&MessagePrototype<GetInteraction>, &C::msgGetInteraction},
    {&MessagePrototype<CheckUseRequirements>, &C::msgCheckUseRequirements},
};
// Left out in the editor, so there no window opens and no child is shown or started from here.
const MessageRegistration<C> kInGame[] = {
    {&MessagePrototype<ChildRenderComponentReady>, &C::msgChildRenderReady},
    {&MessagePrototype<EnableActivity>, &C::msgEnableActivity},
    {&MessagePrototype<TerminateInteraction>, &C::msgTerminateInteraction},
};
// Editor only; these handlers mostly pass their message on to mSettings, adding the imagination
// override where it belongs.
const MessageRegistration<C> kInEditor[] = {
    {&MessagePrototype<QMAttributesPush>, &C::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &C::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &C::msgQMControlsPull},
    {&MessagePrototype<QMPlaceholderToggle>, &C::msgQMPlaceholderToggle},
    {&MessagePrototype<QMPlaceholderUpdate>, &C::msgQMPlaceholderUpdate},
};

// The window's 1-based entry number; anything but a number counts as 0.
int32_t EntryNumber(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    // Callers subtract 1 to get an index into mSelections, so entry 1 becomes index 0 and a
    // missing entry becomes -1, the value mSelectedIndex has when nothing is picked.
    return value != nullptr && value->GetType() == GFxValue::VT_Number
               ? static_cast<int32_t>(value->GetNumber())
               : 0;
}

} // namespace

// Either pointer may be handed in from outside; a null translator makes Translator() fall back to
// the global one.
KYNChoiceBuildComponent::KYNChoiceBuildComponent(int32_t componentID, KYNInterfaceTable* table,
                                                 KYNTranslator* translator)
    : KYNComponent(componentID), mTable(table), mTranslator(translator), mSettings(table)
{
}

KYNChoiceBuildComponent::~KYNChoiceBuildComponent() = default;

KYNInterfaceTable& KYNChoiceBuildComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& KYNChoiceBuildComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID KYNChoiceBuildComponent::OwnerID() const
{
    return BuildComponentRoutes::OwnerID(*this);
}

KYNOBJID KYNChoiceBuildComponent::LocalPlayer() const
{
    return BuildComponentRoutes::LocalPlayer(Table());
}

bool KYNChoiceBuildComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    return BuildComponentRoutes::ToObject(Table(), objectID, message);
}

void KYNChoiceBuildComponent::ToOwner(GameMessageBase& message)
{
    BuildComponentRoutes::ToOwner(*this, message);
}

// Sends a request that carries the key in and the row out, so the row can be read from the same
// message straight after the send. A missing row is no failure: the members keep their values and
// the result is still true.
bool KYNChoiceBuildComponent::LoadDataFromTemplate(bool reload)
{
    KYNMsg5001 row;
    row.tableName = kTable;
    row.key = GetComponentID();
    row.reload = reload;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row == nullptr)
    {
        // Component ID 0 passes without a log entry; any other ID that finds no row is reported.
        if (GetComponentID() != 0)
        {
            // The load can run without an owner, and the log then shows -1 as its template.
            const ZIM owner = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
            GetKynLogger().LogF(4, kMissingRow, owner, kTable, GetComponentID());
        }
        return true;
    }
    std::u16string selections;
    GetDBValueWString(row.row, kTable, u"selections", selections);
    // An empty column leaves the present list alone. A filled one replaces it, so a reload does
    // not append the same choices again.
    if (!selections.empty())
    {
        mSelections.clear();
        std::vector<std::u16string> tokens;
        TokenizeWString(tokens, selections, u",;:");
        for (const std::u16string& token : tokens)
        {
            // Token order is index order: the first token becomes index 0, which the window calls
            // entry 1.
            mSelections.push_back(TouchFactions::ParseInt(token));
        }
    }
    // A value from the object's config must survive this load, whether it runs at Startup or as a
    // reload, so the column is read only while the flag is unset.
    if (!mOverrideFromConfig)
    {
        GetDBValueInt32(row.row, kTable, u"imaginationOverride", mImaginationOverride);
    }
    return true;
}

// Can run before or after the template load with the same result: the value is set here directly,
// and the flag keeps a later database read from replacing it.
bool KYNChoiceBuildComponent::LoadConfigData(const KynNameValue& configData)
{
    mSettings.Unserialize(configData);
    if (configData.HasKey(kOverrideKey))
    {
        mImaginationOverride = configData.GetInt32(kOverrideKey);
        mOverrideFromConfig = true;
    }
    return true;
}

// Reads a changed flag and, only if it is set, the state, the built object and the user, in that
// order. The values land in locals first, so a stream that ends early leaves the members as they
// were.
void KYNChoiceBuildComponent::Unserialize(BitStream& stream, bool)
{
    bool changed = false;
    int32_t state = 0;
    KYNOBJID built = 0;
    KYNOBJID user = 0;
    if (!stream.ReadBool(changed) || !changed || !stream.Read(state) || !stream.Read(built) ||
        !stream.Read(user))
    {
        return;
    }
    // The built object and its user are taken over even when the state number is the same, since
    // SetState returns early in that case.
    mBuiltObject = built;
    mUser = user;
    SetState(state);
}

// Acts only on a change of state. State 0 drops the preview and the pick and shows the owner,
// state 1 hides it, and other numbers are stored without a message. Going 1, 2, 0 therefore leaves
// the owner hidden through 2 and shows it again at 0.
void KYNChoiceBuildComponent::SetState(int32_t state)
{
    if (state == mState)
    {
        return;
    }
    mState = state;
    SetVisible visible;
    visible.fadeTime = 0.0f;
    if (state == 0)
    {
        RemoveChoiceBuildPreview();
        // With the pick forgotten, choosing the same entry again counts as a change and spawns a
        // new preview.
        mSelectedIndex = -1;
        visible.visible = true;
    }
    else if (state == 1)
    {
        visible.visible = false;
    }
    else
    {
        return;
    }
    ToOwner(visible);
}

// Chooses the message set by mode. The early return in game also means that a placeholder is
// created only in the editor.
void KYNChoiceBuildComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kAlways);
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kInGame);
        return;
    }
    RegisterMessages(*this, kInEditor);
    mSettings.CreatePlaceholder(owner);
}

void KYNChoiceBuildComponent::Shutdown()
{
    KYNComponent::Shutdown();
    mSettings.DeletePlaceholder();
    // Does nothing if the window is closed. If it is open, this also releases the player's stun
    // and takes the UI handlers off, which would otherwise outlast the component's work.
    DisplayChoiceWindow(false);
}

bool KYNChoiceBuildComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type = InteractionType::ACTIVITY;
    return true;
}

// Refuses use when the player has less imagination than required; -1 switches the check off. With
// a requirement of 10 and 7 held, the tooltip is filled with the shortfall of 3 and bCanUse
// becomes false. The return value is true in every case, so the refusal is carried by bCanUse
// alone.
bool KYNChoiceBuildComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    auto& check = static_cast<CheckUseRequirements&>(message);
    if (mImaginationOverride == -1)
    {
        return true;
    }
    GetImagination imagination;
    ToObject(check.objIDUser, imagination);
    if (imagination.imagination >= mImaginationOverride)
    {
        return true;
    }
    // The locale's text decides where the shortfall goes, never what is read: it is no printf format.
    const std::u16string text =
        KynFillPlaceholders(Translator().Translate(u"QB_TOOLTIP_NOT_ENOUGH_IMAGINATION"),
                            {mImaginationOverride - imagination.imagination}, kTooltipLength);
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(kTooltipMs);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendComponentUIMessage(Table(), "ToggleTooltip", std::move(args));
    // This handler only ever clears the flag and never sets it, so a refusal already in the
    // message stays.
    check.bCanUse = false;
    return true;
}

bool KYNChoiceBuildComponent::msgEnableActivity(GameMessageBase& message)
{
    DisplayChoiceWindow(static_cast<EnableActivity&>(message).bEnable);
    return true;
}

// Finishes what had to wait for a child's rendering: a preview is made visible, and the built
// object is told to start its rebuild for the user. Other children are ignored.
bool KYNChoiceBuildComponent::msgChildRenderReady(GameMessageBase& message)
{
    const KYNOBJID child = static_cast<ChildRenderComponentReady&>(message).childID;
    // Zero stands for no object in mPreviewObject and mBuiltObject, so a child ID of 0 must not be
    // allowed to match them.
    if (child != 0 && child == mPreviewObject)
    {
        SetVisible visible;
        visible.visible = true;
        visible.fadeTime = 0.0f;
        ToObject(child, visible);
    }
    else if (child != 0 && child == mBuiltObject)
    {
        RebuildStart start;
        // mUser arrives in the same network update as mBuiltObject, so the two belong together.
        start.userID = mUser;
        ToObject(child, start);
    }
    return true;
}

// Closes only when the one who ends the interaction is both the current user and this client's own
// player. Another player's ending leaves the local window open.
bool KYNChoiceBuildComponent::msgTerminateInteraction(GameMessageBase& message)
{
    const KYNOBJID terminator = static_cast<TerminateInteraction&>(message).ObjIDTerminator;
    if (terminator == mUser && terminator == LocalPlayer())
    {
        RequestActivityExit exit;
        ToOwner(exit);
        DisplayChoiceWindow(false);
    }
    return true;
}

bool KYNChoiceBuildComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    mSettings.Apply(push);
    // A push without the key keeps the present requirement instead of resetting it.
    if (push.attributes.HasKey(kOverrideKey))
    {
        mImaginationOverride = push.attributes.GetInt32(kOverrideKey);
    }
    return true;
}

// Writes the same key that msgQMAttributesPush reads, so a value pulled into the editor and pushed
// back unchanged stays the same.
bool KYNChoiceBuildComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.wantsSpawned = true;
    mSettings.Write(pull.attributes);
    pull.attributes.SetInt32(kOverrideKey, mImaginationOverride);
    return true;
}

bool KYNChoiceBuildComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    // The control list may be absent, in which case there is nothing to fill and the message still
    // counts as handled.
    if (pull.controls != nullptr)
    {
        mSettings.Controls(*pull.controls);
        // Must use the key the push handler looks for, or an edited value would never reach
        // mImaginationOverride.
        pull.controls->AddIntControl(u"Choice Build", kOverrideKey, u"Imagination Override", true, -1, false,
                                     40);
    }
    return true;
}

bool KYNChoiceBuildComponent::msgQMPlaceholderToggle(GameMessageBase& message)
{
    mSettings.ShowPlaceholder(static_cast<QMPlaceholderToggle&>(message).show);
    return true;
}

bool KYNChoiceBuildComponent::msgQMPlaceholderUpdate(GameMessageBase& message)
{
    mSettings.PlaceholderMoved(static_cast<QMPlaceholderUpdate&>(message));
    return true;
}

// Opens or closes the window and everything tied to it: the player's stun, the UI handlers and, on
// closing, the end of the interaction. A call that asks for the present state returns at once, so
// the several paths that close the window can overlap without sending anything twice.
void KYNChoiceBuildComponent::DisplayChoiceWindow(bool show)
{
    if (show == mWindowShown)
    {
        return;
    }
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("bShow").SetBoolean(show);
    if (show)
    {
        args.GetOrCreateMember("numSelections").SetNumber(static_cast<double>(mSelections.size()));
        // The window names each choice after the model it builds, not by its number alone.
        GFxValue& names = args.GetOrCreateMember("selectionNames");
        names.SetArray();
        // The array keeps the order of mSelections and its length equals numSelections, so element
        // 0 names the choice that comes back as entry 1.
        for (size_t i = 0; i < mSelections.size(); ++i)
        {
            std::u16string name;
            KYNGameObject::GetDisplayName(GameDataRow(&Table(), u"Objects", mSelections[i]), mSelections[i],
                                          name);
            names.GetOrCreateElement(static_cast<uint32_t>(i)).SetStringW(name.c_str());
        }
        args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    }
    SendComponentUIMessage(Table(), "ToggleChoiceBuildWindow", std::move(args));
    // Set before the messages below go out, so a nested call asking for the same state stops at
    // the guard above.
    mWindowShown = show;

    const KYNOBJID player = LocalPlayer();
    // Each PUSH needs exactly one POP. The flag remembers whether this component holds the player,
    // so a stun is neither pushed twice nor popped without having been pushed.
    if (show != mPlayerHeld)
    {
        SetStunned stun;
        BuildComponentRoutes::SetBuilderStun(stun, show ? StateChangeType::PUSH : StateChangeType::POP);
        ToObject(player, stun);
        mPlayerHeld = show;
    }
    RegisterUIMessages(show);
    if (!show)
    {
        // The terminator named here is the owner, not the player: it tells the player that this
        // object ended the interaction.
        TerminateInteraction terminate;
        terminate.type = TerminateInteractionType::fromInteraction;
        terminate.ObjIDTerminator = OwnerID();
        ToObject(player, terminate);
    }
}

// One list serves both adding and removing, so a handler added here on opening is also taken off
// on closing.
void KYNChoiceBuildComponent::RegisterUIMessages(bool add)
{
    const std::pair<const char*, UIDelegate> handlers[] = {
        {"UIChoiceBuildSelected", UIDelegate(this, &C::OnChoiceBuildSelected, mLife)},
        {"ChoiceBuildSelectionMade", UIDelegate(this, &C::OnSelectionMade, mLife)},
        {"ActivityExited", UIDelegate(this, &C::OnActivityExited, mLife)},
    };
    ChangeComponentUIHandlers(Table(), handlers, add);
}

// Spawns a preview only when the pick changes. With index 2 stored, button 3 equals 2 + 1 and
// nothing happens; with -1 stored, button 1 differs from 0 and index 0 is previewed.
void KYNChoiceBuildComponent::OnChoiceBuildSelected(const GFxValue& arguments)
{
    const int32_t button = EntryNumber(arguments, "buttonIndex");
    if (button != mSelectedIndex + 1)
    {
        mSelectedIndex = button - 1;
        SpawnChoiceBuildPreview();
    }
}

// Takes the index from the event rather than from mSelectedIndex, turning entry 2 into index 1.
// The owner hears of the choice before the window closes, and the preview goes last because the
// confirmed choice replaces it.
void KYNChoiceBuildComponent::OnSelectionMade(const GFxValue& arguments)
{
    ChoiceBuildSelectionConfirmed confirmed;
    confirmed.index = static_cast<uint32_t>(EntryNumber(arguments, "selectionIndex") - 1);
    confirmed.user = mUser;
    ToOwner(confirmed);
    DisplayChoiceWindow(false);
    RemoveChoiceBuildPreview();
}

// Leaves any preview in place; that one goes when the state returns to 0.
void KYNChoiceBuildComponent::OnActivityExited(const GFxValue&)
{
    RequestActivityExit exit;
    ToOwner(exit);
    DisplayChoiceWindow(false);
}

// Loads the picked model as a temporary object at the owner's position and rotation. It becomes
// visible later, when msgChildRenderReady hears that its rendering is ready.
void KYNChoiceBuildComponent::SpawnChoiceBuildPreview()
{
    // The pick comes from the UI, so it is checked against the list before it is used as an index.
    if (mSelectedIndex < 0 || static_cast<size_t>(mSelectedIndex) >= mSelections.size())
    {
        GetKynLogger().LogF(3, u"Attempt to create a Choicebuild with improper index!");
        return;
    }
    // The old preview has to go before mPreviewObject is overwritten below, or its ID would be
    // lost and nothing here could delete it.
    RemoveChoiceBuildPreview();
    ::GetPosition where;
    ::GetRotation turn;
    ToOwner(where);
    ToOwner(turn);

    // The ID is fetched first because the load request must already carry it.
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = mSelections[static_cast<size_t>(mSelectedIndex)];
    load.position = where.pos;
    load.rotation[0] = turn.x;
    load.rotation[1] = turn.y;
    load.rotation[2] = turn.z;
    load.rotation[3] = turn.w;
    load.spawnerID = OwnerID();
    load.configData.SetBool(u"is_ChoiceBuild", true);
    load.configData.SetInt32(u"set_faction", -1);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    // Kept so that the ready message can be matched to this preview and RemoveChoiceBuildPreview
    // knows what to delete.
    mPreviewObject = newID.newID;
}

// Posts the deletion instead of sending it, handing the message over to the table, so it has to
// live on the heap.
void KYNChoiceBuildComponent::RemoveChoiceBuildPreview()
{
    if (mPreviewObject == 0)
    {
        return;
    }
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = mPreviewObject;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    // Cleared at once, without waiting for the deletion: a second call then does nothing, and a
    // late ready message from the old preview no longer matches.
    mPreviewObject = 0;
}
