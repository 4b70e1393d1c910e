/*
 * Holds the loaded locales and turns keys and marked-up text into localized text. A construct such
 * as %[key,name=value] is replaced by the phrase for its key, with each %(name) in that phrase
 * filled from the parameters; phrases and values may hold constructs themselves, so the expansion
 * recurses. One Work record travels through the whole recursion and limits its total steps and
 * depth. Lookups go through GetLocale, which falls back to the current locale, and that is a
 * pointer into the locale list. The rest builds keys, lists placeholders and looks for
 * localization files.
 */
#include "kynutil/LocaleTranslator.h"

#include "kynutil/KynFileSystem.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/LocaleML.h"
#include "kynutil/LocaleMLImporter.h"

#include <cstdarg>
#include <glob.h>

namespace
{
constexpr size_t npos = std::u16string::npos;

struct Parameter
{
    std::u16string name;
    std::u16string value;
};

// The end of a %[ construct: its matching "]", a line feed, or the end of the text.
size_t FindClosingBracket(const std::u16string& text, size_t start)
{
    // The caller starts at the "[" of its own construct, which counts as the first level. In
    // "%[a,b=%[c]]" the first "]" only closes the inner one.
    int depth = 1;
    size_t i = start;
    while (i < text.size())
    {
        char16_t c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] == u'[')
        {
            ++depth;
            i += 2;
            continue;
        }
        if (c == u'\n')
        {
            return i;
        }
        if (c == u']')
        {
            if (depth == 1)
            {
                return i;
            }
            --depth;
        }
        ++i;
    }
    return text.size();
}

// The name=value list between the first comma of a construct and its end; nested constructs and quoted
// values may hold commas of their own.
std::vector<Parameter> ReadParameters(const std::u16string& text, size_t comma, size_t close)
{
    // Text such as a=1,b='x,y' gives a with 1 and b with 'x,y'. The quotes stay on the value here
    // and are taken off in Substitute. A piece without "=" leaves its name empty and is dropped.
    std::vector<Parameter> parameters;
    int depth = 1;
    bool quoted = false;
    // Set for the one character that follows a separating comma, which is then not taken as a
    // delimiter itself.
    bool afterSeparator = false;
    size_t nameStart = comma + 1;
    size_t valueStart = npos;
    std::u16string name;
    for (size_t i = comma + 1; i < close; ++i)
    {
        char16_t c = text[i];
        bool mayDelimit = !afterSeparator;
        afterSeparator = false;
        if (mayDelimit && c == u'=' && depth == 1 && !quoted)
        {
            name = text.substr(nameStart, i - nameStart);
            valueStart = i + 1;
        }
        else if (mayDelimit && c == u',' && depth == 1 && !quoted)
        {
            if (!name.empty())
            {
                parameters.push_back({name, text.substr(valueStart, i - valueStart)});
            }
            name.clear();
            nameStart = i + 1;
            valueStart = npos;
            afterSeparator = true;
        }
        else if (c == u'[' && i > comma + 1 && text[i - 1] == u'%' && !quoted)
        {
            ++depth;
        }
        else if (c == u']' && depth > 1 && !quoted)
        {
            --depth;
        }
        else if (c == u'\'' && i > comma + 1 && text[i - 1] != u'\\')
        {
            // A quote after a backslash does not open or close a quoted value.
            quoted = !quoted;
        }
    }
    // The last parameter has no comma behind it, so it is stored here.
    if (!name.empty())
    {
        parameters.push_back({name, text.substr(valueStart, close - valueStart)});
    }
    return parameters;
}

void ReplaceBlanks(std::u16string& text)
{
    for (char16_t& c : text)
    {
        if (c == u' ')
        {
            c = u'_';
        }
    }
}

// On a miss out keeps its content. Substitute relies on this: a key without a phrase stands for
// itself.
bool LookUp(const std::map<std::u16string, std::u16string>& table, std::u16string& out, const char16_t* key)
{
    auto found = table.find(key);
    if (found == table.end())
    {
        return false;
    }
    out = found->second;
    return true;
}
} // namespace

