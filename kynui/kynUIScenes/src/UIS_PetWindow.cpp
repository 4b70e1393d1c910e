/*
 * Handles the pet panel's movie commands and UI messages, turning each command into game messages
 * for the player or the pet. HandleCommand picks the action by four-letter code, and each action
 * first asks through FindPet which pet is out, so no pet id is kept between clicks. Messages from
 * the rest of the UI go the other way, into calls on the movie. The scene's start and update share
 * one flag that delays the first display until an update.
 */
#include "kynUIScenes/UIS_PetWindow.h"

#include "kynUIScenes/UISceneGame.h"

#include "gamemessages/CommandPet.h"
#include "gamemessages/DespawnPet.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetPetAtIndex.h"
#include "gamemessages/GetPetID.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SpawnPet.h"
#include "kynui/UIMsg14118.h"
#include "kynui/UIMsg14120.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UITogglePetCommandWindow.h"

#include <cstring>

namespace
{
// Pet command types of CommandPet.
constexpr int32_t kEmoteCommand = 1;
constexpr int32_t kFollowCommand = 3;
constexpr int32_t kStayCommand = 4;
constexpr int32_t kTeleportCommand = 5;
// Goes with follow, stay and teleport alike; just the emote command varies its type id.
constexpr int32_t kMoveTypeID = 1;
constexpr int32_t kNoPet = -1;

// Set by the scene's start and cleared by the first update after it. It is one flag for the whole
// program, not one per scene object.
bool showPending = false;

// The player object and its pet out (0 for none).
struct PetOwner
{
    KYNOBJID player = 0;
    KYNOBJID pet = 0;
};

// Asks the controlled object, which is looked up anew on each call, for its pet. The answer comes
// back in the wrapper's own message, so it is read after the send.
PetOwner FindPet(KYNInterfaceTable& table)
{
    PetOwner owner;
    owner.player = UISceneControlledObject(table);
    GameMsgWrapper<GetPetID> pet(owner.player);
    SendUISceneGameMessage(table, pet);
    owner.pet = pet.msg.objID;
    return owner;
}

void CommandThePet(KYNInterfaceTable& table, int32_t type, int32_t typeID)
{
    const PetOwner owner = FindPet(table);
    if (owner.pet == 0)
    {
        return;
    }
    // The command is addressed to the pet, with the player named as its source; despawn and use
    // requests are addressed to the player instead.
    GameMsgWrapper<CommandPet> command(owner.pet);
    command.msg.iPetCommandType = type;
    command.msg.iTypeID = typeID;
    command.msg.ObjIDSource = owner.player;
    SendUISceneGameMessage(table, command);
}

void HandleOpenPetWindow(KYNInterfaceTable& table, KVUISceneBase* scene)
{
    const PetOwner owner = FindPet(table);
    // A pet already out just gets its command window. Otherwise the pet at index 0 is spawned, and
    // the window is not opened in that same call.
    if (owner.pet != 0)
    {
        UISceneInvokeString(scene, "_root.OpenPetCommandWindow");
        return;
    }
    GameMsgWrapper<GetPetAtIndex> first(owner.player);
    first.msg.index = 0;
    SendUISceneGameMessage(table, first);
    // An empty slot is told by -1 here, while a missing pet object is told by 0 in FindPet; the
    // two tests are not interchangeable.
    if (first.msg.petID != kNoPet)
    {
        GameMsgWrapper<SpawnPet> spawn(owner.player);
        spawn.msg.templateID = first.msg.petID;
        SendUISceneGameMessage(table, spawn);
    }
}

void HandlePetGoHome(KYNInterfaceTable& table)
{
    const PetOwner owner = FindPet(table);
    if (owner.pet != 0)
    {
        GameMsgWrapper<DespawnPet> despawn(owner.player);
        SendUISceneGameMessage(table, despawn);
    }
}

void HandleActionButton(KYNInterfaceTable& table)
{
    const PetOwner owner = FindPet(table);
    if (owner.pet != 0)
    {
        GameMsgWrapper<RequestUse> use(owner.player);
        use.msg.object = owner.pet;
        use.msg.secondary = false;
        SendUISceneGameMessage(table, use);
    }
}

void HandleCommand(KYNInterfaceTable& table, KVUISceneBase* scene, const UISceneCommand& command)
{
    const char* code = command.command;
    // The quit word is tried first and ends the handling, so the codes below see just the panel's
    // own commands.
    if (HandleUISceneQuitCommand(code))
    {
        return;
    }
    if (IsUISceneCommand(code, UISceneCommandCode("ptop")))
    {
        HandleOpenPetWindow(table, scene);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ptgh")))
    {
        HandlePetGoHome(table);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ptfl")))
    {
        CommandThePet(table, kFollowCommand, kMoveTypeID);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("pt00")))
    {
        CommandThePet(table, kStayCommand, kMoveTypeID);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ptst")))
    {
        // "ptst" sends the teleport command; staying is "pt00" above.
        CommandThePet(table, kTeleportCommand, kMoveTypeID);
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ptem")))
    {
        // With the argument "bow" this sends command type 1 with type id 197.
        CommandThePet(table, kEmoteCommand, UIPetEmoteTypeID(command.arguments));
    }
    else if (IsUISceneCommand(code, UISceneCommandCode("ptab")))
    {
        HandleActionButton(table);
    }
}
} // namespace

// Looks the name up by exact, case-sensitive match. A null or unknown name gives 0, which no entry
// in the table uses.
int32_t UIPetEmoteTypeID(const char* parameter)
{
    static constexpr struct
    {
        const char* name;
        int32_t typeID;
    } kEmotes[] = {{"howl", 196}, {"bow", 197}, {"comehere", 198}, {"scratchear", 199}};
    if (parameter == nullptr)
    {
        return 0;
    }
    for (const auto& emote : kEmotes)
    {
        if (std::strcmp(parameter, emote.name) == 0)
        {
            return emote.typeID;
        }
    }
    return 0;
}

void UIS_PetWindow_SceneUpdate(KVUIManager*, KVUISceneBase* scene, float, float)
{
    if (showPending)
    {
        // Cleared before the call, so the movie is told once and not on each update.
        showPending = false;
        UISceneInvoke(scene, "_root.Display", {UISceneBool(true)});
    }
}

bool UIS_PetWindow_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    GameMsgWrapper<GetActivePetObjID> active(UISceneLocalCharacter(table));
    SendUISceneGameMessage(table, active);
    if (active.msg.petObjID != 0)
    {
        showPending = true;
    }
    return true;
}

bool UIS_PetWindow_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    // The id decides which type the message is cast to, so each case must cast to the type whose
    // kID it names.
    switch (message->msgID)
    {
    case UISceneCommand::kID:
        HandleCommand(UISceneTable(manager), scene, *static_cast<UISceneCommand*>(message));
        break;
    case UIMsg14118::kID:
        UISceneInvoke(scene, "_root.Display", {UISceneBool(static_cast<UIMsg14118*>(message)->show)});
        break;
    case UITogglePetCommandWindow::kID:
        UISceneInvokeString(scene, "_root.ToggleCommandWindow");
        break;
    case UIMsg14120::kID:
    {
        const auto& button = *static_cast<UIMsg14120*>(message);
        UISceneInvoke(scene, "_root.SetDynamicActionButtonActive",
                      {UISceneBool(button.active), UISceneText(button.button)});
        break;
    }
    default:
        break;
    }
    return true;
}
