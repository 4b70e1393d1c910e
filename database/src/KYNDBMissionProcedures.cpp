/*
 * Builds the SQL for saving, loading and deleting missions, and the tables it works on. Shared
 * column lists feed both halves: AddMissionProcedures joins them into statements with '?' marks
 * and registers these by name, and MissionTablesSchema turns the same lists into CREATE TABLE
 * texts. For the server it also runs AddMissionProcedures on a dialect of its own and wraps the
 * results as functions through PostgresFunction. A column added to a list thus reaches procedures
 * and tables together, while MissionColumnType decides its type.
 */
#include "database/KYNDBMissionProcedures.h"

#include "database/KYNDBPostgresFunctions.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace
{
using Names = std::vector<std::u16string>;
} // namespace

// The order here fixes the order of columns, marks and parameters in the statements built from it.
// A new name becomes an INTEGER column unless IsChoice accepts it or MissionColumnType counts it
// as text.
const Names& MissionSaveParameters()
{
    static const Names columns = {
        u"name",
        u"defined_type",
        u"defined_subtype",
        u"offer_objectID",
        u"isChoiceReward",
        u"repeatable",
        u"isMission",
        u"target_objectID",
        u"reward_currency",
        u"BrikScore",
        u"reward_reputation",
        u"reward_item1",
        u"reward_item1_count",
        u"reward_item2",
        u"reward_item2_count",
        u"reward_item3",
        u"reward_item3_count",
        u"reward_item4",
        u"reward_item4_count",
        u"reward_currency_repeatable",
        u"reward_item1_repeatable",
        u"reward_item1_repeat_count",
        u"reward_item2_repeatable",
        u"reward_item2_repeat_count",
        u"reward_item3_repeatable",
        u"reward_item3_repeat_count",
        u"reward_item4_repeatable",
        u"reward_item4_repeat_count",
        u"reward_maximagination",
        u"reward_maxmodel",
        u"reward_maxhealth",
        u"reward_maxinventory",
        u"reward_maxwidget",
        u"reward_maxwallet",
        u"reward_emote1",
        u"reward_emote2",
        u"reward_emote3",
        u"reward_emote4",
        u"requirement_mission",
        u"time_limit",
    };
    return columns;
}

// A name in this list becomes a TEXT column, except offerNPCIcon. The state_1_anim to state_4_anim
// columns are absent because no save writes them; the load and the schema add them by hand.
const Names& MissionTextParameters()
{
    static const Names columns = {
        u"description",
        u"offer",
        u"in_progress",
        u"ready_to_complete",
        u"completion_succeed_tip",
        u"completion_fail_tip",
        u"chat_state_1",
        u"chat_state_2",
        u"chat_state_3",
        u"chat_state_4",
        u"offerNPCIcon",
        u"accept_chat_bubble",
        u"offer_repeatable",
        u"bubble_prereq_not_met",
        u"chat_state_3_turnin",
        u"chat_state_4_turnin",
    };
    return columns;
}

namespace
{
// The id is not listed, here or in the two lists above; statements put it in front themselves.
const Names& TaskColumns()
{
    static const Names columns = {u"taskType",   u"target",      u"targetGroup",   u"targetValue",
                                  u"taskParam1", u"description", u"largeTaskIcon", u"IconID"};
    return columns;
}

// Repeats the pattern once per name, with the name in place of the first '$': a and b with "$ = ?"
// give "a = ?, b = ?". A pattern without '$', such as "?", just yields as many marks as there are
// names.
std::u16string Joined(const Names& names, const char16_t* each, const char16_t* separator = u", ")
{
    std::u16string text;
    for (const std::u16string& name : names)
    {
        if (!text.empty())
            text += separator;
        std::u16string item = each;
        const size_t at = item.find(u'$');
        if (at != std::u16string::npos)
            item.replace(at, 1, name);
        text += item;
    }
    return text;
}

// The nth '?' of a step takes the nth name of its list, so front and back must mirror where the
// extra marks stand. In "SET ... WHERE id = ?" the id's mark comes last, hence With({}, mission,
// {u"id"}). A name used twice in a statement is listed twice.
Names With(std::initializer_list<std::u16string> front, const Names& rest,
           std::initializer_list<std::u16string> back = {})
{
    Names all(front);
    all.insert(all.end(), rest.begin(), rest.end());
    all.insert(all.end(), back);
    return all;
}

// The editor sends the mission's two choices as 0 or 1, which the server's truth-value columns take only as
// a comparison.
bool IsChoice(const std::u16string& column)
{
    // isMission is not one of them: it stays an integer and takes a plain mark.
    return column == u"isChoiceReward" || column == u"repeatable";
}

// The marks of the mission's values, "?" each ("column = ?" when assigned).
std::u16string MissionValues(const Names& columns, bool assigned)
{
    // For name and repeatable this gives "?, (? <> 0)", or "name = ?, repeatable = (? <> 0)" when
    // assigned. There is still one mark per column, so the column list doubles as the step's
    // parameter list.
    std::u16string text;
    for (const std::u16string& column : columns)
        text += (text.empty() ? u"" : u", ") + (assigned ? column + u" = " : u"") +
                (IsChoice(column) ? u"(? <> 0)" : u"?");
    return text;
}

// A single select taking the mission id.
void AddMissionSelect(KYNDBDialect& dialect, const char16_t* procedure, const std::u16string& text)
{
    dialect.AddNamedProcedure(procedure, {u"missionID"}, {{text, {u"missionID"}}});
}
} // namespace

