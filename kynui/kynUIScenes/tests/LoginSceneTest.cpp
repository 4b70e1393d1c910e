// The login screen's callbacks (scene id 0) over recording neighbours.
#include "SceneTestKit.h"

#include "kynUIScenes/LoginScene.h"

#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UIProcessNewLoginFlag.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UISetLoginName.h"
#include "kynui/UISetLoginPassword.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/system/testing/RecordingLauncher.h"

namespace
{
constexpr int32_t kLogin = 0;

// One login request as the network neighbour received it, copied while the handler runs. The
// printed text is kept beside the fields so that a test can compare what was sent with what
// toString shows of it.
struct SentLogin
{
    std::u16string name;
    std::u16string password;
    std::u16string printed;
};

// Sets up the neighbours for the login scene. A message the scene sends to the interface is
// recorded first and then, except for the password, sent on to the scene's own callbacks, so one
// update or command can be followed from the scene through the interface to the movie call it ends
// in.
class LoginSceneTest : public SceneTest
{
protected:
    LoginSceneTest()
    {
        network.Answer<NetworkConnectAuthMsg>(
            [this](NetworkConnectAuthMsg& connect)
            {
                SentLogin sent{connect.loginName, connect.password, {}};
                connect.toString(sent.printed);
                logins.push_back(sent);
                return true;
            });
        // The name is noted before it is forwarded. A null pointer is noted as "(null)", since
        // building a std::string from null is undefined.
        ui.Answer<UISetLoginName>(
            [this](UISetLoginName& fill)
            {
                names.push_back(fill.name != nullptr ? fill.name : "(null)");
                return Send(kLogin, fill);
            });
        ui.Answer<UISetLoginFeedback>(
            [this](UISetLoginFeedback& feedback)
            {
                feedbacks.push_back(feedback.code);
                return Send(kLogin, feedback);
            });
        ui.Answer<UIProcessNewLoginFlag>([this](UIProcessNewLoginFlag& flag) { return Send(kLogin, flag); });
        // Only recorded, not passed on to the scene: the handler answers true by itself, so the
        // tests see the clearing of the field in passwords and not as a movie call.
        ui.Answer<UISetLoginPassword>(
            [this](UISetLoginPassword& clear)
            {
                passwords.push_back(clear.password != nullptr ? clear.password : "(null)");
                return true;
            });
    }
    // Some tests end the scene themselves, so it is ended here only if it is still there. The
    // automatic login is held outside the scene (a test sets it before Start) and has to be
    // emptied, or it would carry over into the next test.
    ~LoginSceneTest() override
    {
        if (GetLoginScene() != nullptr)
        {
            Record(kLogin).SceneEnd(manager.get(), nullptr);
        }
        SetLoginSceneAutomaticLogin(u"", u"");
    }

    // The assertions leave only this helper when they fail; the calling test goes on.
    void Start()
    {
        ASSERT_TRUE(Record(kLogin).SceneStart(manager.get(), nullptr));
        ASSERT_NE(GetLoginScene(), nullptr);
    }
    // The time passed in stays the same, so what changes from one call to the next depends on the
    // number of updates and not on the clock.
    void Update() { Record(kLogin).SceneUpdate(manager.get(), nullptr, 0.0f, 0.016f); }
    // Gives back the handler's own result: 1 where the scene consumed the key, 0 where it let it
    // pass.
    int32_t Key(int32_t kind, uint8_t code)
    {
        KVUIInputRecord record;
        record.kind = kind;
        record.code = code;
        return Record(kLogin).InputHandler(manager.get(), nullptr, record, 0, 0);
    }
    void Feedback(int32_t code)
    {
        UISetLoginFeedback feedback;
        feedback.code = code;
        Send(kLogin, feedback);
    }
    // Compares the whole text of a movie call, arguments included, so "_root.setLoginName(a)" and
    // "_root.setLoginName(b)" are counted apart.
    size_t Calls(const std::string& call) const
    {
        return static_cast<size_t>(std::count(movieCalls.begin(), movieCalls.end(), call));
    }

