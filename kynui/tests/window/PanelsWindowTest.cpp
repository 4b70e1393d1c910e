// The in-game panels in the whole client's presented frame: the client started from the tree's root as the
// program's run starts it (logging in to the local test server by itself and playing the character the
// command line names), in the sample zone, its main window made on SDL's offscreen driver and drawn through
// Mesa. The chat server puts the player into a team of three, which the team hearts list; a message box
// (14071) opens the generic popup, which showed nothing before. The frames read back from the front buffer
// are saved as PNGs beside the test log and checked by their pixels.
#include "ZoneWindowRun.h"

#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "gamemessages/BitStream.h"
#include "kyngame/KYNReplicaWString.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "platform/movie/GFxMovieView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The panels' places in the 1024 x 768 window (the layout's pixels): the team hearts at the top left (16,
// 16), 240 by 120, their call rows from (24, 46) down; the popup in the middle (352, 324), 320 by 120, its
// box filling that place with the text from (366, 338) and the button from (472, 410) to (552, 434).
constexpr uint32_t kHudLifeColour = 0xE05080;
constexpr uint32_t kBoxColour = 0xF0F0F0;
constexpr uint32_t kButtonColour = 0x3060C0;
// The HUD's chat channel button (8, 686) to (106, 712) of its 1280 x 720, below and left of the popup: the HUD
// keeps its shape, drawn whole in the middle of the window (0.8 times its size, 96 pixels down), so the button
// lies at (6, 645) to (85, 666) of the window.
constexpr uint32_t kChannelColour = 0x405878;
constexpr int kChannelX = 72, kChannelY = 655;

// A panel's display movie once its scene has loaded, else null.
GFxMovieView* PanelMovie(KYNInterfaceTable& table, const char* scene)
{
    auto* ui = dynamic_cast<KYNUIInterface*>(table.GetInterface(KYN_INTERFACE_UI));
    auto* flash = ui != nullptr && ui->GetSceneManager() != nullptr
                      ? dynamic_cast<KVUIScaleformScene*>(ui->GetSceneManager()->FindScene(scene))
                      : nullptr;
    return flash != nullptr && flash->GetMainMovie() != nullptr ? flash->GetMainMovie()->GetMovie() : nullptr;
}

// The calls a panel's display movie shows, one line each ("addTeammate 2 Walker").
std::vector<std::string> Calls(KYNInterfaceTable& table, const char* scene)
{
    std::vector<std::string> lines;
    GFxMovieView* movie = PanelMovie(table, scene);
    if (movie == nullptr)
        return lines;
    GFxValue calls;
    movie->GetVariable(&calls, "_root.calls");
    for (unsigned int i = 0; i < calls.GetSize(); ++i)
        if (const GFxValue* line = calls.GetElement(i);
            line != nullptr && line->GetType() == GFxValue::VT_String)
            lines.emplace_back(line->GetString());
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool NearWhite(uint32_t colour)
{
    return (colour & 0xE0E0E0) == 0xE0E0E0;
}

bool Dark(uint32_t colour)
{
    return (colour & 0xC0C0C0) == 0;
}
} // namespace

