#pragma once

#include "kyngame/KYNComponent.h"
#include "kyninterface/KYNInterfaceIds.h"

#include <cstdint>

class BaseMessage;
class KYNInterfaceTable;
class SetStunned;

// How the rocket pad and the rocket landing reach the interfaces: the table they send through, the cinematic
// game state of the UI and the stun that holds a player while a rocket carries it.
namespace RocketMessages
{
// The table given, else the owner's, else the process's.
KYNInterfaceTable& TableOf(KYNInterfaceTable* table, const KYNGameObject* owner);
bool Send(KYNInterfaceTable& table, int32_t interfaceID, BaseMessage& message);
// "pushGameState" or "popGameState" with the state "cinematic".
void SendCinematicState(KYNInterfaceTable& table, const char* name);
// Every one of the six stun flags, pushed or popped.
void FillStun(SetStunned& stun, bool push);
} // namespace RocketMessages

// What the rocket pad and the rocket landing share with their other forms: no template data, no configuration
// of their own and no frame work. One type per use, so that each keeps a base of its own.
template <typename Use> class KYNRocketComponentCommon : public KYNComponent
{
public:
    // Null table: the owner's.
    explicit KYNRocketComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr)
        : KYNComponent(componentID), mTable(table)
    {
    }

    bool LoadDataFromTemplate(bool) override { return true; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        LoadDataFromTemplate(false);
    }
    void Run(uint32_t, float) override {}

protected:
    KYNInterfaceTable& Table() const { return RocketMessages::TableOf(mTable, GetOwner()); }
    bool SendToInterface(int32_t interfaceID, BaseMessage& message) const
    {
        return RocketMessages::Send(Table(), interfaceID, message);
    }
    // A wrapped game message to its object, through the game-object interface.
    bool SendWrapped(BaseMessage& wrapper) const { return SendToInterface(KYN_INTERFACE_GAMEOBJ, wrapper); }
    void SendGameState(const char* name) const { RocketMessages::SendCinematicState(Table(), name); }

private:
    KYNInterfaceTable* mTable;
};

using KYNRocketLaunchComponentCommon = KYNRocketComponentCommon<struct RocketLaunchUse>;
using KYNRocketLandingComponentCommon = KYNRocketComponentCommon<struct RocketLandingUse>;