    std::vector<SentLogin> logins;
    std::vector<std::string> names;
    std::vector<std::string> passwords;
    std::vector<int32_t> feedbacks;
};

TEST_F(LoginSceneTest, StartHoldsTheFrontEndAndAsksForTheFirstZonesFiles)
{
    // The id packs two 16-bit halves: 0x00020001 has 1 in the low half, expected below as the map,
    // and 2 in the high half, expected as the instance. The clone stays 0.
    settings.SetUInt32(u"FIRST_ZONE_ID", 0x00020001u);
    ResMgrGetZoneFilenameMsg asked;
    resources.Answer<ResMgrGetZoneFilenameMsg>(
        [&asked](ResMgrGetZoneFilenameMsg& zone)
        {
            // The id is copied out during the call for the checks below. The file name set here
            // has to come back in the resource request, which shows that the scene asks for the
            // name first and then requests that very file.
            asked.zoneID = zone.zoneID;
            zone.fileName = "first/first.kzz";
            return true;
        });
    std::vector<std::pair<int32_t, std::string>> requests;
    std::vector<ResMgrDownloadKey> keys;
    resources.Answer<ResMgrRequestResourceMsg>(
        [&requests, &keys](ResMgrRequestResourceMsg& request)
        {
            requests.emplace_back(request.resourceKind, request.fileName);
            keys.push_back(request.downloadKey);
            return true;
        });
    std::vector<int32_t> environments;
    render.Answer<RenderMsg10059>(
        [&environments](RenderMsg10059& set)
        {
            environments.push_back(set.environmentId);
            return true;
        });
    std::vector<std::string> mixers;
    sound.Answer<CKVAudioActivateMixerProgramMessage>(
        [&mixers](CKVAudioActivateMixerProgramMessage& mixer)
        {
            mixers.push_back(mixer.programName);
            return true;
        });
    Start();
    EXPECT_EQ(States(), std::list<int32_t>{kUIFrontEndState});
    EXPECT_EQ(asked.zoneID.mapID, 1);
    EXPECT_EQ(asked.zoneID.instanceID, 2);
    EXPECT_EQ(asked.zoneID.cloneID, 0u);
    EXPECT_EQ(requests, (std::vector<std::pair<int32_t, std::string>>{
                            {ResMgrRequestResourceMsg::kKindZoneAssets, "first/first.kzz"}}));
    // A background download by distance, not one of the zone's own that goes first.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_TRUE(keys[0] == DOWNLOAD_KEY_DEFAULT);
    EXPECT_FALSE(keys[0] == DOWNLOAD_KEY_ZONE);
    EXPECT_EQ(environments, std::vector<int32_t>{3});
    EXPECT_EQ(mixers, std::vector<std::string>{"Front_End"});
    // Ending the scene has to undo the start: the front end state is taken off again and the
    // global scene pointer is null.
    Record(kLogin).SceneEnd(manager.get(), nullptr);
    EXPECT_TRUE(States().empty());
    EXPECT_EQ(GetLoginScene(), nullptr);

    // Without the predownload nothing is asked.
    settings.SetBool(u"PREDOWNLOAD_FIRST_LEVEL", false);
    // Emptied so that the check below sees the second start alone; the first one has already left
    // its request here.
    requests.clear();
    Start();
    EXPECT_TRUE(requests.empty());
}

TEST_F(LoginSceneTest, RememberFlagDecidesWhatTheLoginKeepsAndTheNextStartShows)
{
    // Not remembered: the login clears the saved name in two writes, and the next start shows none.
    settings.SetBool(u"REMEMBER_LOGIN", false);
    // Values put straight into the settings do not show up in writes, so the list compared below
    // holds only what the scene wrote.
    settings.SetWString(u"LOGIN_NAME", u"Old");
    Start();
    SendCommand(kLogin, "L", "player:pw");
    EXPECT_EQ(writes, (std::vector<std::string>{"REMEMBER_LOGIN=0", "LOGIN_NAME="}));
    Record(kLogin).SceneEnd(manager.get(), nullptr);
    Start();
    // Two updates, because a remembered name is filled in by the second one; after a single update
    // the check would pass in either case.
    Update();
    Update();
    EXPECT_TRUE(names.empty());
    Record(kLogin).SceneEnd(manager.get(), nullptr);

    // Remembered: the name is kept, and only the second update fills the field, in UTF-8 both ways.
    writes.clear();
    settings.SetBool(u"REMEMBER_LOGIN", true);
    Start();
    SendCommand(kLogin, "L", "Zo\xC3\xAB:pw");
    EXPECT_EQ(writes, std::vector<std::string>{"LOGIN_NAME=Zo\xC3\xAB"});
    // The list runs on over both logins of this test, so the one just sent is the second entry,
    // index 1.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].name, u"Zoë");
    Record(kLogin).SceneEnd(manager.get(), nullptr);
    // Emptied before the new start, so the single 0 expected after the second update can only come
    // from this run.
    feedbacks.clear();
    Start();
    Update();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(feedbacks, std::vector<int32_t>{});
    Update();
    EXPECT_EQ(names, std::vector<std::string>{"Zo\xC3\xAB"});
    EXPECT_EQ(feedbacks, std::vector<int32_t>{0});
    // The names list shows what passed through the interface, this call what reached the movie.
    // Both must hold the same UTF-8 bytes, although the setting and the login request hold wide
    // text.
    EXPECT_EQ(Calls("_root.setLoginName(Zo\xC3\xAB)"), 1u);
    EXPECT_EQ(Calls("_root.ProcessNewLoginFlag(true)"), 1u);
    // A third update must not fill the field again, which would overwrite whatever the player has
    // typed by then.
    Update();
    EXPECT_EQ(names.size(), 1u);

    // The movie's remember toggle.
    writes.clear();
    SendCommand(kLogin, "R", "true");
    SendCommand(kLogin, "R", "True");
    // The argument is compared with its case: "true" stores 1, while "True" counts as false and
    // stores 0.
    EXPECT_EQ(writes, (std::vector<std::string>{"REMEMBER_LOGIN=1", "REMEMBER_LOGIN=0"}));
}

// The scene is not started here, so the 'T' command has to build its text without a running login
// screen. With no server name the whole first line goes, its line break included.
TEST_F(LoginSceneTest, VersionTextLeavesTheServerLineOutWithoutAServerName)
{
    const struct
    {
        const char16_t* server;
        std::string text;
    } cases[] = {
        {u"", "UI_VERSION_IP: 127.0.0.1\nUI_VERSION_VERSION: 1.2"},
        {u"Sample", "UI_VERSION_NAME: Sample\nUI_VERSION_IP: 127.0.0.1\nUI_VERSION_VERSION: 1.2"},
    };
    settings.SetWString(u"VERSION", u"1.2");
    for (const auto& c : cases)
    {
        settings.SetWString(u"SERVERNAME", c.server);
        // Emptied for each row, so that the one posted message, and posts[0] with its priority,
        // belong to this row.
        ui.posts.clear();
        SendCommand(kLogin, "T");
        const auto posted = ui.Posted<UIInvokeFlash>();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_STREQ(posted[0]->functionPath, "_root.setVersionText");
        EXPECT_EQ(WStringToUTF8(posted[0]->argument), c.text);
        EXPECT_FLOAT_EQ(ui.posts[0].priority, 0.1f);
    }
}

// Follows the pending flag: set by the login the movie sends, kept by feedback codes 1 to 6, ended
// by 0 and 7. While it is set, neither Enter nor another 'L' command has an effect.
TEST_F(LoginSceneTest, OneLoginAtATimeUntilTheFeedbackEndsIt)
{
    Start();
    EXPECT_EQ(Key(1, 28), 1);
    // Enter sends no login itself. It asks the movie to attempt one, and the movie answers with
    // the 'L' command, whose part the test plays on the next line.
    EXPECT_EQ(Calls("_root.AttemptLogin()"), 1u);
    SendCommand(kLogin, "L", "player:pw");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(GetLoginScene()->IsLoginPending());
    for (int32_t code = 1; code <= 6; ++code)
    {
        Feedback(code);
        EXPECT_TRUE(GetLoginScene()->IsLoginPending()) << code;
        Key(1, 28);
        SendCommand(kLogin, "L", "player:pw");
    }
    // Six more key presses and six more commands were tried in the loop, and both counts still
    // stand at 1.
    EXPECT_EQ(Calls("_root.AttemptLogin()"), 1u);
    EXPECT_EQ(logins.size(), 1u);
    // In the first pass the login from above is still pending, so the command is dropped and 0
    // ends the wait. In the second pass the command goes out and 7 ends it. That makes two logins
    // in all, not three.
    for (const int32_t ending : {0, 7})
    {
        SendCommand(kLogin, "L", "player:pw");
        Feedback(ending);
        EXPECT_FALSE(GetLoginScene()->IsLoginPending()) << ending;
    }
    EXPECT_EQ(logins.size(), 2u);
    // An error shown: Enter goes back to the form until the movie's 'U'.
    UISetLoginError error;
    error.code = 2;
    Send(kLogin, error);
    Key(1, 156);
    EXPECT_EQ(Calls("_root.FeedbackToLogin()"), 1u);
    // The 'U' command ends the error display; after it the same key asks for a login again, which
    // takes the count from 1 to 2.
    SendCommand(kLogin, "U");
    Key(1, 156);
    EXPECT_EQ(Calls("_root.AttemptLogin()"), 2u);
}

// With the focus, code 1 quits on kind 0, and codes 28 and 156 attempt a login on kind 1; the
// other kind of each passes through with result 0. Without the focus each row is consumed with 1
// and does nothing, so the key goes no further.
TEST_F(LoginSceneTest, KeysActOnPressOrReleaseAndNothingPassesWithoutFocus)
{
    Start();
    const struct
    {
        bool focus;
        int32_t kind;
        uint8_t code;
        int32_t consumed;
        size_t quits;
        size_t attempts;
    } cases[] = {
        {true, 0, 1, 1, 1, 0},   {true, 1, 1, 0, 0, 0},    {true, 0, 28, 0, 0, 0},  {true, 1, 28, 1, 0, 1},
        {true, 1, 156, 1, 0, 1}, {true, 0, 156, 0, 0, 0},  {true, 4, 223, 0, 0, 0}, {false, 0, 1, 1, 0, 0},
        {false, 1, 28, 1, 0, 0}, {false, 4, 223, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        focused = c.focus;
        // Both lists are emptied per row. The pending flag needs no reset: Enter alone does not
        // set it, as the two attempts in neighbouring rows show.
        commands.clear();
        movieCalls.clear();
        EXPECT_EQ(Key(c.kind, c.code), c.consumed) << c.kind << " " << int(c.code);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "quit"), static_cast<long>(c.quits));
        EXPECT_EQ(Calls("_root.AttemptLogin()"), c.attempts);
    }
}

