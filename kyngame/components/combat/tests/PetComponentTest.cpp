// The pet: its replicated block, the status icons on the clock, the default and taming-model icons, the state
// masks, tameness, the interaction an emote starts, the server's notifications and the report.
#include "PetWorld.h"

#include "kyngame/components/combat/KYNPetComponent.h"
#include "kynutil/GFxValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include "gamemessages/BeginPetInteraction.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClientNotifyPet.h"
#include "gamemessages/EmoteReceived.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetHasState.h"
#include "gamemessages/GetPetTamingModel.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetTameness.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/ModifyTameness.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/ServerTerminateInteraction.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetPetTamingModel.h"
#include "gamemessages/SetTameness.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/UpdatePetIDForOwner.h"
#include "gamemessages/WantsInteractionIcon.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include <optional>
#include <string>
#include <vector>

namespace
{
// These default-constructed messages exist for their addresses: Probe takes a list of message
// pointers and picks out by type what an object records. A type absent from an object's list
// leaves no line in the trace, so a new expectation may need a new entry here and in AddPet or
// AddPlayers.
const SetIconAboveHead kIcon;
const GetIconAboveHeadState kIconState;
const SetName kSetName;
const ReRenderNameBillboard kReRender;
const SetVisible kSetVisible;
const ServerTerminateInteraction kServerTerminate;
const MetaifyKVAudioEmitters kMetaify;
const SetNameBillboardState kBillboard;
const UpdatePetIDForOwner kUpdatePetID;
const BeginPetInteraction kBeginInteraction;

// The pet's replicated block as the server writes it.
struct PetBlock
{
    // The defaults describe a present block with status 1, mode 0 and none of the optional parts,
    // so a test sets just the fields it is about.
    bool present = true;
    uint32_t status = 1;
    uint32_t mode = 0;
    // An empty optional is written as a single 0 flag with no value after it, which is a different
    // thing from a value of 0.
    std::optional<int64_t> interaction;
    std::optional<int64_t> owner;
    std::optional<std::u16string> name;
    // The length written before the name, when it is not the name's.
    std::optional<uint8_t> nameCount;

    // The order is fixed: presence flag, status, mode, then interaction, owner and name, each
    // behind its own flag. Unserialize reads the same order, so moving one line here shifts every
    // value after it.
    void Write(BitStream& out) const
    {
        out.Write(present);
        // Nothing follows a false presence flag, so a status set on an absent block never reaches
        // the stream.
        if (!present)
        {
            return;
        }
        out.Write(status);
        out.Write(mode);
        out.Write(interaction.has_value());
        if (interaction)
        {
            out.Write(*interaction);
        }
        out.Write(owner.has_value());
        if (owner)
        {
            out.Write(*owner);
        }
        out.Write(name.has_value());
        if (name)
        {
            // The count is one byte and counts UTF-16 units, not bytes: "Rex" writes 3 and then
            // three units. Keep test names to 255 units, since the cast keeps the low eight bits
            // alone. A set nameCount replaces the count but not the units that follow.
            out.Write(nameCount.value_or(static_cast<uint8_t>(name->size())));
            for (char16_t unit : *name)
            {
                out.Write(static_cast<uint16_t>(unit));
            }
        }
    }
};

// The fixture builds a small world with two players, of which kPlayer is the controlled object,
// and lets each test add pets with AddPet, feed them replicated blocks with Read and messages with
// Ask, then compare the recorded trace. TakeTrace empties what it returns, so tests call it once
// to drop setup lines and again to check.
class PetComponentTest : public PetWorld
{
protected:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kOther = 2;
    static constexpr KYNOBJID kPet = 70;
    static constexpr ZIM kLion = 9001;

