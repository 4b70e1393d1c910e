/*
 * Keeps one creator per message id and finds it by id or name. The single instance is built on
 * first use: the catalogue fills the slots, then the name map is made from them. CreateFromNetwork
 * uses the id lookup to build a wrapper and fill it from a payload.
 */
#include "gamemessages/GameMessageRegistry.h"

#include "gamemessages/GameMessageCatalogue.h"

GameMessageRegistry& GameMessageRegistry::Instance()
{
    static GameMessageRegistry registry;
    return registry;
}

GameMessageRegistry::GameMessageRegistry()
{
    m_creators.resize(kSlotCount);
    GameMessageCatalogue::AddCreators(m_creators);
    BuildNameMap();
}

GameMessageRegistry::~GameMessageRegistry()
{
    for (auto& creator : m_creators)
        creator.reset();
}

void GameMessageRegistry::BuildNameMap()
{
    for (const auto& creator : m_creators)
    {
        if (!creator)
            continue;
        // The map borrows pointers owned by m_creators. If two creators share a name, the one with
        // the higher id wins.
        if (const char* name = creator->GetName())
            m_creatorsByName[name] = creator.get();
    }
}

const GameMessageCreatorBase* GameMessageRegistry::FindCreatorByID(int32_t id) const
{
    // An id in range can still give null, since slots may be empty.
    if (id < 0 || id >= static_cast<int32_t>(m_creators.size()))
        return nullptr;
    return m_creators[id].get();
}

const GameMessageCreatorBase* GameMessageRegistry::FindCreatorByName(const std::string& name) const
{
    const auto it = m_creatorsByName.find(name);
    return it == m_creatorsByName.end() ? nullptr : it->second;
}

bool GameMessageRegistry::HasWireForm(int32_t id) const
{
    const GameMessageCreatorBase* creator = FindCreatorByID(id);
    uint32_t flags = 0;
    return creator != nullptr && (creator->GetFlags(flags) & GameMessageBase::kHasUnserialize) != 0;
}

std::unique_ptr<GameMsgWrapperBase> GameMessageRegistry::CreateFromNetwork(int32_t id, KYNOBJID target,
                                                                           BitStream& payload) const
{
    // This also guarantees that the creator fetched next is not null.
    if (!HasWireForm(id))
        return nullptr;
    const GameMessageCreatorBase* creator = FindCreatorByID(id);
    auto wrapper = creator->Create(target);
    GameMessageBase& message = wrapper->GetGameMessage();
    // On failure the wrapper is destroyed here, so a half-read message never reaches the caller.
    if (!message.unserialize(payload))
        return nullptr;
    message.flags |= GameMessageBase::kFromNetwork;
    return wrapper;
}
