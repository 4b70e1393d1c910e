/*
 * Keeps the paths of a zone in one owned list and answers level messages that look up, create,
 * rename, copy or delete them. iSendMessage casts a message by its id and hands its fields to the
 * matching method; a method that changes the list ends in NotifyChange, which tells the level
 * interface the path type concerned. FromBuffer and ToFile read and write the list as a versioned
 * chunk. Property paths have a second home, the PropertyTemplate table, which SavePropertyPaths
 * writes and LoadPropertyAttributes merges back by path name after a chunk is read. Both reach it
 * through OpenPropertyDatabase, which picks a configured server or the editor's own database file.
 */
#include "kynlevel/LevelPathManager.h"

#include "client/ConfigMsg4009.h"
#include "client/GetCfgDataMsg.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBPostgresFunctions.h"
#include "database/KYNDBRowAccessors.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7206.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"

#include <algorithm>

// Either factory may be handed in empty and is then replaced by the default for its database. A
// factory that is handed in must know the same named statements as the default, because the
// queries below name their statement and never pass SQL text.
LevelPathManager::LevelPathManager(KYNDBSourceFactory propertyDatabase, KYNDBSourceFactory editorDatabase)
    : mPropertyDatabase(std::move(propertyDatabase)), mEditorDatabase(std::move(editorDatabase))
{
    if (!mPropertyDatabase)
        mPropertyDatabase =
            KYNDBConnectionManager::MakeFactory(WithPropertyStatements(KYNDBDialect::Postgres()));
    if (!mEditorDatabase)
        mEditorDatabase = KYNDBConnectionManager::MakeFactory(EditorDatabaseDialect());
}

LevelPathManager::~LevelPathManager()
{
    // Clear sends a change message if paths are left, so the interface table must still be working
    // when the manager goes.
    Clear();
}

// The result is the handler's own answer, so a name that is not found and an unknown message both
// give false.
bool LevelPathManager::iSendMessage(BaseMessage& message)
{
    // The id alone decides the cast, so a new case must pair kID with the class that carries it.
    switch (message.msgID)
    {
    case LevelGetPathByNameMsg::kID:
    {
        auto& get = static_cast<LevelGetPathByNameMsg&>(message);
        get.path = FindPath(get.name);
        return get.path != nullptr;
    }
    case LevelMsg7196::kID:
    {
        auto& list = static_cast<LevelMsg7196&>(message);
        list.paths = GetPathsOfType(list.pathType);
        return true;
    }
    case LevelCreatePathMsg::kID:
    {
        auto& create = static_cast<LevelCreatePathMsg&>(message);
        return CreatePath(create.name, create.pathType, create.path);
    }
    case LevelMsg7198::kID:
    {
        auto& rename = static_cast<LevelMsg7198&>(message);
        return RenamePath(rename.oldName, rename.newName);
    }
    case LevelMsg7199::kID:
    {
        auto& copy = static_cast<LevelMsg7199&>(message);
        return CopyPath(copy.sourceName, copy.newName);
    }
    case LevelMsg7200::kID:
        return DeletePath(static_cast<LevelMsg7200&>(message).name);
    case LevelMsg7211::kID:
        // The paths are updated, yet the answer is false, the same as for a message that is not
        // known here.
        SetHeightsRelative(static_cast<LevelMsg7211&>(message).terrainToolActive);
        return false;
    default:
        return false;
    }
}

// Compares names exactly, in list order, and gives null when none matches. The pointer is
// borrowed: it survives growth of mPaths, since the vector holds pointers and not the paths
// themselves, and it ends with DeletePath, Clear or the next FromBuffer.
LevelPath* LevelPathManager::FindPath(const std::u16string& name) const
{
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (path->GetName() == name)
            return path.get();
    }
    return nullptr;
}

// The pointers keep list order and are borrowed under the same terms as those of FindPath. A type
// without paths gives an empty vector.
std::vector<LevelPath*> LevelPathManager::GetPathsOfType(int32_t type) const
{
    std::vector<LevelPath*> found;
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (path->GetType() == type)
            found.push_back(path.get());
    }
    return found;
}

