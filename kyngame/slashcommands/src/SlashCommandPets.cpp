/*
 * Turns one typed line into a message for the player's pet. The line holds a command type, a value
 * and a word: a type other than 0 is sent straight to the pet as a command, while type 0 looks the
 * word up in a table of subcommands. The handler gathers issuer, character, pet and value into one
 * context, which the table's functions read to choose the target and fill the message. The
 * templates near the top share the sending and the checks between subcommands.
 */
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kynutil/KynFormat.h"

#include "gamemessages/AddPetState.h"
#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/CommandPet.h"
#include "gamemessages/DespawnPet.h"
#include "gamemessages/GetPetAtIndex.h"
#include "gamemessages/GetPetHasState.h"
#include "gamemessages/GetPetID.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetTameness.h"
#include "gamemessages/ModifyTameness.h"
#include "gamemessages/NotifyPet.h"
#include "gamemessages/RemovePetState.h"
#include "gamemessages/SetPetState.h"
#include "gamemessages/SetPetsTamableState.h"
#include "gamemessages/SetTameness.h"
#include "gamemessages/SpawnPet.h"

#include <functional>

namespace
{
constexpr ZIM kDefaultPetTemplate = 3051;
constexpr int32_t kNotifyGoToObject = 10;
constexpr size_t kPetLineLength = 99;

// What one subcommand works with: the issuer, the local character, its pet (0: none) and the value.
struct PetCommandContext
{
    KYNOBJID issuer = 0;
    KYNOBJID character = 0;
    KYNOBJID pet = 0;
    // Stays -1 when no value is typed. The tameness and state subcommands then do nothing, and
    // spawn uses the default template.
    int64_t value = -1;
    // The value where a field is 32-bit: its low 32 bits.
    int32_t Low32() const { return static_cast<int32_t>(static_cast<uint64_t>(value)); }
};

void PrintPetLine(const char16_t* format, auto value)
{
    // The formatter is offered 99 of the 100 zeroed units, so the last one remains as the
    // terminator.
    char16_t buffer[kPetLineLength + 1] = {};
    KynSnprintf(buffer, kPetLineLength, format, value);
    PrintChatText(buffer);
}

// Sends a message whose answer is not needed. Subcommands that read a reply build the wrapper
// themselves, because this one is gone when the function returns.
template <typename Message, typename Fill> void SendTo(KYNOBJID target, Fill fill)
{
    GameMsgWrapper<Message> message(target);
    fill(message.msg);
    SendToObject(message);
}

// Shared by the messages that have an fTameness field. The typed value must be above 0, so
// "settameness" with 0 does nothing.
template <typename Message> void SendTameness(const PetCommandContext& pet, float tameness)
{
    if (pet.pet != 0 && pet.value > 0)
    {
        SendTo<Message>(pet.pet, [&](Message& message) { message.fTameness = tameness; });
    }
}

// Unlike tameness, 0 is accepted here, since it is a usable state number; negative values,
// including the missing one, are turned away.
template <typename Message> void SendPetState(const PetCommandContext& pet)
{
    if (pet.pet != 0 && pet.value >= 0)
    {
        SendTo<Message>(pet.pet, [&](Message& message) { message.iStateType = pet.Low32(); });
    }
}

// The switch goes to the character's interaction object and not to the pet, so it works without a
// spawned pet. The object's id has to be asked for first.
void SetTamable(const PetCommandContext& pet, bool tamable)
{
    GameMsgWrapper<GetPlayerInteraction> interaction(pet.character);
    SendToObject(interaction);
    SendTo<SetPetsTamableState>(interaction.msg.interaction,
                                [&](SetPetsTamableState& state) { state.bTamable = tamable; });
}

void SpawnTemplate(const PetCommandContext& pet, ZIM templateID)
{
    SendTo<SpawnPet>(pet.character, [&](SpawnPet& spawn) { spawn.templateID = templateID; });
}

struct PetSubcommand
{
    const char16_t* word;
    // Takes the context by const reference, so a subcommand cannot change what the handler
    // gathered.
    std::function<void(const PetCommandContext&)> run;
};

// The named subcommands of command type 0, in the order they are matched.
const std::vector<PetSubcommand>& PetSubcommands()
{
    // Built on the first call and kept for the rest of the run, so returning a reference is fine.
    // The words point to literals, which live as long.
    static const std::vector<PetSubcommand> subcommands = {
        {u"spawn",
         [](const PetCommandContext& pet)
         {
             // A value of 0 or less, or none at all, picks template 3051. The same number then
             // goes into both messages, so the pet added is the pet spawned.
             const ZIM templateID = pet.value > 0 ? pet.Low32() : kDefaultPetTemplate;
             SendTo<AddPetToPlayer>(pet.character, [&](AddPetToPlayer& add) { add.petID = templateID; });
             SpawnTemplate(pet, templateID);
         }},
        {u"spawnindex",
         [](const PetCommandContext& pet)
         {
             GameMsgWrapper<GetPetAtIndex> atIndex(pet.character);
             atIndex.msg.index = pet.Low32();
             // Set to -1 before the send, so an index that brings no answer leaves it negative and
             // nothing is spawned.
             atIndex.msg.petID = -1;
             SendToObject(atIndex);
             if (atIndex.msg.petID >= 0)
             {
                 SpawnTemplate(pet, atIndex.msg.petID);
             }
         }},
        {u"despawn",
         [](const PetCommandContext& pet) { SendTo<DespawnPet>(pet.character, [](DespawnPet&) {}); }},
        {u"settameness",
         [](const PetCommandContext& pet) { SendTameness<SetTameness>(pet, static_cast<float>(pet.value)); }},
        {u"addtameness", [](const PetCommandContext& pet)
         { SendTameness<ModifyTameness>(pet, static_cast<float>(pet.value)); }},
        {u"subtameness", [](const PetCommandContext& pet)
         { SendTameness<ModifyTameness>(pet, -static_cast<float>(pet.value)); }},
        {u"gettameness",
         [](const PetCommandContext& pet)
         {
             if (pet.pet != 0)
             {
                 GameMsgWrapper<GetTameness> tameness(pet.pet);
                 SendToObject(tameness);
                 PrintPetLine(u"\nTameness level is %f", static_cast<double>(tameness.msg.fTameness));
             }
         }},
        {u"addpetstate", SendPetState<AddPetState>},
        {u"removepetstate", SendPetState<RemovePetState>},
        {u"setpetstate", SendPetState<SetPetState>},
        {u"pethasstate",
         [](const PetCommandContext& pet)
         {
             if (pet.pet != 0)
             {
                 // The reply is read after the send, and the state number printed is the one that
                 // was asked about.
                 GameMsgWrapper<GetPetHasState> state(pet.pet);
                 state.msg.iStateType = pet.Low32();
                 SendToObject(state);
                 PrintPetLine(state.msg.bHasState ? u"\nPet has state %i" : u"\nPet does not have state %i",
                              pet.Low32());
             }
         }},
        {u"settotame", [](const PetCommandContext& pet) { SetTamable(pet, true); }},
        {u"settowild", [](const PetCommandContext& pet) { SetTamable(pet, false); }},
        {u"gotoobject",
         [](const PetCommandContext& pet)
         {
             // The zero check comes before the pet check, so a zero id is reported even when no
             // pet is out.
             if (pet.value == 0)
             {
                 SlashCommandInvalidParametersClient(
                     pet.issuer,
                     u"Invalid second parameter, must be a valid KYNOBJID for the 'gotoobject' pet command.");
             }
             else if (pet.pet != 0)
             {
                 SendTo<NotifyPet>(pet.pet,
                                   [&](NotifyPet& notify)
                                   {
                                       notify.iPetNotificationType = kNotifyGoToObject;
                                       notify.ObjIDSource = pet.character;
                                       // The whole 64-bit value is kept here, since an object id
                                       // cut to its low 32 bits could name another object.
                                       notify.ObjToNotifyPetAbout = static_cast<KYNOBJID>(pet.value);
                                   });
             }
         }},
    };
    return subcommands;
}
} // namespace