// On the server a step gives rows back only if StepAnswersRows recognises it: its text must start
// with SELECT or contain RETURNING between spaces. Keep to these forms when editing a step that
// answers.
void AddMissionProcedures(KYNDBDialect& dialect)
{
    const Names& mission = MissionSaveParameters();
    // In an empty table MAX is null, COALESCE makes it 0 and the first mission gets 1; after a
    // highest id of 41 comes 42. PostgresFunction locks the table only if the text starts with
    // INSERT INTO and the quoted table and contains MAX(id), so rewording either would lose the
    // lock.
    dialect.AddNamedProcedure(u"Mission_Insert", mission,
                              {{u"INSERT INTO \"Missions\" (id, " + Joined(mission, u"$") +
                                    u") SELECT n.id, " + MissionValues(mission, false) +
                                    u" FROM (SELECT COALESCE(MAX(id), 0) + 1 AS id FROM \"Missions\") AS n "
                                    // Its own id, not the highest read afterwards, which another editor's
                                    // insert may have taken.
                                    u"RETURNING id AS \"RetMissionID\"",
                                mission}});
    // The UPDATE yields no rows, so a second step reads the id back; an empty answer means no
    // mission has that id.
    dialect.AddNamedProcedure(u"Mission_Update", With({u"id"}, mission),
                              {{u"UPDATE \"Missions\" SET " + MissionValues(mission, true) + u" WHERE id = ?",
                                With({}, mission, {u"id"})},
                               {u"SELECT id AS \"RetMissionID\" FROM \"Missions\" WHERE id = ?", {u"id"}}});

    const Names& texts = MissionTextParameters();
    // Meant to be called once per mission: the schema puts no unique key on MissionText, and with
    // two rows for one id Mission_Select_All would list the mission twice.
    dialect.AddNamedProcedure(u"Mission_Insert_Text", With({u"id"}, texts),
                              {{u"INSERT INTO \"MissionText\" (id, " + Joined(texts, u"$") +
                                    u") VALUES (?, " + Joined(texts, u"?") + u")",
                                With({u"id"}, texts)}});
    // A mission saved before its texts existed gets its text row on the first edit.
    dialect.AddNamedProcedure(
        u"Mission_Update_Text", With({u"id"}, texts),
        {{u"UPDATE \"MissionText\" SET " + Joined(texts, u"$ = ?") + u" WHERE id = ?",
          With({}, texts, {u"id"})},
         {u"INSERT INTO \"MissionText\" (id, " + Joined(texts, u"$") + u") SELECT ?, " + Joined(texts, u"?") +
              u" WHERE NOT EXISTS (SELECT 1 FROM \"MissionText\" WHERE id = ?)",
          With({u"id"}, texts, {u"id"})}});

    // Removes the mission's whole set of tasks, since its rows share one id.
    dialect.AddNamedProcedure(u"Mission_Remove_Task", {u"id"},
                              {{u"DELETE FROM \"MissionTasks\" WHERE id = ?", {u"id"}}});
    const Names& task = TaskColumns();
    dialect.AddNamedProcedure(u"Mission_Insert_Task", With({u"id"}, task),
                              {{u"INSERT INTO \"MissionTasks\" (id, " + Joined(task, u"$") +
                                    u") VALUES (?, " + Joined(task, u"?") + u")",
                                With({u"id"}, task)}});
    // The schema declares no foreign keys, so nothing cascades. Ids can come back: with missions 8
    // and 9, deleting 9 makes the next insert take 8 + 1 = 9, and texts or tasks left behind would
    // appear under the new mission.
    dialect.AddNamedProcedure(u"Mission_Delete", {u"missionID"},
                              {{u"DELETE FROM \"MissionTasks\" WHERE id = ?", {u"missionID"}},
                               {u"DELETE FROM \"MissionText\" WHERE id = ?", {u"missionID"}},
                               {u"DELETE FROM \"Missions\" WHERE id = ?", {u"missionID"}}});

    // The load reads the first emote as "reward_emote".
    Names loaded;
    // Joined puts the whole entry in place of '$', so the alias travels along with the column
    // name.
    for (const std::u16string& column : mission)
        loaded.push_back(column == u"reward_emote1" ? u"reward_emote1 AS reward_emote" : column);
    AddMissionSelect(dialect, u"Mission_Select_Complete_Info",
                     u"SELECT id, " + Joined(loaded, u"$") + u" FROM \"Missions\" WHERE id = ?");
    AddMissionSelect(
        dialect, u"Mission_Select_Text_Complete_Info",
        u"SELECT id, " + Joined(texts, u"$") +
            u", state_1_anim, state_2_anim, state_3_anim, state_4_anim FROM \"MissionText\" WHERE id = ?");
    // Tasks come back in the order they were inserted; rowid is only sorted by, not selected, so
    // the answer's column list omits it.
    AddMissionSelect(dialect, u"Mission_Select_Task_Complete_Info",
                     u"SELECT id, " + Joined(task, u"$") +
                         u" FROM \"MissionTasks\" WHERE id = ? ORDER BY rowid");

    dialect.AddNamedProcedure(u"Mission_Select_Objects", {},
                              {{u"SELECT id, name, description, type FROM \"Objects\" ORDER BY id", {}}});
    dialect.AddNamedProcedure(
        u"Mission_Select_Components", {},
        {{u"SELECT id, component_type FROM \"ComponentsRegistry\" ORDER BY id, component_type", {}}});
    dialect.AddNamedProcedure(u"Mission_Select_Skills", {},
                              {{u"SELECT skillID, name FROM \"SkillBehavior\" ORDER BY skillID", {}}});
    dialect.AddNamedProcedure(u"Mission_Select_Emotes", {},
                              {{u"SELECT id, outputText FROM \"Emotes\" ORDER BY id", {}}});
    // The left join keeps missions that have no text row; their description is NULL.
    dialect.AddNamedProcedure(
        u"Mission_Select_All", {},
        {{u"SELECT m.id AS id, m.name AS name, t.description AS description FROM \"Missions\" "
          u"AS m LEFT JOIN \"MissionText\" AS t ON t.id = m.id ORDER BY m.id",
          {}}});
}

