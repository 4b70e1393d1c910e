// The NPC creator's procedures on the embedded database and as functions on the tests' PostgreSQL server: a
// new NPC's rows, the edits of an existing one, and a sequence rolled back as a whole.
#include "database/KYNDBEditorProcedures.h"

#include "OdbcTestDatabase.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNODBCSession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Each test goes through SetUp again and expects ids from 1 up, so the tables must start out
// empty: the schema is created first, on a session of its own, and the manager that the tests use
// is made last.
class KYNDBEditorProceduresTest : public ::testing::TestWithParam<OdbcTestDatabase::Kind>
{
protected:
    void SetUp() override
    {
        db = std::make_unique<OdbcTestDatabase>(GetParam());
        // An empty text means the driver's server was found; otherwise the reason is shown and the
        // test is skipped rather than failed.
        const std::string why = db->FindServer();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(db->Create("EditorProcedures"));
        KYNODBCSession session(db->dialect);
        ASSERT_TRUE(session.Connect(db->server, db->database, db->user, db->password, 5, 20));
        for (const std::u16string& statement : EditorTablesSchema(db->dialect))
        {
            KynNameValue unused;
            ASSERT_EQ(session.Execute(statement, {}, unused, KYNDBSession::kStatement),
                      KYNDBSession::kSuccess)
                << std::string(statement.begin(), statement.end());
        }
        session.Disconnect();
        // The procedures are added to a copy. db->dialect stays without them, so anyone who makes
        // another manager from it has to add them again, as the test with several editors does.
        KYNDBDialect dialect = db->dialect;
        AddEditorProcedures(dialect);
        manager = std::make_unique<KYNDBConnectionManager>(db->Settings(1), dialect);
        ASSERT_TRUE(manager->IsReady());
    }

    // The call's status and the id in the first row's answer column (-1 without one).
    std::pair<int32_t, int32_t> Call(const char16_t* procedure, const std::vector<KynNamedValue>& params,
                                     int64_t transaction = -1)
    {
        TMapMappedObjects answer;
        int32_t rows = 0;
        const int32_t status = manager->Call(answer, procedure, params, transaction, rows);
        // Stays -1 when the answer has no row or the column cannot be read, which lets a test tell
        // a call that ran without an id from one that answered it.
        int32_t id = -1;
        int64_t wide = -1;
        // The id column is read as a 32 bit integer first and as a 64 bit one if that fails, so
        // either width a driver reports is accepted. Procedure rows lie under the empty table
        // name.
        if (!answer.empty() && !GetDBValueInt32(answer.begin()->second.get(), u"", kEditorNewIDColumn, id) &&
            GetDBValueInt64(answer.begin()->second.get(), u"", kEditorNewIDColumn, wide))
            id = static_cast<int32_t>(wide);
        return {status, id};
    }
    // One text per row of the statement's answer: its columns' values joined by ",".
    std::vector<std::string> Rows(const std::u16string& table, const std::vector<const char16_t*>& columns)
    {
        TMapMappedObjects all;
        manager->Query(all, {{table, 0}}, {}, nullptr, -1);
        std::vector<std::string> out;
        for (const auto& [key, row] : all)
        {
            std::string line;
            for (const char16_t* given : columns)
            {
                // The server folds unquoted column names to lower case.
                std::u16string lower = given;
                // Only A to Z are folded, so npcTemplateID becomes npctemplateid, while digits and
                // underscores stay.
                for (char16_t& c : lower)
                    c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
                // Remains for a column that is absent or that none of the readers below accepts,
                // so a missing value shows up in the line.
                std::string text = "null";
                // The spelling as given is tried before the folded one. The continue moves on to
                // the next spelling, and the break leaves after the first that gave a value.
                for (const std::u16string& column : {std::u16string(given), lower})
                {
                    int32_t number = 0;
                    int64_t wide = 0;
                    if (GetDBValueInt32(row.get(), table.c_str(), column.c_str(), number))
                        text = std::to_string(number);
                    else if (GetDBValueInt64(row.get(), table.c_str(), column.c_str(), wide))
                        text = std::to_string(wide);
                    else if (!GetDBValueString(row.get(), table.c_str(), column.c_str(), text))
                        continue;
                    break;
                }
                line += (line.empty() ? "" : ",") + text;
            }
            out.push_back(line);
        }
        return out;
    }
    static KynNamedValue Int(const char16_t* name, int32_t value) { return KynNamedValue(name, value); }
    static KynNamedValue Text(const char16_t* name, const char16_t* value)
    {
        return KynNamedValue(name, std::u16string(value));
    }

