// The mission editor's and the property approval's procedures on the embedded database and as functions on
// the tests' PostgreSQL server: new missions answer their ids, an update answers the id only of a mission
// that exists, the load reads the first emote under its older name, a delete removes every row of the
// mission, and an approved blueprint is found again.
#include "database/KYNDBApprovalProcedures.h"
#include "database/KYNDBMissionProcedures.h"

#include "OdbcTestDatabase.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNODBCSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One database holds the mission and the approval tables, and one manager knows the procedures of
// both, so the two tests share this setup.
class KYNDBMissionProceduresTest : public ::testing::TestWithParam<OdbcTestDatabase::Kind>
{
protected:
    void SetUp() override
    {
        db = std::make_unique<OdbcTestDatabase>(GetParam());
        const std::string why = db->FindServer();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(db->Create("MissionProcedures"));
        KYNODBCSession session(db->dialect);
        ASSERT_TRUE(session.Connect(db->server, db->database, db->user, db->password, 5, 20));
        std::vector<std::u16string> schema = MissionTablesSchema(db->dialect);
        for (const std::u16string& statement : ApprovalTablesSchema(db->dialect))
            schema.push_back(statement);
        // Mission statements run before the approval ones; the first failure ends SetUp with the
        // statement printed.
        for (const std::u16string& statement : schema)
        {
            KynNameValue unused;
            ASSERT_EQ(session.Execute(statement, {}, unused, KYNDBSession::kStatement),
                      KYNDBSession::kSuccess)
                << std::string(statement.begin(), statement.end());
        }
        session.Disconnect();
        // The dialect is copied, and both sets of procedures go into the copy before the manager
        // is made from it.
        KYNDBDialect dialect = db->dialect;
        AddMissionProcedures(dialect);
        AddApprovalProcedures(dialect);
        manager = std::make_unique<KYNDBConnectionManager>(db->Settings(1), dialect);
        ASSERT_TRUE(manager->IsReady());
    }

    // The call's status and the int32 column of its first row (-1 without a row).
    std::pair<int32_t, int32_t> Call(const char16_t* procedure, const std::vector<KynNamedValue>& params,
                                     const char16_t* column)
    {
        TMapMappedObjects rows;
        int32_t count = 0;
        const int32_t status = manager->Call(rows, procedure, params, -1, count);
        // Stays -1 without a row. Callers that care for the status alone pass an empty column name
        // and ignore this value.
        int32_t value = -1;
        if (!rows.empty())
            GetDBValueInt32(rows.begin()->second.get(), u"", column, value);
        return {status, value};
    }
    // A mission's parameters, every one 3 but the texts.
    static std::vector<KynNamedValue> Mission(const std::u16string& name, int32_t id = 0)
    {
        std::vector<KynNamedValue> params;
        // Id 0 stands for a mission not saved yet, and then no id parameter is passed, as for an
        // insert. An update puts the id in front.
        if (id != 0)
            params.emplace_back(u"id", id);
        // The names come from MissionSaveParameters(), so a parameter added there reaches these
        // calls too, with the number 3. reward_emote1 gets 31, which sets it apart when it is read
        // back.
        for (const std::u16string& parameter : MissionSaveParameters())
        {
            if (parameter == u"name")
                params.emplace_back(parameter, name);
            else if (parameter == u"defined_type" || parameter == u"defined_subtype")
                params.emplace_back(parameter, std::u16string(u"Test"));
            else
                params.emplace_back(parameter, parameter == u"reward_emote1" ? int32_t{31} : int32_t{3});
        }
        return params;
    }

    // Destroyed after the manager, because it is declared first.
    std::unique_ptr<OdbcTestDatabase> db;
    std::unique_ptr<KYNDBConnectionManager> manager;
};

using Answer = std::pair<int32_t, int32_t>;
constexpr int32_t kOk = KYNDBSession::kSuccess;
} // namespace