TEST(PanelsWindow, TheTeamHeartsAndTheMessageBoxOverTheZone)
{
    ZoneWindowRun run("kyn-panels-window");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.client->Started());
    KYNInterfaceTable& table = run.Table();

    // The world, with the character the command line named.
    ASSERT_TRUE(run.StepUntil([&] { return LocalPlayer(table) != 0; }, kWorldLimitSeconds)) << "no world";
    const KYNOBJID player = LocalPlayer(table);
    const std::vector<KynCharacterRecord>& characters = run.host.GetServer().GetCharacters();
    ASSERT_GE(characters.size(), 2u);
    EXPECT_EQ(run.host.GetServer().GetReceived().loggedIn, characters[1].objectID);
    EXPECT_EQ(player, characters[1].objectID);
    // The team hearts load with the other in-game pop-ups as the character enters the world.
    WindowFrame frame;
    const bool shown = run.StepUntilFrame(
        frame,
        [&table](const WindowFrame& shown)
        {
            return PanelMovie(table, "HudLife") != nullptr && PanelMovie(table, "PetWindow") != nullptr &&
                   shown.At(kChannelX, kChannelY) == kChannelColour;
        },
        kShowLimitSeconds);
    ASSERT_TRUE(run.client->ReadFrame(frame, "panels_window_world.png"));
    ASSERT_TRUE(shown) << "the pop-ups never loaded or the chat window never showed: " << std::hex
                       << frame.At(kChannelX, kChannelY);
    // The popup shows nothing before a message box: nothing of its box or the stand-ins' panel is drawn in
    // its place, where the world shows.
    EXPECT_EQ(frame.At(kChannelX, kChannelY), kChannelColour);
    EXPECT_EQ(0,
              frame.Count(352, 324, 672, 444,
                          [](uint32_t c) { return c == kBoxColour || c == kButtonColour || c == 0x8040C0; }));
    // The team hearts before a team, and the pet window before a pet, show nothing.
    EXPECT_EQ(0, frame.Count(16, 16, 256, 136, [](uint32_t c) { return c == kHudLifeColour; }));
    EXPECT_EQ(0, frame.Count(768, 632, 1008, 752, [](uint32_t c) { return c == 0x406080; }));

    // The chat server tells the player its team, as when it logs in within one: three led by the player, with
    // the other player walking in the zone, "Walker", and "Zoe", who is not on this client.
    BitStream status;
    PacketHeader header;
    header.connectionType = KYN_CONN_CLIENT;
    header.packetID = MSG_CLIENT_TEAM_GET_STATUS;
    header.Write(status);
    status.Write(uint8_t(1));
    status.Write(uint8_t(0));
    status.Write(player);
    KYNReplicaWString::Write(status, u"Bravo");
    status.Write(uint8_t(2));
    status.Write(KynTestServer::kOtherPlayerID);
    KYNReplicaWString::Write(status, u"Walker");
    status.Write(KYNOBJID(0x1000000000000302ull));
    KYNReplicaWString::Write(status, u"Zoe");
    run.host.GetServer().SendRaw(status.GetData(), status.GetNumberOfBytesUsed());
    ASSERT_TRUE(
        run.StepUntil([&] { return Has(Calls(table, "HudLife"), "addTeammate 3 Zoe"); }, kShowLimitSeconds))
        << "the team never reached the team hearts";
    // The last list: the display cleared, the player's leader mark, then each other member at its place with
    // its hearts and armour (the other player's replica carries none), one not on this client at 0 of 0.
    const std::vector<std::string> calls = Calls(table, "HudLife");
    std::vector<std::string> last;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    {
        last.insert(last.begin(), *it);
        if (*it == "disbandTeam ")
            break;
    }
    ASSERT_EQ(8u, last.size());
    EXPECT_EQ("setTeamLeader -1", last[1]);
    EXPECT_EQ("addTeammate 2 Walker", last[2]);
    EXPECT_EQ("addTeammate 3 Zoe", last[5]);
    EXPECT_EQ("setTeammateHearts 3 0 0", last[6]);
    EXPECT_EQ("setTeammateArmor 3 0 0", last[7]);
    ASSERT_TRUE(run.StepUntilFrame(
        frame, [](const WindowFrame& shown) { return shown.Count(24, 46, 250, 116, NearWhite) > 150; },
        kShowLimitSeconds))
        << "the team's rows never showed";
    ASSERT_TRUE(run.client->ReadFrame(frame, "panels_window_team.png"));
    EXPECT_EQ(frame.At(250, 36), kHudLifeColour);

    // A message box: the popup's box with its text and the button with its label, over the world, the chat
    // window beside it.
    UIShowMessageBoxMsg box;
    box.text = u"You had no zone file";
    box.buttonLabel = u"Ok";
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &box, KYN_MSG_SITE);
    ASSERT_TRUE(run.StepUntilFrame(
        frame, [](const WindowFrame& shown) { return shown.At(400, 390) == kBoxColour; }, kShowLimitSeconds))
        << "the message box never showed";
    ASSERT_TRUE(run.client->ReadFrame(frame, "panels_window_message_box.png"));
    const struct
    {
        const char* what;
        int x, y;
        uint32_t colour;
    } places[] = {
        {"the box", 400, 390, kBoxColour},
        {"the box's corner", 353, 442, kBoxColour},
        {"the chat window's channel button beside it", kChannelX, kChannelY, kChannelColour},
        {"the button", 545, 430, kButtonColour},
        {"the team hearts", 250, 36, kHudLifeColour},
    };
    for (const auto& place : places)
        EXPECT_EQ(frame.At(place.x, place.y), place.colour) << place.what;
    const int text = frame.Count(366, 338, 560, 354, Dark);
    EXPECT_GT(text, 40);
    EXPECT_LT(text, 194 * 16 / 2);
    // The label in white on the button.
    EXPECT_GT(frame.Count(476, 412, 520, 432, NearWhite), 5);
}
