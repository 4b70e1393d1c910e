#include "kynutil/KynNetHelpers.h"

#include "kynutil/KynStringConvert.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>

namespace
{
bool IsPlain(uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/';
}

template <typename Text> size_t Encode(Text& text)
{
    size_t replaced = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint32_t c = static_cast<std::make_unsigned_t<typename Text::value_type>>(text[i]);
        if (IsPlain(c))
        {
            continue;
        }
        char digits[16];
        const int length = std::snprintf(digits, sizeof(digits), "%%%02X", c);
        text.replace(i, 1, Text(digits, digits + length));
        ++replaced;
    }
    return replaced;
}
} // namespace

size_t UrlEncode(std::string& text)
{
    return Encode(text);
}

size_t UrlEncodeWide(std::u16string& text)
{
    return Encode(text);
}

bool IsValidIPv4(const char* text)
{
    int parts[4];
    if (text == nullptr || std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
    {
        return false;
    }
    for (int part : parts)
    {
        if (part < 0 || part > 255)
        {
            return false;
        }
    }
    return true;
}

uint32_t ResolveHostAddress(const char* host)
{
    if (host == nullptr)
    {
        return 0xFFFFFFFFu;
    }
    if (host[0] == '0' || host[0] == '1' || host[0] == '2')
    {
        return inet_addr(host);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
    {
        return 0xFFFFFFFFu;
    }
    const uint32_t address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

std::u16string GetAdapterNameForAddress(const std::u16string& address)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        return {};
    }
    std::u16string name;
    const std::string wanted = WStringToUTF8(address);
    for (ifaddrs* entry = list; entry != nullptr && name.empty(); entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr)
        {
            continue;
        }
        char text[INET6_ADDRSTRLEN] = {};
        const int family = entry->ifa_addr->sa_family;
        const void* raw =
            family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr)
            : family == AF_INET6
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr)
                : nullptr;
        if (raw != nullptr && inet_ntop(family, raw, text, sizeof(text)) != nullptr && wanted == text)
        {
            name = UTF8ToWString(entry->ifa_name);
        }
    }
    freeifaddrs(list);
    return name;
}
