/*
 * Surrounds a zone under test with peers that answer from plain fields, so that a test moves the
 * character or adds a table row by setting values. The answers are read at the moment of asking,
 * which makes a change between two frames show in the next one. Questions about files go to two
 * sets shared by the whole process, which the fixture empties when it is built and when it is
 * destroyed. A test usually calls BuildTerrain and MakeZone, then Place, runs a frame and reads
 * the marks or the journal.
 */
#pragma once

#include "LevelTestSupport.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/Zone.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// File answers of the tests' own: which paths exist and which of them are write-protected.
struct FakeLevelFiles
{
    // Returned by reference so that tests insert straight into it. As the set is shared, building
    // a second fixture also empties what the first one had put in.
    static std::set<std::u16string>& Existing()
    {
        static std::set<std::u16string> paths;
        return paths;
    }
    static std::set<std::u16string>& Protected()
    {
        static std::set<std::u16string> paths;
        return paths;
    }
    // An exact text comparison: "maps/x/a" and "maps\x\a" are two different files here.
    static bool Exists(const std::u16string& path) { return Existing().count(path) != 0; }
    static bool WriteProtected(const std::u16string& path) { return Protected().count(path) != 0; }
    static const LevelFileChecks& Checks()
    {
        // Static, so that the reference stays good for whichever zone or scene holds on to it.
        static const LevelFileChecks checks{&Exists, &WriteProtected};
        return checks;
    }
    static void Clear()
    {
        Existing().clear();
        Protected().clear();
    }
};

// Sets the two ids and nothing else; a test that needs configuration data adds it to the returned
// request before handing it to a scene.
inline std::shared_ptr<ResMgrLoadObjectMsg> ObjectRequest(KYNOBJID objectID, int32_t templateID)
{
    auto request = std::make_shared<ResMgrLoadObjectMsg>();
    request->objectID = objectID;
    request->templateID = templateID;
    return request;
}

// Counts whole lines, so a line that merely begins with the given text does not match.
inline int CountLines(const Journal& journal, const std::string& line)
{
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
}

// The level interface with a zone of its own, a network peer and a local character whose ghost reference
// position and position the test moves. The terrain is one chunk of 100 x 100 units whose 4 x 4 scene map
// holds, by texel row (texel centres every 25 units along x and z, from 0): 255 255 255 255 | 0 0 0 0 |
// 2 3 5 0 | 255 255 255 255.
class ZoneFixture : public LevelFixture
{
public:
    explicit ZoneFixture(bool withEditor = true) : LevelFixture(withEditor)
    {
        FakeLevelFiles::Clear();
        // The other peers belong to the base fixture. This one is a member here and has to be
        // taken out of the table again before it is destroyed.
        table.RegisterInterface(&network);
        gameobj.answer = [this](BaseMessage& message) { return AnswerGameObject(message); };
    }
    // The zone goes first, while the answers it is given still stand.
    ~ZoneFixture()
    {
        // The handlers a test installs may refer to locals declared after the fixture, which are
        // gone by now. They are dropped before the zone's destruction can send anything to them.
        for (PeerInterface* peer : {&config, &resmgr, &camera, &ui, &render, &network})
        {
            peer->answer = nullptr;
        }
        // Destroys the zone. The game object handler reads this fixture's own members, which are
        // still alive, and is therefore kept until afterwards.
        Manager().AdoptZone(nullptr);
        gameobj.answer = nullptr;
        table.UnregisterInterface(&network);
        FakeLevelFiles::Clear();
    }

    // The announcement of the chunk count has to come first; the one chunk sent after it then
    // completes the terrain.
    void BuildTerrain()
    {
        LevelInitTerrainChunksMsg init;
        init.chunkCount = 1;
        init.chunksAcross = 1;
        init.chunksDown = 1;
        Send(init);
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = 0;
        // Five samples with 25 units between them span four gaps, hence 100 units along each side.
        // The 25 zero heights make the ground flat.
        field.samplesPerRow = 5;
        field.rows = 5;
        field.spacing = 25.0f;
        field.heights.assign(25, 0.0f);
        // Also gives the side of the scene map, so the list below needs 4 * 4 = 16 entries.
        field.colourMapSize = 4;
        field.sceneMap = {255, 255, 255, 255, 0, 0, 0, 0, 2, 3, 5, 0, 255, 255, 255, 255};
        Send(field);
    }

