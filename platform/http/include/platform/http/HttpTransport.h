#pragma once

#include "platform/http/HttpExchange.h"

// Sends one HTTP or HTTPS request over libcurl and reads its whole answer: to Content-Length when the server
// gives one, otherwise to the end of the stream.
class HttpTransport
{
public:
    static HttpAnswer Perform(const HttpExchange& exchange);
};
