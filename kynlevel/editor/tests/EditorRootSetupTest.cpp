// The editor root's construction: the auto-save setting and the database connection in both forms, with the
// password kept out of every log line and text form.
#include "EditorTestSupport.h"

#include "database/KYNDBSession.h"
#include "kyngame/KYNDataCacheDefaults.h"
#include "kynlevel/TerrainManager.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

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

TEST(EditorRootSetup, TheIntegratedConnectionTakesTheCacheDefaultsAndNoCredentials)
{
    EditorWorld world;
    ConnectRecord record;
    QMEditorRoot root(Recording(record, true));
    EXPECT_EQ(record.server, KYNDataCacheDefaults::kHost);
    EXPECT_EQ(record.database, u"qmwtbony");
    EXPECT_EQ(record.user, u"");
    EXPECT_EQ(record.password, u"");
    ASSERT_NE(root.GetDatabase(), nullptr);
    EXPECT_EQ(root.GetNPCCreator().GetDBConnection(), root.GetDatabase());
    EXPECT_EQ(root.GetMissionEditor().GetDBConnection(), root.GetDatabase());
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