// Returns true on each way out, so the caller learns the outcome from answer. A name already in
// use hands back the path that has it, whatever its type, without a change message. A refused name
// or type leaves answer as the caller set it.
bool LevelPathManager::CreatePath(const std::u16string& name, int32_t type, LevelPath*& answer)
{
    if (LevelPath* existing = FindPath(name))
    {
        answer = existing;
        return true;
    }
    // Types from PATH_TYPE_NPC up to PATH_TYPE_RACING are taken, both ends included. An empty name
    // is refused because names are the key by which the other methods find a path.
    if (name.empty() || type < LevelPath::PATH_TYPE_NPC || type > LevelPath::PATH_TYPE_RACING)
        return true;
    LevelPath& path = *mPaths.emplace_back(std::make_unique<LevelPath>());
    path.SetName(name);
    path.SetType(type);
    if (type == LevelPath::PATH_TYPE_NPC || type == LevelPath::PATH_TYPE_PROPERTY)
        path.SetFlag(0);
    // Camera and racing paths start out running once; the other types keep the behaviour LevelPath
    // gives a new path.
    if (type == LevelPath::PATH_TYPE_CAMERA || type == LevelPath::PATH_TYPE_RACING)
        path.SetBehavior(LevelPath::PATH_BEHAVIOR_ONCE);
    answer = &path;
    // Sent last, so a listener that looks the path up finds its name, type and behaviour already
    // set.
    NotifyChange(type);
    return true;
}

// Changes a name while keeping names unique. Equal names succeed at once, without checking that
// such a path exists. When the new name is taken the user is shown an error; an empty name or a
// missing path just gives false.
bool LevelPathManager::RenamePath(const std::u16string& oldName, const std::u16string& newName)
{
    if (newName == oldName)
        return true;
    if (oldName.empty() || newName.empty())
        return false;
    LevelPath* path = FindPath(oldName);
    // Tested before the null check on path, so a taken new name brings up the error even when the
    // old name finds nothing.
    if (FindPath(newName) != nullptr)
    {
        auto error = std::make_unique<QMDisplayErrorsMsg>();
        error->title = u"A path with that name already exists";
        error->text =
            u"A path with the name \"" + newName + u"\" already exists.  Please choose a different name.";
        // The message is posted, not sent, and must outlive this call; that is why it lives on the
        // heap and its ownership moves to the interface table.
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.1f, std::move(error),
                                                    KYN_MSG_SITE);
        return false;
    }
    if (path == nullptr)
        return false;
    path->SetName(newName);
    NotifyChange(path->GetType());
    return true;
}

// Unlike RenamePath, a name that is already taken is refused here without a message to the user.
bool LevelPathManager::CopyPath(const std::u16string& sourceName, const std::u16string& newName)
{
    if (sourceName.empty() || newName.empty() || FindPath(newName) != nullptr)
        return false;
    const LevelPath* source = FindPath(sourceName);
    if (source == nullptr)
        return false;
    // Growing the list may move its pointers but not the paths, so source stays valid across
    // emplace_back.
    LevelPath& copy = *mPaths.emplace_back(std::make_unique<LevelPath>());
    // The assignment brings the source's name along as well. The new name has to be set before
    // NotifyChange, or a listener would meet two paths with one name.
    copy = *source;
    copy.SetName(newName);
    NotifyChange(copy.GetType());
    return true;
}

// Searches with find_if instead of FindPath because erase needs the position in the list, not the
// path.
bool LevelPathManager::DeletePath(const std::u16string& name)
{
    const auto found =
        std::find_if(mPaths.begin(), mPaths.end(),
                     [&](const std::unique_ptr<LevelPath>& path) { return path->GetName() == name; });
    if (found == mPaths.end())
        return false;
    // Read now because erase destroys the path, and the change message still needs its type.
    const int32_t type = (*found)->GetType();
    // For a spawner network a further message goes to the level interface first, while the path
    // still exists.
    if (type == LevelPath::PATH_TYPE_SPAWNER_NETWORK)
    {
        QMMsg7206 removePreviews;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &removePreviews, KYN_MSG_SITE);
    }
    mPaths.erase(found);
    NotifyChange(type);
    return true;
}

