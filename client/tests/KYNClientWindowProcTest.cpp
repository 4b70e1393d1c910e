/*
 * Feeds SDL events and ready-made window messages to the client's window procedure and checks what
 * comes out: messages to the interfaces, the client's focus and size state, and the quit flag.
 * Events go through the translator, which turns them into window messages, and then one by one
 * through the procedure; some changes are held back until Settle passes a later time. The
 * fixture's interfaces answer as the tests need and log to two lists, journal for message ids and
 * details for contents. Both grow until cleared, so later checks build on earlier steps.
 */
#include "client/KYNClientWindowProc.h"
#include "client/KYNClient.h"
#include "kyncamera/CameraCalcAspectAndFOV.h"
#include "kyncamera/CameraGetBaseFOVMsg.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/SendWMCharMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/SetDoubleClickMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderReqValidScreensizeMsg.h"
#include "kynrender/ResizeScreenMsg.h"
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIOnResize.h"
#include "kynui/UIPasteText.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "platform/system/ManualClock.h"
#include "platform/system/SystemSleeper.h"
#include "platform/window/SDLEventTranslator.h"

#include "ShellRecordingInterface.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace
{
// Input (2), camera (6), level (8), UI (14) and render (15) interfaces that record what reaches them.
struct WindowProcFixture
{
    std::vector<std::string> journal;
    KYNInterfaceTable table;
    ShellRecordingInterface input{2, journal}, camera{6, journal}, level{8, journal}, ui{14, journal},
        render{15, journal};
    ManualClock clock;
    KYNClient client{
        KYNClientServices{table, GetKynFrameTimer(), GetPerfProfiler(), clock, SystemSleeper::Default(), {}}};
    // The procedure asks this callback for the client area's size and gets 1024x768 whatever the
    // events say, which is why the resize entries read 1024x768 even after an event of 1920x1080.
    KYNClientWindowProc proc{table, client,
                             [](int32_t& w, int32_t& h)
                             {
                                 w = 1024;
                                 h = 768;
                             }};
    std::vector<InputEventMsg> keys;
    std::vector<std::string> details;
    bool renderResizes = true;

    WindowProcFixture()
    {
        for (ShellRecordingInterface* iface : {&input, &camera, &level, &ui, &render})
        {
            table.RegisterInterface(iface);
        }
        // The answers set from here on capture this, so the fixture must not be copied or moved
        // once built.
        input.answer = [this](BaseMessage& m)
        {
            if (m.msgID == InputEventMsg::kID)
                keys.push_back(static_cast<InputEventMsg&>(m));
            if (m.msgID == SetCursorMsg::kID)
                details.push_back("cursor " + std::to_string(static_cast<SetCursorMsg&>(m).cursor));
            if (m.msgID == SetDoubleClickMsg::kID)
                details.push_back("double " + std::to_string(static_cast<SetDoubleClickMsg&>(m).code));
            if (m.msgID == SendWMCharMsg::kID)
            {
                auto& c = static_cast<SendWMCharMsg&>(m);
                details.push_back("char " + std::to_string(c.character) + " " +
                                  std::to_string(c.repeatCount) + " " + std::to_string(c.scanCode) +
                                  (c.text.empty() ? "" : " " + WStringToUTF8(c.text)));
            }
            return true;
        };
        ui.answer = [this](BaseMessage& m)
        {
            if (m.msgID == SetMouseOverGameMsg::kID)
                details.push_back(std::string("over ") +
                                  (static_cast<SetMouseOverGameMsg&>(m).mouseOver ? "1" : "0"));
            if (m.msgID == UIPasteText::kID)
            {
                const char* text = static_cast<UIPasteText&>(m).text;
                details.push_back("paste " + std::string(text));
            }
            if (m.msgID == UIOnResize::kID)
                details.push_back("ui size " + std::to_string(static_cast<UIOnResize&>(m).width));
            return true;
        };
        // The sizer notes the request and resizes nothing. Its entries show the render interface's
        // answer, while the "valid" entries show the size that was asked about.
        proc.SetWindowSizer([this](int32_t w, int32_t h)
                            { details.push_back("sizer " + std::to_string(w) + "x" + std::to_string(h)); });
        render.answer = [this](BaseMessage& m)
        {
            if (m.msgID == RenderReqValidScreensizeMsg::kID)
            {
                // Corrects every drag to 4:3.
                auto& valid = static_cast<RenderReqValidScreensizeMsg&>(m);
                // rect holds left, top, right and bottom. The dragged width is kept and the height
                // follows from it: 1100x768 becomes 1100x825.
                valid.width = valid.rect[2] - valid.rect[0];
                valid.height = valid.width * 3 / 4;
                details.push_back("valid " + std::to_string(valid.edge) + " " +
                                  std::to_string(valid.rect[2] - valid.rect[0]) + "x" +
                                  std::to_string(valid.rect[3] - valid.rect[1]));
                return true;
            }
            if (m.msgID != ResizeScreenMsg::kID)
                return false;
            auto& resize = static_cast<ResizeScreenMsg&>(m);
            details.push_back("resize " + std::to_string(resize.width) + "x" + std::to_string(resize.height));
            resize.resized = renderResizes;
            return true;
        };
        camera.answer = [this](BaseMessage& m)
        {
            if (m.msgID == CameraGetBaseFOVMsg::kID)
            {
                static_cast<CameraGetBaseFOVMsg&>(m).baseFieldOfView = 70.0f;
                // The field of view is filled in for any index, but the message counts as answered
                // just for camera index -1.
                return static_cast<CameraGetBaseFOVMsg&>(m).cameraIndex == -1;
            }
            if (m.msgID == CameraCalcAspectAndFOV::kID)
            {
                auto& aspect = static_cast<CameraCalcAspectAndFOV&>(m);
                details.push_back("aspect " + std::to_string(static_cast<int>(aspect.baseFieldOfView)) + " " +
                                  std::to_string(static_cast<int>(aspect.width)));
            }
            return true;
        };
    }

    // Pushes SDL events through the translator and the window procedure.
    void Feed(std::initializer_list<SDL_Event> events)
    {
        std::vector<WindowMessage> messages;
        for (const SDL_Event& event : events)
        {
            // The whole batch is translated before the first message is handled, so nothing the
            // procedure does can change how a later event in the batch is read.
            translator.Translate(event, messages);
        }
        Handle(messages);
    }
    // What the time alone decides, at nowMs of SDL's clock.
    void Settle(uint32_t nowMs)
    {
        std::vector<WindowMessage> messages;
        translator.Settle(nowMs, messages);
        Handle(messages);
    }
    void Handle(const std::vector<WindowMessage>& messages)
    {
        for (const WindowMessage& message : messages)
        {
            proc.Handle(message);
        }
    }
    // Kept for the whole test because it carries state from one Feed or Settle to the next, such
    // as a drag that has not ended yet.
    SDLEventTranslator translator;
    size_t Count(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
};

SDL_Event Key(uint32_t type, SDL_Scancode code, uint8_t repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Window(uint8_t kind, uint32_t timeMs = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.timestamp = timeMs;
    return event;
}

// A size the window system gave the window; SDL follows it with SIZE_CHANGED.
SDL_Event Resized(int32_t width, int32_t height, uint32_t timeMs)
{
    SDL_Event resized = Window(SDL_WINDOWEVENT_RESIZED, timeMs);
    resized.window.data1 = width;
    resized.window.data2 = height;
    return resized;
}

// lparam follows the Win32 layout for key messages: repeat count in the low 16 bits, scan code in
// the next 8, extended flag at bit 24, previous state at bit 30. So 0x001E0003 is scan code 0x1E
// with a count of 3.
WindowMessage KeyMessage(uint32_t message, int64_t lparam)
{
    WindowMessage m;
    m.message = message;
    m.lparam = lparam;
    return m;
}
} // namespace

// Key messages become one InputEventMsg per repetition with the scan code, the extended bit as +128 and the
// previous state.
TEST(KYNClientWindowProcTest, KeysBecomeInputEvents)
{
    WindowProcFixture f;
    f.Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL), Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, 1),
            Key(SDL_KEYUP, SDL_SCANCODE_RCTRL), Key(SDL_KEYDOWN, SDL_SCANCODE_F10),
            Key(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN)});
    ASSERT_EQ(5u, f.keys.size());
    // Right Ctrl is scan code 0x1D with the extended bit, so 0x1D + 128 = 0x9D. Its repeat and its
    // release carry previous state 1, as the key was already down. Print Screen comes with event
    // type 8 instead of 0.
    const struct
    {
        int32_t kind;
        uint8_t key;
        uint8_t previous;
    } expected[] = {{0, 0x9D, 0}, {0, 0x9D, 1}, {1, 0x9D, 1}, {0, 0x44, 0}, {8, 53, 0}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i].kind, f.keys[i].eventType) << i;
        EXPECT_EQ(expected[i].key, f.keys[i].code) << i;
        EXPECT_EQ(expected[i].previous, f.keys[i].isRepeat) << i;
    }
    // A message with a repeat count of 3 sends three events; a count of 0 sends none.
    f.keys.clear();
    f.proc.Handle(KeyMessage(WindowMessage::kKeyDown, 0x001E0003));
    // The low 16 bits are 0, so this release adds nothing and the list stays at the three events
    // of the message before.
    f.proc.Handle(KeyMessage(WindowMessage::kSysKeyUp, 0xC0380000));
    ASSERT_EQ(3u, f.keys.size());
    EXPECT_EQ(0x1E, f.keys[2].code);
    // Unlike a key, a character is passed on once together with its count: 0x00200002 is count 2
    // and scan code 0x20, logged as "char 0 2 32".
    f.proc.Handle(KeyMessage(WindowMessage::kChar, 0x00200002));
    WindowMessage character = KeyMessage(WindowMessage::kChar, 0x001E0001);
    character.wparam = u'a';
    f.proc.Handle(character);
    EXPECT_EQ((std::vector<std::string>{"char 0 2 32", "char 97 1 30"}), f.details);
    // A text the window system typed reaches the input interface whole, in one message.
    f.details.clear();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "zo\xC3\xAB \xCE\xA9 \xE6\xBC\xA2");
    f.Feed({text});
    // The character field holds the first letter, z or 122, with a count of 1 and scan code 0; the
    // text field carries the full string.
    EXPECT_EQ((std::vector<std::string>{"char 122 1 0 zo\xC3\xAB \xCE\xA9 \xE6\xBC\xA2"}), f.details);
}

