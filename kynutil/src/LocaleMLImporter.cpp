/*
 * Collects the calls of a LocaleML reader into a list of locale entries, each with its own phrase
 * and font tables. The file groups translations by phrase while the tables are grouped by locale,
 * so translations wait in a pending list until the phrase ends and are then handed out to the
 * locales. Locales must therefore be added before the phrases that use them. Bad input is logged
 * and skipped.
 */
#include "kynutil/LocaleMLImporter.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

void LocaleMLImporter::Error(const char* text)
{
    if (text != nullptr)
    {
        ErrorW(StringToWString(text).c_str());
    }
}

void LocaleMLImporter::ErrorW(const char16_t* text)
{
    if (text != nullptr)
    {
        GetKynLogger().LogF(3, u"LocaleML Import: Error: %s", text);
    }
}

// Only reserves room; the length of the list comes from the AddLocale calls, so a wrong count does
// not add or drop locales.
void LocaleMLImporter::SetLocaleCount(int32_t count)
{
    if (count > 0)
    {
        locales.reserve(static_cast<size_t>(count));
    }
}

void LocaleMLImporter::AddLocale(const char* name)
{
    if (name == nullptr)
    {
        ErrorW(u"trying to AddLocale() with invalid locale pointer");
        return;
    }
    locales.emplace_back();
    locales.back().name = UTF8ToWString(name);
}

void LocaleMLImporter::BeginPhrase(const char* id)
{
    if (id == nullptr)
    {
        ErrorW(u"trying to BeginPhrase() with invalid id pointer");
        return;
    }
    currentPhraseId = UTF8ToWString(id);
}

void LocaleMLImporter::BeginFont(const char* id)
{
    if (id == nullptr)
    {
        ErrorW(u"trying to BeginFont() with invalid id pointer");
        return;
    }
    currentFontId = UTF8ToWString(id);
}

// Both pointers are checked before anything is stored, so an entry lacking both its locale and its
// text logs two errors.
void LocaleMLImporter::AddPending(PendingList& pending, const char* locale, const char* text,
                                  const char16_t* localeError, const char16_t* textError)
{
    if (locale == nullptr)
    {
        ErrorW(localeError);
    }
    if (text == nullptr)
    {
        ErrorW(textError);
    }
    if (locale != nullptr && text != nullptr)
    {
        pending.emplace_back(UTF8ToWString(locale), UTF8ToWString(text));
    }
}

void LocaleMLImporter::AddTranslation(const char* locale, const char* text)
{
    AddPending(pendingTranslations, locale, text, u"trying to AddTranslation() with invalid locale pointer",
               u"trying to AddTranslation() with invalid text pointer");
}

void LocaleMLImporter::AddFontTranslation(const char* locale, const char* text)
{
    AddPending(pendingFontTranslations, locale, text,
               u"trying to AddFontTranslation() with invalid locale pointer",
               u"trying to AddFontTranslation() with invalid text pointer");
}

void LocaleMLImporter::Flush(PendingList& pending, const std::u16string& id, bool fonts)
{
    // Applied from the last to the first, so the first translation a phrase gives for a locale wins.
    while (!pending.empty())
    {
        const auto& [locale, text] = pending.back();
        // A translation for a locale that was not added is dropped without a message. Should two
        // entries share a name, both receive it.
        for (LocaleEntry& entry : locales)
        {
            if (entry.name == locale)
            {
                (fonts ? entry.fonts : entry.phrases)[id] = text;
            }
        }
        // Popping comes last because locale and text refer into the element being removed.
        pending.pop_back();
    }
}

void LocaleMLImporter::EndPhrase()
{
    Flush(pendingTranslations, currentPhraseId, false);
}

void LocaleMLImporter::EndFont()
{
    Flush(pendingFontTranslations, currentFontId, true);
}