bool LocaleTranslator::LoadLocaleFile(const char16_t* path, const char16_t* name)
{
    if (path == nullptr)
    {
        return false;
    }
    // Read into a separate importer, so a failed load or an unknown name leaves the present
    // locales in use.
    LocaleMLImporter importer;
    if (!ReadLocaleML(WStringToUTF8(path), importer))
    {
        return false;
    }
    std::vector<LocaleEntry>& loaded = importer.GetLocales();
    if (name != nullptr)
    {
        for (LocaleEntry& entry : loaded)
        {
            if (entry.name == name)
            {
                locales.assign(1, std::move(entry));
                // The list's old elements are gone, so the pointer to the current locale has to be
                // set anew with each load.
                currentLocale = &locales.front();
                return true;
            }
        }
        return false;
    }
    locales = std::move(loaded);
    currentLocale = locales.empty() ? nullptr : &locales.front();
    return true;
}

const LocaleEntry* LocaleTranslator::FindLocale(const std::u16string& name) const
{
    for (const LocaleEntry& entry : locales)
    {
        if (entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}

// An unknown name is not an error: the search goes on to the current locale and then to the first
// one. The result is null only when no locale is loaded.
const LocaleEntry* LocaleTranslator::GetLocale(const char16_t* name) const
{
    if (name != nullptr)
    {
        if (const LocaleEntry* entry = FindLocale(name))
        {
            return entry;
        }
    }
    if (currentLocale != nullptr)
    {
        return currentLocale;
    }
    return locales.empty() ? nullptr : &locales.front();
}

std::u16string LocaleTranslator::GetLocaleName() const
{
    const LocaleEntry* entry = GetLocale(nullptr);
    return entry != nullptr ? entry->name : u"(none)";
}

// Unlike GetLocale this takes no fallback; an unknown name keeps the current locale and returns
// false.
bool LocaleTranslator::SetLocale(const std::u16string& name)
{
    const LocaleEntry* entry = FindLocale(name);
    if (entry == nullptr)
    {
        return false;
    }
    currentLocale = entry;
    return true;
}

bool LocaleTranslator::TranslateTo(std::u16string& out, const char16_t* key, const char16_t* locale)
{
    const LocaleEntry* entry = GetLocale(locale);
    return entry != nullptr && key != nullptr && LookUp(entry->phrases, out, key);
}

// Without a phrase the key itself is returned, so the text shown is empty only for a null key, an
// empty key or an empty phrase.
std::u16string LocaleTranslator::Translate(const char16_t* key, const char16_t* locale)
{
    if (key == nullptr)
    {
        return {};
    }
    std::u16string out;
    if (TranslateTo(out, key, locale))
    {
        return out;
    }
    return key;
}

bool LocaleTranslator::TranslateFont(std::u16string& out, const char16_t* key, const char16_t* locale)
{
    const LocaleEntry* entry = GetLocale(locale);
    return entry != nullptr && key != nullptr && LookUp(entry->fonts, out, key);
}

bool LocaleTranslator::SetupFonts(LocaleFontMap*)
{
    return false;
}

void LocaleTranslator::GetFontLibFolder(std::u16string&) {}

void LocaleTranslator::GetFontLibPath(std::u16string&) {}

bool LocaleTranslator::SubstitutePhrases(std::u16string& text, const char16_t* locale)
{
    // Substitute edits the text in place, so a copy is needed to put back when a limit is hit
    // halfway.
    const std::u16string given = text;
    Work work;
    // False means that no locale is loaded. Running into a limit still counts as success, with the
    // text restored or partly expanded.
    const bool substituted = Substitute(text, locale, 0, work);
    if (work.exceeded)
    {
        GetKynLogger().LogF(3,
                            u"Locale phrases expand past %u references or %u characters; left unexpanded: %s",
                            kMaxPhraseSteps, static_cast<uint32_t>(kMaxExpandedLength), given.c_str());
        text = given;
    }
    else if (work.tooDeep)
    {
        GetKynLogger().LogF(3, u"Locale phrases nested deeper than %d levels; left unexpanded: %s",
                            kMaxPhraseDepth, work.deepText.c_str());
    }
    return substituted;
}

// Expands the constructs in text from left to right. For "%[greet,name='Bob']" the key is "greet";
// if its phrase is "Hi %(name)!", the parameter makes it "Hi Bob!", which takes the place of all
// 19 characters, and the scan goes on 7 characters further.
bool LocaleTranslator::Substitute(std::u16string& text, const char16_t* locale, int depth, Work& work)
{
    if (GetLocale(locale) == nullptr)
    {
        return false;
    }
    if (depth >= kMaxPhraseDepth)
    {
        // A phrase that names itself, directly or through others, would otherwise expand for ever.
        if (!work.tooDeep)
        {
            work.tooDeep = true;
            // Only the first text that goes too deep is kept for the log. It stays as it is, while
            // the constructs around it are still completed.
            work.deepText = text;
        }
        return true;
    }
    size_t pos = 0;
    while ((pos = text.find(u'%', pos)) != npos)
    {
        // A percent sign without "[" is plain text here, which leaves format specifiers and
        // %(name) tokens alone.
        if (pos + 1 >= text.size() || text[pos + 1] != u'[')
        {
            ++pos;
            continue;
        }
        // The steps are counted across all levels, since a few phrases that each name several
        // others can multiply long before the depth limit is reached.
        if (work.exceeded || ++work.steps > kMaxPhraseSteps)
        {
            work.exceeded = true;
            return true;
        }
        size_t close = FindClosingBracket(text, pos + 1);
        // This finds the first comma in the rest of the text, which may lie beyond the construct;
        // hence the comparison with close.
        size_t comma = text.find(u',', pos);
        std::vector<Parameter> parameters;
        size_t keyEnd = close;
        if (comma != npos && comma < close)
        {
            parameters = ReadParameters(text, comma, close);
            keyEnd = comma;
        }
        std::u16string key = text.substr(pos + 2, keyEnd - (pos + 2));
        if (!key.empty())
        {
            std::u16string lookup = key;
            TranslateTo(key, lookup.c_str(), locale);
        }
        // A construct that runs to the end of the text has no closing character, so npos makes the
        // erase or replace take all that is left.
        size_t constructLength = close < text.size() ? close - pos + 1 : npos;
        // The phrase is expanded before its parameters go in, so a construct in the phrase is
        // resolved with its %(name) tokens still unfilled. An empty key or an empty phrase removes
        // the construct.
        if (key.empty() || !Substitute(key, locale, depth + 1, work))
        {
            // The next construct may start right where this one was; look there again.
            text.erase(pos, constructLength);
            continue;
        }
        for (auto parameter = parameters.rbegin(); parameter != parameters.rend(); ++parameter)
        {
            std::u16string value = parameter->value;
            if (value.size() > 2 && value.front() == u'\'' && value.back() == u'\'')
            {
                // The quotes only protected commas and brackets while the list was split; they are
                // not part of the value.
                value = value.substr(1, value.size() - 2);
            }
            if (!Substitute(value, locale, depth + 1, work))
            {
                continue;
            }
            std::u16string token = u"%(" + parameter->name + u")";
            // Each parameter fills one occurrence, the first that is left, so a phrase that
            // repeats a token keeps the later ones.
            size_t at = key.find(token);
            if (at != npos)
            {
                key.replace(at, token.size(), value);
            }
        }
        // Checked before the text is changed and again after it, because many short phrases can
        // add up to a text that is too long.
        if (work.exceeded || key.size() > kMaxExpandedLength)
        {
            work.exceeded = true;
            return true;
        }
        text.replace(pos, constructLength, key);
        if (text.size() > kMaxExpandedLength)
        {
            work.exceeded = true;
            return true;
        }
        // The inserted phrase is already expanded, so the scan moves past it.
        pos += key.size();
    }
    return true;
}

bool LocaleTranslator::Format(std::u16string& out, const char16_t* locale, const char16_t* format, ...)
{
    if (format == nullptr)
    {
        return false;
    }
    // Phrases are expanded before the arguments are formatted, so specifiers inside a phrase use
    // up arguments too, while constructs inside an argument stay as they are.
    std::u16string copy = format;
    if (!SubstitutePhrases(copy, locale))
    {
        return false;
    }
    va_list args;
    va_start(args, format);
    out = KynFormatV(copy.c_str(), args);
    va_end(args);
    return true;
}

bool LocaleTranslator::FormatWithStrings(std::u16string& out, const std::u16string& text,
                                         const std::vector<std::u16string>& strings)
{
    out = text;
    size_t next = 0;
    size_t pos = 0;
    // "%s of %s" with "1" and "3" becomes "1 of 3". Strings left over are ignored, and any "%s"
    // left over stays in the text.
    while (next < strings.size() && (pos = out.find(u'%', pos)) != npos)
    {
        if (pos + 1 < out.size() && out[pos + 1] == u's' && (pos == 0 || out[pos - 1] != u'\\'))
        {
            out.replace(pos, 2, strings[next]);
            // The inserted text is not scanned for "%s" again.
            pos += strings[next].size();
            ++next;
            continue;
        }
        // Steps over the percent sign and the character after it, so "%%s" is not taken for a
        // string. In "%[%s]" the inner "%s" is still found, which lets a string supply a key.
        pos += 2;
    }
    // Runs after the strings are in, so constructs they bring along are expanded as well. If it
    // returns false, out still holds the filled text.
    return SubstitutePhrases(out, nullptr);
}

void LocaleTranslator::GetLocaleNames(std::vector<std::u16string>& out) const
{
    out.clear();
    for (const LocaleEntry& entry : locales)
    {
        out.push_back(entry.name);
    }
}

int32_t LocaleTranslator::GetPhraseCount(const char16_t* locale) const
{
    const LocaleEntry* entry = GetLocale(locale);
    return entry != nullptr ? static_cast<int32_t>(entry->phrases.size()) : 0;
}

// Visits the phrases in key order, the order of the map. The visitor must not load another file
// meanwhile, as that replaces the entry being walked.
void LocaleTranslator::EnumeratePhrases(const char16_t* locale, const PhraseVisitor& visitor) const
{
    const LocaleEntry* entry = GetLocale(locale);
    if (entry == nullptr || !visitor)
    {
        return;
    }
    for (const auto& [key, text] : entry->phrases)
    {
        visitor(key, text);
    }
}

// Joins the parts with underscores and turns blanks into underscores too: "Big Door", "Name" and 3
// give "Big_Door_3_Name".
std::u16string MakeLocalizationKey(const std::u16string& first, const std::u16string& second, int32_t number)
{
    std::u16string key = first + u"_" + StringToWString(std::to_string(number)) + u"_" + second;
    ReplaceBlanks(key);
    return key;
}

std::u16string MakeLocalizationKey4(const std::u16string& first, const std::u16string& second,
                                    const std::u16string& third, const std::u16string& fourth)
{
    std::u16string key = first + u"_" + second + u"_" + third + u"_" + fourth;
    ReplaceBlanks(key);
    return key;
}

// A name ends at a blank, ")" or line feed, or with the text: "%(a) %(b c)" gives a and b.
// Repeated names are listed again, and an empty "%()" is left out.
void CollectPlaceholderNames(const std::u16string& text, std::vector<std::u16string>& names)
{
    names.clear();
    size_t pos = 0;
    while ((pos = text.find(u"%(", pos)) != npos)
    {
        size_t start = pos + 2;
        size_t end = text.find_first_of(u" )\n", start);
        if (end == npos)
        {
            end = text.size();
        }
        if (end == start)
        {
            pos = start;
            continue;
        }
        names.push_back(text.substr(start, end - start));
        pos = end;
    }
}

bool FindLocalizationFiles(const std::u16string& folder, const std::u16string& sub)
{
    std::u16string base = folder + sub;
    std::string pattern = KynHostPath::Resolve(base);
    // The resolved path may have lost its final separator. Without it the pattern would match
    // files beside the folder whose names begin with the folder's name.
    if (!base.empty() && (base.back() == u'/' || base.back() == u'\\') && !pattern.empty() &&
        pattern.back() != '/')
    {
        pattern += '/';
    }
    pattern += "*.loc";
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) != 0 || found.gl_pathc == 0)
    {
        globfree(&found);
        GetKynLogger().LogF(2, u"Unable to find any localization files.");
        return false;
    }
    for (size_t i = 0; i < found.gl_pathc; ++i)
    {
        std::string path = found.gl_pathv[i];
        std::u16string name = UTF8ToWString(path.substr(path.find_last_of('/') + 1));
        // A file that cannot be opened is only logged; the result still says that files were
        // found.
        if (!CanOpenFile(base, name))
        {
            GetKynLogger().LogF(3, u"Unable to open file %s/%s.", base.c_str(), name.c_str());
        }
    }
    globfree(&found);
    return true;
}
