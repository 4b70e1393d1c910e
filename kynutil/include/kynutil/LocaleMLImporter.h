/*
 * Collects the callbacks of one LocaleML reading into LocaleEntry records. ReadLocaleML drives the
 * overrides in file order, and the id and the pending pairs are members because a phrase or font
 * arrives spread over several calls, from its Begin to its End.
 */
#pragma once

#include "kynutil/LocaleEntry.h"
#include "kynutil/LocaleMLImport.h"

#include <string>
#include <utility>
#include <vector>

// Builds the locale table from a LocaleML reading, logging every complaint at level 3.
class LocaleMLImporter : public LocaleMLImport
{
public:
    void Error(const char* text) override;
    void SetLocaleCount(int32_t count) override;
    void AddLocale(const char* name) override;
    void BeginPhrase(const char* id) override;
    void AddTranslation(const char* locale, const char* text) override;
    void EndPhrase() override;
    void BeginFont(const char* id) override;
    void AddFontTranslation(const char* locale, const char* text) override;
    void EndFont() override;
    void ErrorW(const char16_t* text) override;

    // Mutable, so a caller can move the table out; the reference lives no longer than the
    // importer.
    std::vector<LocaleEntry>& GetLocales() { return locales; }

private:
    using PendingList = std::vector<std::pair<std::u16string, std::u16string>>;

    void AddPending(PendingList& pending, const char* locale, const char* text, const char16_t* localeError,
                    const char16_t* textError);
    void Flush(PendingList& pending, const std::u16string& id, bool fonts);

    // Held by value: growth relocates the entries, so pointers to them do not outlast an
    // insertion.
    std::vector<LocaleEntry> locales;
    PendingList pendingTranslations;
    std::u16string currentPhraseId;
    PendingList pendingFontTranslations;
    std::u16string currentFontId;
};
