#pragma once

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/HasComponentType.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

// Callbacks and effects reach objects through the game-object interface; null table: the process's table.
inline KYNInterfaceTable& TableOrProcess(KYNInterfaceTable* table)
{
    return table != nullptr ? *table : GetKYNInterfaceTable();
}

// The table a component sends through: the one it was made with, else its owner's, else the process's.
inline KYNInterfaceTable& ComponentTable(KYNInterfaceTable* table, const KYNGameObject* owner)
{
    if (table != nullptr)
    {
        return *table;
    }
    return owner != nullptr ? owner->GetInterfaceTable() : GetKYNInterfaceTable();
}

// Carries a message that the sender keeps, so that the answer lands in the sender's own copy.
class BorrowedMessageWrapper final : public GameMsgWrapperBase
{
public:
    BorrowedMessageWrapper(KYNOBJID target, GameMessageBase& message)
        : GameMsgWrapperBase(target), mMessage(message)
    {
    }
    GameMessageBase& GetGameMessage() override { return mMessage; }
    const GameMessageBase& GetGameMessage() const override { return mMessage; }

private:
    GameMessageBase& mMessage;
};

inline bool SendToGameObjects(KYNInterfaceTable* table, BaseMessage& wrapper)
{
    return TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// The game-data row of a table by its id; none for a negative id, which the game-object interface would
// answer with the table's first row. A reload reads the row from the database again instead of the cache.
inline const TMapTableColumns* GameDataRow(KYNInterfaceTable* table, const char16_t* tableName, int32_t id,
                                           bool reload = false)
{
    if (id < 0)
    {
        return nullptr;
    }
    KYNMsg5001 row;
    row.tableName = tableName;
    row.reload = reload;
    row.key = id;
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    return row.row;
}

// A component's answer to HasComponentType: yes for its own type, the message left alone for any other.
template <typename HasComponentTypeMessage>
inline void AnswerComponentType(HasComponentTypeMessage& has, int32_t componentType)
{
    if (has.iComponent == componentType)
    {
        has.bHasComponent = true;
    }
}

// The transform keys a physics component adds to the object's configuration (GetConfigData).
inline void AddTransformConfig(KynNameValue& configData, const NiPoint3& position,
                               const NiQuaternion& rotation)
{
    configData.SetFloat(u"position.x", position.x);
    configData.SetFloat(u"position.y", position.y);
    configData.SetFloat(u"position.z", position.z);
    configData.SetFloat(u"rotation.x", rotation.m_fX);
    configData.SetFloat(u"rotation.y", rotation.m_fY);
    configData.SetFloat(u"rotation.z", rotation.m_fZ);
    configData.SetFloat(u"rotation.w", rotation.m_fW);
}

// Answers HasComponentType for a component of the type; a question about another type is left to the other
// components of the object.
inline void AnswerComponentType(GameMessageBase& message, int32_t componentType)
{
    auto& has = static_cast<HasComponentType&>(message);
    if (has.iComponent == componentType)
    {
        has.bHasComponent = true;
    }
}
