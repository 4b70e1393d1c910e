// The editor root's construction: the auto-save setting and the database connection in both forms, with the
// password kept out of every log line and text form.
#include "EditorTestSupport.h"
#include "SaveTestSupport.h"

#include "client/ConfigMsg4009.h"
#include "database/KYNDBSession.h"
#include "kyngame/KYNDataCacheDefaults.h"
#include "kynlevel/TerrainManager.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A session that only records how it was asked to connect, and connects when told to.
struct ConnectRecord
{
    std::u16string server, database, user, password;
    int sessions = 0;
};

class RecordingSession : public KYNDBSession
{
public:
    RecordingSession(ConnectRecord& record, bool connects) : m_record(record), m_connects(connects) {}
    bool IsConnected() override { return m_connected; }
    bool Connect(const std::u16string& server, const std::u16string& database, const std::u16string& user,
                 const std::u16string& password, int32_t, int32_t) override
    {
        m_record = {server, database, user, password, m_record.sessions + 1};
        m_connected = m_connects;
        return m_connects;
    }
    bool Disconnect() override { return true; }
    int32_t Execute(const std::u16string&, const KYNDBParamList&, KynNameValue&, int32_t) override
    {
        return 0;
    }
    bool BeginTransaction() override { return true; }
    bool Commit() override { return true; }
    bool Rollback() override { return true; }

private:
    ConnectRecord& m_record;
    bool m_connects;
    bool m_connected = false;
};

// The configuration answers the user's folder.
void AnswerUserFolder(EditorWorld& world, const std::u16string& folder)
{
    world.config.Answer<ConfigMsg4009>(
        [folder](ConfigMsg4009& asked)
        {
            asked.folder = folder;
            return true;
        });
}

QMEditorSetup Recording(ConnectRecord& record, bool connects)
{
    QMEditorSetup setup;
    setup.sessions = [&record, connects] { return std::make_unique<RecordingSession>(record, connects); };
    // No proxy client is made: the link stays without a connection.
    setup.proxies = [](const std::string&) { return std::unique_ptr<KYNDBProxyConnection>(); };
    return setup;
}

TEST(EditorRootSetup, TheAutoSaveMinutesAreClampedToOneToSixty)
{
    const struct
    {
        int32_t minutes;
        float seconds;
    } cases[] = {{0, 60.0f}, {90, 3600.0f}, {5, 300.0f}, {-4, 60.0f}, {60, 3600.0f}};
    for (const auto& c : cases)
    {
        EditorWorld world;
        world.settings.SetInt32(u"QM_AUTOSAVE_TIME", c.minutes);
        QMEditorRoot root(EditorWorld::NoDatabase());
        EXPECT_FLOAT_EQ(root.GetAutoSaveInterval(), c.seconds) << c.minutes;
    }
    EditorWorld world;
    QMEditorRoot root(EditorWorld::NoDatabase());
    EXPECT_FLOAT_EQ(root.GetAutoSaveInterval(), 300.0f) << "the default, five minutes";
}

// Without a server of the game data the editor writes into its own SQLite file in the user's folder, with no
// credentials; with USEDB it logs in to the game data's server as the game data does; the driver is a
// setting (empty: the kind's own, which the Debian packages register), never the original server's.
TEST(EditorRootSetup, TheDatabaseIsTheEmbeddedFileOrTheConfiguredServer)
{
    const struct
    {
        bool useServer;
        std::u16string driver;
        std::u16string database;
        std::u16string server, file, user, wantDriver;
    } cases[] = {
        {false, u"", u"qmwtbony", u"", u"/home/someone/Korvane/Tessar/qmwtbony.db", u"", u"SQLite3"},
        {false, u"SQLite3 Other", u"mine", u"", u"/home/someone/Korvane/Tessar/mine.db", u"",
         u"SQLite3 Other"},
        {true, u"", u"gamedata", KYNDataCacheDefaults::kHost, u"gamedata", u"designer",
         u"PostgreSQL Unicode"},
    };
    for (const auto& c : cases)
    {
        EditorWorld world;
        world.settings.SetBool(u"USEDB", c.useServer);
        world.settings.SetWString(u"QMDBDRIVER", c.driver);
        world.settings.SetWString(u"DATACACHEDATABASE", c.database);
        world.settings.SetWString(u"DATACACHEUSERNAME", u"designer");
        AnswerUserFolder(world, u"/home/someone/Korvane/Tessar/");
        ConnectRecord record;
        QMEditorRoot root(Recording(record, true));
        EXPECT_EQ(record.server, c.server) << WStringToString(c.database);
        EXPECT_EQ(record.database, c.file);
        EXPECT_EQ(record.user, c.user);
        ASSERT_NE(root.GetDatabase(), nullptr);
        EXPECT_EQ(root.GetNPCCreator().GetDBConnection(), root.GetDatabase());
        EXPECT_EQ(root.GetMissionEditor().GetDBConnection(), root.GetDatabase());
        const KYNDBDialect dialect = QMEditorRoot::EditorDialect(c.useServer, c.driver);
        EXPECT_EQ(dialect.driver, c.wantDriver);
        // On the embedded file the editor's procedures are our bodies; the server holds its own.
        EXPECT_EQ(dialect.HasNamedProcedure(u"Mission_Insert"), !c.useServer);
    }
}

