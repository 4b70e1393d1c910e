/*
 * Sends one mail as a libcurl upload: the envelope goes in as options, and ReadUpload feeds the
 * message text piece by piece while the transfer runs. Send blocks until the transfer ends and
 * returns true only when libcurl reports success. The error text is written only on failure, so a
 * caller's old text survives a success.
 */
#include "platform/http/SmtpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{

// A reading position in a message it does not own; the text must outlive the transfer.
struct Upload
{
    const std::string* text;
    size_t offset;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    Upload& upload = *static_cast<Upload*>(user);
    // Takes the smaller of buffer room and remaining text: 100 bytes through a 16-byte buffer go
    // out as six times 16 and then 4. The next call returns 0, which tells libcurl that the
    // message is complete.
    const size_t n = std::min(size * count, upload.text->size() - upload.offset);
    std::memcpy(buffer, upload.text->data() + upload.offset, n);
    upload.offset += n;
    return n;
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool SmtpSession::Send(const Settings& settings, const std::string& from,
                       const std::vector<std::string>& recipients, const std::string& message,
                       std::string& error)
{
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        error = "cannot create a transfer";
        return false;
    }
    // The path of an SMTP address is the name the client greets with.
    const std::string url =
        "smtp://" + settings.host + ":" + std::to_string(settings.port) + "/" + settings.heloName;
    curl_slist* rcpt = nullptr;
    for (const std::string& address : recipients)
        rcpt = curl_slist_append(rcpt, ("<" + address + ">").c_str());
    Upload upload{&message, 0};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // libcurl copies string options, so the temporary may die at the end of this statement.
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (!settings.username.empty())
    {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.username.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK)
        error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}
