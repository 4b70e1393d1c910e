/*
 * Turns phrase keys into display text: a phrase is looked up in a locale, its %(name) placeholders
 * are filled, and the result is handed back as a borrowed pointer that callers copy if they keep
 * it. ExpandTokens does the filling for both the C++ and the UI entry points, which differ in the
 * lookup they pass in. Names the lookup does not answer go on to GetKeyWord, which asks the
 * game-object interface or formats the time or date. The rest chooses fonts, the font library and
 * resource paths by locale.
 */
#include "client/KYNTranslator.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetEntitysTarget.h"
#include "gamemessages/GetName.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTimeText.h"
#include "kynutil/LocaleFontMap.h"

#include <string_view>
#include <unistd.h>

namespace
{
const char16_t kTokenPrefix[] = u"%(";
constexpr char16_t kTokenEnd = u')';

// Empty when getcwd fails, for instance because the path does not fit the buffer.
std::u16string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? UTF8ToWString(buffer) : std::u16string();
}
} // namespace

// The table is borrowed and must outlive the translator.
KYNTranslator::KYNTranslator(KYNInterfaceTable* table) : table(table)
{
    for (std::u16string& result : results)
    {
        // Clearing a buffer keeps its capacity, so expansions of up to 1024 units need no new
        // allocation.
        result.reserve(1024);
    }
}

// The process-wide table is fetched at each query and not in the constructor, so building a
// translator does not touch it.
KYNInterfaceTable& KYNTranslator::Table()
{
    return table != nullptr ? *table : GetKYNInterfaceTable();
}

// Turning localisation off matters only when a row is given; a null row still goes to the phrase
// table. Table "Objects", column "name" and id 7 make the key "Objects_7_name".
void KYNTranslator::Localize(const std::u16string& tableName, const std::u16string& column, int32_t id,
                             std::u16string& out, const KynNameValue* row)
{
    if (row != nullptr && !localizeDbStrings)
    {
        out = row->GetWString(column);
        return;
    }
    std::u16string key = MakeLocalizationKey(tableName, column, id);
    out = Translate(key.c_str());
}

void KYNTranslator::LocalizeOrEmpty(const std::u16string& tableName, const std::u16string& column, int32_t id,
                                    std::u16string& out, const KynNameValue* row)
{
    if (row != nullptr && !localizeDbStrings)
    {
        out = row->GetWString(column);
        return;
    }
    std::u16string key = MakeLocalizationKey(tableName, column, id);
    if (!TranslateTo(out, key.c_str()))
    {
        // The caller's string may still hold an earlier text, which must not pass for this row's.
        out.clear();
    }
}

// The lifetime of the result depends on the path taken: the caller's own key pointer, the phrase
// stored in the locale entry, or a ring buffer that later expansions overwrite.
const char16_t* KYNTranslator::TranslateWithParams(const char16_t* key, const KynNameValue* params,
                                                   const char16_t* locale)
{
    const LocaleEntry* entry = GetLocale(locale);
    if (entry == nullptr || key == nullptr)
    {
        return key;
    }
    auto found = entry->phrases.find(key);
    if (found == entry->phrases.end())
    {
        return key;
    }
    // A phrase without placeholders is returned in place and uses up no ring buffer.
    if (found->second.find(kTokenPrefix) == std::u16string::npos)
    {
        return found->second.c_str();
    }
    return ExpandTokens(found->second,
                        [&](const std::u16string& name, std::u16string& value)
                        {
                            if (params == nullptr || !params->HasKey(name))
                            {
                                // False sends ExpandTokens on to the built-in tokens, so a
                                // parameter overrides a token of the same name.
                                return false;
                            }
                            // A value that is a phrase key is translated; any other value is used as it is.
                            value = Translate(params->GetValueText(name, false).c_str());
                            return true;
                        });
}