// The first letter of the command decides, with its case: "Login" and "LX" work like "L", "l" does
// not. A password may hold colons ("a:b:c" gives "a" and "b:c"), a name may not. An empty or
// missing part is dropped without a word, while 32 characters in either part bring feedback 7; 31
// still pass.
TEST_F(LoginSceneTest, LoginCommandSplitsAtTheFirstColonAndRefusesLongFields)
{
    const std::string name31(31, 'n');
    const std::string name32(32, 'n');
    const struct
    {
        const char* command;
        std::string argument;
        bool sent;
        std::u16string name;
        std::u16string password;
        bool refused;
    } cases[] = {
        {"L", "a:b", true, u"a", u"b", false},
        {"Login", "a:b:c", true, u"a", u"b:c", false},
        {"LX", "abc:d", true, u"abc", u"d", false},
        {"L", "abc", false, u"", u"", false},
        {"L", ":pw", false, u"", u"", false},
        {"L", "name:", false, u"", u"", false},
        {"l", "a:b", false, u"", u"", false},
        {"L", name31 + ":" + name31, true, std::u16string(31, u'n'), std::u16string(31, u'n'), false},
        {"L", name32 + ":pw", false, u"", u"", true},
        {"L", "a:" + name32, false, u"", u"", true},
        {"L", "Zo\xC3\xAB:p\xC3\xA4ss", true, u"Zoë", u"päss", false},
    };
    Start();
    for (const auto& c : cases)
    {
        logins.clear();
        feedbacks.clear();
        // A row that sent a login leaves it pending, and the next row's command would be dropped
        // for that reason alone.
        GetLoginScene()->SetLoginPending(false);
        // The command is answered with true in every row, also where no login goes out, so the
        // result cannot tell a refusal from a success.
        EXPECT_TRUE(SendCommand(kLogin, c.command, c.argument.c_str()));
        ASSERT_EQ(logins.size(), c.sent ? 1u : 0u) << c.argument;
        if (c.sent)
        {
            EXPECT_EQ(logins[0].name, c.name);
            EXPECT_EQ(logins[0].password, c.password);
        }
        EXPECT_EQ(feedbacks, c.refused ? std::vector<int32_t>{7} : std::vector<int32_t>{}) << c.argument;
    }
}

