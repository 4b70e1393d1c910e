// The mission tool's first opening over 20,000 objects and 100,000 component rows (objects filed into their
// task-type lists, skills, emotes and missions), against running the same procedures and reading their rows
// alone; printed as a ratio. The stand-in session hands out rows filed once, so both sides time the
// connection's calls and what is done with the rows, not the building of answers.
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBQueryBuilder.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNDBSession.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/QMMissionEditor.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// Builds large query answers once, files them as rows, and serves them through a fake database
// session behind a real connection manager. One benchmark lets a new mission editor load itself
// from that manager, the other calls the procedures directly and reads two columns per row. Both
// draw on the same static answers, so their difference lies in what the editor does with the rows.
constexpr int32_t kObjects = 20000;
constexpr int32_t kComponentRows = 100000;

// Builds the flat name of one cell: row 3 and column "name" give "Result[0].Row[3].name". Widening
// the prefix character by character works because it is pure ASCII.
std::u16string Key(int32_t row, const char16_t* column)
{
    const std::string prefix = "Result[0].Row[" + std::to_string(row) + "].";
    return std::u16string(prefix.begin(), prefix.end()) + column;
}

// Announces a single result set and its row count. The count must equal the number of rows the
// caller then writes, since the rows are addressed by number.
void Header(KynNameValue& answer, int32_t rows)
{
    answer.SetInt32(u"Result.Count", 1);
    answer.SetInt32(u"Result[0].RowCount", rows);
    answer.SetWString(u"Result[0].Index", u"");
}

// The prepared answers of the pickers' procedures, copied into every call.
struct Answers
{
    Answers()
    {
        const char16_t* types[] = {u"NPC", u"Environmental", u"Enemies", u"UserGeneratedNPCs"};
        KynNameValue& objects = byProcedure[u"Mission_Select_Objects"];
        Header(objects, kObjects);
        for (int32_t i = 0; i < kObjects; ++i)
        {
            // Ids start at 1 to match the component rows below, which compute theirs as i / 5 + 1.
            objects.SetInt32(Key(i, u"id"), i + 1);
            objects.SetWString(Key(i, u"name"), u"object " + std::u16string(1, u'a' + i % 26));
            objects.SetWString(Key(i, u"description"), u"a placed thing");
            // The four types rotate, so 5,000 objects fall to each of them.
            objects.SetWString(Key(i, u"type"), types[i % 4]);
        }
        const int32_t componentTypes[] = {2, 4, 7, 11, 23};
        KynNameValue& components = byProcedure[u"Mission_Select_Components"];
        Header(components, kComponentRows);
        for (int32_t i = 0; i < kComponentRows; ++i)
        {
            // Five consecutive rows share an object: rows 0 to 4 belong to object 1, and row
            // 99,999 to object 20,000. The remainder of the same division picks the component
            // type, so an object never gets one type twice.
            components.SetInt32(Key(i, u"id"), i / 5 + 1);
            components.SetInt32(Key(i, u"component_type"), componentTypes[i % 5]);
        }
        for (const char16_t* procedure : {u"Mission_Select_Skills", u"Mission_Select_Emotes", u"Mission_Select_All"})
        {
            KynNameValue& rows = byProcedure[procedure];
            Header(rows, 200);
            // One row shape serves all three procedures, carrying the columns of skills, emotes
            // and missions together.
            for (int32_t i = 0; i < 200; ++i)
            {
                rows.SetInt32(Key(i, u"id"), i);
                rows.SetInt32(Key(i, u"skillID"), i);
                rows.SetWString(Key(i, u"name"), u"entry");
                rows.SetWString(Key(i, u"outputText"), u"wave");
            }
        }
    }
    // The rows as a session files them, built once: every call hands out the same shared rows.
    void File()
    {
        // Indexing rows creates the entry that AddRows fills. The session looks in this map alone,
        // so File must run before any query is answered.
        for (const auto& [procedure, answer] : byProcedure)
            KYNDBQueryBuilder::AddRows(answer, u"", rows[procedure]);
    }
    std::map<std::u16string, KynNameValue> byProcedure;
    std::map<std::u16string, TMapMappedObjects> rows;
};

