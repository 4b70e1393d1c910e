/*
 * Types /petcommand lines into a fake game world and compares the exact, ordered list of messages
 * that each one causes. The PetWorld constructor gives each message type a label, and where needed
 * a lambda that prints its fields and one that fills in an answer. An event then reads as label,
 * details and "@" with the receiving object, as in "set tameness 25 @600". A table row holds the
 * typed line, an optional setup function and the expected events; the setup changes the fixture's
 * fields, which the answer lambdas read through "this" when the query arrives.
 */
#include "GameplayWorld.h"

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

#include <sstream>

namespace
{
// The local character (500) and its pet (600) unless a case takes the pet away; the character interacts
// with 700.
class PetWorld : public GameplayWorld
{
public:
    static constexpr KYNOBJID kCharacter = 500;
    static constexpr KYNOBJID kPet = 600;
    // Answer to the pet query; 0 stands for having no pet.
    KYNOBJID pet = kPet;
    // Template that the index query hands back. A row sets it to -1 to show that the query is then
    // not followed by a spawn.
    int32_t petAtIndex = 3100;
    bool hasState = true;

    // Undoes what a row's setup changed. A NoPet row is followed by rows that expect @600 again,
    // so a new field that a setup function changes has to be restored here too.
    void ResetAnswers() override
    {
        pet = kPet;
        petAtIndex = 3100;
        hasState = true;
    }

