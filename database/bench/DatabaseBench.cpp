// Loading a table from the XML data file against a bare parse of the same file, in rows per second.
#include "database/KYNDBXMLFile.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Two benchmarks read the same generated XML file: one only parses it with TinyXML, the other
// loads its table through KYNDBXMLFile into rows. Both report kRows items per iteration, so their
// rates compare directly, and main hands the pair of names to KynBenchRatios.
constexpr int kRows = 20000;

// The initialiser of a function-local static writes the file on the first call; later calls only
// return the path. Both benchmarks call this before their timed loop, so the writing is not
// measured.
const std::string& DataFile()
{
    static const std::string path = []
    {
        const std::string file = (std::filesystem::temp_directory_path() / "kyn_database_bench.xml").string();
        std::ofstream out(file);
        out << "<database><table name=\"Objects\"><columns>"
               "<column name=\"id\" type=\"int\"/><column name=\"name\" type=\"nvarchar\"/>"
               "<column name=\"scale\" type=\"real\"/><column name=\"created\" type=\"bigint\"/>"
               "<column name=\"placeable\" type=\"bit\"/></columns><rows>\n";
        for (int i = 0; i < kRows; ++i)
        {
            // Row 9, for example, gets scale (9 % 7) * 0.25 = 0.5, created 1300000000009 and
            // placeable 1.
            out << "<row id=\"" << i << "\" name=\"Object " << i << "\" scale=\"" << (i % 7) * 0.25
                << "\" created=\"" << 1300000000000LL + i << "\" placeable=\"" << (i & 1) << "\"/>\n";
        }
        out << "</rows></table></database>\n";
        return file;
    }();
    return path;
}

void BM_TinyXmlParse(benchmark::State& state)
{
    const std::string& path = DataFile();
    for (auto _ : state)
    {
        TiXmlDocument document;
        benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

void BM_XmlDataFileLoad(benchmark::State& state)
{
    const std::u16string path = StringToWString(DataFile());
    const KYNDBTableList tables = {{u"objects", 0}};
    for (auto _ : state)
    {
        KYNDBXMLFile file(path);
        // The map starts empty in each iteration, and freeing its rows falls inside the measured
        // time.
        TMapMappedObjects rows;
        benchmark::DoNotOptimize(file.Query(rows, tables, {}, u"", KYNDBSource::kNoTransaction));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_XmlDataFileLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_XmlDataFileLoad", "BM_TinyXmlParse"}});
}