// A name that would leave the user's folder, or no user folder at all, leaves the editor without a database,
// said once.
TEST(EditorRootSetup, AnEmbeddedFileOutsideTheUserFolderIsRefused)
{
    for (const std::u16string& name :
         {std::u16string(u"../elsewhere"), std::u16string(u"a/b"), std::u16string()})
    {
        for (const bool withFolder : {true, false})
        {
            EditorWorld world;
            world.settings.SetWString(u"DATACACHEDATABASE", name);
            if (withFolder)
                AnswerUserFolder(world, u"/home/someone/Korvane/Tessar/");
            ConnectRecord record;
            KynLogCapture::Get().Clear();
            QMEditorRoot root(Recording(record, true));
            EXPECT_EQ(record.sessions, 0) << WStringToString(name);
            EXPECT_EQ(root.GetDatabase(), nullptr);
            EXPECT_EQ(root.GetNPCCreator().GetDBConnection(), nullptr);
            EXPECT_TRUE(KynLogCapture::Get().Contains(u"has no place in the user folder", 3));
        }
    }
    // A plain name in a folder is taken.
    EditorWorld world;
    AnswerUserFolder(world, u"/home/someone/Korvane/Tessar/");
    ConnectRecord record;
    QMEditorRoot root(Recording(record, true));
    EXPECT_EQ(record.sessions, 1);
}

// Over the real driver: the first start makes the file with the NPC and mission tables, a later one opens it
// as it is.
TEST(EditorRootSetup, TheEmbeddedFileIsMadeWithItsTablesOnce)
{
    ScratchFolder folder("kyn res editor db");
    const std::u16string user =
        UTF8ToWString(reinterpret_cast<const char*>(folder.path.u8string().c_str())) + u"/";
    for (int start = 0; start < 2; ++start)
    {
        EditorWorld world;
        AnswerUserFolder(world, user);
        QMEditorRoot root;
        ASSERT_NE(root.GetDatabase(), nullptr) << "start " << start;
        EXPECT_TRUE(std::filesystem::exists(folder.path / "qmwtbony.db"));
        KYNDBSession* session = root.GetDatabase()->AcquireSession(true);
        ASSERT_NE(session, nullptr);
        for (const char16_t* table : {u"Objects", u"ComponentsRegistry", u"Missions", u"MissionTasks"})
        {
            KynNameValue unused;
            EXPECT_EQ(session->Execute(u"SELECT count(*) FROM \"" + std::u16string(table) + u"\"", {}, unused,
                                       KYNDBSession::kStatement),
                      KYNDBSession::kSuccess)
                << WStringToString(table);
        }
        root.GetDatabase()->ReleaseSession(session, true);
    }
}

TEST(EditorRootSetup, TheProxyFormPassesTheConfiguredCredentialsAndLogsNoPassword)
{
    const std::u16string secret = u"s3cret-Pa55";
    for (const bool connects : {true, false})
    {
        EditorWorld world;
        world.settings.SetBool(u"USEDBPROXY", true);
        world.settings.SetWString(u"DATACACHEPASSWORD", secret);
        world.settings.SetWString(u"DATACACHEUSERNAME", u"designer");
        // Every message's text form, sent or posted, goes into the journal.
        world.describe = [](const BaseMessage& message)
        {
            std::u16string text;
            message.toString(text);
            return std::string(text.begin(), text.end());
        };
        ConnectRecord record;
        KynLogCapture::Get().Clear();
        {
            QMEditorRoot root(Recording(record, connects));
            EXPECT_EQ(record.server, KYNDataCacheDefaults::kProxyHost);
            EXPECT_EQ(record.database, u"QVPData");
            EXPECT_EQ(record.user, u"designer");
            EXPECT_EQ(record.password, secret);
            EXPECT_EQ(root.GetDatabase() != nullptr, connects);
            if (!connects)
            {
                EXPECT_EQ(root.GetNPCCreator().GetDBConnection(), nullptr);
                EXPECT_TRUE(KynLogCapture::Get().Contains(u"no connection to the database QVPData", 3));
            }
            TerrainManager terrain(GetKYNInterfaceTable());
            root.Startup(terrain);
            root.Shutdown(false);
        }
        for (const auto& [level, line] : KynLogCapture::Get().lines)
            EXPECT_EQ(line.find(secret), std::u16string::npos) << "logged at " << level;
        const std::string narrow(secret.begin(), secret.end());
        for (const std::string& line : world.journal)
            EXPECT_EQ(line.find(narrow), std::string::npos) << line;
    }
}
} // namespace
