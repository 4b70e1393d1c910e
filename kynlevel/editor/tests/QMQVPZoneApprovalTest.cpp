// The approval of a property zone, in a resource folder of its own with its two SQLite databases: the models
// become templates once, known models are taken as they are, and a model that cannot be made whole leaves no
// row, record or moved file behind and keeps the zone unsaved. The login's password reaches no log line or
// box.
#include "EditorTestSupport.h"

#include "database/KYNDBApprovalProcedures.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNODBCSession.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMQVPZoneApproval.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The settings and connections take it as UTF-16. The last case searches the log for it in this
// form and the narrow journal for its converted form.
constexpr const char16_t* kSecret = u"pa55-w0rd!";

// Each case runs the approval against real SQLite files in a scratch folder that is also the
// current directory. A case places objects in lists, may swap a procedure through procedures,
// calls Approve, and then reads the outcome from the objects, the journal, the posted boxes, the
// files and the tables. The answers set in SetUp hand the approval these lists and the names of
// the models' files, and Maker leads its connections to the scratch databases.
class ZoneApprovalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the change below, because TearDown has to step out of the scratch folder
        // again.
        m_previous = fs::current_path();
        // The process id keeps test programs running side by side apart. The space and the
        // accented letter, two bytes in UTF-8, make every path conversion on the way to SQLite and
        // to the moves prove itself.
        m_folder = fs::temp_directory_path() / fs::path("kyn " + std::to_string(getpid()) + " r\xC3\xA9s");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "user");
        fs::current_path(m_folder);
        // These are the database names the approval itself asks for; Maker turns each into the
        // file of that name in the folder.
        for (const char* name : {"QVPApprovedData", "zorvtest"})
        {
            KYNODBCSession session(KYNDBDialect::Sqlite());
            // SQLite needs no server or login, only the file's path. A failed assertion here ends
            // SetUp, and the case's body then does not run.
            ASSERT_TRUE(session.Connect(u"", StringToWString((m_folder / name).string()), u"", u"", 5, 20));
            // Both files get the whole set of tables. The cases read QVPObjects from zorvtest and
            // ApprovedObjects from QVPApprovedData.
            for (const std::u16string& statement : ApprovalTablesSchema())
            {
                KynNameValue unused;
                ASSERT_EQ(session.Execute(statement, {}, unused, KYNDBSession::kStatement),
                          KYNDBSession::kSuccess);
            }
            session.Disconnect();
        }
        world.settings.SetWString(u"DATACACHEHOST", u"devdb");
        world.settings.SetWString(u"DATACACHEUSERNAME", u"designer");
        world.settings.SetWString(u"DATACACHEPASSWORD", kSecret);
        world.level.Answer<QMMsg7054>(
            [this](QMMsg7054& asked)
            {
                // The approval works on the fixture's own lists, not on a copy, so the numbers it
                // sets show on the objects a case holds.
                asked.lists = &lists;
                asked.count = 16;
                return true;
            });
        world.gameobj.Answer<KYNGetUserModelFileNamesMsg>(
            [](KYNGetUserModelFileNamesMsg& names)
            {
                // Model 5001 gives "user\5001.nif", relative and with a backslash, while AddObject
                // writes user/5001.nif. The files are found only if the separator is translated
                // and the scratch folder is current.
                const std::u16string stem = u"user\\" + StringToWString(std::to_string(names.modelID));
                names.renderFile = stem + u".nif";
                names.physicsFile = stem + u".hkx";
                names.modelFile = stem + u".qbxml";
                return true;
            });
        // The capture is reached through one shared Get(), so lines of an earlier case would
        // otherwise count in this one.
        KynLogCapture::Get().Clear();
    }
    void TearDown() override
    {
        // The order matters: with the current directory deleted, the next SetUp could not ask for
        // its path.
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    // A placed model of that blueprint (0: a plain object) with its three files written.
    QMBaseObject& AddObject(int64_t blueprintID, bool files = true)
    {
        // The list owns the object through a pointer, so the returned reference survives later
        // additions and ends when the list is cleared.
        lists[1].push_back(std::make_unique<QMBaseObject>());
        QMBaseObject& object = *lists[1].back();
        object.SetBlueprintID(blueprintID);
        // A plain object starts with template 77, which must stay as it is. A model starts with 0,
        // so a number seen later came from the approval.
        object.SetTemplateID(blueprintID == 0 ? 77 : 0);
        if (files)
            for (const char* extension : {".nif", ".hkx", ".qbxml"})
                std::ofstream(m_folder / "user" / (std::to_string(blueprintID) + extension)) << "model";
        return object;
    }
    // The returned function refers to the fixture and reads procedures only when a connection is
    // made, so a case has to set that member before it calls Approve.
    QMQVPZoneApproval::ConnectionMaker Maker()
    {
        return [this](const KYNDBConnectSettings& settings)
        {
            // Recorded before the database name is replaced, so made shows what the approval asked
            // for, in the order it connected.
            made.push_back(settings);
            KYNDBConnectSettings local = settings;
            local.database = StringToWString((m_folder / WStringToString(settings.database)).string());
            KYNDBDialect dialect = KYNDBDialect::Sqlite();
            AddApprovalProcedures(dialect);
            // Runs after the standard procedures are added, so a case can define one of them anew.
            // It applies to both databases' connections.
            if (procedures)
                procedures(dialect);
            return std::make_unique<KYNDBConnectionManager>(local, dialect);
        };
    }
    // The game data's insert answering as the statement does instead of the new template number.
    void InsertAnswers(const char16_t* statement)
    {
        // Only the pointer is kept, so the statement must still exist when the approval connects,
        // as a string literal does.
        procedures = [statement](KYNDBDialect& dialect)
        {
            dialect.AddNamedProcedure(u"QVP_Insert_Object", {u"blueprintID", u"qbxml", u"nif", u"hkx"},
                                      {{statement, {u"blueprintID", u"qbxml", u"nif", u"hkx"}}});
        };
    }
    void Approve(const char16_t* button = u"APPROVE")
    {
        QMQVPZoneApproval::ApprovalDialogCallback(button, Maker());
    }
    // The approval database's record of a model approved in an earlier run.
    void RecordApprovedBefore(int64_t blueprintID, int32_t templateID)
    {
        KYNDBConnectSettings settings;
        // The bare name is enough because SQLite resolves it against the current directory, which
        // is the scratch folder. This is the same file Maker opens by its full path.
        settings.database = u"QVPApprovedData";
        KYNDBDialect dialect = KYNDBDialect::Sqlite();
        AddApprovalProcedures(dialect);
        KYNDBConnectionManager approval(settings, dialect);
        TMapMappedObjects none;
        int32_t rows = 0;
        ASSERT_EQ(
            approval.Call(none, u"Insert_Object",
                          {KynNamedValue(u"blueprintID", blueprintID), KynNamedValue(u"ZIM", templateID)}, -1,
                          rows),
            KYNDBSession::kSuccess);
    }

    // Every row of the table in the database, as "column=value" texts.
    std::vector<std::string> Rows(const char* database, const char16_t* table, const char16_t* column)
    {
        // A connection of its own reads what reached the file, independent of the one the approval
        // used.
        KYNDBConnectSettings settings;
        settings.database = StringToWString((m_folder / database).string());
        KYNDBConnectionManager manager(settings, KYNDBDialect::Sqlite());
        TMapMappedObjects rows;
        manager.Query(rows, {{table, 0}}, {}, nullptr, -1);
        std::vector<std::string> out;
        for (const auto& [key, row] : rows)
        {
            std::string text;
            GetDBValueString(row.get(), table, column, text);
            int32_t number = 0;
            int64_t wide = 0;
            // A number replaces the text read above, whichever integer width the column is
            // reported in: the id 100001 comes out as "100001". The text holds the value alone,
            // without the column's name.
            if (GetDBValueInt32(row.get(), table, column, number))
                text = std::to_string(number);
            else if (GetDBValueInt64(row.get(), table, column, wide))
                text = std::to_string(wide);
            out.push_back(text);
        }
        return out;
    }
    // The journal line of the save request is the evidence, so a case that approves more than once
    // must clear the journal in between.
    bool Saved() const { return !world.Lines("send 8 7049").empty(); }
    std::vector<std::u16string> Boxes() const
    {
        std::vector<std::u16string> texts;
        // Title and both texts are joined into one string, such as "Error converting QVP zone |
        // cannot connect to ...", so one comparison covers the whole box.
        for (QMDisplayErrorsMsg* box : world.level.Posted<QMDisplayErrorsMsg>())
            texts.push_back(box->title + u" | " + box->text + box->thirdText);
        return texts;
    }
    bool Exists(const std::string& path) const { return fs::exists(m_folder / path); }

    EditorWorld world;
    QMObjectLists lists;
    std::vector<KYNDBConnectSettings> made;
    // Changes to the procedures of the databases the approval connects to.
    std::function<void(KYNDBDialect&)> procedures;

private:
    fs::path m_previous;
    fs::path m_folder;
};
} // namespace

