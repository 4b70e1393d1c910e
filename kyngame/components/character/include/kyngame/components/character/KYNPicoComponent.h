#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <set>
#include <utility>

class GFxValue;
class GameMessageBase;
class KYNInterfaceTable;

// The local player's bridge between the Flash movie's "PerformPicoAction" and the game: it plays animations
// on objects and tells the movie when they complete, and passes every other pico action to the server.
class KYNPicoComponent : public KYNComponent
{
public:
    static constexpr const char* kActionMessage = "PerformPicoAction";
    static constexpr float kRemovePriority = 1.0f;

    // Null table: the owner's.
    explicit KYNPicoComponent(KYNInterfaceTable* table = nullptr) : mTable(table) {}

    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    // The UI removes the handler in its own run; the delegate's liveness keeps a movie call made before that
    // from reaching a component that is gone.
    void Shutdown() override;

    void PerformPicoAction(const GFxValue& arguments);
    // Asks once per object and message id for the life of the component.
    void RequestNotification(KYNOBJID objectID, int32_t messageID);
    bool handleNotification(KYNOBJID objectID, GameMessageBase& message);

    const std::set<std::pair<KYNOBJID, int32_t>>& GetNotificationRequests() const { return mRequested; }

private:
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable;
    std::set<std::pair<KYNOBJID, int32_t>> mRequested;
    bool mHandlerAdded = false;
    KynLifetime mUILifetime;
};
