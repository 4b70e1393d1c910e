#pragma once

#include "FixtureArchiveResources.h"

#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// The reference of the model readers' benchmarks: the brick library's own LoadModule of a fixture wall of
// that many bricks over the fixture archive.
inline void LibraryLoadModule(benchmark::State& state, int bricks)
{
    const std::string archive = FixtureArchiveResources::ReadArchive();
    BRIK::QVDBS* database =
        BRIK::CreateQVDBS(archive.data(), static_cast<int32_t>(archive.size()), u"Tessar", 0, 0);
    if (database == nullptr)
    {
        state.SkipWithError("the fixture archive did not open");
        return;
    }
    const std::string bytes = FixtureArchiveResources::Wall(bricks);
    for (auto _ : state)
    {
        BRIK::QVModule* module = database->LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (module == nullptr || module->GetNumberOfBricks() != static_cast<uint32_t>(bricks))
        {
            state.SkipWithError("the model did not load");
            break;
        }
        module->Release();
    }
    state.SetItemsProcessed(state.iterations() * bricks);
    database->Release();
}