TEST_F(ZoneApprovalTest, AZoneWithoutModelsIsSavedAndNothingIsWritten)
{
    AddObject(0);
    Approve();
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Rows("zorvtest", u"QVPObjects", u"id").empty());
    EXPECT_TRUE(Rows("QVPApprovedData", u"ApprovedObjects", u"Zim").empty());
    EXPECT_EQ(lists[1][0]->GetTemplateID(), 77);
    // Both connections are made even though there is nothing to convert, the game data first and
    // the approval records second.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].database, u"zorvtest");
    EXPECT_EQ(made[1].database, u"QVPApprovedData");
    for (const KYNDBConnectSettings& settings : made)
    {
        EXPECT_EQ(settings.server, u"devdb");
        EXPECT_EQ(settings.user, u"designer");
        EXPECT_EQ(settings.password, kSecret);
        EXPECT_EQ(settings.sessionCount, 1);
        EXPECT_FALSE(settings.throughProxy);
    }
}

// The first object's conversion has to serve the second as well. A second insert would show as
// another row, and a second move would find no files left in user.
TEST_F(ZoneApprovalTest, TwoObjectsOfOneBlueprintMakeOneTemplateWithItsFilesMoved)
{
    QMBaseObject& first = AddObject(5001);
    QMBaseObject& second = AddObject(5001);
    // A folder that exists in another letter case is the one the files go to.
    fs::create_directories("BrickModels/QVP");
    Approve();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Rows("zorvtest", u"QVPObjects", u"id"), std::vector<std::string>{"100001"});
    // The row holds the lower-case path with forward slashes, although the folder on disk is
    // BrickModels/QVP.
    EXPECT_EQ(Rows("zorvtest", u"QVPObjects", u"qbxml"),
              std::vector<std::string>{"brickmodels/qvp/5001.qbxml"});
    EXPECT_EQ(Rows("zorvtest", u"QVPObjects", u"nif"), std::vector<std::string>{"mesh/qvp/5001.nif"});
    // The physics path is stored without its top folder: the row says qvp/5001.hkx while the file
    // lies in physics/qvp. The render path above keeps its mesh folder.
    EXPECT_EQ(Rows("zorvtest", u"QVPObjects", u"hkx"), std::vector<std::string>{"qvp/5001.hkx"});
    EXPECT_EQ(Rows("QVPApprovedData", u"ApprovedObjects", u"Zim"), std::vector<std::string>{"100001"});
    for (QMBaseObject* object : {&first, &second})
    {
        EXPECT_EQ(object->GetTemplateID(), 100001);
        // Blueprint 0 makes it a plain object, so a later approval has nothing left to convert.
        EXPECT_EQ(object->GetBlueprintID(), 0);
    }
    EXPECT_TRUE(Exists("BrickModels/QVP/5001.qbxml"));
    // Tells the two spellings apart only on a file system that distinguishes letter case.
    EXPECT_FALSE(Exists("brickmodels"));
    EXPECT_TRUE(Exists("mesh/qvp/5001.nif"));
    EXPECT_TRUE(Exists("physics/qvp/5001.hkx"));
    EXPECT_FALSE(Exists("user/5001.nif"));
}