TEST_F(LoginSceneTest, PasswordReachesOnlyTheNetworkInterface)
{
    const std::string password = "s3cret-Pa55";
    KynLogCapture& capture = KynLogCapture::Get();
    capture.lines.clear();
    Start();
    // Built by hand rather than through SendCommand, because the test has to look at the message's
    // own argument buffer after the scene is done with it.
    UISceneCommand command;
    command.SetCommand("L");
    command.SetArguments("player:" + password);
    Send(kLogin, command);
    ASSERT_EQ(logins.size(), 1u);
    // Checked first: if the password had never arrived, the searches below would pass without
    // proving anything.
    EXPECT_EQ(logins[0].password, UTF8ToWString(password));
    // The request's printed form, the command after its use and every log line keep no trace of it.
    EXPECT_EQ(logins[0].printed.find(UTF8ToWString(password)), std::u16string::npos);
    EXPECT_EQ(std::string(command.arguments), "");
    for (const auto& line : capture.lines)
    {
        // Searching for the first part alone also finds a shortened copy of the password.
        EXPECT_EQ(line.second.find(u"s3cret"), std::u16string::npos) << WStringToUTF8(line.second);
    }
    for (const std::string& call : movieCalls)
    {
        EXPECT_EQ(call.find("s3cret"), std::string::npos) << call;
    }
    // Nor do the settings.
    for (const std::string& write : writes)
    {
        EXPECT_EQ(write.find("s3cret"), std::string::npos) << write;
    }
}