    PetComponentTest()
    {
        LoadGameData("pets.xml");
        // Gives the text after the message name in a trace line: mode, then type, then the
        // optional parts. Mode 2, type 400 and override 9100 read "2 400 zim 9100"; an override of
        // -1 is left out.
        Describe<SetIconAboveHead>(
            [](const SetIconAboveHead& icon)
            {
                return std::to_string(icon.iconMode) + " " + std::to_string(icon.iconType) +
                       (icon.bIconOff ? " off" : "") +
                       (icon.overrideIconZIM != -1 ? " zim " + std::to_string(icon.overrideIconZIM) : "");
            });
        Describe<SetVisible>(
            [](const SetVisible& visible)
            { return std::string(visible.visible ? "on " : "off ") + Num(visible.fadeTime); });
        Describe<SetName>([](const SetName& name) { return WStringToString(name.name); });
        Describe<UpdatePetIDForOwner>([](const UpdatePetIDForOwner& notice)
                                      { return std::to_string(notice.objID); });
        Describe<BeginPetInteraction>(
            [](const BeginPetInteraction& begin)
            { return std::to_string(begin.petID) + (begin.bIsMouse ? " mouse" : ""); });
        Describe<MetaifyKVAudioEmitters>([](const MetaifyKVAudioEmitters& audio)
                                         { return audio.m_KVAudioMetaEventSetName; });
        Describe<SetNameBillboardState>([](const SetNameBillboardState& billboard)
                                        { return std::string(billboard.bState ? "on" : "off"); });
        Describe<ServerTerminateInteraction>([](const ServerTerminateInteraction& terminate)
                                             { return std::to_string(terminate.ObjIDTerminator); });
        // The lambda reads shownIcon at the moment the pet asks, so a test can change the answer
        // after the pet has been built.
        AnswerFor<GetIconAboveHeadState>(kPet,
                                         [this](GetIconAboveHeadState& state)
                                         {
                                             state.iIconState = shownIcon;
                                             return true;
                                         });
        AddPlayers();
        SetControlledObject(kPlayer);
    }

    void AddPlayers()
    {
        for (KYNOBJID id : {kPlayer, kOther})
        {
            auto player = Make(id, 0, 1);
            // Both players are probed for the same messages, so a notice sent to the wrong one
            // appears under "other" and fails the comparison.
            Probe(*player, id == kPlayer ? "player" : "other", {&kUpdatePetID, &kBeginInteraction});
            Enter(std::move(player));
        }
    }

    // A case of a table starts with the two players alone in the world.
    void NextCase()
    {
        // The deletion also destroys the pets of the previous case, so a reference from an earlier
        // AddPet must not be used after this.
        DeleteAllObjects();
        AddPlayers();
        TakeTrace();
    }

    // Builds a pet the way the world would: the parent is its spawner, the component ID chooses
    // its row in the game data, and a separate object ID lets several pets stand side by side.
    KYNPetComponent& AddPet(bool owned, KYNOBJID parent = 0, int32_t componentID = 801, KYNOBJID id = kPet)
    {
        auto object = Make(id, parent, kLion);
        auto owned_pet = std::make_unique<KYNPetComponent>(componentID, owned, &table);
        // The reference is taken before the unique_ptr is moved away. The object owns the
        // component from then on, and the reference lives as long as that object does.
        KYNPetComponent& pet = *owned_pet;
        object->AddComponent(std::move(owned_pet));
        object->StartComponent(&pet);
        // The probe has to be in place before Enter, because the pet already sends messages while
        // entering the world, such as the one for its audio.
        Probe(*object, "pet",
              {&kIcon, &kIconState, &kSetName, &kReRender, &kSetVisible, &kServerTerminate, &kMetaify,
               &kBillboard});
        Enter(std::move(object), parent);
        return pet;
    }

    // Sends the block through a real bit stream, so the tests cover the reading of the wire
    // format. The initial flag separates the first replica from later updates, and the owner
    // notice depends on it.
    static void Read(KYNPetComponent& pet, const PetBlock& block, bool initial)
    {
        BitStream stream;
        block.Write(stream);
        pet.Unserialize(stream, initial);
    }

    // Takes temporaries, so a question can be asked and read in one expression. The returned
    // reference ends with that full expression and must not be stored.
    template <typename Message> Message& Ask(Message&& message)
    {
        SendTo(kPet, message);
        return message;
    }
    // For a named message overload resolution prefers this version. The pet fills in the caller's
    // own object, which can still be read after the call.
    template <typename Message> Message& Ask(Message& message)
    {
        SendTo(kPet, message);
        return message;
    }

