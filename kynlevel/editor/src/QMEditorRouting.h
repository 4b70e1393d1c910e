#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

// Where the editor's messages go, by id: one table for posted messages (with the profiler scope around each
// call) and one for sent messages. Every id of the 7000 block has one entry; unlisted ids have kNone.
namespace QMEditorRouting
{
enum class Route : uint8_t
{
    kNone,
    kObjectEditor,
    kObjectThenPath,
    kTerrain,
    kChunks,
    kPathEditor,
    kOwnSend,
    kTransitionOrObject,
    kToUI,
    kEndFrame,
    kFpsCamNotice,
    kLoadDialog,
    kLoadZoneFile,
    kSpawnMarker,
    kDisplayOption,
    kHideSelected,
    kUnhideAll,
    kHideGroup,
    kShowGroup,
    kSetMode,
    kNewZone,
    kCameraModeUI,
    kReapplyDisplay,
    kInitMission,
    kNPCCreator,
    kSceneProperties,
    kNoObjectPicked,
    kPathRename,
    kPointShift,
    kDrag,
    kSetTerrainModified,
    kGetTerrainModified,
    kSave,
    kSaveAs,
    kBuildGloms,
    kCompactLayout,
    kMouseOverUI,
    kExportTerrain,
    kImportTerrain,
};

struct Entry
{
    Route route = Route::kNone;
    const char* scope = nullptr;
};

inline constexpr uint32_t kFirstID = 7000;
inline constexpr uint32_t kIDCount = 240;
using Table = std::array<Entry, kIDCount>;

inline const Entry& Find(const Table& table, uint32_t id)
{
    static const Entry none;
    return id >= kFirstID && id < kFirstID + kIDCount ? table[id - kFirstID] : none;
}

// A row of a table: single ids, or first-last ranges written as {first, last}.
struct Span
{
    uint32_t first;
    uint32_t last;
    Span(uint32_t id) : first(id), last(id) {}
    Span(uint32_t from, uint32_t to) : first(from), last(to) {}
};

struct Row
{
    std::initializer_list<Span> ids;
    Route route;
    const char* scope = nullptr;
};

inline Table Build(std::initializer_list<Row> rows)
{
    Table table{};
    for (const Row& row : rows)
        for (const Span& span : row.ids)
            for (uint32_t id = span.first; id <= span.last; ++id)
                table[id - kFirstID] = Entry{row.route, row.scope};
    return table;
}

const Table& PostedTable();
const Table& SentTable();
} // namespace QMEditorRouting
