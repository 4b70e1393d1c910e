#pragma once

#include "kynutil/SSLConnection.h"

#include <cstdint>
#include <string>

class SoapRequest;

// Posts SOAP 1.1 (version 0) or 1.2 (version 1) envelopes to one service over its own connection.
class SoapClient
{
public:
    bool Connect(const std::u16string& server, const std::u16string& path, uint32_t certStoreKind,
                 uint16_t port, const std::u16string& userName, const std::u16string& password, bool secure);
    // The status code of the post.
    int32_t SendSOAPRequest(std::string& response, const SoapRequest& request);
    // The envelope exactly as it is posted, with the headers that go with it.
    std::string BuildEnvelope(const SoapRequest& request, SSLConnection::TextMap& headers) const;

    uint32_t soapVersion = 0;
    SSLConnection connection;
    std::u16string path;
};