TEST_P(KYNDBMissionProceduresTest, MissionsAreInsertedUpdatedReadAndDeleted)
{
    EXPECT_EQ(Call(u"Mission_Insert", Mission(u"one"), u"RetMissionID"), Answer(kOk, 1));
    EXPECT_EQ(Call(u"Mission_Insert", Mission(u"two"), u"RetMissionID"), Answer(kOk, 2));
    EXPECT_EQ(Call(u"Mission_Update", Mission(u"two again", 2), u"RetMissionID"), Answer(kOk, 2));
    EXPECT_EQ(Call(u"Mission_Update", Mission(u"none", 9), u"RetMissionID"), Answer(kOk, -1))
        << "no row for a mission that does not exist";
    // An edited mission without tasks or texts yet: removing and updating what is not there succeeds.
    EXPECT_EQ(Call(u"Mission_Remove_Task", {KynNamedValue(u"id", int32_t{1})}, u"").first, kOk);
    // The 31 was saved as reward_emote1 and comes back from the column reward_emote; a 3 would
    // mean another parameter had been read.
    EXPECT_EQ(Call(u"Mission_Select_Complete_Info", {KynNamedValue(u"missionID", int32_t{2})}, u"reward_emote"),
              Answer(kOk, 31));
    // The task belongs to mission 2, so the delete below has a row to remove in the task table as
    // well.
    std::vector<KynNamedValue> task = {KynNamedValue(u"id", int32_t{2}), KynNamedValue(u"taskType", int32_t{4}),
                                       KynNamedValue(u"target", int32_t{0})};
    EXPECT_EQ(Call(u"Mission_Insert_Task", task, u"").first, kOk);
    EXPECT_EQ(Call(u"Mission_Select_Task_Complete_Info", {KynNamedValue(u"missionID", int32_t{2})}, u"taskType"),
              Answer(kOk, 4));
    EXPECT_EQ(Call(u"Mission_Delete", {KynNamedValue(u"missionID", int32_t{2})}, u"").first, kOk);
    // Success with -1 means the load ran and found no row.
    EXPECT_EQ(Call(u"Mission_Select_Complete_Info", {KynNamedValue(u"missionID", int32_t{2})}, u"id"), Answer(kOk, -1));
    EXPECT_EQ(Call(u"Mission_Select_Task_Complete_Info", {KynNamedValue(u"missionID", int32_t{2})}, u"taskType"),
              Answer(kOk, -1));
    // Mission 1 is still there, so the delete was limited to the id it was given.
    EXPECT_EQ(Call(u"Mission_Select_All", {}, u"id"), Answer(kOk, 1));
}

TEST_P(KYNDBMissionProceduresTest, AnApprovedBlueprintIsFoundAgain)
{
    // 1 << 40 is 1099511627776, which does not fit 32 bits, so the parameter has to travel as a 64
    // bit value.
    const std::vector<KynNamedValue> blueprint = {KynNamedValue(u"blueprintID", int64_t{1} << 40)};
    // Nothing is recorded yet; the same call at the end must find the blueprint.
    EXPECT_EQ(Call(u"Object_Exists", blueprint, u"Zim"), Answer(kOk, -1));
    std::vector<KynNamedValue> model = blueprint;
    for (const char16_t* path : {u"qbxml", u"nif", u"hkx"})
        model.emplace_back(path, std::u16string(u"qvp/x"));
    // The first model in an empty table is answered 100001, and the next call passes that number
    // on as ZIM.
    EXPECT_EQ(Call(u"QVP_Insert_Object", model, u"retZIM"), Answer(kOk, 100001));
    std::vector<KynNamedValue> record = blueprint;
    record.emplace_back(u"ZIM", int32_t{100001});
    EXPECT_EQ(Call(u"Insert_Object", record, u"").first, kOk);
    EXPECT_EQ(Call(u"Object_Exists", blueprint, u"Zim"), Answer(kOk, 100001));
}

INSTANTIATE_TEST_SUITE_P(Drivers, KYNDBMissionProceduresTest, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);