// An empty list is left without a message. Otherwise the type sent is -1, which stands for a
// change of the whole list and not of one path type.
void LevelPathManager::Clear()
{
    if (mPaths.empty())
        return;
    mPaths.clear();
    NotifyChange(-1);
}

// Replaces the list with the paths of a chunk: version, count, then one record per path. It is all
// or nothing, so after a refusal the list is empty. The old paths go first and are lost even when
// the new chunk is refused.
bool LevelPathManager::FromBuffer(BoundedReader& reader)
{
    Clear();
    // Both start at 0 because the log line prints them even when the test stops early. A version
    // above kChunkVersion is logged with 0 paths, as the count is not read then.
    uint32_t version = 0;
    uint32_t count = 0;
    // Older versions pass and newer ones are refused. The count is held below kPathLimit before
    // the reserve, so a damaged count cannot ask for a huge block of memory.
    if (!reader.ReadU32(version) || version > kChunkVersion || !reader.ReadU32(count) || count >= kPathLimit)
    {
        GetKynLogger().LogF(1, u"The zone's paths chunk is refused (version %u, %u paths)", version, count);
        return false;
    }
    mPaths.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        mPaths.push_back(std::make_unique<LevelPath>());
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mPaths[i]->FromBuffer(reader))
        {
            // One bad record makes the rest unplaceable: the zone goes on without paths.
            GetKynLogger().LogF(1, u"Path record %u of the zone is refused; the zone has no paths", i);
            // The good records before the bad one go too: with five records and record 2 refused,
            // records 0 and 1 are dropped as well.
            Clear();
            return false;
        }
        // Read paths start hidden; the editor's tools show the ones they work on.
        mPaths[i]->ShowDirectionIndicators(false);
    }
    // Runs when all paths are in place, since the table's rows are matched by path name, and
    // before the change message, so listeners see the merged values.
    if (KYNLevel::IsQMActive())
        LoadPropertyAttributes();
    // Sent for a chunk of 0 paths too. If the list held paths before, Clear has already sent one
    // such message.
    NotifyChange(-1);
    return true;
}

// Writes version, count and records in the order FromBuffer reads them; a change to one side needs
// the same change in the other. A record that fails ends the write at once. The results of the two
// header writes are not looked at here, so the final answer comes from the writer's own state.
bool LevelPathManager::ToFile(FILE* file)
{
    CheckedWriter writer(file);
    writer.WriteU32(kChunkVersion);
    writer.WriteU32(static_cast<uint32_t>(mPaths.size()));
    for (const std::unique_ptr<LevelPath>& path : mPaths)
    {
        if (!path->Write(writer))
            return false;
    }
    return writer.Ok();
}

// The type is a path type, or -1 from Clear and FromBuffer when the whole list changed.
void LevelPathManager::NotifyChange(int32_t type)
{
    LevelMsg7205 changed;
    changed.pathType = type;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &changed, KYN_MSG_SITE);
}

// Reaches the paths present at the call; CreatePath does not pass the setting on to a path made
// later.
void LevelPathManager::SetHeightsRelative(bool relative)
{
    for (const std::unique_ptr<LevelPath>& path : mPaths)
        path->SetHeightsRelative(relative);
}