    // A zone of the scenes, each named for its id, given to the level manager.
    Zone& MakeZone(const std::vector<uint64_t>& sceneIDs, const std::vector<ZoneTransition>& transitions = {})
    {
        auto message = std::make_unique<LevelSetZoneDataMsg>();
        message->zoneID.mapID = 1100;
        message->zoneData = std::make_unique<LevelZoneData>();
        message->zoneData->zoneFolder = u"maps/x/";
        message->zoneData->terrainFilePath = "maps/x/Foo.raw";
        message->zoneData->transitions = transitions;
        for (const uint64_t sceneID : sceneIDs)
        {
            ScenePtr scene = new Scene(table, FakeLevelFiles::Checks());
            scene->SetSceneID(sceneID);
            scene->SetFileName("foo_" + std::to_string(sceneID) + ".lvl");
            // The key must equal the id set on the scene itself, since the tests look scenes up by
            // one and expect the other in messages.
            message->zoneData->scenes[sceneID] = scene;
        }
        auto zone = std::make_unique<Zone>(table, FakeLevelFiles::Checks());
        // The zone is filled before the level manager receives it, so the manager holds no empty
        // zone in between.
        zone->SetZoneData(*message);
        // Taken before the move empties the pointer. The zone itself stays where it is, and the
        // reference holds until another zone is adopted or the fixture ends.
        Zone& made = *zone;
        Manager().AdoptZone(std::move(zone));
        return made;
    }

    // Needs a zone in the level manager, so MakeZone has to come first. The marks are read as they
    // stand and nothing is updated.
    std::set<uint64_t> WantedScenes()
    {
        std::set<uint64_t> wanted;
        for (const auto& [sceneID, scene] : level.GetLevelManager().GetCurrentZone()->GetScenes())
        {
            if (scene->IsWanted())
            {
                wanted.insert(sceneID);
            }
        }
        return wanted;
    }

    // Sends nothing; the zone learns of the new places when it next asks.
    void Place(const NiPoint3& ghost, const NiPoint3& position)
    {
        ghostPosition = ghost;
        playerPosition = position;
    }

    // Writes to the same journal as the other peers, so the lines of all of them stand in the
    // order of sending.
    PeerInterface network{KYN_INTERFACE_NETWORK, journal};
    KYNOBJID localCharacter = 77;
    NiPoint3 ghostPosition;
    NiPoint3 playerPosition;
    // Rows of "ZoneTable" by zone id, answered to KYNMsg5001 and, all of them, to GetDataCacheObjects.
    std::map<int32_t, TMapTableColumns> zoneRows;

    // The id serves as the key and is also stored in the row, because one query finds a row by key
    // while the other hands out whole rows.
    void AddZoneRow(int32_t zoneID, const std::u16string& zoneName)
    {
        zoneRows[zoneID][u"ZoneTable"][u"zoneID"].SetInt32(zoneID);
        zoneRows[zoneID][u"ZoneTable"][u"zoneName"].SetWString(zoneName);
    }

private:
    // Returns true when the question was answered, even if the answer is that there is no such
    // row, and false for messages it does not know.
    bool AnswerGameObject(BaseMessage& message)
    {
        if (message.msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localCharacter;
            return true;
        }
        if (message.msgID == KYNMsg5001::kID)
        {
            auto& query = static_cast<KYNMsg5001&>(message);
            const auto row = zoneRows.find(query.key);
            // A missing row is an answer with a null pointer. A found one points into zoneRows and
            // stays valid when further rows are added.
            query.row = row != zoneRows.end() ? &row->second : nullptr;
            return true;
        }
        if (message.msgID != GameMsgWrapperBase::kMessageID)
        {
            return false;
        }
        GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
        if (game.messageID == GetDataCacheObjects::kID)
        {
            auto& rows = static_cast<GetDataCacheObjects&>(game);
            // Only the query for the whole table, marked by key -1, is served here; one for a
            // single row or another table counts as unanswered.
            if (rows.type != u"ZoneTable" || rows.keyname != u"zoneID" || rows.key != -1)
            {
                return false;
            }
            for (const auto& [zoneID, row] : zoneRows)
            {
                // Hands out a copy of the row, so later changes to zoneRows do not reach an answer
                // already given.
                rows.objects.emplace(KynNamedValue(u"zoneID", zoneID),
                                     std::make_shared<TMapTableColumns>(row));
            }
            return true;
        }
        if (game.messageID == GetGhostReferencePosition::kID)
        {
            static_cast<GetGhostReferencePosition&>(game).pos = ghostPosition;
            return true;
        }
        if (game.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(game).pos = playerPosition;
            return true;
        }
        return false;
    }
};
