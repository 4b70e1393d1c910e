/*
 * Loads a brick model file into mBricks and can count its designs or spawn the bricks next to the
 * player. ParseFile reads the bytes, InitBrickList has the brick interface decode them, and
 * CountBricksByDesign and spawnQBXML work on the resulting list. A new parse replaces the list
 * instead of adding to it.
 */
#include "kynutil/QBXLoader.h"

#include "WorldMessageSend.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"

bool QBXLoader::Load(const std::string& path)
{
    // Clearing first leaves an empty list after a failed load; ParseFile on its own keeps the
    // previous bricks when the file can't be read or is empty.
    mBricks.clear();
    return ParseFile(path);
}

bool QBXLoader::ParseFile(const std::string& path, KYNInterfaceTable* table)
{
    const std::string hostPath = KynHostPath::ResolveNarrow(WStringToString(StringToWString(path)));
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(hostPath, bytes) || bytes.empty())
        return false;
    // The result is not passed on: true means that the file had content, not that bricks were
    // found in it.
    InitBrickList(bytes, table);
    return true;
}

bool QBXLoader::InitBrickList(const std::vector<uint8_t>& fileBytes, KYNInterfaceTable* table)
{
    BBBMsg2011 read;
    read.bytes.assign(fileBytes.begin(), fileBytes.end());
    // A caller may supply its own interface table; null selects the process-wide one.
    if (table != nullptr)
        table->SendInterfaceMessage(KYN_INTERFACE_BBB, &read, __FILE__, __LINE__, __func__);
    else
        KYN_WORLD_SEND(KYN_INTERFACE_BBB, read);
    mBricks.clear();
    mBricks.reserve(read.records.size());
    for (const ModelBrickRecord& brick : read.records)
        mBricks.emplace_back(brick);
    return read.found;
}

std::map<int32_t, int32_t> QBXLoader::CountBricksByDesign() const
{
    std::map<int32_t, int32_t> counts;
    // A new key starts at 0, so designs 5, 5, 7 give 5 twice and 7 once.
    for (const BrickInfo& entry : mBricks)
        ++counts[entry.designID];
    return counts;
}

void QBXLoader::spawnQBXML(const std::string& path)
{
    if (!ParseFile(path))
        return;
    for (const BrickInfo& entry : mBricks)
    {
        BBBMsg2014 design;
        // The answer supplies the design's objectID, used below as the template to load, so this
        // send must come before the load.
        design.brickID = entry.designID;
        KYN_WORLD_SEND(KYN_INTERFACE_BBB, design);

        KYNGetNewObjectIDMsg newID;
        KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, newID);

        KYNMsg5004 player;
        KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, player);
        GameMsgWrapper<GetPosition> position(player.localCharacterID);
        KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, position);

        ResMgrLoadObjectMsg load;
        load.objectID = newID.newID;
        load.templateID = design.objectID;
        // Adding the brick's own offset to a point kSpawnDistance along X from the player keeps
        // the model's layout. The position is queried anew for each brick.
        load.position = position.msg.pos + NiPoint3::UNIT_X * kSpawnDistance + entry.position;
        // The message takes X, Y, Z, W, while the quaternion constructor takes W first.
        load.rotation[0] = entry.rotation.m_fX;
        load.rotation[1] = entry.rotation.m_fY;
        load.rotation[2] = entry.rotation.m_fZ;
        load.rotation[3] = entry.rotation.m_fW;
        load.designID = entry.designID;
        // A brick without materials is spawned with material 0 rather than read past its list.
        load.materialID = entry.materials.empty() ? 0 : entry.materials.front();
        load.stampRequest = true;
        load.creationDelayMs = kSpawnDelayMs;
        KYN_WORLD_SEND(KYN_INTERFACE_RESMGR, load);
    }
}