// Adds the read and the save of property templates to a dialect, which is taken by value and
// handed back changed. Both databases get their statements here, so the column names exist in one
// place.
KYNDBDialect LevelPathManager::WithPropertyStatements(KYNDBDialect dialect)
{
    // The names in braces go with the question marks by position, so a column added to the save
    // needs its mark and its name at the same place in both lists. In the save, the modulo keeps
    // the low 16 bits of the packed zone: 197808 is 3 * 65536 + 1200 and is stored as map 1200.
    dialect.AddNamedStatement(kPropertyProcedure, u"SELECT * FROM \"PropertyTemplate\" WHERE \"mapID\" = ?",
                              {u"mapid"});
    // Our own upsert: the read keys the templates by map alone, so the map part of the packed zone id is
    // stored; the boundary points go into a column of their own that the read leaves alone.
    dialect.AddNamedStatement(
        kPropertySaveProcedure,
        u"INSERT INTO \"PropertyTemplate\" (\"mapID\", \"spawnName\", \"type\", \"sizecode\", "
        u"\"rentDuration\", "
        u"\"minimumPrice\", \"vendorMapID\", \"boundaryPoints\", \"name\", \"description\", \"cloneLimit\", "
        u"\"reputationPerVote\", \"durationType\", \"achievementRequired\", \"zoneX\", \"zoneY\", \"zoneZ\", "
        u"\"maxBuildHeight\") VALUES (? % 65536, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        u"ON CONFLICT (\"mapID\", \"spawnName\") DO UPDATE SET \"type\" = excluded.\"type\", "
        u"\"sizecode\" = excluded.\"sizecode\", \"rentDuration\" = excluded.\"rentDuration\", "
        u"\"minimumPrice\" = excluded.\"minimumPrice\", \"vendorMapID\" = excluded.\"vendorMapID\", "
        u"\"boundaryPoints\" = excluded.\"boundaryPoints\", \"name\" = excluded.\"name\", "
        u"\"description\" = excluded.\"description\", \"cloneLimit\" = excluded.\"cloneLimit\", "
        u"\"reputationPerVote\" = excluded.\"reputationPerVote\", \"durationType\" = "
        u"excluded.\"durationType\", "
        u"\"achievementRequired\" = excluded.\"achievementRequired\", \"zoneX\" = excluded.\"zoneX\", "
        u"\"zoneY\" = excluded.\"zoneY\", \"zoneZ\" = excluded.\"zoneZ\", "
        u"\"maxBuildHeight\" = excluded.\"maxBuildHeight\"",
        {u"mapid", u"spawnname", u"propertytype", u"sizetype", u"rentalperiod", u"askingPrice",
         u"associatedZone", u"boundarypoints", u"propertyname", u"description", u"clonelimit",
         u"reputationmultiplier", u"periodtype", u"achievementRequired", u"zoneX", u"zoneY", u"zoneZ",
         u"maxBuildHeight"});
    return dialect;
}

// Extends the property statements with the two that set up the embedded database.
// OpenEditorDatabase runs both at each open, which works because IF NOT EXISTS turns a repeat into
// a no-op.
KYNDBDialect LevelPathManager::EditorDatabaseDialect()
{
    KYNDBDialect dialect = WithPropertyStatements(KYNDBDialect::Sqlite());
    // The editor's database is made for its own tables; an older file gains this one on first use.
    dialect.AddNamedStatement(
        kPropertyTableStatement,
        u"CREATE TABLE IF NOT EXISTS \"PropertyTemplate\" (\"mapID\" INTEGER, \"vendorMapID\" BIGINT, "
        u"\"spawnName\" TEXT, \"type\" INTEGER, \"sizecode\" INTEGER, \"minimumPrice\" BIGINT, "
        u"\"rentDuration\" BIGINT, \"name\" TEXT, \"description\" TEXT, \"cloneLimit\" INTEGER, "
        u"\"reputationPerVote\" INTEGER, \"durationType\" INTEGER, \"achievementRequired\" INTEGER, "
        u"\"zoneX\" REAL, \"zoneY\" REAL, \"zoneZ\" REAL, \"maxBuildHeight\" REAL, \"boundaryPoints\" TEXT)",
        {});
    // The save's ON CONFLICT clause names mapID and spawnName, and the database rejects such a
    // statement unless a unique index covers exactly these columns.
    dialect.AddNamedStatement(kPropertyIndexStatement,
                              u"CREATE UNIQUE INDEX IF NOT EXISTS \"PropertyTemplate_MapSpawn\" ON "
                              u"\"PropertyTemplate\" (\"mapID\", \"spawnName\")",
                              {});
    return dialect;
}

std::u16string LevelPathManager::EditorDatabaseFile(const std::u16string& name)
{
    ConfigMsg4009 folder;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &folder, KYN_MSG_SITE);
    if (folder.folder.empty() || name.empty() || name.find_first_of(u"/\\:") != std::u16string::npos ||
        name.find(u"..") != std::u16string::npos)
        return {};
    return JoinWithSeparator(folder.folder, name + u".db", u'/');
}