namespace
{
// A column's type in the tables: the mission's names and kinds are texts, its two choices truth values (BIT
// on the embedded database, BOOLEAN on the server), the rest integers.
std::u16string MissionColumnType(const std::u16string& column, bool server)
{
    static const Names texts = {u"name",        u"defined_type", u"defined_subtype",
                                u"targetGroup", u"taskParam1",   u"largeTaskIcon",
                                u"qbxml",       u"nif",          u"hkx",
                                u"outputText",  u"type"};
    const Names& textColumns = MissionTextParameters();
    if (IsChoice(column))
        return server ? u"BOOLEAN" : u"BIT";
    // offerNPCIcon is saved with the texts but kept as a number, so it is excluded before the list
    // is searched. Names found in neither list, such as id, missionID or component_type, become
    // INTEGER.
    const bool text = std::find(texts.begin(), texts.end(), column) != texts.end() ||
                      (column != u"offerNPCIcon" &&
                       std::find(textColumns.begin(), textColumns.end(), column) != textColumns.end());
    return text ? u"TEXT" : u"INTEGER";
}

// "name TYPE, ..." of the columns, names quoted when asked (a function's answer keeps their letter case).
std::u16string TypedColumns(const Names& columns, bool server, bool quoted)
{
    // Unquoted names are folded to lower case by PostgreSQL in the tables and in the statements
    // alike, so they still match there.
    Names typed;
    for (const std::u16string& column : columns)
        typed.push_back((quoted ? u"\"" + column + u"\"" : column) + u" " +
                        MissionColumnType(column, server));
    return Joined(typed, u"$");
}

// The server has no row numbers: a table read in the order of its inserts gets a column numbering them.
constexpr const char16_t* kServerRowNumber = u", rowid BIGSERIAL";
} // namespace