    // Declared before the manager so that it is destroyed after it; members go in reverse order.
    std::unique_ptr<OdbcTestDatabase> db;
    std::unique_ptr<KYNDBConnectionManager> manager;
};

using Answer = std::pair<int32_t, int32_t>;
constexpr int32_t kOk = KYNDBSession::kSuccess;

// The component calls come before the registry call, which names the parts by the ids that those
// calls answered.
TEST_P(KYNDBEditorProceduresTest, ANewNPCGetsItsRowsAndEachCallAnswersTheNewID)
{
    EXPECT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Ada"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"UserGeneratedNPCs"), Text(u"description", u"a vendor")}),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Bo"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"UserGeneratedNPCs"), Text(u"description", u"")}),
              Answer(kOk, 2));
    // Tables number their rows separately: this answers 1 although Objects is already at 2.
    EXPECT_EQ(Call(u"Mannik_Component_Insert",
                   {Int(u"npchead", 0), Int(u"npcchest", 5), Int(u"npclegs", 6), Int(u"npchairstyle", 7),
                    Int(u"npchaircolor", 8), Int(u"npcchestdecal", 9), Int(u"npcheadcolor", 0),
                    Int(u"npclefthand", 0), Int(u"npcrighthand", 0), Int(u"npceyebrowstyle", 10),
                    Int(u"npceyesstyle", 11), Int(u"npcmouthstyle", 12)}),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_Render_Insert", {Text(u"renderPath", u"mesh/ada.kfm"), Int(u"shaderID", 1),
                                                Int(u"fadeVal", 1), Int(u"effect1ID", 69)}),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_VendorComp_Insert", {Int(u"LootMatrixIndex", 30)}), Answer(kOk, 1));
    // Two item slots are given, the first and the fourth. They become two rows under one inventory
    // id, and the slots left out give no row.
    EXPECT_EQ(Call(u"NPCCreate_Inventory_Insert", {Int(u"item1CompVal", 100), Int(u"item4CompVal", 400)}),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_Skills_Insert", {Int(u"objectID", 1), Int(u"skillsID", 3)}).first, kOk);
    // In the registry rows below, physicsCompVal 20 shows up as 1,3,20 and destroyableCompVal 40
    // as 1,7,40: template id, component type, component id.
    EXPECT_EQ(Call(u"NPCCreate_ComponentReg_Insert",
                   {Int(u"mannikCompVal", 1), Int(u"isMannik", 1), Int(u"isMissionGiver", 0),
                    Int(u"objectID", 1), Int(u"renderCompVal", 1), Int(u"physicsCompID", 2),
                    Int(u"physicsCompVal", 20), Int(u"scriptCompVal", 0), Int(u"destroyableCompVal", 40),
                    Int(u"hasScript", 0), Int(u"hasSkill", 1), Int(u"isVendor", 1), Int(u"vendorCompVal", 1),
                    Int(u"hasAccessories", 1), Int(u"inventoryID", 1)})
                  .first,
              kOk);

    EXPECT_EQ(Rows(u"Objects", {u"id", u"name", u"type", u"npcTemplateID"}),
              (std::vector<std::string>{"1,Ada,UserGeneratedNPCs,4", "2,Bo,UserGeneratedNPCs,4"}));
    EXPECT_EQ(
        Rows(u"RenderComponent", {u"id", u"render_asset", u"icon_asset", u"animationGroupID", u"effect1"}),
        (std::vector<std::string>{"1,mesh/ada.kfm,null,null,69"}));
    EXPECT_EQ(Rows(u"InventoryComponent", {u"id", u"itemid"}), (std::vector<std::string>{"1,100", "1,400"}));
    EXPECT_EQ(Rows(u"ObjectSkills", {u"objectTemplate", u"skillID"}), (std::vector<std::string>{"1,3"}));
    // One call writes all seven rows under the template's id. They share that id, so the expected
    // list also fixes the order in which they are answered.
    EXPECT_EQ(Rows(u"ComponentsRegistry", {u"id", u"component_type", u"component_id"}),
              (std::vector<std::string>{"1,2,1", "1,3,20", "1,7,40", "1,35,1", "1,16,1", "1,17,1", "1,9,0"}));
}