// Builds the texts of the two stored functions for a dialect that calls by named parameters. Other
// dialects run the statements directly and get an empty list.
std::vector<std::u16string> LevelPathManager::PropertyFunctions(const KYNDBDialect& dialect)
{
    if (!dialect.namedCallParameters)
        return {};
    // Just the statement table of this dialect is used, so the functions wrap the same statements
    // the embedded database runs.
    const KYNDBDialect statements = WithPropertyStatements(KYNDBDialect::Sqlite());
    KYNDBFunctionTypes read;
    read.returns = u"SETOF \"PropertyTemplate\"";
    KYNDBFunctionTypes save;
    // These names must be spelled as in the save's parameter list. Parameters that appear in
    // neither loop are left to PostgresFunction to type.
    for (const char16_t* text : {u"spawnname", u"boundarypoints", u"propertyname", u"description"})
        save.parameters[text] = u"TEXT";
    for (const char16_t* real : {u"reputationmultiplier", u"zoneX", u"zoneY", u"zoneZ", u"maxBuildHeight"})
        save.parameters[real] = u"DOUBLE PRECISION";
    return {PostgresFunction(kPropertyProcedure, statements.namedStatements.at(kPropertyProcedure), read),
            PostgresFunction(kPropertySaveProcedure, statements.namedStatements.at(kPropertySaveProcedure),
                             save)};
}

// Gives the values for the save, under the names and in the order WithPropertyStatements lists
// them. A name changed here must change there and in PropertyFunctions too.
std::vector<KynNamedValue> LevelPathManager::PropertyPathParameters(const LevelPath& path,
                                                                    const KynZoneID& zone)
{
    // The cast keeps the 64 bits of a packed zone id and reads them as unsigned, so an id with its
    // top bit set is not passed as a negative number.
    const auto unsigned64 = [](const std::u16string& name, int64_t packed)
    {
        KynTypedValue value;
        value.SetUInt64(static_cast<uint64_t>(packed));
        return KynNamedValue(name, value);
    };
    // A plot of size type 1 takes its bounds from its template, not from the path.
    const std::u16string boundary =
        path.GetPropertySizeCode() == 1 ? std::u16string() : path.GetWaypointPositionsText();
    const NiPoint3& at = path.GetPropertyZonePosition();
    // The whole packed zone is passed and the statement cuts it down to the map. The vendor's zone
    // is stored uncut; LoadPropertyAttributes takes the map part from it when reading.
    return {unsigned64(u"mapid", zone.AsNumber()),
            KynNamedValue(u"spawnname", path.GetName()),
            KynNamedValue(u"propertytype", path.GetPropertyType()),
            KynNamedValue(u"sizetype", path.GetPropertySizeCode()),
            KynNamedValue(u"rentalperiod", path.GetPropertyRentDuration()),
            KynNamedValue(u"askingPrice", path.GetPropertyMinimumPrice()),
            unsigned64(u"associatedZone", path.GetPropertyVendorZone().AsNumber()),
            KynNamedValue(u"boundarypoints", boundary),
            KynNamedValue(u"propertyname", path.GetPropertyName()),
            KynNamedValue(u"description", path.GetPropertyDescription()),
            KynNamedValue(u"clonelimit", path.GetPropertyCloneLimit()),
            KynNamedValue(u"reputationmultiplier", path.GetPropertyReputationPerVote()),
            KynNamedValue(u"periodtype", path.GetPropertyDurationType()),
            KynNamedValue(u"achievementRequired", path.GetPropertyAchievementRequired()),
            KynNamedValue(u"zoneX", at.x),
            KynNamedValue(u"zoneY", at.y),
            KynNamedValue(u"zoneZ", at.z),
            KynNamedValue(u"maxBuildHeight", path.GetPropertyMaxBuildHeight())};
}