    // Runs whole seconds, one frame a second, and gives the trace of each second.
    std::vector<std::vector<std::string>> Seconds(int count)
    {
        // Element i holds what happened in second i + 1, so index 2 is the third second, when the
        // icon clock first steps.
        std::vector<std::vector<std::string>> seconds;
        for (int i = 0; i < count; ++i)
        {
            RunFrame(1.0f);
            seconds.push_back(TakeTrace());
        }
        return seconds;
    }

    int32_t shownIcon = 0;
};

using Lines = std::vector<std::string>;

TEST_F(PetComponentTest, AddedToTheWorldItRunsAndSetsUpItsAudioFromItsRow)
{
    AddPet(false);
    EXPECT_EQ(TakeTrace(), Lines{"pet:MetaifyKVAudioEmitters Pet_Lion_Meta"});
    EXPECT_TRUE(FindComponent<KYNPetComponent>(kPet)->IsActive());
    // An empty audio set sends nothing; a missing row is logged and the pet keeps its defaults.
    AddPet(false, 0, 802, 71);
    // The extra pets get object IDs 71 and 72 so that they can live beside the first one. Row 802
    // has no audio set and row 899 does not exist.
    AddPet(false, 0, 899, 72);
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Object ZIM 9001 couldn't find PetComponent 899 in database", 4));
    EXPECT_NE(FindComponent<KYNPetComponent>(72)->GetFormHandler(), nullptr);
}

TEST_F(PetComponentTest, AnOwnedPetTakesItsSpawnerAsOwnerOnceInTheWorld)
{
    // No block is read here: the owner comes from the parent alone, which AddPet passes both to
    // Make and to Enter.
    KYNPetComponent& pet = AddPet(true, kOther);
    EXPECT_EQ(pet.GetOwnerID(), kOther);
    GetIsPet asked;
    Ask(asked);
    EXPECT_TRUE(asked.bIsPet);
    EXPECT_FALSE(asked.bIsWild);
    EXPECT_EQ(asked.OwnerID, kOther);
}

TEST_F(PetComponentTest, TheReplicaIsAppliedOnlyWhereItsBitsSaySo)
{
    KYNPetComponent& pet = AddPet(false);
    TakeTrace();
    // The status of 0x40 is a decoy. It differs from the pet's starting status of 1, so it would
    // show up if the absent block were applied.
    PetBlock absent;
    absent.present = false;
    absent.status = 0x40;
    Read(pet, absent, true);
    EXPECT_EQ(pet.GetStatusBits(), 1u) << "a first bit of 0 changes nothing";

    PetBlock first;
    first.status = 0x44;
    first.mode = 2;
    first.interaction = 55;
    first.owner = kPlayer;
    Read(pet, first, true);
    EXPECT_EQ(pet.GetStatusBits(), 0x44u);
    EXPECT_EQ(pet.GetPetMode(), 2);
    EXPECT_EQ(pet.GetInteractionID(), 55u);
    EXPECT_TRUE(pet.IsOwned());
    EXPECT_EQ(TakeTrace(), Lines{"player:UpdatePetIDForOwner 70"}) << "the owner hears of its pet once";

    // The update keeps the owner and the status but drops the interaction and sets the mode to 0,
    // which shows that 0 is taken as a value while a missing interaction is not.
    PetBlock update = first;
    update.interaction.reset();
    update.mode = 0;
    Read(pet, update, false);
    EXPECT_EQ(pet.GetInteractionID(), 55u) << "an update without an interaction keeps the last one";
    EXPECT_EQ(pet.GetPetMode(), 0);
    EXPECT_TRUE(TakeTrace().empty()) << "no owner notice on an update";

    // A missing owner works the other way round from a missing interaction: it clears the stored
    // owner, and the pet counts as wild again.
    update.owner.reset();
    Read(pet, update, false);
    EXPECT_FALSE(pet.IsOwned());
    EXPECT_EQ(pet.GetOwnerID(), 0u);
}

TEST_F(PetComponentTest, OnlyANonEmptyNameOfAnOwnedPetIsTaken)
{
    struct Case
    {
        const char* name;
        bool owned;
        std::u16string petName;
        Lines heard;
    };
    const Case cases[] = {
        {"owned", true, u"Rex", {"pet:SetName Rex", "pet:ReRenderNameBillboard"}},
        {"empty", true, u"", {}},
        {"wild", false, u"Rex", {}},
    };
    for (const Case& c : cases)
    {
        NextCase();
        KYNPetComponent& pet = AddPet(false);
        PetBlock block;
        if (c.owned)
        {
            block.owner = kOther;
        }
        block.name = c.petName;
        TakeTrace();
        // Reading as an update keeps the owner notice of a first replica out of the trace, so that
        // the name messages stand alone.
        Read(pet, block, false);
        EXPECT_EQ(TakeTrace(), c.heard) << c.name;
    }
}

TEST_F(PetComponentTest, ABlockCutShortChangesNothing)
{
    KYNPetComponent& pet = AddPet(false);
    PetBlock block;
    // Each field differs from the pet's starting value, so a reader that stored values before
    // finding the block too short would be caught by one of the checks below.
    block.status = 0x30004;
    block.mode = 2;
    block.interaction = 55;
    block.owner = kPlayer;
    block.name = u"Fluffy Bun";
    // Ten units where the count says 255: the name runs past the block's end.
    block.nameCount = 255;
    TakeTrace();
    Read(pet, block, true);
    EXPECT_EQ(pet.GetStatusBits(), 1u);
    EXPECT_EQ(pet.GetPetMode(), 0);
    EXPECT_EQ(pet.GetInteractionID(), 0u);
    EXPECT_FALSE(pet.IsOwned());
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"refused a pet update cut short", 3));

    // Every shorter prefix of a whole block is refused alike.
    block.nameCount.reset();
    // The whole block is written once and then cut at each bit length, which puts the end inside
    // every field and between fields. The same pet takes all the cuts, so anything left behind by
    // one of them would still show at the next.
    BitStream whole;
    block.Write(whole);
    const uint32_t bits = whole.GetNumberOfBitsUsed();
    for (uint32_t used = 2; used < bits; ++used)
    {
        // The byte length is rounded up, so 9 used bits need 2 bytes. The write offset then trims
        // the stream to the exact bit, since whole bytes alone would let the reader see up to
        // seven bits more.
        BitStream cut(whole.GetData(), static_cast<uint32_t>((used + 7) / 8), true);
        cut.SetWriteOffset(used);
        pet.Unserialize(cut, true);
        ASSERT_EQ(pet.GetStatusBits(), 1u) << used << " bits";
        ASSERT_FALSE(pet.IsOwned()) << used << " bits";
    }
    // The same pet now takes the full block, which shows that the refusals came from the cuts and
    // not from the block's contents.
    Read(pet, block, true);
    EXPECT_EQ(pet.GetStatusBits(), 0x30004u) << "the whole block is taken";
}