TEST(KYNClientWindowProcTest, FocusPointerClicksAndClipboard)
{
    WindowProcFixture f;
    f.Feed({Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(f.client.HasFocus());
    EXPECT_EQ((std::vector<std::string>{"Send 6001 2", "Send 6017 2", "Send 6003 2"}), f.journal);
    f.Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(f.client.HasFocus());
    EXPECT_EQ((std::vector<std::string>{"cursor -1", "cursor -2"}), f.details);

    f.details.clear();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks a double click as a press with clicks at 2. The right button's reaches the input
    // interface as code 224.
    click.button.clicks = 2;
    click.button.button = SDL_BUTTON_RIGHT;
    f.Feed({motion, motion, click, Window(SDL_WINDOWEVENT_LEAVE), motion});
    // Three motions give two "over 1" entries: the second finds the pointer already inside, and
    // the leave makes the third count as entering again.
    EXPECT_EQ((std::vector<std::string>{"over 1", "cursor -1", "double 224", "cursor -1", "over 0", "over 1",
                                        "cursor -1"}),
              f.details);
    EXPECT_TRUE(f.proc.IsMouseTracked());

    f.details.clear();
    WindowMessage clipboard;
    clipboard.message = WindowMessage::kDrawClipboard;
    // This message has no text yet, so it pastes nothing; the one entry expected below comes from
    // the second.
    f.proc.Handle(clipboard);
    clipboard.text = u"copied \u00e9";
    f.proc.Handle(clipboard);
    // The UI gets the text as UTF-8.
    EXPECT_EQ((std::vector<std::string>{"paste copied \xc3\xa9"}), f.details);
}

// SDL's own sequences: a change of state comes with its size, before or after it, and recomputes the render
// parameters only as the state says (maximising, and restoring from maximised, once each); a drag asks the
// render interface for a valid size at each step, sizes the window to the answer, and recomputes the render
// parameters once at its end, with the focus given up for the drag.
TEST(KYNClientWindowProcTest, ResizeChain)
{
    WindowProcFixture f;
    const auto sizeChanged = [](uint32_t t) { return Window(SDL_WINDOWEVENT_SIZE_CHANGED, t); };
    f.Feed({Window(SDL_WINDOWEVENT_FOCUS_GAINED, 1), Window(SDL_WINDOWEVENT_MINIMIZED, 10)});
    EXPECT_EQ(KYNClient::kSizeMinimised, f.client.GetSizeState());
    f.Feed({Window(SDL_WINDOWEVENT_RESTORED, 1000), Resized(1024, 768, 1004), sizeChanged(1004)});
    f.Settle(2000);
    EXPECT_EQ(KYNClient::kSizeRestored, f.client.GetSizeState());
    // Minimising and coming back leaves the render parameters alone, so no recompute is counted.
    EXPECT_EQ(0u, f.Count("Send 10031 15"));
    // The size before the state, as a window manager may send them.
    f.Feed({Resized(1920, 1080, 3000), sizeChanged(3000), Window(SDL_WINDOWEVENT_MAXIMIZED, 3020)});
    f.Settle(4000);
    // The window is already maximised, so this repeat must not recompute and the count stays at 1.
    f.Feed({Window(SDL_WINDOWEVENT_MAXIMIZED, 5000)});
    f.Settle(6000);
    EXPECT_EQ(KYNClient::kSizeMaximised, f.client.GetSizeState());
    EXPECT_EQ(1u, f.Count("Send 10031 15"));
    f.Feed({Window(SDL_WINDOWEVENT_RESTORED, 7000), Resized(1024, 768, 7010), sizeChanged(7010)});
    f.Settle(8000);
    EXPECT_EQ(2u, f.Count("Send 10031 15"));
    // The level interface gets one message for each recompute, so its count rises with the render
    // interface's.
    EXPECT_EQ(2u, f.Count("Send 7041 8"));
    EXPECT_EQ(0u, f.Count("Send 10065 15"));
    EXPECT_EQ(1u, f.Count("Send 6001 2"));
    EXPECT_EQ((std::vector<std::string>{"cursor -1", "resize 1024x768", "ui size 1024", "aspect 70 1024",
                                        "resize 1024x768", "ui size 1024", "aspect 70 1024"}),
              f.details);

    // A drag by the right edge, then by the corner.
    f.details.clear();
    // The first two steps change the width while the height stays 768, so the edge is 2; the third
    // changes both, which gives 8.
    f.Feed({Resized(1100, 768, 9000), sizeChanged(9000), Resized(1200, 768, 9030), sizeChanged(9030),
            Resized(1280, 800, 9060), sizeChanged(9060)});
    // The last size came at 9060. At 9300, 240 ms later, the drag still counts as going on; at
    // 9400, 340 ms later, it has ended, the focus is back and the parameters are recomputed once.
    f.Settle(9200);
    EXPECT_FALSE(f.client.HasFocus());
    f.Settle(9300);
    EXPECT_EQ(2u, f.Count("Send 10031 15"));
    f.Settle(9400);
    EXPECT_TRUE(f.client.HasFocus());
    EXPECT_EQ(3u, f.Count("Send 10031 15"));
    EXPECT_EQ(3u, f.Count("Send 7041 8"));
    EXPECT_EQ((std::vector<std::string>{"cursor -2", "valid 2 1100x768", "sizer 1100x825", "valid 2 1200x768",
                                        "sizer 1200x900", "valid 8 1280x800", "sizer 1280x960", "cursor -1",
                                        "resize 1024x768", "ui size 1024", "aspect 70 1024"}),
              f.details);

    // A window sized in the background ends its drag without the focus.
    f.Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST, 10000), Resized(1280, 960, 10100), sizeChanged(10100)});
    f.Settle(10300);
    f.Settle(10700);
    EXPECT_FALSE(f.client.HasFocus());
    EXPECT_EQ(4u, f.Count("Send 10031 15"));

    // The render interface moved and sized the window itself: the end of a move, once.
    f.details.clear();
    f.renderResizes = false;
    SDL_Event moved{};
    moved.type = SDLEventTranslator::ExitSizeMoveEventType();
    // SDL sends SIZE_CHANGED without RESIZED when the program itself sets the size, so no drag
    // begins and no valid size is asked for.
    f.Feed({moved, sizeChanged(11000)});
    f.Settle(12000);
    // With resized left false the chain stops after the resize message: the UI gets no new size
    // and the camera no new aspect.
    EXPECT_EQ((std::vector<std::string>{"cursor -1", "resize 1024x768"}), f.details);
    EXPECT_EQ(5u, f.Count("Send 10031 15"));

    EXPECT_FALSE(f.proc.IsQuitPosted());
    f.Feed({Window(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(f.proc.IsQuitPosted());
}
