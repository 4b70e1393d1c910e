/*
 * Builds two lookup tables that turn a message id into a route, one for posted and one for sent
 * messages. Build fills each table on the first call of its function; after that it stays constant
 * and is handed out by reference, ready for Find. The tables are independent, so one id can take
 * two routes: 7193 gives kOwnSend when posted and kExportTerrain when sent.
 */
#include "QMEditorRouting.h"

namespace QMEditorRouting
{
namespace
{
// Entries keep just the pointer, so a scope name has to live as long as the tables do, as these
// literals do.
constexpr const char* kObjectScope = "Object editor messages";
constexpr const char* kTerrainScope = "Terrain editor messages";
constexpr const char* kChunkScope = "Chunk editor messages";
constexpr const char* kPathScope = "Path editor messages";
} // namespace

const Table& PostedTable()
{
    // Build indexes by id - 7000 without a bounds check, so ids must lie in 7000 to 7239. A later
    // row silently overwrites an earlier one; before adding an id, look for it inside the ranges
    // too, as {7071, 7078} already covers 7076.
    static const Table table = Build({
        {{7006, 7007, 7011, 7063,         7064,         7066, {7071, 7078}, {7085, 7088}, 7090,
          7092, 7102, 7107, {7110, 7115}, 7117,         7126, 7137,         7158,         7159,
          7176, 7192, 7220, 7222,         {7224, 7227}, 7231, 7233},
         Route::kObjectEditor,
         kObjectScope},
        {{7016, 7058, 7065, 7079, 7118, {7131, 7136}, 7138}, Route::kTerrain, kTerrainScope},
        {{7059}, Route::kChunks, kChunkScope},
        {{{7201, 7207}, 7209, 7210, {7212, 7217}}, Route::kOwnSend, kPathScope},
        {{7193, 7194, 7208, 7221, 7223}, Route::kOwnSend},
        // The shader editor's panel posts its saves; they take the same road as the sent ones.
        {{7049}, Route::kSave},
        {{7050}, Route::kSaveAs},
        {{7062}, Route::kTransitionOrObject},
        {{7174, 7175}, Route::kToUI},
        {{7036}, Route::kEndFrame},
        {{7038, 7039}, Route::kFpsCamNotice},
        {{7052}, Route::kLoadDialog},
        {{7053}, Route::kLoadZoneFile},
        {{7067}, Route::kSpawnMarker},
        {{7080}, Route::kDisplayOption},
        {{7081}, Route::kHideSelected},
        {{7082}, Route::kUnhideAll},
        {{7083}, Route::kHideGroup},
        {{7084}, Route::kShowGroup},
        {{7147}, Route::kSetMode},
        {{7166}, Route::kNewZone},
        {{7177}, Route::kCameraModeUI},
        {{7181}, Route::kReapplyDisplay},
        {{7238}, Route::kInitMission},
    });
    return table;
}

const Table& SentTable()
{
    // A nested pair is a range, but a row's own list of two numbers is two single ids: {7198,
    // 7200} for kPathRename leaves 7199 at kNone, while the nested {7201, 7206} fills six slots.
    static const Table table = Build({
        {{7007,         7008, 7011, 7054, 7055, {7071, 7078}, 7089, 7090, 7092,         7102, {7110, 7117},
          {7119, 7125}, 7137, 7158, 7159, 7176, 7192,         7220, 7222, {7224, 7227}, 7231, 7233},
         Route::kObjectEditor},
        {{7221, 7223}, Route::kObjectThenPath},
        {{{7014, 7016}, 7037, {7056, 7058}, 7065, 7118, 7127, 7136, 7138}, Route::kTerrain},
        {{7059}, Route::kChunks},
        {{{7201, 7206}, 7209, 7210, {7212, 7219}}, Route::kPathEditor},
        {{7091, {7093, 7101}, {7103, 7105}}, Route::kNPCCreator},
        {{7152}, Route::kSceneProperties},
        {{7126}, Route::kNoObjectPicked},
        {{7198, 7200}, Route::kPathRename},
        {{7207}, Route::kPointShift},
        {{7208}, Route::kDrag},
        {{7047}, Route::kSetTerrainModified},
        {{7048}, Route::kGetTerrainModified},
        {{7049}, Route::kSave},
        {{7050}, Route::kSaveAs},
        {{7051}, Route::kBuildGloms},
        {{7147}, Route::kSetMode},
        {{7148}, Route::kCompactLayout},
        {{7149}, Route::kMouseOverUI},
        {{7193}, Route::kExportTerrain},
        {{7194}, Route::kImportTerrain},
    });
    return table;
}
} // namespace QMEditorRouting
