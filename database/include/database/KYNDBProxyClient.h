#pragma once

#include "database/KYNDBParam.h"
#include "kynutil/KynNameValue.h"
#include "platform/network/KynNetBase.h"

#include <cstdint>
#include <string>

// The process's link to the database proxy: one connection over the network base, one request packet and one
// answer packet per query, results in the keyed result form. Used by one thread at a time.
class KYNDBProxyClient : public KynNetBase
{
public:
    static constexpr uint32_t kVersion = 130529;
    static constexpr uint16_t kDefaultPort = 2100;
    static constexpr uint32_t kDefaultAnswerTimeoutMs = 10000;
    // The statement field of a query packet: 64 UTF-16 units, the last one the terminating zero.
    static constexpr size_t kTextUnits = 64;
    static constexpr uint32_t kVersionPacketBytes = 54;
    static constexpr uint32_t kQueryHeaderBytes = 143;

    enum State : int32_t
    {
        kIdle = 0,
        kConnecting = 1,
        kConnected = 3,
        kAnswerReceived = 4,
        kDisconnected = 5,
    };
    // Query results, as a session's Execute answers them.
    enum Result : int32_t
    {
        kAnswered = 0,
        kNoAnswer = 2,
    };

    // The connection password is the network kit's, from the caller's settings. A query that waits longer
    // than answerTimeoutMs gives up and closes the connection, so that its late answer can never be taken for
    // the next query's; the next query connects again. The same time bounds an unanswered connection attempt.
    explicit KYNDBProxyClient(std::string connectionPassword,
                              uint32_t answerTimeoutMs = kDefaultAnswerTimeoutMs);
    ~KYNDBProxyClient() override;

    // Connects to the proxy and waits for the outcome; true once the proxy accepted our version. False for an
    // empty host or when the link is not idle.
    bool Connect(const char* host, uint16_t port) override;
    bool Connect(const std::string& host, uint16_t port) { return Connect(host.c_str(), port); }
    // Sends one query (kind: 0 stored procedure, 1 whole table, 2 statement text) and waits for its answer:
    // kAnswered with the keyed result in result, or kNoAnswer (no connection, time-out, refused text, a
    // packet that was not the answer, or a failed answer). Reconnects first when the connection was lost.
    int32_t Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                  int32_t kind);

    void OnConnectionAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId) override;
    void OnConnectionDropped(const PlatformNetwork::NetAddress& address, int32_t connectionId,
                             int32_t reason) override;
    bool Update() override;

    // Reads one packet the proxy sent over a connection (without its kind byte): the version answer, a
    // disconnect notice or a query answer; anything else, and a packet shorter than its header, is ignored.
    void HandlePacket(const uint8_t* data, uint32_t length, int32_t connectionId);

    int32_t GetState() const { return mState; }
    int32_t GetProxyConnectionId() const { return mConnectionId; }
    const KynNameValue& GetAnswer() const { return mAnswer; }

    // The parameters as the proxy reads them: keys without one leading "@", values by variant type; types
    // the proxy does not know are left out.
    static KynNameValue ConvertParamsToNameValue(const KYNDBParamList& params);

private:
    bool StartAndConnect();
    bool WaitForConnection();
    void WaitForAnswer();
    void HandleVersionAnswer(const uint8_t* data, uint32_t length, int32_t connectionId);
    void HandleDisconnectNotice(const uint8_t* data, uint32_t length, int32_t connectionId);
    void HandleQueryAnswer(const uint8_t* data, uint32_t length, int32_t connectionId);

    std::string mHost;
    KynNameValue mAnswer;
    int32_t mConnectionId = kNoConnection;
    int32_t mState = kIdle;
    int32_t mPort = 0;
    uint32_t mAnswerTimeoutMs;
};
