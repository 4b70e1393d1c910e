#pragma once

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// The network client's settings, read from the configuration at start-up.
struct KynNetSettings
{
    std::string authServerHost = "127.0.0.1";
    uint16_t authServerPort = 1001;
    // Both ends of every connection must name the same one.
    std::string connectionPassword = "kynnet";
    // Set: the character of that name is logged in as soon as the list arrives.
    std::u16string autoLoginCharacterName;
    // Milliseconds without an answer before a connection counts as lost.
    uint32_t timeoutMs = 10000;

    // Keys AUTHSERVERIP, AUTHSERVERPORT, NET_CONNECTION_PASSWORD, AUTOLOGIN_CHARACTERNAME, NET_TIMEOUT_MS
    // with the defaults above.
    static KynNetSettings FromConfiguration(KYNInterfaceTable& table);
};