TEST_F(PetComponentTest, StatusIconsStepOnTheClock)
{
    struct Case
    {
        const char* name;
        uint32_t status;
        std::vector<Lines> seconds;
    };
    // Bits 16 to 31 of the status are the icons, and bit b shows icon 100 + (b - 16): 0x10000
    // gives 100, 0x20000 gives 101, 0x80000000 gives 115. The clock steps every third second to
    // the next set bit and wraps round, so 0x30001 shows 100, 101 and 100 again. With one icon bit
    // the later steps land on the icon already shown and send nothing.
    const Case cases[] = {
        {"two icon bits alternate",
         0x30001,
         {{},
          {},
          {"pet:SetIconAboveHead 0 100"},
          {},
          {},
          {"pet:SetIconAboveHead 0 101"},
          {},
          {},
          {"pet:SetIconAboveHead 0 100"}}},
        {"one icon bit shows once",
         0x10000,
         {{}, {}, {"pet:SetIconAboveHead 0 100"}, {}, {}, {}, {}, {}, {}}},
        {"bit 31 is icon 115", 0x80000000, {{}, {}, {"pet:SetIconAboveHead 0 115"}}},
    };
    for (const Case& c : cases)
    {
        NextCase();
        KYNPetComponent& pet = AddPet(false);
        PetBlock block;
        block.status = c.status;
        Read(pet, block, true);
        TakeTrace();
        EXPECT_EQ(Seconds(static_cast<int>(c.seconds.size())), c.seconds) << c.name;
    }
}