// Copies the text piecewise into a ring buffer. In "Hello %(PlayerName)" the prefix is at 6 and
// the end at 18, so the name is the 10 characters from 8, and copying resumes at 19.
const char16_t* KYNTranslator::ExpandTokens(const std::u16string& text, const PlaceholderLookup& lookup)
{
    size_t at = text.find(kTokenPrefix);
    if (at == std::u16string::npos)
    {
        return text.c_str();
    }
    std::u16string& buffer = results[resultIndex];
    // The index moves on before any lookup runs, so an expansion started from within a lookup
    // would take a different buffer.
    resultIndex = static_cast<uint16_t>((resultIndex + 1) % kResultCount);
    buffer.clear();
    size_t copied = 0;
    while (at != std::u16string::npos)
    {
        size_t end = text.find(kTokenEnd, at);
        bool replaced = false;
        if (end != std::u16string::npos)
        {
            std::u16string name = text.substr(at + 2, end - at - 2);
            std::u16string value;
            if (lookup(name, value))
            {
                replaced = true;
            }
            else
            {
                // Token names are compared exactly, case included.
                for (int token = 0; token < TokenCount; ++token)
                {
                    if (name == tokens[token])
                    {
                        value = GetKeyWord(token);
                        replaced = true;
                        break;
                    }
                }
            }
            if (replaced)
            {
                buffer.append(text, copied, at - copied);
                // The value goes straight to the buffer while the search continues in the source
                // text, so a player name that itself contains "%(" is not expanded again.
                buffer += value;
                copied = end + 1;
            }
        }
        // Moving past the two prefix characters alone guarantees progress and still finds a
        // placeholder further in: "%(a%(PlayerName)" becomes "%(a" followed by the player's name.
        // An unclosed "%(" takes this path too.
        if (!replaced)
        {
            // Not a placeholder this translator knows: kept as written, and its name scanned as plain text.
            buffer.append(text, copied, at + 2 - copied);
            copied = at + 2;
        }
        at = text.find(kTokenPrefix, copied);
    }
    buffer.append(text, copied, std::u16string::npos);
    return buffer.c_str();
}

// Looks the key up in the current locale and writes the answer to the result's "string" member.
// Without a locale or phrase the caller gets its own value back.
void KYNTranslator::HandleGetLocalizedString(const GFxValue& arguments, GFxValue& result)
{
    const GFxValue* keyValue = arguments.FindMember("string");
    const LocaleEntry* entry = GetLocale(nullptr);
    if (entry != nullptr)
    {
        const char* narrowKey = keyValue != nullptr ? keyValue->GetString() : nullptr;
        std::u16string key = StringToWString(narrowKey != nullptr ? narrowKey : "");
        auto found = entry->phrases.find(key);
        if (found != entry->phrases.end())
        {
            const GFxValue* params = arguments.FindMember("params");
            const char16_t* text = ExpandTokens(
                found->second,
                [&](const std::u16string& name, std::u16string& value)
                {
                    const GFxValue* member =
                        params != nullptr ? params->FindMember(WStringToString(name).c_str()) : nullptr;
                    // A parameter without a string value counts as not given, so the name may
                    // still match a token.
                    if (member == nullptr || member->GetString() == nullptr)
                    {
                        return false;
                    }
                    value = Translate(StringToWString(member->GetString()).c_str());
                    return true;
                });
            result.GetOrCreateMember("string").SetStringW(text);
            return;
        }
    }
    GFxValue& out = result.GetOrCreateMember("string");
    if (keyValue != nullptr)
    {
        // The whole value is copied, not its text, so a key that was a number comes back as a
        // number.
        out = *keyValue;
    }
    else
    {
        out.SetUndefined();
    }
}

// The send's result is not checked: when no one fills in the name, it stays as GetName was
// constructed.
std::u16string KYNTranslator::GetObjectName(uint64_t objectID)
{
    GameMsgWrapper<GetName> name(objectID);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
    return name.msg.name;
}

// Nothing is cached; each call queries again, so a changed name or target shows in the next
// expansion.
std::u16string KYNTranslator::GetKeyWord(int token)
{
    switch (token)
    {
    case PlayerName:
    {
        KYNMsg5004 player;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        return GetObjectName(player.localCharacterID);
    }
    case TargetName:
    {
        KYNMsg5004 player;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        KYNMsg5006 controlled;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
        // The target belongs to the controlled object, which may differ from the character. If
        // 5006 answers 20, object 20 is asked for its target, and that target for its name.
        GameMsgWrapper<GetEntitysTarget> target(controlled.controlledID);
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &target, KYN_MSG_SITE);
        return GetObjectName(target.msg.ID);
    }
    case CurrentTime:
        return GetTimeTextW();
    case CurrentDate:
        return GetDateTextW();
    default:
        return {};
    }
}