class AnsweringSession : public KYNDBSession
{
public:
    explicit AnsweringSession(const Answers& answers) : m_answers(answers) {}
    bool IsConnected() override { return true; }
    bool Disconnect() override { return true; }
    // Reports success without touching the answer; the prepared data is reachable through
    // ExecuteRows.
    int32_t Execute(const std::u16string&, const KYNDBParamList&, KynNameValue&, int32_t) override
    {
        return kSuccess;
    }
    int32_t ExecuteRows(const std::u16string& text, const KYNDBParamList&, int32_t, const std::u16string&,
                        TMapMappedObjects& result, int32_t& rows) override
    {
        // The whole query text is the lookup key. A text that matches no filed procedure is still
        // a success, with zero rows.
        const auto found = m_answers.rows.find(text);
        rows = 0;
        if (found != m_answers.rows.end())
        {
            // Copies the map entries into the caller's map, a cost that both benchmarks pay.
            result.insert(found->second.begin(), found->second.end());
            rows = static_cast<int32_t>(found->second.size());
        }
        return kSuccess;
    }
    bool BeginTransaction() override { return true; }
    bool Commit() override { return true; }
    bool Rollback() override { return true; }

private:
    // Held by reference, so the answers must outlive the session; the static in SharedAnswers sees
    // to that.
    const Answers& m_answers;
};

const Answers& SharedAnswers()
{
    // The lambda lets File run before the object becomes const. Later calls return the same
    // instance.
    static const Answers answers = []
    {
        Answers built;
        built.File();
        return built;
    }();
    return answers;
}

std::unique_ptr<KYNDBConnectionManager> MakeDatabase()
{
    KYNDBConnectSettings settings;
    settings.database = u"game";
    // Sessions made by this factory are separate objects over the same shared answers.
    return std::make_unique<KYNDBConnectionManager>(settings, KYNDBDialect::SqlServer(), []
                                                    { return std::make_unique<AnsweringSession>(SharedAnswers()); });
}

void BM_MissionEditorFirstInit(benchmark::State& state)
{
    GetKYNInterfaceTable().Reset();
    std::unique_ptr<KYNDBConnectionManager> database = MakeDatabase();
    for (auto _ : state)
    {
        // A new editor per iteration keeps this a first opening, while the connection manager is
        // reused.
        QMMissionEditor editor;
        editor.SetDBConnection(database.get());
        editor.Init();
        benchmark::DoNotOptimize(editor.GetTaskTypeList(4).size());
    }
}
BENCHMARK(BM_MissionEditorFirstInit)->Unit(benchmark::kMillisecond);

void BM_PickerProceduresAlone(benchmark::State& state)
{
    GetKYNInterfaceTable().Reset();
    std::unique_ptr<KYNDBConnectionManager> database = MakeDatabase();
    // The components procedure is listed twice, so an iteration asks for 20,000 + 2 x 100,000 + 3
    // x 200 = 220,600 rows.
    const char16_t* procedures[] = {u"Mission_Select_Objects", u"Mission_Select_Components",
                                    u"Mission_Select_Components", u"Mission_Select_Skills", u"Mission_Select_Emotes",
                                    u"Mission_Select_All"};
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const char16_t* procedure : procedures)
        {
            TMapMappedObjects rows;
            int32_t count = 0;
            database->Call(rows, procedure, {}, -1, count);
            for (const auto& [key, row] : rows)
            {
                int32_t id = 0;
                std::u16string text;
                GetDBValueInt32(row.get(), u"", u"id", id);
                GetDBValueWString(row.get(), u"", u"name", text);
                // Folding the id and the text length into a sum that is kept at the end stops the
                // compiler from dropping the reads.
                sum += id + static_cast<int64_t>(text.size());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PickerProceduresAlone)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_MissionEditorFirstInit", "BM_PickerProceduresAlone"}});
}