TEST_F(PetComponentTest, OnlyWildPetsAndThePetOfTheControlledObjectShowIcons)
{
    // SetControlledObject runs just once, in the constructor, while NextCase deletes and rebuilds
    // the players. The first pass therefore relies on the controlled object being remembered by
    // its ID.
    for (const KYNOBJID owner : {kPlayer, kOther})
    {
        NextCase();
        KYNPetComponent& pet = AddPet(false);
        PetBlock block;
        block.status = 0x10000;
        block.owner = owner;
        Read(pet, block, true);
        TakeTrace();
        const std::vector<Lines> seconds = Seconds(3);
        // The third second holds the first step of the icon clock, so an empty entry there means
        // that the icon was withheld and not merely late.
        EXPECT_EQ(seconds[2], owner == kPlayer ? Lines{"pet:SetIconAboveHead 0 100"} : Lines{}) << owner;
    }
}

TEST_F(PetComponentTest, ClearedIconBitsRestoreTheDefaultIconsUnlessModeTwoOrTheTamingIcon)
{
    struct Case
    {
        const char* name;
        uint32_t mode;
        int32_t shown;
        Lines heard;
    };
    // The first case is the baseline and each of the others changes one thing: the mode, or the
    // icon the pet is told it shows. Icon 400 is the one a taming model puts up.
    const Case cases[] = {
        {"mode 0", 0, 100, {"pet:SetIconAboveHead 0 0 off", "pet:SetIconAboveHead 1 69 off"}},
        {"mode 2 keeps the icon", 2, 100, {}},
        {"the taming-model icon stays", 0, 400, {}},
    };
    for (const Case& c : cases)
    {
        NextCase();
        KYNPetComponent& pet = AddPet(false);
        PetBlock block;
        block.status = 0x10001;
        Read(pet, block, true);
        // Three seconds bring the clock to its first step, so icon 100 is up before its bit is
        // cleared. Seconds takes the trace of each second, which leaves just the messages of the
        // next read for the check.
        Seconds(3);
        // The current icon is kept as its status bit, 0x10000, and not as the icon number 100.
        ASSERT_EQ(pet.GetCurrentIcon(), 0x10000u) << c.name;
        shownIcon = c.shown;
        block.status = 0x1;
        block.mode = c.mode;
        Read(pet, block, false);
        EXPECT_EQ(TakeTrace(), c.heard) << c.name;
    }
}

