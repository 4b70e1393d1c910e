#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBSourceFactory.h"
#include "kynlevel/LevelPath.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class BoundedReader;

// The named paths of the current zone, read from and written to the zone's paths chunk; answers the path
// messages 7195 to 7200 and 7211.
class LevelPathManager
{
public:
    // The chunk version ToFile writes; FromBuffer reads 0 and 1 alike.
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr uint32_t kPathLimit = 10000;

    // The property templates' procedure; its one parameter is the map id.
    static constexpr const char16_t* kPropertyProcedure = u"PropertyTemplate_SelectMap";
    // Stores one property path's template, by map and spawn name, where the select above reads it.
    static constexpr const char16_t* kPropertySaveProcedure = u"PropertyTemplate_PathInsertUpdate_3";
    // The configuration keys of the development database that holds the property templates. With neither
    // set the templates live in the editor's own database file; with only one set none is read or stored.
    static constexpr const char16_t* kPropertyHostKey = u"QMPROPERTYDBHOST";
    static constexpr const char16_t* kPropertyDatabaseKey = u"QMPROPERTYDATABASE";
    // The setting that names the editor's own database, and its default.
    static constexpr const char16_t* kEditorDatabaseKey = u"DATACACHEDATABASE";
    static constexpr const char16_t* kEditorDatabaseDefault = u"qmwtbony";
    // The statements that give the editor's own database the template table the read and the save use.
    static constexpr const char16_t* kPropertyTableStatement = u"PropertyTemplate_MakeTable";
    static constexpr const char16_t* kPropertyIndexStatement = u"PropertyTemplate_MakeIndex";

    // propertyDatabase null: connection managers over the development database's driver; editorDatabase
    // null: connection managers over the editor's own database file.
    explicit LevelPathManager(KYNDBSourceFactory propertyDatabase = nullptr,
                              KYNDBSourceFactory editorDatabase = nullptr);
    // A manager holding paths tells the editor they are gone.
    ~LevelPathManager();
    LevelPathManager(const LevelPathManager&) = delete;
    LevelPathManager& operator=(const LevelPathManager&) = delete;

    // See the path messages; any other id answers false.
    bool iSendMessage(BaseMessage& message);

    LevelPath* FindPath(const std::u16string& name) const;
    std::vector<LevelPath*> GetPathsOfType(int32_t type) const;
    size_t GetPathCount() const { return mPaths.size(); }
    // Notifies (-1) only when there was something to clear.
    void Clear();
    // Reads the paths chunk; a refused chunk or any failing record leaves the manager empty.
    bool FromBuffer(BoundedReader& reader);
    // Writes the paths chunk; false when a write fell short, so the zone stays modified.
    bool ToFile(FILE* file);
    // Tells the level interface that paths of the type (-1: all) changed.
    void NotifyChange(int32_t type);
    void SetHeightsRelative(bool relative);
    // Editor mode: fills the property paths from the property templates of the current map, each row by its
    // "spawnName"; a database that cannot be reached or answers nothing leaves the paths as they are.
    void LoadPropertyAttributes();
    // The dialect with the property templates' statement, for a driver that runs no procedures: a select
    // over the PropertyTemplate table by its mapID column.
    // The dialect with the property templates' statements, for a driver that runs no procedures: a select
    // over the PropertyTemplate table by its mapID column, and the save's upsert into it by mapID and
    // spawnName (which needs the table's unique index on those two columns).
    static KYNDBDialect WithPropertyStatements(KYNDBDialect dialect);
    // Our bodies of the property read and save as functions of the same statements, for a database made for
    // them on a server whose procedures are functions called by name (PostgreSQL); none for other dialects.
    static std::vector<std::u16string> PropertyFunctions(const KYNDBDialect& dialect);
    // Editor save: hands every property path of the zone to the save procedure, one call each, on the
    // property database the templates are read from; while only one of its settings is set nothing runs (one
    // level-2 line). A database that cannot be reached or a failed call is logged and the save goes on: the
    // paths are in the zone file all the same.
    void SavePropertyPaths(const KynZoneID& zone);
    // The save procedure's parameters for one path, by name, in the procedure's order.
    static std::vector<KynNamedValue> PropertyPathParameters(const LevelPath& path, const KynZoneID& zone);
    // The editor's own database file in the user's folder: the database setting's name with ".db"; empty
    // without a user folder or with a name that would leave it.
    static std::u16string EditorDatabaseFile(const std::u16string& name);
    // The dialect of the editor's own database: the property statements and the making of their table.
    static KYNDBDialect EditorDatabaseDialect();

private:
    // The property database from the settings, the editor's own one while neither is set; null (logged at
    // level 2 when asked) while only one is set or the editor's database has no place.
    std::unique_ptr<KYNDBSource> OpenPropertyDatabase(bool logWhenUnset);
    std::unique_ptr<KYNDBSource> OpenEditorDatabase(bool logWhenUnset);
    bool CreatePath(const std::u16string& name, int32_t type, LevelPath*& answer);
    bool RenamePath(const std::u16string& oldName, const std::u16string& newName);
    bool CopyPath(const std::u16string& sourceName, const std::u16string& newName);
    bool DeletePath(const std::u16string& name);

    // Paths are held by pointer: the editor and game code keep pointers to them across appends.
    std::vector<std::unique_ptr<LevelPath>> mPaths;
    KYNDBSourceFactory mPropertyDatabase;
    KYNDBSourceFactory mEditorDatabase;
};
