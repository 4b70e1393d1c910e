#pragma once

#include "kynutil/LocaleTranslator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GFxValue;
class KYNInterfaceTable;
class KynNameValue;

// The client's translator: the locale table with the game's own placeholders (player and target names, time,
// date, caller parameters), texts of game-data rows, the UI font aliases and localised resource paths.
class KYNTranslator : public LocaleTranslator
{
public:
    enum Token
    {
        PlayerName,
        TargetName,
        CurrentTime,
        CurrentDate,
        TokenCount,
    };

    // Expanded texts live in a ring of this many buffers; each stays valid for that many later expansions.
    static constexpr size_t kResultCount = 10;

    // Null: the process-wide interface table answers the name queries.
    explicit KYNTranslator(KYNInterfaceTable* table = nullptr);

    // The text of a game-data row's column: the row's own text when game-data texts are not localised, else
    // the phrase table_id_column (the key itself when there is none). row holds the row's columns by name.
    void Localize(const std::u16string& table, const std::u16string& column, int32_t id, std::u16string& out,
                  const KynNameValue* row);
    // The same, but empty when the locale has no such phrase.
    void LocalizeOrEmpty(const std::u16string& table, const std::u16string& column, int32_t id,
                         std::u16string& out, const KynNameValue* row);
    // The phrase with its %(name) placeholders filled from params or the tokens; the key itself without a
    // locale or phrase.
    const char16_t* TranslateWithParams(const char16_t* key, const KynNameValue* params,
                                        const char16_t* locale);
    // The "GetLocalizedString" UI service: "string" is a phrase key, "params" an object of placeholder
    // values.
    void HandleGetLocalizedString(const GFxValue& arguments, GFxValue& result);
    std::u16string GetKeyWord(int token);

    bool SetupFonts(LocaleFontMap* fontMap) override;
    void GetFontLibFolder(std::u16string& out) override;
    void GetFontLibPath(std::u16string& out) override;
    // Candidate paths of a resource, the locale's own variant first.
    void GetLocalizedPaths(const std::string& path, std::vector<std::string>& list, bool folderOnly);
    // A movie's text field: texts beginning with "%" or "#" get their phrase references substituted; false
    // for texts left to the UI as they are.
    bool TranslateMovieText(std::u16string& text);

    void SetLocalizeDbStrings(bool value) { localizeDbStrings = value; }
    bool GetLocalizeDbStrings() const { return localizeDbStrings; }

private:
    using PlaceholderLookup = std::function<bool(const std::u16string& name, std::u16string& value)>;

    const char16_t* ExpandTokens(const std::u16string& text, const PlaceholderLookup& lookup);
    std::u16string GetObjectName(uint64_t objectID);
    KYNInterfaceTable& Table();

    // The placeholder names of the tokens, by token.
    static constexpr std::array<std::u16string_view, TokenCount> tokens = {u"PlayerName", u"TargetName",
                                                                           u"CurrentTime", u"CurrentDate"};
    KYNInterfaceTable* table;
    uint16_t resultIndex = 0;
    std::array<std::u16string, kResultCount> results;
    bool localizeDbStrings = true;
};

// The one translator of the process, made on first use.
KYNTranslator& GetKYNTranslator();