TEST_F(PetComponentTest, NewIconBitsShowTheNextIconAtOnce)
{
    KYNPetComponent& pet = AddPet(false);
    PetBlock block;
    block.status = 0x1;
    Read(pet, block, true);
    TakeTrace();
    // Bit 17 is new and no icon shows yet, so icon 101 appears during the read itself, without a
    // frame having run.
    block.status = 0x20001;
    Read(pet, block, false);
    EXPECT_EQ(TakeTrace(), Lines{"pet:SetIconAboveHead 0 101"});
    // The icon shown is still set: nothing changes.
    block.status = 0x60001;
    Read(pet, block, false);
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(PetComponentTest, NewBitsThatHoldTheNoIconMarkWaitForTheClock)
{
    KYNPetComponent& pet = AddPet(false);
    PetBlock block;
    block.status = 0x1;
    Read(pet, block, true);
    TakeTrace();
    ASSERT_EQ(pet.GetCurrentIcon(), 0x8000u) << "no icon shows";
    // 0x28001 holds bits 0, 15 and 17. Bit 15 is the same value the pet keeps as its current icon
    // while none shows, so the read takes the current one as still valid, and icon 101 appears at
    // the third second instead of at once.
    block.status = 0x28001;
    Read(pet, block, false);
    EXPECT_TRUE(TakeTrace().empty()) << "the current mark, 0x8000, is still set in the new bits";
    EXPECT_EQ(Seconds(3)[2], Lines{"pet:SetIconAboveHead 0 101"});
}

TEST_F(PetComponentTest, StateTypesAskForTheirMasks)
{
    KYNPetComponent& pet = AddPet(false);
    struct Case
    {
        uint32_t status;
        int32_t type;
        bool has;
    };
    // Types 1 to 32 each ask for one bit, type n for bit n - 1: type 7 tests 0x40 and type 32
    // tests 0x80000000. Type 0 is false even with all bits set. The pairs for 31 and 32 guard
    // against being off by one at the top.
    const Case cases[] = {{0x1, 0, false},         {0xFFFFFFFF, 0, false}, {0x1, 40, true},
                          {0x0, 40, false},        {0x1, 1, true},         {0x40, 7, true},
                          {0x100, 9, true},        {0x80000000, 32, true}, {0x2, 1, false},
                          {0x80000000, 31, false}, {0x40000000, 31, true}};
    for (const Case& c : cases)
    {
        PetBlock block;
        block.status = c.status;
        Read(pet, block, true);
        GetPetHasState ask;
        ask.iStateType = c.type;
        EXPECT_EQ(Ask(ask).bHasState, c.has) << std::hex << c.status << " type " << std::dec << c.type;
    }
}

TEST_F(PetComponentTest, TamenessStaysWithinItsRangeAndSetAndGetAreLeftUnanswered)
{
    KYNPetComponent& pet = AddPet(false);
    ModifyTameness more;
    // The steps cross both ends of the range from 0 to 200: adding 500 stops at 200, then taking
    // 210 would give -10 and stops at 0.
    more.fTameness = 500.0f;
    Ask(more);
    EXPECT_FLOAT_EQ(pet.GetTameness(), 200.0f);
    ModifyTameness less;
    less.fTameness = -210.0f;
    Ask(less);
    EXPECT_FLOAT_EQ(pet.GetTameness(), 0.0f);
    less.fTameness = -10.0f;
    Ask(less);
    EXPECT_FLOAT_EQ(pet.GetTameness(), 0.0f);
    more.fTameness = 50.0f;
    Ask(more);
    // A value that is not finite must leave the 50 alone. Adding infinity and clamping would give
    // 200, and a stored NaN would fail the comparison, because NaN equals nothing.
    for (const float odd : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        more.fTameness = odd;
        Ask(more);
        EXPECT_FLOAT_EQ(pet.GetTameness(), 50.0f) << odd;
    }
    GameMsgWrapper<GetTameness> get(kPet);
    EXPECT_FALSE(Send(get));
    GameMsgWrapper<SetTameness> set(kPet);
    EXPECT_FALSE(Send(set));
}

TEST_F(PetComponentTest, EmoteOneHundredFifteenAtAWildPetStartsAnInteractionForTheSender)
{
    struct Case
    {
        bool owned;
        int32_t emote;
        Lines heard;
    };
    const Case cases[] = {{false, 115, {"player:BeginPetInteraction 70"}}, {true, 115, {}}, {false, 114, {}}};
    for (const Case& c : cases)
    {
        NextCase();
        // The owned pet gets kPlayer as its spawner, which makes it the sender's own pet. The
        // second and third cases each differ from the first in one condition.
        AddPet(c.owned, c.owned ? kPlayer : 0);
        TakeTrace();
        EmoteReceived emote;
        emote.emoteID = c.emote;
        emote.senderID = kPlayer;
        Ask(emote);
        EXPECT_EQ(TakeTrace(), c.heard) << c.owned << " " << c.emote;
    }
}

TEST_F(PetComponentTest, TheServersNotificationsFadeTheTamingIconAndTheInteraction)
{
    KYNPetComponent& pet = AddPet(false);
    PetBlock block;
    block.interaction = 55;
    Read(pet, block, true);
    TakeTrace();
    // Three notification types go in and two lines come out, so one of them changes nothing
    // visible.
    for (int32_t type : {1, 11, 5})
    {
        ClientNotifyPet notify;
        notify.iPetNotificationType = type;
        Ask(notify);
    }
    EXPECT_EQ(TakeTrace(), (Lines{"pet:SetVisible off 2", "pet:SetVisible on 8"}));

    SetPetTamingModel model;
    model.ModelZimID = 9100;
    Ask(model);
    EXPECT_EQ(Ask(GetPetTamingModel()).ModelZimID, 9100);
    NotifyPetTamingMinigame begin;
    begin.notifyType = NotifyPetTamingMinigameNotifyType::BEGIN;
    Ask(begin);
    EXPECT_TRUE(pet.IsInTamingMode());
    NotifyPetTamingMinigame quit;
    quit.notifyType = NotifyPetTamingMinigameNotifyType::QUIT;
    Ask(quit);
    EXPECT_FALSE(pet.IsInTamingMode());
    // The trace covers the model, the begin and the quit together, so it fixes their overall
    // order. The two lines for modes 0 and 1 are the same default pair that cleared icon bits
    // restore.
    EXPECT_EQ(TakeTrace(), (Lines{"pet:SetIconAboveHead 2 400 zim 9100", "pet:SetIconAboveHead 0 0 off",
                                  "pet:SetIconAboveHead 1 69 off", "pet:SetIconAboveHead 2 400 off",
                                  "pet:SetNameBillboardState on"}));

    // The pet object passes the termination of its own interaction on to the server.
    network.sentToServer.clear();
    // 54 is a stranger and 55 is the interaction read from the block above, so just one of the two
    // terminations may reach the server.
    for (KYNOBJID terminator : {54, 55})
    {
        TerminateInteraction terminate;
        terminate.ObjIDTerminator = terminator;
        Ask(terminate);
    }
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kPet});
}

