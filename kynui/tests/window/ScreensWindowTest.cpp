// The in-game screens in the whole client's presented frame: the client started from the tree's root as the
// program's run starts it, in the sample zone against the local test server, its main window made on SDL's
// offscreen driver and drawn through Mesa. The UI messages the game sends open the mission window, the vendor
// window, the message box and the action bar over the world, each where its movie lays it out; the frames are
// saved as PNGs beside the test log and checked by their pixels. The loading screen covers the window while
// the zone loads.
#include "ZoneWindowRun.h"

#include "kynui/UISendMessage.h"

#include <functional>
#include <string>

namespace
{
// The screens' colours, and their places in the 1024 x 768 window (their movies' 1280 x 720 laid over it).
constexpr uint32_t kMissionPanel = 0xF2EEDC;
constexpr uint32_t kVendorPanel = 0xEDE6D6;
constexpr uint32_t kBoxPanel = 0xF4F4F0;
constexpr uint32_t kAccentBlue = 0x3A6EA5;
constexpr uint32_t kTradeBand = 0x8A5A2B;
constexpr uint32_t kLoadingBack = 0x14202C;

void SendToMovies(KYNInterfaceTable& table, const char* name, GFxValue&& args)
{
    UISendMessage send(name);
    send.args = std::move(args);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

GFxValue Entry(std::initializer_list<std::pair<const char*, GFxValue>> members)
{
    GFxValue value;
    value.SetObject();
    for (const auto& [name, member] : members)
        value.GetOrCreateMember(name) = member;
    return value;
}
GFxValue Number(double value)
{
    GFxValue number;
    number.SetNumber(value);
    return number;
}
GFxValue Flag(bool value)
{
    GFxValue flag;
    flag.SetBoolean(value);
    return flag;
}

// The run, with the frame saved under a name once it holds what the case waits for (or at the end).
class ScreensWindow : public ZoneWindowRun
{
public:
    ScreensWindow() : ZoneWindowRun("kyn-screens-window") {}
    bool ShowsIn(WindowFrame& frame, const char* png, const std::function<bool(const WindowFrame&)>& holds)
    {
        const bool shown = StepUntilFrame(frame, holds, kShowLimitSeconds);
        client->ReadFrame(frame, png);
        return shown;
    }
};
} // namespace

TEST(ScreensWindow, TheLoadingScreenThenTheMissionVendorMessageBoxAndActionBarOverTheZone)
{
    ScreensWindow run;
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.client->Started());
    KYNInterfaceTable& table = run.Table();
    // While the zone loads, before the character is in the world, the loading screen covers the window.
    int loadingFrames = 0;
    WindowFrame frame;
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            const bool covered =
                run.client->ReadFrame(frame, "") &&
                frame.Count(0, 100, 1024, 600, [](uint32_t c) { return c == kLoadingBack; }) > 400000;
            if (covered && loadingFrames++ == 0)
                run.client->ReadFrame(frame, "screens_window_loading.png");
            return LocalPlayer(table) != 0;
        },
        kWorldLimitSeconds))
        << "no world";
    EXPECT_GT(loadingFrames, 0) << "the loading screen never showed";
    // Before any of them is asked for, none of the windows shows.
    ASSERT_TRUE(run.ShowsIn(frame, "screens_window_world.png",
                            // The HUD's chat channel button, the HUD kept whole in the middle of the window.
                            [](const WindowFrame& shown) { return shown.At(72, 655) == 0x405878; }))
        << "the HUD never showed";
    EXPECT_EQ(0, frame.Count(304, 128, 720, 597,
                             [](uint32_t c) { return c == kMissionPanel || c == kVendorPanel; }));

    // The mission giver's offer: the window in the middle, its text, tasks, rewards and the two buttons.
    SendToMovies(
        table, "ToggleMissionWindow",
        Entry({{"bShow", Flag(true)},
               {"iMissionID", Number(10)},
               {"MissionGiverID", GFxValue::FromString("2")},
               {"offerStatus", Number(1)},
               {"status", GFxValue::FromString("active")},
               {"missionText", GFxValue::FromString("Smash the crate by the road and bring me its flag.")},
               {"tasks",
                []
                {
                    GFxValue tasks;
                    tasks.GetOrCreateElement(0) = Entry({{"text", GFxValue::FromString("Smash the crate")},
                                                         {"numDone", Number(0)},
                                                         {"numTotal", Number(1)}});
                    tasks.GetOrCreateElement(1) = Entry({{"text", GFxValue::FromString("Collect the flag")},
                                                         {"numDone", Number(0)},
                                                         {"numTotal", Number(1)}});
                    return tasks;
                }()},
               {"rewards", []
                {
                    GFxValue rewards;
                    rewards.GetOrCreateElement(0) =
                        Entry({{"name", GFxValue::FromString("Coins")}, {"stackSize", Number(25)}});
                    return rewards;
                }()}}));
    EXPECT_TRUE(run.ShowsIn(frame, "screens_window_mission.png",
                            [](const WindowFrame& shown) {
                                return shown.Count(304, 128, 720, 597,
                                                   [](uint32_t c) { return c == kMissionPanel; }) > 50000;
                            }))
        << "the mission window never showed";
    EXPECT_GT(frame.Count(304, 128, 720, 597, [](uint32_t c) { return c == kAccentBlue; }), 5000);
    SendToMovies(table, "ToggleMissionWindow", Entry({{"bShow", Flag(false)}}));

    // A vendor's window, and the player's skills along the bottom.
    SendToMovies(table, "ToggleVendorWindow",
                 Entry({{"active", Flag(true)}, {"vendorObjID", GFxValue::FromString("40")}}));
    for (int32_t skill = 1; skill <= 3; ++skill)
        SendToMovies(
            table, "AddSkill",
            Entry({{"skill", Entry({{"skillID", Number(skill)},
                                    {"name", GFxValue::FromString(skill == 1 ? "Punch" : "Throw")}})}}));
    SendToMovies(table, "SetActiveSkill", Entry({{"skillID", Number(1)}}));
    SendToMovies(
        table, "StartSkillCooldown",
        Entry({{"skillID", Number(2)}, {"cooldownTime", Number(30000)}, {"globalCooldown", Number(0)}}));
    EXPECT_TRUE(run.ShowsIn(frame, "screens_window_vendor.png",
                            [](const WindowFrame& shown) {
                                return shown.Count(240, 117, 784, 629,
                                                   [](uint32_t c) { return c == kVendorPanel; }) > 50000;
                            }))
        << "the vendor window never showed";
    // The action bar's slots: the active one framed in yellow.
    EXPECT_GT(frame.Count(380, 680, 880, 768, [](uint32_t c) { return c == 0xFFD040; }), 100);
    SendToMovies(table, "ToggleVendorWindow", Entry({{"active", Flag(false)}}));

    // A server's message box with its two buttons.
    SendToMovies(table, "DisplayMessageBox",
                 Entry({{"bShow", Flag(true)},
                        {"text", GFxValue::FromString("Start the shooting gallery?")},
                        {"callbackClient", GFxValue::FromString("1")},
                        {"strIdentifier", GFxValue::FromString("SG_Start")}}));
    EXPECT_TRUE(run.ShowsIn(frame, "screens_window_box.png",
                            [](const WindowFrame& shown) {
                                return shown.Count(352, 266, 672, 469,
                                                   [](uint32_t c) { return c == kBoxPanel; }) > 20000;
                            }))
        << "the message box never showed";
    SendToMovies(table, "DisplayMessageBox", Entry({{"bShow", Flag(false)}}));

    // A trade with another player opened without an invitation: the trade window with its band.
    SendToMovies(table, "ToggleTrade",
                 Entry({{"trader", GFxValue::FromString("Ada")}, {"invite", Flag(false)}}));
    EXPECT_TRUE(run.ShowsIn(frame, "screens_window_trade.png",
                            [](const WindowFrame& shown) {
                                return shown.Count(240, 109, 784, 629,
                                                   [](uint32_t c) { return c == kVendorPanel; }) > 50000;
                            }))
        << "the trade window never showed";
    EXPECT_GT(frame.Count(240, 109, 784, 629, [](uint32_t c) { return c == kTradeBand; }), 5000);
}