TEST_F(LoginSceneTest, AutomaticLoginRunsOnceTheScreenIsAnnounced)
{
    SetLoginSceneAutomaticLogin(u"player", u"s3cret");
    Start();
    // Two updates are enough to fill in a remembered name, yet they must not start the automatic
    // login; it waits for the announcement.
    Update();
    Update();
    EXPECT_TRUE(logins.empty());
    UIInvokeFlash announce;
    // The same movie path that the vignettes scene posts once its assets are there. The login
    // scene takes it as the signal that the screen can be used.
    announce.SetFunctionPath("_root.onEnterLoginScreen");
    Send(kLogin, announce);
    EXPECT_EQ(names, std::vector<std::string>{"player"});
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].name, u"player");
    EXPECT_EQ(logins[0].password, u"s3cret");
    // The stored login is used up by the first announcement, so a failed attempt is not repeated
    // with the same data.
    EXPECT_FALSE(HasLoginSceneAutomaticLogin());
    for (const std::string& call : movieCalls)
    {
        EXPECT_EQ(call.find("s3cret"), std::string::npos) << call;
    }
    // A later announcement (back from character selection) logs in no more.
    Feedback(7);
    // Feedback 7 has just ended the pending login, so a pending flag cannot be what holds this one
    // back; only the spent data can.
    Send(kLogin, announce);
    EXPECT_EQ(logins.size(), 1u);
}

TEST_F(LoginSceneTest, AccountPagesOpenUnderTheConfiguredSiteOnly)
{
    RecordingLauncher launcher;
    Start();
    SendCommand(kLogin, "A");
    SendCommand(kLogin, "F", "Zo\xC3\xAB x");
    // With no site configured neither command starts anything, yet one of the two still clears the
    // password field.
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(passwords, std::vector<std::string>{""});

    settings.SetWString(u"ACCOUNT_SITE_URL", u"https://account.example");
    SendCommand(kLogin, "A");
    SendCommand(kLogin, "H");
    SendCommand(kLogin, "F", "Zo\xC3\xAB x");
    SendCommand(kLogin, "F", std::string(250, 'n').c_str());
    std::vector<std::string> opened;
    for (const auto& line : launcher.started)
    {
        // The page address is the last argument of each recorded command line.
        opened.push_back(line.back());
    }
    // The user name is escaped byte by byte in UTF-8: the accented letter is two bytes and becomes
    // %C3%AB, the blank becomes %20. Four commands were sent but three pages opened, as the name
    // of 250 characters is refused.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://account.example/en-us/Registration/Flash.aspx",
                          "https://account.example/en-us/Signin.aspx",
                          "https://account.example/en-us/SendPassword.aspx?Username=Zo%C3%AB%20x"}));
    EXPECT_EQ(passwords.size(), 3u);
}

TEST_F(LoginSceneTest, AnswersWhetherTheLoginScreenIsUp)
{
    Start();
    UIIsLoginScreenActive asked;
    // Two separate things are checked: that the scene handled the question, and that the answer it
    // wrote into the message is yes.
    EXPECT_TRUE(Send(kLogin, asked));
    EXPECT_TRUE(asked.answer);
}

// Once the shell is gone the client has no state machine: the screen still comes and goes, and says each time
// that it could not hold the front end.
TEST_F(LoginSceneTest, WithoutTheClientsStateMachineTheScreenRefusesToHoldTheFrontEnd)
{
    GetKYNMainStateMachine().reset();
    KynLogCapture::Get().Clear();
    // Start's own assertions still apply, so the scene has to start and set its global pointer
    // although the state could not be entered.
    Start();
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"client state 6 not entered: the client has no state machine", 3));
    Record(kLogin).SceneEnd(manager.get(), nullptr);
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"client state 6 not left: the client has no state machine", 3));
    EXPECT_EQ(GetLoginScene(), nullptr);
}
} // namespace