TEST_F(PetComponentTest, ItAnswersAsAPetAndReportsItself)
{
    KYNPetComponent& pet = AddPet(false);
    // The report puts the names of other objects into its row labels, so kOther needs a name
    // before the report is asked for.
    GameMsgWrapper<SetName> bob(kOther);
    bob.msg.name = u"Bob";
    Send(bob);
    PetBlock block;
    block.status = 0x10045;
    block.interaction = kOther;
    block.owner = kOther;
    Read(pet, block, true);
    GetInteraction interaction;
    EXPECT_EQ(Ask(interaction).type, InteractionType::PET);
    GetPriorityPickListType pick;
    // The starting priority lies just under the 0.55 that the pet sets, so the change of both the
    // type and the priority is visible.
    pick.fCurrentPickTypePriority = 0.5f;
    Ask(pick);
    EXPECT_EQ(pick.ePickType, 12);
    EXPECT_FLOAT_EQ(pick.fCurrentPickTypePriority, 0.55f);
    IsPetUsingAbility ability;
    Ask(ability);
    EXPECT_EQ(ability.petID, kPet);
    EXPECT_FALSE(ability.bIsUsingAbility);
    EXPECT_EQ(ability.OwnerID, kOther);
    // The icon question is answered only when it reaches the component itself.
    GameMsgWrapper<WantsInteractionIcon> wants(kPet);
    EXPECT_FALSE(Send(wants));
    EXPECT_TRUE(wants.msg.bWantsIcon);
    WantsInteractionIcon direct;
    pet.iSendMessage(direct);
    EXPECT_FALSE(direct.bWantsIcon);

    // The report holds a plain pointer to this value, so it must outlive the question, and it must
    // already be an object for rows to be found in it.
    GFxValue info;
    info.SetObject();
    GetObjectReportInfo report;
    report.info = &info;
    Ask(report);
    const GFxValue& rows = *info.FindMember("Pet");
    EXPECT_EQ(rows.FindMember("Component ID")->GetNumber(), 26);
    EXPECT_EQ(rows.FindMember("PetComponent DB Table Template ID")->GetNumber(), 801);
    EXPECT_EQ(rows.FindMember("Pet State")->GetNumber(), 0x10045);
    EXPECT_FALSE(rows.FindMember("PET_STATE_NONE")->GetBool());
    EXPECT_TRUE(rows.FindMember("PET_STATE_STAY")->GetBool());
    EXPECT_FALSE(rows.FindMember("PET_STATE_WANDERING")->GetBool());
    // The label is looked up first and asserted, since the next line dereferences it. The object
    // ID itself is reported as a string, not as a number.
    ASSERT_NE(rows.FindMember("Interaction: Bob, Object ID"), nullptr);
    EXPECT_STREQ(rows.FindMember("Interaction: Bob, Object ID")->GetString(), "2");
    ASSERT_NE(rows.FindMember("Owner: Bob, Object ID"), nullptr);
    EXPECT_STREQ(rows.FindMember("Owner: Bob, Object ID")->GetString(), "2");
    EXPECT_FALSE(rows.FindMember("Is Wild")->GetBool());
    // No taming model was set on this pet, and the row is then left out instead of being shown as
    // empty.
    EXPECT_EQ(rows.FindMember("Pet taming model ZIM"), nullptr);
}
} // namespace
