/*
 * Checks how error reports reach the player and how UI kit messages reach the log. The fixture
 * registers two fake interfaces in its own table: the reporter asks one for WINDOWED and sends the
 * other its chat lines, while a recording message box stands in for the dialog. Each test sets the
 * fakes' answers, calls the reporter directly or through a logger, and then compares what was
 * recorded.
 */
#include "client/KYNReporter.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNCFGInterface.h"
#include "client/KYNMessageBox.h"
#include "kynui/UISendMessage.h"

#include "ConfigTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"

#include <cstdarg>

namespace
{

class RecordingMessageBox : public KYNMessageBox
{
public:
    Button ShowWarning(const std::u16string& text, const std::u16string& title) override
    {
        shown.push_back(text);
        titles.push_back(title);
        return answer;
    }

    // Ignore is the answer that silences a text, so a test that needs repeated boxes must change
    // it before logging.
    Button answer = Ignore;
    std::vector<std::u16string> shown;
    std::vector<std::u16string> titles;
};

// Interface 0 answering WINDOWED, interface 14 keeping the chat lines.
class KYNReporterTest : public ::testing::Test
{
protected:
    KYNReporterTest()
        : config(0,
                 [this](BaseMessage& m)
                 {
                     // The ID is checked before the cast because static_cast does not verify the
                     // message's real type; other messages are reported as unhandled.
                     if (m.msgID != GetCfgDataMsg::kID)
                         return false;
                     auto& request = static_cast<GetCfgDataMsg&>(m).cfgData;
                     if (windowed >= 0)
                         request.SetUInt32(u"WINDOWED", static_cast<uint32_t>(windowed));
                     return true;
                 }),
          ui(14,
             [this](BaseMessage& m)
             {
                 if (m.msgID != UISendMessage::kID)
                     return false;
                 chat.push_back(static_cast<UISendMessage&>(m).args);
                 // Pushed together with the arguments, so one index in chat and chatNames refers
                 // to the same message.
                 chatNames.push_back(static_cast<UISendMessage&>(m).name.GetString());
                 return true;
             })
    {
        table.RegisterInterface(&config);
        table.RegisterInterface(&ui);
    }

    int windowed = -1; // -1: the request keeps its default
    FakeInterface config;
    FakeInterface ui;
    KYNInterfaceTable table;
    RecordingMessageBox box;
    std::vector<GFxValue> chat;
    std::vector<std::string> chatNames;
};

TEST_F(KYNReporterTest, IgnoredTextsStaySilentForTheSession)
{
    KYNReporter reporter(0, table, &box);
    EXPECT_TRUE(reporter.Log(u"Unable to load scene HUD.", 4));
    EXPECT_FALSE(reporter.Log(u"Unable to load scene HUD.", 4));
    // Silencing goes by the exact text: one changed character makes this a new report.
    EXPECT_TRUE(reporter.Log(u"Unable to load scene HUD!", 4));
    EXPECT_EQ((std::vector<std::u16string>{u"Unable to load scene HUD.", u"Unable to load scene HUD!"}),
              box.shown);
    EXPECT_EQ(u"Tessar Error", box.titles.front());

    box.answer = KYNMessageBox::Abort;
    EXPECT_TRUE(reporter.Log(u"again and again", 4));
    EXPECT_TRUE(reporter.Log(u"again and again", 4));
    box.answer = KYNMessageBox::Retry; // no debugger attached: nothing more happens
    EXPECT_TRUE(reporter.Log(u"again and again", 4));
    // Two boxes from the Ignore part, two under Abort and one under Retry; only the repeat after
    // Ignore added none.
    EXPECT_EQ(5u, box.shown.size());
    EXPECT_TRUE(chat.empty());
}

TEST_F(KYNReporterTest, FullScreenSendsAChatLine)
{
    windowed = 0;
    KYNReporter reporter(0, table, &box);
    EXPECT_TRUE(reporter.Log(u"Lost connection", 4));
    EXPECT_TRUE(box.shown.empty());
    // Fatal on a mismatch, so the lines below never index an empty vector.
    ASSERT_EQ(1u, chat.size());
    EXPECT_EQ("SendChat", chatNames[0]);
    EXPECT_EQ(0.0, chat[0].FindMember("chatChannel")->GetNumber());
    EXPECT_EQ(GFxValue::VT_Number, chat[0].FindMember("chatChannel")->GetType());
    EXPECT_EQ(std::u16string(u"Lost connection"), chat[0].FindMember("chatVal")->GetStringW());

    // Without a UI the line is lost, and the report still counts as made.
    table.UnregisterInterface(&ui);
    EXPECT_TRUE(reporter.Log(u"Lost connection", 4));
    EXPECT_EQ(1u, chat.size());
}

TEST_F(KYNReporterTest, ThresholdComesFromTheBootFile)
{
    struct Case
    {
        const char* boot;
        size_t boxes;
    };
    // The message is logged at level 4: with an empty boot file it opens no box, with LOGGING=1:4
    // it opens one.
    const Case cases[] = {{"", 0u}, {"LOGGING=1:4", 1u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.boot);
        TempFolder temp;
        temp.Write("run/boot.cfg", c.boot);
        KYNInterfaceTable own;
        KynLogger logger;
        RecordingMessageBox messages;
        KYNCFGInterface::Setup setup = TestSetup(temp, "run", own, nullptr, &logger);
        setup.messageBox = &messages;
        // Declared after the folder, table, logger and box it is given, so it is destroyed before
        // them.
        KYNCFGInterface cfg(std::move(setup));
        own.RegisterInterface(&cfg);
        KynNameValue windowedOn;
        windowedOn.SetUInt32(u"WINDOWED", 1u);
        // WINDOWED is set to 1 so that a report takes the message box route, not the chat one.
        cfg.GetStore().SetValues(windowedOn, true, false, false);
        logger.LogF(4, u"Unable to create renderer");
        EXPECT_EQ(c.boxes, messages.shown.size());
        // Must come before the end of the pass, or the table would still list cfg after its
        // destruction.
        own.UnregisterInterface(&cfg);
    }
}

// Turns plain variadic calls into the va_list that the handler takes.
void KitMessage(int type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    KYNReporter::HandleUIKitMessage(type, format, args);
    va_end(args);
}

TEST(KYNReporterKit, UIKitMessagesEnterTheLoggerByType)
{
    LogCapture log;
    KitMessage(0, "info %d", 1);
    KitMessage(1, "warning %s", "w");
    KitMessage(3, "error");
    // Types 0 to 3 give levels 1 to 4, one higher each; 9 lies outside that range and gets level
    // 1, like type 0.
    KitMessage(9, "other");
    ASSERT_EQ(4u, log.Lines().size());
    EXPECT_EQ(1, log.Lines()[0].level);
    EXPECT_EQ(u"info 1", log.Lines()[0].text);
    EXPECT_EQ(2, log.Lines()[1].level);
    EXPECT_EQ(u"warning w", log.Lines()[1].text);
    EXPECT_EQ(4, log.Lines()[2].level);
    EXPECT_EQ(1, log.Lines()[3].level);

    // 2000 characters go in and exactly kUIKitMessageChars come out, which pins the length limit
    // of a formatted message.
    std::string longText(2000, 'k');
    KitMessage(2, "%s", longText.c_str());
    EXPECT_EQ(3, log.Lines().back().level);
    EXPECT_EQ(KYNReporter::kUIKitMessageChars, log.Lines().back().text.size());
}

} // namespace
