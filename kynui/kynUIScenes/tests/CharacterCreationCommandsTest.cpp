// Character creation's commands: the name check, the create request as the network client writes it, the
// deferred actions of the bubbles and the spin help, and the way back to selection.
#include "CharacterCreationWorld.h"

#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/KynNetTransport.h"
#include "kynnetclient/NetworkCreateCharacterMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynui/UISetBadNameText.h"

#include <cstring>

namespace
{
// Where the hair stands on the screen, as a fraction of its width and height.
constexpr float kHairX = 0.5f, kHairY = 0.08f;

// A world connection that is always open and keeps what is sent on it.
class RecordingTransport final : public KynNetTransport
{
public:
    // Keeps a reference to the caller's list, so that list has to outlive the transport and the
    // client that owns it.
    explicit RecordingTransport(std::vector<std::vector<uint8_t>>& sent) : mSent(sent) {}
    bool Connect(int32_t, const std::string&, uint16_t, const std::string&) override { return true; }
    void Close(int32_t) override {}
    // Reports every connection as open, so the client can send without connecting first.
    bool IsConnected(int32_t) const override { return true; }
    bool Send(int32_t, const uint8_t* data, uint32_t length, int32_t, int32_t, int32_t) override
    {
        // Copies the bytes, because the pointer is only the caller's view of a buffer that may be
        // reused after the call.
        mSent.emplace_back(data, data + length);
        return true;
    }
    // Nothing ever arrives, so a test sees only the sending side.
    bool Receive(Event&) override { return false; }
    int32_t GetPing(int32_t) const override { return -1; }
    bool GetStatistics(int32_t, KynNameValue&) const override { return false; }
    void SetConstructionHandler(PlatformNetwork::ReplicaConstructionHandler*) override {}
    int32_t GetConnectionRole(const PlatformNetwork::NetConnection*) const override { return -1; }

private:
    std::vector<std::vector<uint8_t>>& mSent;
};

// Puts counting answers in place of the network, so that a test can tell how often the scene asked
// for a create or for the character list. One test instead leads the create to a real client to
// see its bytes.
class CharacterCreationCommandsTest : public CharacterCreationWorld
{
protected:
    // Sets both answers to count the request and accept it by returning true. Tests call it before
    // the scene sends anything, so no request is missed.
    void CountCreates()
    {
        network.Answer<NetworkCreateCharacterMsg>(
            [this](NetworkCreateCharacterMsg& create)
            {
                createsSent++;
                // The name is a pointer and may be null. It is then kept as an empty name, so
                // names always has one entry for each create.
                names.push_back(create.name != nullptr ? create.name : u"");
                return true;
            });
        network.Answer<NetworkRequestCharacterListMsg>(
            [this](NetworkRequestCharacterListMsg&)
            {
                listRequests++;
                return true;
            });
    }

