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
        if (const char* name = creator->GetName())
            m_creatorsByName[name] = creator.get();
    }
}

const GameMessageCreatorBase* GameMessageRegistry::FindCreatorByID(int32_t id) const
{
    if (id < 0 || id >= static_cast<int32_t>(m_creators.size()))
        return nullptr;
    return m_creators[id].get();
}

const GameMessageCreatorBase* GameMessageRegistry::FindCreatorByName(const std::string& name) const
{
    const auto it = m_creatorsByName.find(name);
    return it == m_creatorsByName.end() ? nullptr : it->second;
}

std::unique_ptr<GameMsgWrapperBase> GameMessageRegistry::CreateFromNetwork(int32_t id, KYNOBJID target,
                                                                           BitStream& payload) const
{
    const GameMessageCreatorBase* creator = FindCreatorByID(id);
    if (!creator)
        return nullptr;
    auto wrapper = creator->Create(target);
    GameMessageBase& message = wrapper->GetGameMessage();
    if (!message.unserialize(payload))
        return nullptr;
    message.flags |= GameMessageBase::kFromNetwork;
    return wrapper;
}
