#pragma once

#include "kyntestserver/KynTestServer.h"
#include "kyntestserver/KynTestServerLink.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KynNameValue;

// Serves the test server's authentication and world roles over the networking kit, each on a loopback port
// of its own.
class KynTestServerHost : public KynTestServerLink
{
public:
    explicit KynTestServerHost(std::string connectionPassword);
    ~KynTestServerHost() override;

    // Port 0: any free one. False when a role cannot listen.
    bool Start(uint16_t authPort, uint16_t worldPort, const char* bindHost = "127.0.0.1");
    uint16_t GetAuthPort() const;
    uint16_t GetWorldPort() const;
    // The settings a client reads to log in here: the authentication port, the connection password it offers
    // and the character it plays without the list (none when empty).
    void WriteClientSettings(KynNameValue& settings, const std::string& connectionPassword,
                             const std::u16string& autoLoginCharacter) const;
    // Handles everything that has arrived on both roles.
    void Poll();

    KynTestServer& GetServer() { return mServer; }

    void SendToClient(int32_t role, int32_t connection, const uint8_t* data, uint32_t length) override;
    void CloseClient(int32_t role, int32_t connection) override;
    void ConstructGhost(int32_t connection, const uint8_t* construction, uint32_t length) override;
    void SerializeGhost(KYNOBJID objectID, const uint8_t* data, uint32_t length) override;
    void DestroyGhost(KYNOBJID objectID) override;

private:
    class Listener;
    class ServerGhost;

    // The ghosts outlive the listeners' replica managers, which keep pointers to them.
    std::map<KYNOBJID, std::unique_ptr<ServerGhost>> mGhosts;
    std::chrono::steady_clock::time_point mLastPoll = std::chrono::steady_clock::now();
    std::unique_ptr<Listener> mAuth;
    std::unique_ptr<Listener> mWorld;
    KynTestServer mServer;
};
