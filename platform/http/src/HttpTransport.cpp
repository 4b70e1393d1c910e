/*
 * Turns an HttpExchange into a libcurl easy transfer, runs it on the calling thread and returns
 * outcome, status and body as one HttpAnswer. Perform sets the options, libcurl hands received
 * bytes to AppendBody, which gathers them in the answer, and OutcomeOf folds the final CURLcode
 * into the smaller set of outcomes. Each call has its own handle and header list, so calls share
 * only the one-time library set-up. A failed answer may still hold the status and the part of the
 * body that arrived.
 */
#include "platform/http/HttpTransport.h"

#include <curl/curl.h>

#include <mutex>
#include <strings.h>

namespace
{
// call_once makes concurrent first callers wait until curl_global_init has finished, so none goes
// on to create a handle too early.
void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may call this many times for one answer. Returning less than size * count would make it
// abort the transfer as a write error.
size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

HttpOutcome OutcomeOf(CURLcode code)
{
    switch (code)
    {
    case CURLE_OK:
        return HttpOutcome::Ok;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpOutcome::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpOutcome::ResolveFailed;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpOutcome::BadUrl;
    case CURLE_COULDNT_CONNECT:
        return HttpOutcome::ConnectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return HttpOutcome::TlsFailed;
    case CURLE_PARTIAL_FILE:
        return HttpOutcome::ShortBody;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpOutcome::TooManyRedirects;
    default:
        return HttpOutcome::Failed;
    }
}
} // namespace

HttpAnswer HttpTransport::Perform(const HttpExchange& exchange)
{
    InitialiseOnce();
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        answer.error = "cannot create a transfer";
        return answer;
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : exchange.headers)
    {
        headers = curl_slist_append(headers, line.c_str());
    }
    // libcurl would otherwise add "Expect: 100-continue" to larger posts, which some servers never answer.
    headers = curl_slist_append(headers, "Expect:");

    // libcurl writes here during the transfer, so the buffer must outlive it; the zero fill lets a
    // missing text be recognised below.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     exchange.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (exchange.maxRedirects > 0)
    {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(exchange.maxRedirects));
        // A request that asked for TLS must not be talked into going on in the clear.
        const bool secure = strncasecmp(exchange.url.c_str(), "https://", 8) == 0;
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!exchange.caFile.empty())
    {
        curl_easy_setopt(curl, CURLOPT_CAINFO, exchange.caFile.c_str());
    }
    if (!exchange.userAgent.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERAGENT, exchange.userAgent.c_str());
    }
    if (!exchange.userName.empty() || !exchange.password.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERNAME, exchange.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, exchange.password.c_str());
    }
    if (exchange.timeoutMs != 0)
    {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.timeoutMs));
    }
    if (exchange.method == "GET")
    {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    else
    {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, exchange.method.c_str());
    }
    // An empty POST or PUT gets these options too, so it goes out with an empty body. libcurl
    // keeps only the pointer, and the explicit size preserves zero bytes inside the body.
    if (!exchange.body.empty() || exchange.method == "POST" || exchange.method == "PUT")
    {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read whatever the result was: a reply that promises ten bytes and stops after three gives
    // ShortBody, yet its status 200 and the three bytes stay in the answer.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int32_t>(status);
    answer.outcome = OutcomeOf(code);
    if (code != CURLE_OK)
    {
        answer.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    }
    // libcurl only borrows the list, so it must stay alive until the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}