// The tables are created without IF NOT EXISTS, so the texts suit a database that does not have
// them yet. Objects and ComponentsRegistry, which two procedures read, are not created here and
// must exist by the time those are called.
std::vector<std::u16string> MissionTablesSchema(const KYNDBDialect& dialect)
{
    const bool server = dialect.namedCallParameters;
    const Names& mission = MissionSaveParameters();
    const Names& texts = MissionTextParameters();
    const Names& task = TaskColumns();
    std::vector<std::u16string> schema = {
        u"CREATE TABLE \"Missions\" (id INTEGER, " + TypedColumns(mission, server, false) + u")",
        u"CREATE TABLE \"MissionText\" (id INTEGER, " + TypedColumns(texts, server, false) +
            u", state_1_anim INTEGER DEFAULT 0, state_2_anim INTEGER DEFAULT 0, "
            u"state_3_anim INTEGER DEFAULT 0, state_4_anim INTEGER DEFAULT 0)",
        u"CREATE TABLE \"MissionTasks\" (id INTEGER, " + TypedColumns(task, server, false) +
            (server ? kServerRowNumber : u"") + u")",
        u"CREATE TABLE \"SkillBehavior\" (skillID INTEGER, name TEXT)",
        u"CREATE TABLE \"Emotes\" (id INTEGER, outputText TEXT)",
    };
    if (!server)
        return schema;
    // A separate dialect keeps procedures registered in the caller's one out of the loop below.
    KYNDBDialect bodies;
    AddMissionProcedures(bodies);
    Names loaded = With({u"id"}, mission);
    std::replace(loaded.begin(), loaded.end(), std::u16string(u"reward_emote1"),
                 std::u16string(u"reward_emote"));
    // RETURN QUERY matches columns by position and type, so an entry must list what its SELECT
    // yields, in the same order. Procedures without an entry, such as Mission_Delete, keep the
    // default return type.
    const std::map<std::u16string, std::u16string> answers = {
        {u"Mission_Insert", u"\"RetMissionID\" INTEGER"},
        {u"Mission_Update", u"\"RetMissionID\" INTEGER"},
        {u"Mission_Select_Complete_Info", TypedColumns(loaded, server, true)},
        {u"Mission_Select_Text_Complete_Info",
         TypedColumns(
             With({u"id"}, texts, {u"state_1_anim", u"state_2_anim", u"state_3_anim", u"state_4_anim"}),
             server, true)},
        {u"Mission_Select_Task_Complete_Info", TypedColumns(With({u"id"}, task), server, true)},
        {u"Mission_Select_Objects", TypedColumns({u"id", u"name", u"description", u"type"}, server, true)},
        {u"Mission_Select_Components", TypedColumns({u"id", u"component_type"}, server, true)},
        {u"Mission_Select_Skills", TypedColumns({u"skillID", u"name"}, server, true)},
        {u"Mission_Select_Emotes", TypedColumns({u"id", u"outputText"}, server, true)},
        {u"Mission_Select_All", TypedColumns({u"id", u"name", u"description"}, server, true)},
    };
    for (const auto& [name, procedure] : bodies.namedProcedures)
    {
        KYNDBFunctionTypes types;
        for (const std::u16string& parameter : procedure.parameters)
        {
            // Only texts need naming, as PostgresFunction makes other parameters BIGINT. That
            // suits the two choices as well: their columns are BOOLEAN, but their marks are
            // compared with 0 and need a number.
            if (MissionColumnType(parameter, true) == u"TEXT")
                types.parameters[parameter] = u"TEXT";
        }
        const auto answer = answers.find(name);
        if (answer != answers.end())
            types.returns = u"TABLE(" + answer->second + u")";
        schema.push_back(PostgresFunction(name, procedure, types));
    }
    return schema;
}