bool KYNTranslator::SetupFonts(LocaleFontMap* fontMap)
{
    if (fontMap == nullptr)
    {
        return false;
    }
    static const struct
    {
        const char16_t* alias;
        const char16_t* nameKey;
        const char16_t* styleKey;
    } kFonts[] = {
        {u"$QV_Normalfont", u"FONTMAP_NORMAL_NAME", u"FONTMAP_NORMAL_STYLE"},
        {u"$QV_Boldfont", u"FONTMAP_BOLD_NAME", u"FONTMAP_BOLD_STYLE"},
        {u"$QV_Italicfont", u"FONTMAP_ITALIC_NAME", u"FONTMAP_ITALIC_STYLE"},
    };
    for (const auto& font : kFonts)
    {
        std::u16string name = u"Arial Rounded MT Bold";
        std::u16string style = u"Normal";
        TranslateFont(name, font.nameKey);
        TranslateFont(style, font.styleKey);
        // The style must match exactly; anything other than "Bold" or "Italic" gives 0.
        int flags = style == u"Bold" ? 2 : (style == u"Italic" ? 1 : 0);
        fontMap->MapFont(font.alias, name, flags, 1.0f);
    }
    return true;
}

void KYNTranslator::GetFontLibFolder(std::u16string& out)
{
    out = CurrentFolder();
    // The client runs from its install folder or from the resource folder itself; only the folder's own
    // name tells which, since "res" may stand anywhere in the folders above it (/srv/fresh, /opt/resources).
    const size_t slash = out.rfind(u'/');
    const std::u16string_view last =
        std::u16string_view(out).substr(slash == std::u16string::npos ? 0 : slash + 1);
    // The view points into out, so it has to be read before out grows.
    if (last != u"res")
    {
        // At the root the path already ends in a slash: "/" becomes "/res", while "/srv/fresh"
        // becomes "/srv/fresh/res".
        out += out == u"/" ? u"res" : u"/res";
    }
    out += u"/ui/fontlibs/";
}

void KYNTranslator::GetFontLibPath(std::u16string& out)
{
    std::u16string library = u"fonts_en.swf";
    if (!TranslateFont(library, u"FONTMAP_FONTLIB"))
    {
        GetKynLogger().LogF(3, u"GetFinalFontPath couldn't find FONTMAP_FONTLIB, using default: %s",
                            library.c_str());
    }
    // This overwrites out, so the library name is kept apart and appended afterwards.
    GetFontLibFolder(out);
    out += library;
}

// Appends to the list without clearing it. For de_DE, "ui/hud/main.gfx" normalises to
// "ui\hud\main.gfx" with its last separator at 6, so "_loc\de_DE\" goes in at 7.
void KYNTranslator::GetLocalizedPaths(const std::string& path, std::vector<std::string>& list,
                                      bool folderOnly)
{
    std::string locale = WStringToString(GetLocaleName());
    if (locale != "en_US")
    {
        std::string localized = NormalizePath(path, false);
        size_t separator = localized.rfind('\\');
        if (folderOnly)
        {
            // Cutting after the separator leaves the insert position valid; without a separator
            // the whole name goes and the insert is at 0.
            localized.erase(separator == std::string::npos ? 0 : separator + 1);
        }
        localized.insert(separator == std::string::npos ? 0 : separator + 1, "_loc\\" + locale + "\\");
        list.push_back(localized);
    }
    if (folderOnly)
    {
        std::string folder = GetDirectoryPartNarrow(path);
        if (!folder.empty())
        {
            list.push_back(NormalizePath(folder, false));
        }
    }
    else
    {
        // A file path is passed on as the caller wrote it, slashes included; only the localised
        // variant is normalised.
        list.push_back(path);
    }
}

bool KYNTranslator::TranslateMovieText(std::u16string& text)
{
    if (text.empty() || (text[0] != u'%' && text[0] != u'#'))
    {
        return false;
    }
    // Working on a copy leaves the caller's text untouched when substitution fails.
    std::u16string copy = text;
    if (!SubstitutePhrases(copy, nullptr))
    {
        return false;
    }
    text = copy;
    return true;
}

KYNTranslator& GetKYNTranslator()
{
    // Built on the first call; callers share its ring, so expansions by one count against the
    // lifetime of texts held by another.
    static KYNTranslator translator;
    return translator;
}