// Inserts or updates one row per property path and removes none. A row whose path was since
// renamed or deleted stays in the table, and loading passes over it when no path has its name.
void LevelPathManager::SavePropertyPaths(const KynZoneID& zone)
{
    std::unique_ptr<KYNDBSource> database = OpenPropertyDatabase(true);
    if (database == nullptr)
        return;
    for (const LevelPath* path : GetPathsOfType(LevelPath::PATH_TYPE_PROPERTY))
    {
        TMapMappedObjects answer;
        // Each path is saved by a query of its own outside a transaction, so rows already written
        // do not depend on the later ones.
        database->Query(answer, {}, PropertyPathParameters(*path, zone), kPropertySaveProcedure,
                        KYNDBSource::kNoTransaction);
    }
}

namespace
{
// One column of a template row, or the column's default when the row lacks it or holds another kind.
template <typename Value, typename Reader>
Value Column(const TMapTableColumns* row, const char16_t* column, Value fallback, Reader read)
{
    // The reader's result is dropped, so the fallback has to be in place before the read. The type
    // of the fallback fixes Value and must be the one the reader writes, which is why calls with
    // GetDBValueInt64 pass int64_t(0) or int64_t(1).
    Value value = fallback;
    read(row, u"", column, value);
    return value;
}

// The embedded driver describes every floating-point column as a double: either width is taken.
float FloatColumn(const TMapTableColumns* row, const char16_t* column, float fallback)
{
    float value = fallback;
    double wide = 0.0;
    // The double is tried when the float read fails; if both fail, the fallback is still in value.
    if (!GetDBValueFloat(row, u"", column, value) && GetDBValueDouble(row, u"", column, wide))
        value = static_cast<float>(wide);
    return value;
}
} // namespace

// Chooses by two settings: both set opens the server, both empty opens the editor's database, and
// one alone opens nothing. Null means there is no database and callers just stop. logWhenUnset
// governs the messages about settings; a database that is set but cannot be reached is logged in
// any case.
std::unique_ptr<KYNDBSource> LevelPathManager::OpenPropertyDatabase(bool logWhenUnset)
{
    GetCfgDataMsg settings;
    // The keys go in with empty values first, so a setting that the config does not answer reads
    // back as empty below.
    settings.cfgData.SetWString(kPropertyHostKey, u"");
    settings.cfgData.SetWString(kPropertyDatabaseKey, u"");
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    KYNDBConnectSettings connect;
    connect.server = settings.cfgData.GetWString(kPropertyHostKey);
    connect.database = settings.cfgData.GetWString(kPropertyDatabaseKey);
    connect.sessionCount = 1;
    if (connect.server.empty() && connect.database.empty())
        return OpenEditorDatabase(logWhenUnset);
    // A half-made setting does not fall back to the editor's database, since the paths would then
    // land somewhere other than the server that was partly named.
    if (connect.server.empty() || connect.database.empty())
    {
        if (logWhenUnset)
            GetKynLogger().LogF(2, u"Property paths not stored in the database: %s or %s is not set",
                                kPropertyHostKey, kPropertyDatabaseKey);
        return nullptr;
    }
    std::unique_ptr<KYNDBSource> database = mPropertyDatabase(connect);
    if (database == nullptr || !database->IsReady())
    {
        GetKynLogger().LogF(2, u"No property templates: the database %s on %s cannot be reached",
                            connect.database.c_str(), connect.server.c_str());
        return nullptr;
    }
    return database;
}