TEST_P(KYNDBEditorProceduresTest, AnEditChangesTheNamedRowsAndAnswersTheirIDs)
{
    ASSERT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Ada"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"NPC"), Text(u"description", u"__MG__x")}),
              Answer(kOk, 1));
    ASSERT_EQ(Call(u"NPCCreate_Render_Insert", {Text(u"renderPath", u"a.kfm"), Int(u"shaderID", 1)}),
              Answer(kOk, 1));
    ASSERT_EQ(Call(u"NPCCreate_Inventory_Insert", {Int(u"item1CompVal", 100)}), Answer(kOk, 1));

    // The same procedure edits instead of inserting once objectid is passed. Its answer is the id
    // of the edited row, so the caller handles both cases alike.
    EXPECT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Ada II"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"NPC"), Text(u"description", u"__MG__y"), Int(u"objectid", 1)}),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_Render_Insert",
                   {Text(u"renderPath", u"b.kfm"), Int(u"shaderID", 2), Int(u"ComponentIDVal", 1)}),
              Answer(kOk, 1));
    // The inventory of the template is replaced in place; a template without one gets a new one registered.
    EXPECT_EQ(Call(u"NPCCreate_Inventory_Insert", {Int(u"item2CompVal", 200), Int(u"item3CompVal", 300),
                                                   Int(u"templateIDVal", 1), Int(u"inventoryIDVal", 1)}),
              Answer(kOk, 1));
    // Template 9 has no inventory and no inventoryIDVal is passed, so a new id is taken, 2, and
    // registered.
    EXPECT_EQ(Call(u"NPCCreate_Inventory_Insert", {Int(u"item1CompVal", 500), Int(u"templateIDVal", 9)}),
              Answer(kOk, 2));
    // Template 9 has no vendor row at this point. The edit succeeds and adds none, as the registry
    // check at the end shows.
    EXPECT_EQ(Call(u"NPCCreate_VendorComponent_Edit", {Int(u"objectID", 9), Int(u"vendorCompVal", 4)}).first,
              kOk);

    EXPECT_EQ(Rows(u"Objects", {u"id", u"name", u"description"}),
              (std::vector<std::string>{"1,Ada II,__MG__y"}));
    EXPECT_EQ(Rows(u"RenderComponent", {u"id", u"render_asset", u"shader_id"}),
              (std::vector<std::string>{"1,b.kfm,2"}));
    // Item 100 is gone and 200 and 300 took its place under id 1, while the new inventory has id
    // 2.
    EXPECT_EQ(Rows(u"InventoryComponent", {u"id", u"itemid"}),
              (std::vector<std::string>{"1,200", "1,300", "2,500"}));
    // Replacing the inventory of template 1 registers nothing; the one row is the new inventory 2
    // of template 9, under component type 17.
    EXPECT_EQ(Rows(u"ComponentsRegistry", {u"id", u"component_type", u"component_id"}),
              (std::vector<std::string>{"9,17,2"}));
}

// An edit whose row another editor has removed runs, changes nothing and answers no id, which the NPC creator
// takes as the failed step it is.
TEST_P(KYNDBEditorProceduresTest, AnEditOfARowThatIsGoneAnswersNoIDAndWritesNothing)
{
    // Id 7 was never inserted. The status is success, so -1 in place of the id is the sign that
    // nothing was edited.
    EXPECT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Ada"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"NPC"), Text(u"description", u"x"), Int(u"objectid", 7)}),
              Answer(kOk, -1));
    EXPECT_EQ(Call(u"Mannik_Component_Insert",
                   {Int(u"npchead", 0), Int(u"npcchest", 5), Int(u"npclegs", 6), Int(u"npchairstyle", 7),
                    Int(u"npchaircolor", 8), Int(u"npcchestdecal", 9), Int(u"npcheadcolor", 0),
                    Int(u"npclefthand", 0), Int(u"npcrighthand", 0), Int(u"npceyebrowstyle", 10),
                    Int(u"npceyesstyle", 11), Int(u"npcmouthstyle", 12), Int(u"mannikidtoedit", 7)}),
              Answer(kOk, -1));
    EXPECT_EQ(Call(u"NPCCreate_Render_Insert",
                   {Text(u"renderPath", u"b.kfm"), Int(u"shaderID", 2), Int(u"ComponentIDVal", 7)}),
              Answer(kOk, -1));
    EXPECT_TRUE(Rows(u"Objects", {u"id"}).empty());
    EXPECT_TRUE(Rows(u"MannikComponent", {u"id"}).empty());
    EXPECT_TRUE(Rows(u"RenderComponent", {u"id"}).empty());
}