    // The counts run through the whole test and are not set back when a scene ends, so later parts
    // of a test compare running totals.
    size_t createsSent = 0;
    int listRequests = 0;
    std::vector<std::u16string> names;
};

TEST_F(CharacterCreationCommandsTest, ARefusedNameShowsTheRulesAndSendsNothing)
{
    CountCreates();
    Ready();
    // "Bcd" is refused although it is as long as "Zed", which passes elsewhere, so length is not
    // the only rule. "Zoë" is refused with the letters in use here and accepted in a later test
    // that supplies other letters.
    for (const char* name : {"", "Al", "Bcd", "Ann Lee", "Zoë"})
    {
        // Both records are emptied, so that each name is compared only with its own calls to the
        // movie.
        stage->direct.clear();
        stage->toScene.clear();
        EXPECT_FALSE(Command("Done", name)) << name;
        EXPECT_TRUE(Scene().IsNamingRulesBubbleOpen()) << name;
        EXPECT_TRUE(stage->Played("bub_naming_rules_in")) << name;
        EXPECT_EQ(stage->direct, (std::vector<std::string>{"_root.Success false"})) << name;
        EXPECT_EQ(stage->toScene, (std::vector<std::string>{"_root.SetBadNameText UI_NAMING_RULES",
                                                            "_root.FailedToCreateCharacter "}))
            << name;
        EXPECT_FALSE(Scene().IsCreatePending());
        // Closes the bubble again, so that the next name has to open it itself.
        Command("crbn");
        EXPECT_FALSE(Scene().IsNamingRulesBubbleOpen());
    }
    EXPECT_EQ(createsSent, 0u);
}

TEST_F(CharacterCreationCommandsTest, AValidNameGoesOutAsTheNetworkClientsCreatePacket)
{
    // Declared before the client, so it is destroyed after the transport that refers to it.
    std::vector<std::vector<uint8_t>> sent;
    KYNInterfaceTable networkTable;
    KYNNetworkInterface client(networkTable, std::make_unique<RecordingTransport>(sent));
    // Hands the scene's message to the real client, whose transport records the packet.
    network.Answer<NetworkCreateCharacterMsg>([&client](NetworkCreateCharacterMsg& create)
                                              { return client.iSendMessage(&create); });
    Ready();
    KynMannik& mannik = Mannik();
    mannik.SetTorsoColor(21, 2);
    mannik.SetTorsoTexture(1, -1);
    mannik.SetLegsColor(23, 3);
    mannik.SetHairStyle(4);
    mannik.SetHairColor(26, 1);
    mannik.SetEyebrowsStyle(1);
    mannik.SetEyesStyle(0);
    mannik.SetMouthStyle(1);
    // Turns a choice's index into the decal id from the colour tables, since the packet carries
    // the id and not the index. An index past the end gives 0.
    const auto decal = [this](KYNMannikColors::DecalTable table, size_t index)
    {
        const std::vector<int32_t>& ids = colours.GetDecalRecord(table).ids;
        return index < ids.size() ? static_cast<uint32_t>(ids[index]) : 0u;
    };
    // The twelve values in packet order. Colours and decals go out as ids, but the hair style goes
    // out as its plain number, here 4.
    const uint32_t values[12] = {0,
                                 0,
                                 static_cast<uint32_t>(mannik.GetTorsoColorID()),
                                 decal(KYNMannikColors::kTorsoTable, 1),
                                 static_cast<uint32_t>(mannik.GetLegsColorID()),
                                 4,
                                 static_cast<uint32_t>(mannik.GetHairColorID()),
                                 0,
                                 0,
                                 decal(KYNMannikColors::kEyeBrowTable, 1),
                                 decal(KYNMannikColors::kEyeTable, 0),
                                 decal(KYNMannikColors::kMouthTable, 1)};
    EXPECT_TRUE(Command("Done", "Zed"));
    EXPECT_EQ(stage->direct, (std::vector<std::string>{"_root.Success true"}));
    EXPECT_EQ(stage->toScene, (std::vector<std::string>{"_root.SetRestrictCreateButtons 1"}));
    EXPECT_TRUE(Scene().IsCreatePending());
    // Must stop the test when nothing was sent, as sent[0] is read below.
    ASSERT_EQ(sent.size(), 1u);

    // The header (world connection 4, packet 3, a zero byte), 33 wide characters of the name, the twelve
    // values; everything little-endian.
    std::vector<uint8_t> golden = {4, 0, 3, 0, 0, 0, 0};
    // The array's unused units are zero, so the three letters are followed by 30 zero units and
    // the name takes 66 bytes whatever its length.
    const char16_t name[33] = u"Zed";
    for (char16_t unit : name)
    {
        // The low byte goes first: 'Z' becomes 0x5A and then 0.
        golden.push_back(static_cast<uint8_t>(unit & 0xFF));
        golden.push_back(static_cast<uint8_t>(unit >> 8));
    }
    for (uint32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            golden.push_back(static_cast<uint8_t>(value >> shift));
    EXPECT_EQ(sent[0], golden);
    // 7 bytes of header, 33 units of 2 bytes and 12 values of 4 bytes make 121 bytes.
    EXPECT_EQ(sent[0].size(), 7u + 66u + 48u);
    // The values the server must see: a real colour and hair, the reserved four at zero.
    EXPECT_NE(values[2], 0u);
    EXPECT_EQ(values[5], 4u);
}

TEST_F(CharacterCreationCommandsTest, DoneInAWheelClosesTheWheelAndSavingWaitsForTheSpinHelpAndTheBubble)
{
    CountCreates();
    OpenByClick(0.5f, 0.45f);
    ASSERT_EQ(Scene().GetMode(), CharacterCreationScene::kTorsoMode);
    // The command counts as handled, but with a wheel open it only goes back to the overview.
    // Nothing is sent and the movie gets no Success call.
    EXPECT_TRUE(Command("Done", "Zed"));
    EXPECT_EQ(Scene().GetMode(), CharacterCreationScene::kOverview);
    EXPECT_EQ(createsSent, 0u);
    EXPECT_TRUE(stage->direct.empty());
    End();

    // The spin help is up: the save waits for "ndjc".
    settings.clear();
    Start();
    // Going into a wheel's mode and back brings up the spin help, which the state 1 checked below
    // confirms.
    Scene().ActivateMode(CharacterCreationScene::kTorsoMode, false);
    Scene().ActivateMode(CharacterCreationScene::kOverview, false);
    ASSERT_EQ(Mannik().GetSpinHelpState(), 1);
    EXPECT_TRUE(Command("Done", "Zed"));
    EXPECT_EQ(Scene().GetPendingAction(), CharacterCreationScene::kSaveAction);
    EXPECT_EQ(createsSent, 0u);
    EXPECT_TRUE(Command("ndjc"));
    EXPECT_EQ(createsSent, 1u);
    // "ndjc" carries no name, so the one given with "Done" has to be kept until the save runs.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Zed"}));
    End();

    // A refusal's bubble is open: "Done" closes it and saves once it has gone.
    Ready();
    UISetBadNameText refused;
    // A text of 300 characters is longer than what is passed on: 259 of them reach the movie.
    refused.text = std::u16string(300, u'x');
    EXPECT_TRUE(Send(refused));
    EXPECT_EQ(stage->toScene.back(), "_root.SetBadNameText " + std::string(259, 'x'));
    EXPECT_TRUE(Command("Done", "Zed"));
    EXPECT_TRUE(stage->Played("bub_naming_rules_out"));
    // Still the create from the part before; this save is waiting for the bubble to close.
    EXPECT_EQ(createsSent, 1u);
    EXPECT_TRUE(Command("ndjc"));
    EXPECT_EQ(createsSent, 2u);
    EXPECT_FALSE(Scene().IsNamingRulesBubbleOpen());
}

TEST_F(CharacterCreationCommandsTest, EscapeAndBackReturnToSelectionOnlyWhenTheyMay)
{
    CountCreates();
    // Escape with the bubble open closes it; the bubble's end returns.
    Ready();
    UISetBadNameText refused;
    refused.text = u"FE_CC_NAME_ALREADY_IN_USE";
    Send(refused);
    // The input is taken, but it only starts closing the bubble. The return is held as the pending
    // action until "ndjc".
    EXPECT_TRUE(Input(1, 1));
    EXPECT_EQ(listRequests, 0);
    EXPECT_EQ(Scene().GetPendingAction(), CharacterCreationScene::kReturnAction);
    Command("ndjc");
    EXPECT_EQ(listRequests, 1);
    EXPECT_TRUE(Scene().IsLeaving());
    // Once leaving, input passes on and nothing asks again.
    EXPECT_FALSE(Input(1, 1));
    Command("Back");
    EXPECT_EQ(listRequests, 1);
    End();

    // After the create request Escape does nothing until the movie says the create failed.
    Ready();
    EXPECT_TRUE(Command("Done", "Zed"));
    // The input is still consumed while the create is pending, although it has no effect: the list
    // count stays at 1 from the part before.
    EXPECT_TRUE(Input(1, 1));
    EXPECT_EQ(listRequests, 1);
    // Lifts the lock that the create request set, so the next Escape asks for the list again.
    Command("ftcc");
    EXPECT_FALSE(Scene().IsCreatePending());
    Input(1, 1);
    EXPECT_EQ(listRequests, 2);
    End();

    // "Back" from a wheel's picking mode never leaves.
    Ready();
    // The argument decides: with "pickingMode" the command is handled without leaving, with an
    // empty one it returns to selection.
    EXPECT_TRUE(Command("Back", "pickingMode"));
    EXPECT_FALSE(Scene().IsLeaving());
    EXPECT_EQ(listRequests, 2);
    EXPECT_TRUE(Command("Back", ""));
    EXPECT_EQ(listRequests, 3);
}

TEST_F(CharacterCreationCommandsTest, CommandsAreTheirFourLettersAndTheNameIsReadAsUTF8)
{
    CountCreates();
    Ready();
    // A shortened command and an unknown one of four letters are both refused with false.
    EXPECT_FALSE(Command("Don"));
    EXPECT_FALSE(Command("xyzw"));
    EXPECT_TRUE(Command("tbox"));
    // "ë" is byte 235 in the letters file: the name typed in the movie reaches the rules as that character.
    UseNameLetters("Z\no\n\xEB\n", "o\n\xEB\n");
    // The two UTF-8 bytes C3 AB have to become the single character U+00EB. Read byte by byte,
    // they would give two characters.
    EXPECT_TRUE(Command("name", "Zo\xC3\xAB"));
    EXPECT_EQ(Mannik().GetCharacterName(), u"Zo\u00EB");
    EXPECT_TRUE(Command("Done", "Zo\xC3\xAB"));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Zo\u00EB"}));
}
TEST_F(CharacterCreationCommandsTest, TheDisplaySwitchWaitsOnlyForATurnTowardsATarget)
{
    const struct
    {
        const char* name;
        bool spinning;
        bool autoRotating;
        bool switches;
    } cases[] = {{"still", false, false, true},
                 {"coasting after a throw", true, false, true},
                 {"turning to a picked piece", false, true, false}};
    for (const auto& c : cases)
    {
        OpenByClick(kHairX, kHairY);
        FakeCreationWheel& hair = Wheel(CharacterCreationServices::WheelKind::kHairWheel);
        ASSERT_EQ(Scene().GetMode(), CharacterCreationScene::kHairMode) << c.name;
        // Drops what the wheel was asked while it opened, so that only the command's own request
        // is counted.
        hair.asked.clear();
        hair.SetSpinning(c.spinning);
        hair.SetAutoRotating(c.autoRotating);
        // The command reports success even when the switch is held back; the difference shows only
        // in what the wheel is asked.
        EXPECT_TRUE(Command("styl")) << c.name;
        EXPECT_EQ(hair.Asked("switch 0"), c.switches) << c.name;
        // Both flags are set back before the scene ends, so that it closes with the wheel at rest.
        hair.SetSpinning(false);
        hair.SetAutoRotating(false);
        End();
    }
}

TEST_F(CharacterCreationCommandsTest, DoneWithoutAnAvatarIsNoRefusalAndLocksNothing)
{
    CountCreates();
    Ready();
    // Takes the avatar away after the scene is up, so "Done" runs in a ready scene that has none.
    CharacterCreationScene::ReleaseSharedMannik();
    stage->direct.clear();
    stage->toScene.clear();
    // Counts as handled, so the movie must get neither a Success call nor the naming rules, and no
    // create may be left pending.
    EXPECT_TRUE(Command("Done", "Zed"));
    EXPECT_EQ(createsSent, 0u);
    EXPECT_FALSE(Scene().IsCreatePending());
    EXPECT_TRUE(stage->direct.empty());
    EXPECT_TRUE(stage->toScene.empty());
}

} // namespace
