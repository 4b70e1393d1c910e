#pragma once

#include "kynutil/LocaleEntry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LocaleFontMap;

// The locale table: phrase and font lookup in one or all locales of a LocaleML file, and the inline phrase
// references %[KEY,name=value,...] with their %(name) parameters.
class LocaleTranslator
{
public:
    using PhraseVisitor = std::function<void(const std::u16string& key, const std::u16string& text)>;

    // Phrases that refer to phrases are expanded at most this deep; a phrase that refers to itself stops
    // here.
    static constexpr int kMaxPhraseDepth = 16;
    // One substitution expands at most this many references and grows its text to at most this many units;
    // past either, phrases that name each other several times would take exponential time, and the text is
    // left as it was given.
    static constexpr uint32_t kMaxPhraseSteps = 4096;
    static constexpr size_t kMaxExpandedLength = 65536;

    virtual ~LocaleTranslator() = default;

    // A null locale means the current one (else the first loaded).
    virtual bool TranslateTo(std::u16string& out, const char16_t* key, const char16_t* locale = nullptr);
    virtual std::u16string Translate(const char16_t* key, const char16_t* locale = nullptr);
    virtual bool SetupFonts(LocaleFontMap* fontMap);
    virtual void GetFontLibFolder(std::u16string& out);
    virtual void GetFontLibPath(std::u16string& out);

    // Keeps only the named locale (and makes it current), or every locale when name is null. The table is
    // left as it was when the file does not read or lacks the locale.
    bool LoadLocaleFile(const char16_t* path, const char16_t* name);
    const LocaleEntry* FindLocale(const std::u16string& name) const;
    const LocaleEntry* GetLocale(const char16_t* name) const;
    std::u16string GetLocaleName() const;
    bool SetLocale(const std::u16string& name);
    bool TranslateFont(std::u16string& out, const char16_t* key, const char16_t* locale = nullptr);

    // Replaces every %[...] construct of text; false, text unchanged, only when there is no locale. Past the
    // bounds of the work above the text stays as given (logged), and the answer is true.
    bool SubstitutePhrases(std::u16string& text, const char16_t* locale = nullptr);
    // Phrase references in format first, then the printf-style arguments; false, out unchanged, without a
    // locale.
    bool Format(std::u16string& out, const char16_t* locale, const char16_t* format, ...);
    // Each unescaped "%s" of text takes the next of strings, then the phrase references are substituted.
    bool FormatWithStrings(std::u16string& out, const std::u16string& text,
                           const std::vector<std::u16string>& strings);

    void GetLocaleNames(std::vector<std::u16string>& out) const;
    int32_t GetPhraseCount(const char16_t* locale) const;
    void EnumeratePhrases(const char16_t* locale, const PhraseVisitor& visitor) const;

private:
    // What one substitution has spent so far.
    struct Work
    {
        uint32_t steps = 0;
        bool exceeded = false;
        // The first text met at the depth bound, logged once for the whole substitution.
        bool tooDeep = false;
        std::u16string deepText;
    };

    bool Substitute(std::u16string& text, const char16_t* locale, int depth, Work& work);

    std::vector<LocaleEntry> locales;
    const LocaleEntry* currentLocale = nullptr;
};

// first + "_" + number + "_" + second, blanks turned into "_": the key of a game-data text.
std::u16string MakeLocalizationKey(const std::u16string& first, const std::u16string& second, int32_t number);
std::u16string MakeLocalizationKey4(const std::u16string& first, const std::u16string& second,
                                    const std::u16string& third, const std::u16string& fourth);
// The names of the %(name) placeholders of text, in order.
void CollectPlaceholderNames(const std::u16string& text, std::vector<std::u16string>& names);
// True when folder + sub holds locale source files ("*.loc"); each that cannot be opened is logged.
bool FindLocalizationFiles(const std::u16string& folder, const std::u16string& sub);