// Opens the embedded database file and makes sure the template table is there before anyone
// queries it. The caller owns the source and gets null when the file has no place or does not
// open.
std::unique_ptr<KYNDBSource> LevelPathManager::OpenEditorDatabase(bool logWhenUnset)
{
    GetCfgDataMsg settings;
    // The default name stands unless the config puts another in its place.
    settings.cfgData.SetWString(kEditorDatabaseKey, kEditorDatabaseDefault);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    KYNDBConnectSettings connect;
    connect.database = EditorDatabaseFile(settings.cfgData.GetWString(kEditorDatabaseKey));
    connect.sessionCount = 1;
    if (connect.database.empty())
    {
        if (logWhenUnset)
            GetKynLogger().LogF(2, u"Property paths not stored in the database: the editor's database has no "
                                   u"place in the user folder");
        return nullptr;
    }
    std::unique_ptr<KYNDBSource> database = mEditorDatabase(connect);
    if (database == nullptr || !database->IsReady())
    {
        GetKynLogger().LogF(2, u"No property templates: the editor's database %s cannot be opened",
                            connect.database.c_str());
        return nullptr;
    }
    // The table comes first because the index is built on it.
    for (const char16_t* statement : {kPropertyTableStatement, kPropertyIndexStatement})
    {
        TMapMappedObjects unused;
        database->Query(unused, {}, {}, statement, KYNDBSource::kNoTransaction);
    }
    return database;
}

// Overlays the property paths just read with the rows stored for the current map. Without a
// database the values from the chunk stand, and no message about unset settings is logged.
void LevelPathManager::LoadPropertyAttributes()
{
    std::unique_ptr<KYNDBSource> database = OpenPropertyDatabase(false);
    if (database == nullptr)
        return;

    LevelGetCurrentZoneIDMsg zone;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    TMapMappedObjects rows;
    // The read compares against the bare map number, the form in which the save stores it, so the
    // packed zone id would find nothing.
    const std::vector<KynNamedValue> mapID = {
        KynNamedValue(u"mapid", static_cast<int32_t>(zone.zoneID.mapID))};
    database->Query(rows, {}, mapID, kPropertyProcedure, KYNDBSource::kNoTransaction);

    for (const auto& [key, columns] : rows)
    {
        const TMapTableColumns* row = columns.get();
        // Rows never create paths; one that names no path of this zone is skipped.
        LevelPath* path = FindPath(Column(row, u"spawnName", std::u16string(), GetDBValueWString));
        if (path == nullptr)
            continue;
        KynZoneID vendor;
        // The cast keeps the low 16 bits, the map part of the packed vendor zone: 197808 gives
        // 1200. The other parts of the id stay as a new KynZoneID has them.
        vendor.mapID = static_cast<uint16_t>(Column(row, u"vendorMapID", int64_t(0), GetDBValueInt64));
        path->SetPropertyVendorZone(vendor);
        // From here on the row wins over the chunk: a column that is missing replaces the path's
        // value with the default given in the call.
        path->SetPropertyType(Column(row, u"type", 0, GetDBValueInt32));
        path->SetPropertySizeCode(Column(row, u"sizecode", 0, GetDBValueInt32));
        // The column is wide and the path keeps 32 bits, hence the read as int64_t and the cast.
        path->SetPropertyMinimumPrice(
            static_cast<int32_t>(Column(row, u"minimumPrice", int64_t(1), GetDBValueInt64)));
        path->SetPropertyRentDuration(
            static_cast<int32_t>(Column(row, u"rentDuration", int64_t(1), GetDBValueInt64)));
        path->SetPropertyName(Column(row, u"name", std::u16string(), GetDBValueWString));
        path->SetPropertyDescription(Column(row, u"description", std::u16string(), GetDBValueWString));
        path->SetPropertyCloneLimit(Column(row, u"cloneLimit", 10, GetDBValueInt32));
        path->SetPropertyReputationPerVote(
            static_cast<float>(Column(row, u"reputationPerVote", 1, GetDBValueInt32)));
        path->SetPropertyDurationType(Column(row, u"durationType", 1, GetDBValueInt32));
        path->SetPropertyAchievementRequired(Column(row, u"achievementRequired", 1, GetDBValueInt32));
        path->SetPropertyZonePosition(NiPoint3(FloatColumn(row, u"zoneX", 0.0f),
                                               FloatColumn(row, u"zoneY", 0.0f),
                                               FloatColumn(row, u"zoneZ", 0.0f)));
        path->SetPropertyMaxBuildHeight(FloatColumn(row, u"maxBuildHeight", 10.0f));
    }
}
