#pragma once

// Deployment defaults of the database settings, shared by the game-data cache and the world editor, which
// read the same keys. The login's password has none in code: it comes from the shipped default
// configuration only.
namespace KYNDataCacheDefaults
{
inline constexpr const char16_t* kHost = u"localhost";
inline constexpr const char16_t* kDatabase = u"gamedata";
inline constexpr const char16_t* kUser = u"gameclient";
inline constexpr const char16_t* kPropertyDatabase = u"propertydata";
inline constexpr const char16_t* kProxyHost = u"localhost";
} // namespace KYNDataCacheDefaults