TEST_P(KYNDBEditorProceduresTest, ARolledBackSequenceLeavesNoRow)
{
    const int64_t transaction = manager->BeginTransaction();
    // A -1 must stop the test here: passed on, it would run the calls outside a transaction, and
    // their rows would stay.
    ASSERT_NE(transaction, -1);
    EXPECT_EQ(Call(u"NPCCreate_Object_Insert",
                   {Text(u"objectname", u"Ada"), Int(u"placeable", 1), Int(u"npcTemplateID", 4),
                    Text(u"typelabel", u"UserGeneratedNPCs"), Text(u"description", u"")},
                   transaction),
              Answer(kOk, 1));
    EXPECT_EQ(Call(u"NPCCreate_Render_Insert", {Text(u"renderPath", u"a.kfm")}, transaction), Answer(kOk, 1));
    EXPECT_TRUE(manager->RollbackTransaction(transaction));
    // Rows() asks outside the transaction, so it has to wait until the rollback has ended it.
    EXPECT_TRUE(Rows(u"Objects", {u"id"}).empty());
    EXPECT_TRUE(Rows(u"RenderComponent", {u"id"}).empty());
}

// Editors saving at once, each through a session of its own: every call answers the id of its own row, and no
// two rows share an id.
TEST_P(KYNDBEditorProceduresTest, EditorsInsertingAtOnceEachGetTheirOwnRowsID)
{
    constexpr int kEditors = 6;
    constexpr int kInserts = 15;
    std::vector<std::unique_ptr<KYNDBConnectionManager>> editors;
    KYNDBDialect dialect = db->dialect;
    AddEditorProcedures(dialect);
    for (int e = 0; e < kEditors; ++e)
    {
        // One manager per editor, all on the same database, so the inserts meet in the database
        // and not in a shared pool.
        editors.push_back(std::make_unique<KYNDBConnectionManager>(db->Settings(1), dialect));
        ASSERT_TRUE(editors.back()->IsReady());
    }
    // Sized before the threads start. Each thread appends to its own element, so the outer vector
    // does not move and no lock is needed.
    std::vector<std::vector<std::pair<std::string, int32_t>>> answers(kEditors);
    std::vector<std::thread> threads;
    for (int e = 0; e < kEditors; ++e)
    {
        // The index e is captured by value because the loop goes on changing it; the rest is by
        // reference, which holds because the threads are joined before these locals end.
        threads.emplace_back(
            [&, e]
            {
                for (int i = 0; i < kInserts; ++i)
                {
                    const std::string name = "npc" + std::to_string(e) + "_" + std::to_string(i);
                    TMapMappedObjects answer;
                    int32_t rows = 0;
                    const int32_t status = editors[static_cast<size_t>(e)]->Call(
                        answer, u"NPCCreate_Object_Insert",
                        {Text(u"objectname", std::u16string(name.begin(), name.end()).c_str()),
                         Int(u"placeable", 1), Int(u"npcTemplateID", 4), Text(u"typelabel", u"NPC"),
                         Text(u"description", u"")},
                        -1, rows);
                    // Repeats the reading done by the fixture's Call(), which goes through the
                    // fixture's own manager and so cannot serve here.
                    int32_t id = -1;
                    int64_t wide = -1;
                    if (!answer.empty() &&
                        !GetDBValueInt32(answer.begin()->second.get(), u"", kEditorNewIDColumn, id) &&
                        GetDBValueInt64(answer.begin()->second.get(), u"", kEditorNewIDColumn, wide))
                        id = static_cast<int32_t>(wide);
                    // The outcome is stored and judged after the join; a failed call is marked by
                    // a prefix on its name.
                    answers[static_cast<size_t>(e)].emplace_back(status == kOk ? name : "failed: " + name,
                                                                 id);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::map<int32_t, std::string> named;
    for (const std::string& line : Rows(u"Objects", {u"id", u"name"}))
    {
        // A line such as 12,npc0_3 splits into id 12 and name npc0_3; the names hold no comma.
        const size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        // emplace reports false when the id is already in the map, which is how a duplicate is
        // found.
        EXPECT_TRUE(named.emplace(std::stoi(line.substr(0, comma)), line.substr(comma + 1)).second)
            << "two rows share the id of " << line;
    }
    EXPECT_EQ(named.size(), size_t{kEditors * kInserts});
    for (const auto& editor : answers)
        for (const auto& [name, id] : editor)
        {
            ASSERT_EQ(name.rfind("failed", 0), std::string::npos) << name;
            // An id that no row has, -1 included, makes operator[] add an empty name, and the
            // comparison then fails.
            EXPECT_EQ(named[id], name) << "the call answered id " << id;
        }
}

INSTANTIATE_TEST_SUITE_P(Drivers, KYNDBEditorProceduresTest, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);
} // namespace