// Reads the words by position: "0 5 addtameness" is type 0, value 5 and the subcommand. A
// subcommand that ignores the value still needs one typed, as in "0 0 despawn", because its word
// is looked for in fourth place, counting the command itself.
void SlashCommandPetCommand(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const int32_t commandType = SlashCommandReadInt(words[1]);
    PetCommandContext pet;
    pet.issuer = issuer;
    pet.value = words.size() > 2 ? SlashCommandReadInt64(words[2]) : -1;
    const std::u16string text = words.size() > 3 ? words[3] : std::u16string();
    pet.character = getLocalCharacter();
    // The pet is asked for on every command and not remembered, since it may have been spawned or
    // despawned in between.
    GameMsgWrapper<GetPetID> petID(pet.character);
    SendToObject(petID);
    pet.pet = petID.msg.objID;

    if (commandType != 0)
    {
        // Needed only for direct commands, which have no other target. Subcommands make their own
        // check, because spawning must work without a pet.
        if (pet.pet == 0)
        {
            PrintChatText(
                u"You do not currently have a pet spawned. Command has no target and will not be sent.");
            return;
        }
        SendTo<CommandPet>(pet.pet,
                           [&](CommandPet& command)
                           {
                               command.iPetCommandType = commandType;
                               // The field has 32 bits, so a larger value wraps: 4294967297
                               // arrives as 1.
                               command.iTypeID = pet.Low32();
                               command.ObjIDSource = pet.character;
                           });
        return;
    }
    if (text.empty())
    {
        SlashCommandInvalidParametersClient(issuer,
                                            u"First parameter, pet command type, must be greater than zero");
        return;
    }
    for (const PetSubcommand& subcommand : PetSubcommands())
    {
        // The whole word must match in lower case as listed. The first match ends the search, and
        // falling out of the loop means the word is unknown.
        if (text == subcommand.word)
        {
            subcommand.run(pet);
            return;
        }
    }
    SlashCommandInvalidParametersClient(
        issuer, u"Invalid third parameter, text command, in PetCommand slash command.");
}
