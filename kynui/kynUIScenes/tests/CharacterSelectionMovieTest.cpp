// The shipped character selection movie: the commands it sends the screen for the program's calls, its own
// animations holding their locks, the masked password typed as UTF-8 and the buttons.
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxFSCommandHandler.h"
#include "platform/movie/GFxLog.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class Log : public GFxLog
{
public:
    void LogMessageVarg(int32_t type, const char* format, va_list args) override
    {
        char text[4096];
        std::vsnprintf(text, sizeof(text), format, args);
        if (type <= Log_ScriptError)
            errors.push_back(text);
    }
    std::vector<std::string> errors;
};

class Commands : public GFxFSCommandHandler
{
public:
    void Callback(GFxMovieView&, const char* command, const char* arguments) override
    {
        seen.push_back(std::string(command) + "|" + arguments);
    }
    std::vector<std::string> seen;
};

class CharacterSelectionMovieTest : public ::testing::Test
{
protected:
    CharacterSelectionMovieTest()
    {
        std::ifstream file("../../../res/ui/frontend/CharacterSelection.lua");
        EXPECT_TRUE(file.good());
        view = new GFxMovieView(std::string(std::istreambuf_iterator<char>(file), {}), "CharacterSelection",
                                log, 8u << 20);
        view->SetFSCommandHandler(commands);
        view->Advance(0.03f);
    }
    void Call(const char* function, const char* argument = "")
    {
        EXPECT_TRUE(view->Invoke(function, nullptr, "%s", argument)) << function;
    }
    // What the movie sent since the last look.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        sent.swap(commands->seen);
        return sent;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            view->Advance(1.0f / 30.0f);
    }
    void Key(int32_t code, char16_t character)
    {
        GFxEvent key;
        key.type = GFxEvent::KeyDown;
        key.value = code;
        key.wideChar = character;
        key.asciiCode = static_cast<uint8_t>(character < 0x80 ? character : 0);
        view->HandleEvent(key);
    }
    void Type(const char* text)
    {
        GFxEvent typed;
        typed.type = GFxEvent::TextInput;
        typed.text = text;
        view->HandleEvent(typed);
    }
    void Click(float x, float y)
    {
        GFxEvent press;
        press.type = GFxEvent::MouseDown;
        press.x = x;
        press.y = y;
        view->HandleEvent(press);
    }

    NiPointer<Log> log = new Log;
    NiPointer<Commands> commands = new Commands;
    GFxMovieViewPtr view;
};

TEST_F(CharacterSelectionMovieTest, ItAsksForTheBackdropAndPlaysTheIntroBeforeAllowingPlay)
{
    Call("_root.onEnterCharacterSelectScreen");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"gbro|mesh\\frontend\\character_selection.kfm",
                                                "addl|cs_ambient", "addl|cs_key"}));
    Call("_root.onLoginSuccessful");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"I|"}));
    Frames(44);
    EXPECT_TRUE(Sent().empty());
    Frames(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"K|"}));
    // The play button, then the movie's farewell under the play lock before 'E'; a second call does nothing.
    Click(600.0f, 640.0f);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"S|"}));
    Call("_root.EnterTheGame");
    Call("_root.EnterTheGame");
    Frames(15);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"G|true", "G|false", "E|"}));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(CharacterSelectionMovieTest, TheDeleteDialogSendsTheTypedPasswordAsUtf8AndDeletesAfterTheMatch)
{
    Call("_root.PressedDeleteButton");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"keys|on", "P|true"}));
    // Letters come from the typed text, Backspace (key code 8) from its key; a key's own character types
    // nothing.
    Key(0, u'q');
    Type("p\xc3\xa9x");
    Key(8, 0);
    Call("_root.EnterHitWhileDeleting");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"J|p\xc3\xa9"}));
    // A wrong password empties the field; the next try sends only what was typed after it.
    Call("_root.IncorrectPassword");
    Type("k");
    Call("_root.EnterHitWhileDeleting");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"J|k"}));
    Call("_root.FinishDelete");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"keys|off", "P|false", "D|"}));
    // Closed, the dialog takes no more keys or Enter.
    Type("z");
    Call("_root.EnterHitWhileDeleting");
    EXPECT_TRUE(Sent().empty());
    // Cancelling closes it without a deletion.
    Call("_root.PressedDeleteButton");
    Call("_root.PressedDeleteButton_No");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"keys|on", "P|true", "keys|off", "P|false"}));
    // Without a character in front the button does not open it.
    Call("_root.enableDeleteButton", "false");
    Call("_root.PressedDeleteButton");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

TEST_F(CharacterSelectionMovieTest, CreationAndTheWayBackHoldTheirLocks)
{
    Call("_root.GoToCharacterCreate", "2");
    Call("_root.RememberCharacterToCreate", "2");
    // The turn to the chosen slot calls it again: one creation only.
    Call("_root.GoToCharacterCreate", "2");
    Frames(15);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"C|true", "N|"}));
    // Back from creation the screen is announced again, and another creation can start.
    Call("_root.onEnterCharacterSelectScreen");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"gbro|mesh\\frontend\\character_selection.kfm",
                                                "addl|cs_ambient", "addl|cs_key"}));
    Call("_root.GoToCharacterCreate", "1");
    Frames(15);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"C|true", "N|"}));
    Call("_root.ReturnToLogin");
    Frames(10);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"L|true", "L|false", "B|"}));
    // The rename notice opens on the program's message and its button only closes it.
    GFxValue args[2];
    args[0].SetString("ShowRenameDialog");
    args[1].GetOrCreateMember("rejected_name").SetString("Bobby");
    EXPECT_TRUE(view->Invoke("_root.sendMessage", nullptr, args, 2));
    Click(780.0f, 360.0f);
    Click(1100.0f, 640.0f);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Z|"}));
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