    PetWorld()
    {
        objects.localCharacter = kCharacter;
        // The comma expression stores the answer and then yields true, so the lambda reports the
        // query as handled. The other answer lambdas here use the same form.
        Record<GetPetID>("pet?", nullptr, [this](GetPetID& id) { return id.objID = pet, true; });
        // "obey" is added just when the override flag is set, so "command 4 -1 from 500" also
        // states that the flag was off.
        Record<CommandPet>("command",
                           [](const CommandPet& c)
                           {
                               return std::to_string(c.iPetCommandType) + " " + std::to_string(c.iTypeID) +
                                      " from " + std::to_string(c.ObjIDSource) +
                                      (c.overrideObey ? " obey" : "");
                           });
        Record<AddPetToPlayer>("add", [](const AddPetToPlayer& a) { return std::to_string(a.petID); });
        Record<SpawnPet>("spawn", [](const SpawnPet& s) { return std::to_string(s.templateID); });
        // The first lambda prints the index that was asked for and the second fills in the
        // template, so one record checks the question and steers what follows.
        Record<GetPetAtIndex>(
            "at index", [](const GetPetAtIndex& g) { return std::to_string(g.index); },
            [this](GetPetAtIndex& g) { return g.petID = petAtIndex, true; });
        Record<DespawnPet>("despawn");
        Record<SetTameness>("set tameness", [](const SetTameness& t) { return Number(t.fTameness); });
        Record<ModifyTameness>("modify tameness",
                               [](const ModifyTameness& t) { return Number(t.fTameness); });
        // 2.5 has an exact binary form, so the chat line can be compared as the text "2.500000".
        Record<GetTameness>("tameness?", nullptr, [](GetTameness& t) { return t.fTameness = 2.5f, true; });
        Record<AddPetState>("add state", [](const AddPetState& s) { return std::to_string(s.iStateType); });
        Record<RemovePetState>("remove state",
                               [](const RemovePetState& s) { return std::to_string(s.iStateType); });
        Record<SetPetState>("set state", [](const SetPetState& s) { return std::to_string(s.iStateType); });
        Record<GetPetHasState>(
            "has state?", [](const GetPetHasState& s) { return std::to_string(s.iStateType); },
            [this](GetPetHasState& s) { return s.bHasState = hasState, true; });
        // Object 700 is neither the character nor the pet, so "@700" in the tamable events proves
        // that the target came from this answer.
        Record<GetPlayerInteraction>("interaction?", nullptr,
                                     [](GetPlayerInteraction& i) { return i.interaction = 700, true; });
        Record<SetPetsTamableState>("tamable", [](const SetPetsTamableState& t)
                                    { return std::string(t.bTamable ? "yes" : "no"); });
        Record<NotifyPet>("notify",
                          [](const NotifyPet& n)
                          {
                              return std::to_string(n.iPetNotificationType) + " from " +
                                     std::to_string(n.ObjIDSource) + " about " +
                                     std::to_string(n.ObjToNotifyPetAbout);
                          });
    }
    // Stream output drops trailing zeros: 25.0f gives "25", where std::to_string would give
    // "25.000000".
    static std::string Number(float value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
};

using SlashCommandPetsTest = PetWorld;
// The pet query goes to the character before the parameters are judged, so even rejected lines
// start with it. The bare "/petcommand" is the exception, being refused before the query.
const std::string kAsk = "pet? @500";
// Row setup for a character without a pet. The cast holds because the rows run on a PetWorld
// fixture.
void NoPet(GameplayWorld& w)
{
    static_cast<PetWorld&>(w).pet = 0;
}

// A first number above zero is sent on to the pet as a command; with 0, the third word picks a
// text command instead.
TEST_F(SlashCommandPetsTest, NumberedAndNamedCommandsReachThePetOrTheCharacter)
{
    // With type 0 and no third word there is no text command to pick. In "0 spawn" the word sits
    // in second place, so the line is refused for its type.
    const std::vector<std::string> typeZeroEmpty =
        Join({kAsk}, Invalid("First parameter, pet command type, must be greater than zero"));
    // Both 0 and the non-number "x" give this text. The 0 row has no pet either, so the object id
    // is checked before the pet is.
    const std::vector<std::string> badSecond =
        Join({kAsk},
             Invalid("Invalid second parameter, must be a valid KYNOBJID for the 'gotoobject' pet command."));
    // A missing second number is sent as -1, and spawning with 0 falls back to template 3051.
    // Words match by exact case, so "Spawn" is refused. Tameness amounts must not be negative: -5
    // sends nothing, while subtameness turns 25 into -25 itself. State 0 is accepted and -1 is
    // not. For gotoobject the id keeps its 64 bits: 8589934593 is 2^33 + 1 and arrives whole,
    // whereas 4294967301, which is 2^32 + 5, shrinks to 5 in a plain command. The spawn, despawn
    // and settotame rows show that these work without a pet.
    RunCases({
        {u"/petcommand", nullptr, Invalid("/petcommand")},
        {u"/petcommand 4", nullptr, {kAsk, "command 4 -1 from 500 @600"}},
        {u"/petcommand 4 9", nullptr, {kAsk, "command 4 9 from 500 @600"}},
        // A 64-bit value gives its low 32 bits to a 32-bit field.
        {u"/petcommand 4 4294967301", nullptr, {kAsk, "command 4 5 from 500 @600"}},
        {u"/petcommand 4",
         NoPet,
         {kAsk,
          "chat 0: You do not currently have a pet spawned. Command has no target and will not be sent."}},
        {u"/petcommand 0 0 spawn", nullptr, {kAsk, "add 3051 @500", "spawn 3051 @500"}},
        {u"/petcommand 0 3052 spawn", NoPet, {kAsk, "add 3052 @500", "spawn 3052 @500"}},
        {u"/petcommand 0 spawn", nullptr, typeZeroEmpty},
        {u"/petcommand 0 1 Spawn", nullptr,
         Join({kAsk}, Invalid("Invalid third parameter, text command, in PetCommand slash command."))},
        {u"/petcommand 0 2 spawnindex", nullptr, {kAsk, "at index 2 @500", "spawn 3100 @500"}},
        {u"/petcommand 0 2 spawnindex",
         [](GameplayWorld& w) { static_cast<PetWorld&>(w).petAtIndex = -1; },
         {kAsk, "at index 2 @500"}},
        {u"/petcommand 0 0 despawn", NoPet, {kAsk, "despawn @500"}},
        {u"/petcommand 0 25 settameness", nullptr, {kAsk, "set tameness 25 @600"}},
        {u"/petcommand 0 25 addtameness", nullptr, {kAsk, "modify tameness 25 @600"}},
        {u"/petcommand 0 25 subtameness", nullptr, {kAsk, "modify tameness -25 @600"}},
        {u"/petcommand 0 -5 addtameness", nullptr, {kAsk}},
        {u"/petcommand 0 25 settameness", NoPet, {kAsk}},
        {u"/petcommand 0 0 gettameness",
         nullptr,
         {kAsk, "tameness? @600", "chat 0: \nTameness level is 2.500000"}},
        {u"/petcommand 0 0 gettameness", NoPet, {kAsk}},
        {u"/petcommand 0 0 addpetstate", nullptr, {kAsk, "add state 0 @600"}},
        {u"/petcommand 0 3 removepetstate", nullptr, {kAsk, "remove state 3 @600"}},
        {u"/petcommand 0 -1 setpetstate", nullptr, {kAsk}},
        {u"/petcommand 0 3 setpetstate", NoPet, {kAsk}},
        {u"/petcommand 0 7 pethasstate", nullptr, {kAsk, "has state? 7 @600", "chat 0: \nPet has state 7"}},
        {u"/petcommand 0 7 pethasstate",
         [](GameplayWorld& w) { static_cast<PetWorld&>(w).hasState = false; },
         {kAsk, "has state? 7 @600", "chat 0: \nPet does not have state 7"}},
        {u"/petcommand 0 0 settotame", NoPet, {kAsk, "interaction? @500", "tamable yes @700"}},
        {u"/petcommand 0 0 settowild", nullptr, {kAsk, "interaction? @500", "tamable no @700"}},
        {u"/petcommand 0 0 gotoobject", NoPet, badSecond},
        {u"/petcommand 0 x gotoobject", nullptr, badSecond},
        {u"/petcommand 0 8589934593 gotoobject", nullptr, {kAsk, "notify 10 from 500 about 8589934593 @600"}},
        {u"/petcommand 0 9 gotoobject", NoPet, {kAsk}},
    });
}
} // namespace
