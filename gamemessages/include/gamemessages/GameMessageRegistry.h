#pragma once

#include "gamemessages/GameMessageCreatorBase.h"

class BitStream;

#include <map>
#include <memory>
#include <string>
#include <vector>

// The process-wide table of message creators by id (one slot per id, empty for ids without a class) and, for
// the classes that scripts and the UI may name, by exact name.
class GameMessageRegistry
{
public:
    // One past the largest id: holders of a message id use it to mean "no game message".
    static constexpr int32_t kSlotCount = 1210;

    static GameMessageRegistry& Instance();

    const GameMessageCreatorBase* FindCreatorByID(int32_t id) const;
    const GameMessageCreatorBase* FindCreatorByName(const std::string& name) const;

    // Whether the class of the id reads from a payload (its flags give it unserialize). The others live only
    // inside the client: their payload-less base reading answers true, so a packet naming one would deliver a
    // default-made message (a delete-queue move, say) that no server can send.
    bool HasWireForm(int32_t id) const;

    // The message of an incoming packet: made by id for the target, read from the payload and marked as
    // received from the network. Null when the id has no class, the class has no wire form or the payload
    // does not read in full, so that a damaged message is dropped rather than delivered half read; the caller
    // logs which of the three it was.
    std::unique_ptr<GameMsgWrapperBase> CreateFromNetwork(int32_t id, KYNOBJID target,
                                                          BitStream& payload) const;

    // Every slot from id 0 up, for users that walk all classes.
    const std::vector<std::unique_ptr<GameMessageCreatorBase>>& GetCreators() const { return m_creators; }
    size_t GetNamedCount() const { return m_creatorsByName.size(); }

    ~GameMessageRegistry();

private:
    GameMessageRegistry();
    void BuildNameMap();

    std::vector<std::unique_ptr<GameMessageCreatorBase>> m_creators;
    std::map<std::string, const GameMessageCreatorBase*> m_creatorsByName;
};
