// The object palette's fill from 10,000 placeable templates, each with its render asset on disk, against a
// plain stat of the same 10,000 files: what the fill costs beyond the file checks it cannot avoid.
#include "kynUIScenes/Quillmark/UIScene_QM_ObjectPalette.h"

#include "kynUISystem/QMObjectPaletteScene.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Fills a palette store through the real populate call, with its data served from memory and its
// files from a temporary folder. TemplateRows prepares the rows once, so the timed part only hands
// them out. AssetFolder creates the model files and makes their folder the current one, which is
// what lets relative paths such as "mesh/m1.nif" resolve in both benchmarks. Each benchmark sets
// up its own folder before its loop and removes it at the end.
constexpr int32_t kTemplates = 10000;

// The game-object interface of a zone's data: the object rows and each template's render component row.
class TemplateRows : public KYNMainInterface
{
public:
    TemplateRows()
    {
        // IDs start at 1, and renders is filled in the same order, so template id sits at index id
        // - 1.
        for (int32_t id = 1; id <= kTemplates; ++id)
        {
            auto objects = std::make_shared<TMapTableColumns>();
            auto& columns = (*objects)[u"Objects"];
            columns[u"id"].SetInt32(id);
            const std::string name = "Object " + std::to_string(id);
            // Widening char by char is right only for plain ASCII, which these names are.
            columns[u"name"].SetWString(std::u16string(name.begin(), name.end()));
            // Even IDs are trees and odd ones rocks, so there are two types with 5000 rows each.
            columns[u"type"].SetWString(id % 2 == 0 ? u"Trees" : u"Rocks");
            rows.emplace(KynNamedValue(u"id", id), objects);
            auto render = std::make_shared<TMapTableColumns>();
            (*render)[u"RenderComponent"][u"render_asset"].SetWString(Asset(id));
            renders.push_back(render);
        }
    }
    // Template 7 gives "mesh\m7.nif", written with a backslash; the file it names is m7.nif in the
    // mesh folder that AssetFolder makes.
    static std::u16string Asset(int32_t id)
    {
        const std::string path = "mesh\\m" + std::to_string(id) + ".nif";
        return std::u16string(path.begin(), path.end());
    }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            // The cast tests the message's real type and gives null for any other, which is then
            // reported as not handled. A match gets a copy of the whole row map, so that copying
            // counts in the fill's time.
            auto* asked = dynamic_cast<GetDataCacheObjects*>(&static_cast<GameMsgWrapperBase*>(message)->GetGameMessage());
            if (asked != nullptr)
                asked->objects = rows;
            return asked != nullptr;
        }
        if (message->msgID == KYNGetTemplateComponentDataMsg::kID)
        {
            auto& asked = *static_cast<KYNGetTemplateComponentDataMsg*>(message);
            // Guards the index below: ID 0 would wrap to a huge size_t and 10001 would run past
            // the end. ID 1 reads slot 0.
            if (asked.templateID < 1 || asked.templateID > kTemplates)
                return false;
            asked.rows.emplace(KynNamedValue(u"RenderComponent", asked.templateID),
                               renders[static_cast<size_t>(asked.templateID - 1)]);
            return true;
        }
        return false;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    TMapMappedObjects rows;
    std::vector<std::shared_ptr<TMapTableColumns>> renders;
};

// A working folder holding every template's model file, the current folder while it exists.
class AssetFolder
{
public:
    AssetFolder()
    {
        // The process ID in the name keeps two runs at the same time from sharing, and deleting,
        // one folder.
        folder = std::filesystem::temp_directory_path() / ("kynui_palette_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "mesh");
        for (int32_t id = 1; id <= kTemplates; ++id)
            std::ofstream(folder / "mesh" / ("m" + std::to_string(id) + ".nif")) << "x";
        // Remembered before the switch, since the destructor has to go back there. The current
        // folder belongs to the whole process, so only one AssetFolder may exist at a time.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~AssetFolder()
    {
        // Leaves the folder before deleting it, so the process does not end up in a folder that is
        // gone.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

private:
    std::filesystem::path folder;
    std::filesystem::path previous;
};

void BM_PaletteFillOfTenThousandTemplates(benchmark::State& state)
{
    AssetFolder assets;
    TemplateRows gameObjects;
    KYNInterfaceTable table;
    table.RegisterInterface(&gameObjects);
    for (auto _ : state)
    {
        // A new store for each pass, so each fill starts empty instead of adding to the last one.
        // Making and destroying it is timed as well.
        QMObjectPaletteScene store;
        QMObjectPalette::PopulateListOfDBRenderComponents(store, table);
        store.SortAll();
        benchmark::DoNotOptimize(store.GetCurrentCategory());
    }
}
BENCHMARK(BM_PaletteFillOfTenThousandTemplates)->Unit(benchmark::kMillisecond);

void BM_StatOfTheSameTenThousandFiles(benchmark::State& state)
{
    AssetFolder assets;
    // Built ahead of the loop, so the yardstick holds the file checks and not the making of
    // strings.
    std::vector<std::string> paths;
    for (int32_t id = 1; id <= kTemplates; ++id)
        paths.push_back("mesh/m" + std::to_string(id) + ".nif");
    for (auto _ : state)
    {
        int found = 0;
        for (const std::string& path : paths)
        {
            struct stat info;
            // stat returns 0 on success, so found reaches 10000 when each file is there. The sum
            // gives the calls a result that is used.
            found += ::stat(path.c_str(), &info) == 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_StatOfTheSameTenThousandFiles)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_PaletteFillOfTenThousandTemplates", "BM_StatOfTheSameTenThousandFiles"}});
}