TEST_F(ZoneApprovalTest, AModelApprovedBeforeIsTakenAsItIs)
{
    RecordApprovedBefore(7007, 4242);
    QMBaseObject& known = AddObject(7007);
    Approve();
    EXPECT_TRUE(Saved());
    EXPECT_EQ(known.GetTemplateID(), 4242);
    EXPECT_EQ(known.GetBlueprintID(), 0);
    // The number 4242 comes from the approval record alone; no template row is written for it.
    EXPECT_TRUE(Rows("zorvtest", u"QVPObjects", u"id").empty());
    EXPECT_TRUE(Exists("user/7007.nif")) << "its files are not moved again";
}

TEST_F(ZoneApprovalTest, OnlyTheApproveButtonRuns)
{
    AddObject(5001);
    Approve(u"CANCEL");
    EXPECT_TRUE(world.journal.empty());
    // The button is checked before any connection is asked for.
    EXPECT_TRUE(made.empty());
}

TEST_F(ZoneApprovalTest, AModelThatCannotBeMadeWholeLeavesNothingBehind)
{
    // Each entry breaks one step for blueprint 5002 and names a part of the box text expected.
    // breakIt runs after the object's files are written and before the approval, so it can remove
    // a file, block a folder or replace a procedure.
    const struct
    {
        const char* name;
        std::function<void()> breakIt;
        const char16_t* error;
    } cases[] = {
        {"a missing source file", [] { fs::remove("user/5002.hkx"); }, u"is missing"},
        // The render model's folder cannot be made: a file stands in its place.
        {"a failing move", [] { std::ofstream("mesh") << "in the way"; }, u"Error moving the model file"},
        // The template row is written and must go again.
        {"an answer without retZIM",
         [this] {
             InsertAnswers(
                 u"INSERT INTO \"QVPObjects\" (id, blueprintID) VALUES (100001, ?) RETURNING id AS other");
         },
         u"QVP_Insert_Object is broken"},
        {"no answer row",
         [this] { InsertAnswers(u"INSERT INTO \"QVPObjects\" (id, blueprintID) VALUES (100001, ?)"); },
         u"QVP_Insert_Object is broken"},
        {"retZIM 0",
         [this] {
             // The statement succeeds and stores a row with id 0, but 0 is no template number. The
             // answer counts as broken and the row must be gone afterwards, as with -4 in the next
             // entry.
             InsertAnswers(
                 u"INSERT INTO \"QVPObjects\" (id, blueprintID) VALUES (0, ?) RETURNING id AS \"retZIM\"");
         },
         u"QVP_Insert_Object is broken"},
        {"a negative retZIM",
         [this] {
             InsertAnswers(
                 u"INSERT INTO \"QVPObjects\" (id, blueprintID) VALUES (-4, ?) RETURNING id AS \"retZIM\"");
         },
         u"QVP_Insert_Object is broken"},
        // The template is made, then its record is refused.
        {"a failing approval record",
         [this]
         {
             procedures = [](KYNDBDialect& dialect)
             {
                 // No table NoApprovals exists, so this insert fails after the template row was
                 // written. That row lies in the other database, so undoing it has to reach across
                 // both connections.
                 dialect.AddNamedProcedure(u"Insert_Object", {u"blueprintID", u"ZIM"},
                                           {{u"INSERT INTO \"NoApprovals\" (blueprintID, Zim) VALUES (?, ?)",
                                             {u"blueprintID", u"ZIM"}}});
             };
         },
         u"Insert_Object failed"},
        // Last: the refusing trigger stays.
        {"a failing insert",
         []
         {
             KYNODBCSession session(KYNDBDialect::Sqlite());
             ASSERT_TRUE(
                 session.Connect(u"", StringToWString(fs::absolute("zorvtest").string()), u"", u"", 5, 20));
             KynNameValue unused;
             // The trigger is stored in the database file and so also acts on the approval's own
             // connection. It aborts the insert for 5002 before a row exists.
             ASSERT_EQ(session.Execute(
                           u"CREATE TRIGGER refuse BEFORE INSERT ON \"QVPObjects\" WHEN NEW.blueprintID = "
                           u"5002 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           {}, unused, KYNDBSession::kStatement),
                       KYNDBSession::kSuccess);
             session.Disconnect();
         },
         u"QVP_Insert_Object is broken"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lists[1].clear();
        world.journal.clear();
        world.level.posted.clear();
        // Reset before breakIt, or the procedure replaced by the entry before would still be in
        // force.
        procedures = nullptr;
        // The target folders start absent, so a file found in one below can only come from this
        // entry.
        fs::remove_all("brickmodels");
        fs::remove_all("mesh");
        fs::remove_all("physics");
        QMBaseObject& plain = AddObject(5002);
        c.breakIt();
        Approve();
        EXPECT_FALSE(Saved());
        const std::vector<std::u16string> boxes = Boxes();
        // Exactly one box per failure. As an assertion it ends the whole test, so the remaining
        // entries do not run.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(u"Error converting QVP zone | ", 0), 0u);
        EXPECT_NE(boxes[0].find(c.error), std::u16string::npos) << WStringToString(boxes[0]);
        EXPECT_TRUE(Rows("zorvtest", u"QVPObjects", u"id").empty());
        EXPECT_TRUE(Rows("QVPApprovedData", u"ApprovedObjects", u"Zim").empty());
        EXPECT_FALSE(Exists("brickmodels/qvp/5002.qbxml"));
        EXPECT_FALSE(Exists("mesh/qvp/5002.nif"));
        EXPECT_FALSE(Exists("physics/qvp/5002.hkx"));
        EXPECT_EQ(plain.GetBlueprintID(), 5002);
        // The first entry deleted a source file itself. In the others all three must be in user
        // again, including any that had been moved before the failure.
        if (std::string(c.name) != "a missing source file")
        {
            EXPECT_TRUE(Exists("user/5002.qbxml") && Exists("user/5002.nif") && Exists("user/5002.hkx"));
        }
        fs::remove("mesh");
    }
}

// The list is walked in order. 5002 has no files and fails; 7007 has a record and still takes
// 4242; 5003 would need a new conversion, so the walk ends there. The second 7007 behind it keeps
// its blueprint although its template is known.
TEST_F(ZoneApprovalTest, AfterAFailedModelTheApprovedOnesStillTakeTheirTemplatesUntilTheNextConversion)
{
    RecordApprovedBefore(7007, 4242);
    QMBaseObject& broken = AddObject(5002, false);
    QMBaseObject& known = AddObject(7007);
    QMBaseObject& waiting = AddObject(5003);
    QMBaseObject& later = AddObject(7007);
    Approve();
    EXPECT_FALSE(Saved());
    EXPECT_EQ(broken.GetBlueprintID(), 5002);
    EXPECT_EQ(known.GetTemplateID(), 4242);
    EXPECT_EQ(known.GetBlueprintID(), 0);
    EXPECT_EQ(waiting.GetBlueprintID(), 5003) << "the walk stops here";
    EXPECT_EQ(later.GetBlueprintID(), 7007);
    EXPECT_TRUE(Rows("zorvtest", u"QVPObjects", u"id").empty());
    EXPECT_TRUE(Exists("user/5003.nif"));
}

TEST_F(ZoneApprovalTest, AnUnreachableDatabaseShowsItsTextAndNeverThePassword)
{
    AddObject(5001);
    QMQVPZoneApproval::ApprovalDialogCallback(
        u"APPROVE",
        [this](const KYNDBConnectSettings& settings)
        {
            made.push_back(settings);
            KYNDBConnectSettings local = settings;
            // Only the approval database gets a path that cannot be opened. The game data keeps
            // its bare name, which leads to the file in the current folder, so the failure lies in
            // the second connection alone.
            local.database =
                settings.database == u"QVPApprovedData" ? u"/no/such/folder/approval.db" : settings.database;
            return std::make_unique<KYNDBConnectionManager>(local, KYNDBDialect::Sqlite());
        });
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{
                           u"Error converting QVP zone | cannot connect to QVP Approval database"});
    EXPECT_EQ(lists[1][0]->GetBlueprintID(), 5001);
    // The refused connection was given the full login, so its error path is where the password
    // could slip into a line.
    for (const auto& [level, line] : KynLogCapture::Get().lines)
        EXPECT_EQ(line.find(kSecret), std::u16string::npos) << WStringToString(line);
    for (const std::string& line : world.journal)
        EXPECT_EQ(line.find(WStringToString(kSecret)), std::string::npos) << line;
}
