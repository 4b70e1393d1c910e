#pragma once

#include <cstdint>

// Receiver of a LocaleML reading; every step does nothing unless a reader of the file needs it.
class LocaleMLImport
{
public:
    virtual ~LocaleMLImport() = default;
    virtual void Error(const char* /*text*/) {}
    virtual void SetLocaleCount(int32_t /*count*/) {}
    virtual void AddLocale(const char* /*name*/) {}
    virtual void BeginPhrase(const char* /*id*/) {}
    virtual void AddTranslation(const char* /*locale*/, const char* /*text*/) {}
    virtual void EndPhrase() {}
    virtual void BeginFont(const char* /*id*/) {}
    virtual void AddFontTranslation(const char* /*locale*/, const char* /*text*/) {}
    virtual void EndFont() {}
    virtual void ErrorW(const char16_t* /*text*/) {}
};
