// Every phrase key the client's code looks up by name is in the tree's sample locale: a key missing there
// would show as the key itself (a player once read "SHCM_LOCATION" for the position).
#include "client/KYNTranslator.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A phrase key as the code writes one: a capital, no blank, at least one underscore.
const std::string kKey = R"([A-Z][^"\s\\]*_[^"\s\\]*)";
// The translator's own look-ups: Translate, TranslateTo, TranslateWithParams, Localize, Localised, ...
const std::string kTranslating = R"(\w*(?:[Tt]ranslat|[Ll]ocali[sz])\w*)";

// Where a name is followed by "(": a call, or a function's definition when a body follows the ")".
struct CallSite
{
    std::string name;
    size_t open;
};

struct SourceFile
{
    std::string path;
    std::string text;
    std::vector<CallSite> sites;
};

std::vector<CallSite> CallSites(const std::string& text)
{
    std::vector<CallSite> sites;
    for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1))
    {
        size_t start = open;
        // A template's call names the template before its arguments: Request<Kind>(...).
        if (start > 0 && text[start - 1] == '>')
        {
            const size_t less = text.rfind('<', start - 1);
            if (less != std::string::npos && text.find_first_of("();{}", less) > start - 1)
            {
                start = less;
            }
        }
        const size_t nameEnd = start;
        while (start > 0 &&
               (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
        {
            --start;
        }
        if (start < nameEnd && !std::isdigit(static_cast<unsigned char>(text[start])))
        {
            sites.push_back({text.substr(start, nameEnd - start), open + 1});
        }
    }
    return sites;
}

// A folder of the tree that holds no code of the client's: tests, benchmarks, fuzz targets, a build tree,
// hidden folders.
bool Skipped(const fs::path& folder)
{
    const std::string name = folder.filename().string();
    return name.empty() || name[0] == '.' || name == "tests" || name == "bench" || name == "fuzz" ||
           fs::exists(folder / "CMakeCache.txt");
}

std::vector<SourceFile> ReadTree(const fs::path& root, const std::set<std::string>& extensions)
{
    std::vector<SourceFile> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        if (it->is_directory())
        {
            if (Skipped(it->path()))
            {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (extensions.count(it->path().extension().string()) == 0)
        {
            continue;
        }
        std::ifstream file(it->path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // Literals written side by side are one literal, as the compiler reads them.
        static const std::regex adjacent(R"re("[ \t\n]*u")re");
        std::string code = std::regex_replace(text.str(), adjacent, "");
        std::vector<CallSite> sites = CallSites(code);
        files.push_back({fs::relative(it->path(), root).string(), std::move(code), std::move(sites)});
    }
    return files;
}

// The arguments of the call whose "(" ends at open, split at its own commas; nested brackets and strings stay
// whole.
std::vector<std::string> Arguments(const std::string& text, size_t open)
{
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '"')
        {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
            {
                break;
            }
            arguments.back() += text.substr(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
        {
            ++depth;
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            if (depth-- == 0)
            {
                break;
            }
        }
        else if (c == ';')
        {
            break;
        }
        else if (c == ',' && depth == 0)
        {
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
    }
    return arguments;
}

std::set<std::string> Identifiers(const std::string& text)
{
    static const std::regex literal(R"re(u?"[^"]*")re");
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    const std::string code = std::regex_replace(text, literal, " ");
    std::set<std::string> names;
    for (std::sregex_iterator match(code.begin(), code.end(), identifier), end; match != end; ++match)
    {
        names.insert(match->str());
    }
    return names;
}

// The keys written as literals in text, outside any call nested in it.
std::vector<std::string> KeysIn(const std::string& text, bool topLevelOnly)
{
    static const std::regex literal("u\"(" + kKey + ")\"");
    std::vector<std::string> keys;
    for (std::sregex_iterator match(text.begin(), text.end(), literal), end; match != end; ++match)
    {
        const std::string before = text.substr(0, match->position());
        if (topLevelOnly &&
            std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')'))
        {
            continue;
        }
        keys.push_back((*match)[1].str());
    }
    return keys;
}

// The body of the function whose parameter list opens at open, empty for a call.
std::string Body(const std::string& text, size_t open)
{
    int depth = 0;
    size_t close = open;
    for (; close < text.size(); ++close)
    {
        if (text[close] == '(')
        {
            ++depth;
        }
        else if (text[close] == ')' && depth-- == 0)
        {
            break;
        }
    }
    size_t next = text.find_first_not_of(" \t\n", close + 1);
    if (next != std::string::npos && text.compare(next, 5, "const") == 0)
    {
        next = text.find_first_not_of(" \t\n", next + 5);
    }
    if (next == std::string::npos || text[next] != '{')
    {
        return {};
    }
    const size_t end = text.find("\n}", next);
    return text.substr(next + 1, end == std::string::npos ? std::string::npos : end - next - 1);
}

// The calls that translate their argument: the translator's own (the key first) and the code's helpers that
// hand one of their text parameters on to a translating call, found from the helpers' definitions.
class Translating
{
public:
    explicit Translating(const std::vector<SourceFile>& files)
    {
        static const std::regex textParameter(
            R"((?:char16_t\s*\*|std::u16string\s*&|std::u16string_view)\s*(\w+)\s*(?:=.*)?$)");
        // A helper may call another helper: a few rounds find the chains the code has.
        for (int round = 0; round < 3; ++round)
        {
            for (const SourceFile& file : files)
            {
                for (const CallSite& site : file.sites)
                {
                    const std::string body = Body(file.text, site.open);
                    if (body.empty())
                    {
                        continue;
                    }
                    const std::vector<std::string> parameters = Arguments(file.text, site.open);
                    std::set<std::string> handedOn;
                    for (size_t index = 0; index < parameters.size(); ++index)
                    {
                        std::smatch parameter;
                        if (helpers[site.name].count(index) != 0 ||
                            !std::regex_search(parameters[index], parameter, textParameter))
                        {
                            continue;
                        }
                        if (handedOn.empty())
                        {
                            handedOn = KeyArguments(body);
                        }
                        if (handedOn.count(parameter[1].str()) != 0)
                        {
                            helpers[site.name].insert(index);
                        }
                    }
                }
            }
        }
    }

    // The key arguments of the translating calls among sites.
    std::vector<std::string> Calls(const std::string& text, const std::vector<CallSite>& sites) const
    {
        static const std::regex translating(kTranslating);
        std::vector<std::string> keys;
        for (const CallSite& site : sites)
        {
            std::set<size_t> indices;
            const auto helper = helpers.find(site.name);
            if (helper != helpers.end())
            {
                indices = helper->second;
            }
            if (std::regex_match(site.name, translating))
            {
                indices.insert(0);
            }
            if (indices.empty())
            {
                continue;
            }
            const std::vector<std::string> arguments = Arguments(text, site.open);
            for (const size_t index : indices)
            {
                if (index < arguments.size())
                {
                    keys.push_back(arguments[index]);
                }
            }
        }
        return keys;
    }

private:
    std::set<std::string> KeyArguments(const std::string& body) const
    {
        std::set<std::string> names;
        for (const std::string& argument : Calls(body, CallSites(body)))
        {
            names.merge(Identifiers(argument));
        }
        return names;
    }

    std::map<std::string, std::set<size_t>> helpers;
};

// The keys one file of the code looks up: literals at a translating call, and literals that reach one through
// a name the call is given (a constant or variable assigned the key, a table of keys or of rows with a key
// field, a function returning a key from such a table).
void KeysOfFile(const SourceFile& file, const Translating& translating,
                std::map<std::string, std::string>& keys)
{
    std::set<std::string> names;
    for (const std::string& argument : translating.Calls(file.text, file.sites))
    {
        for (const std::string& key : KeysIn(argument, true))
        {
            keys.emplace(key, file.path);
        }
        names.merge(Identifiers(argument));
    }
    // One step back from the call: what a name handed to it is assigned or a function of that name returns.
    static const std::regex assignment(R"(\b(\w+)\s*=\s*([^;{}]*))");
    static const std::regex function(R"(\b(\w+)\([^()]*\)\s*(?:const\s*)?\{)");
    static const std::regex returned(R"(\breturn\s+([^;]*);)");
    std::set<std::string> reached;
    for (std::sregex_iterator match(file.text.begin(), file.text.end(), assignment), end; match != end;
         ++match)
    {
        if (names.count((*match)[1].str()) != 0)
        {
            reached.merge(Identifiers((*match)[2].str()));
            for (const std::string& key : KeysIn((*match)[2].str(), true))
            {
                keys.emplace(key, file.path);
            }
        }
    }
    for (std::sregex_iterator match(file.text.begin(), file.text.end(), function), end; match != end; ++match)
    {
        if (names.count((*match)[1].str()) == 0)
        {
            continue;
        }
        const size_t bodyStart = match->position() + match->length();
        const std::string body = file.text.substr(bodyStart, file.text.find("\n}", bodyStart) - bodyStart);
        for (std::sregex_iterator value(body.begin(), body.end(), returned), end; value != end; ++value)
        {
            reached.merge(Identifiers((*value)[1].str()));
        }
    }
    names.merge(reached);
    // Whether the struct of that name, declared in the file, has a field the call reads.
    const auto fieldRead = [&](const std::string& type)
    {
        const size_t structStart = type.empty() ? std::string::npos : file.text.find("struct " + type);
        if (structStart == std::string::npos)
        {
            return false;
        }
        const size_t open = file.text.find('{', structStart);
        const std::string fields = file.text.substr(open, file.text.find("\n};", open) - open);
        static const std::regex field(R"((\w+)\s*(?:=[^;]*)?;)");
        for (std::sregex_iterator f(fields.begin(), fields.end(), field), end; f != end; ++f)
        {
            if (names.count((*f)[1].str()) != 0)
            {
                return true;
            }
        }
        return false;
    };
    // Tables: an array the call reads, or an array of rows whose struct has a field the call reads.
    static const std::regex table(R"((?:(\w+)\s*[*&]?\s+(?:const\s+)?)?(\w+)\s*\[\s*\w*\s*\]\s*=\s*\{)");
    for (std::sregex_iterator match(file.text.begin(), file.text.end(), table), end; match != end; ++match)
    {
        if (names.count((*match)[2].str()) != 0 || fieldRead((*match)[1].str()))
        {
            const size_t open = match->position() + match->length();
            for (const std::string& key :
                 KeysIn(file.text.substr(open, file.text.find("};", open) - open), false))
            {
                keys.emplace(key, file.path);
            }
        }
    }
    // A row handed to a call as a braced argument, where the file declares a struct with a field the call
    // reads.
    static const std::regex declared(R"(\bstruct\s+(\w+)\s*\{)");
    bool rowsRead = false;
    for (std::sregex_iterator match(file.text.begin(), file.text.end(), declared), end;
         match != end && !rowsRead; ++match)
    {
        rowsRead = fieldRead((*match)[1].str());
    }
    for (const CallSite& site : rowsRead ? file.sites : std::vector<CallSite>())
    {
        for (const std::string& argument : Arguments(file.text, site.open))
        {
            const size_t first = argument.find_first_not_of(" \t\n");
            if (first != std::string::npos && argument[first] == '{')
            {
                for (const std::string& key : KeysIn(argument, false))
                {
                    keys.emplace(key, file.path);
                }
            }
        }
    }
}

// The keys the UI scripts look up: L("KEY") where the script makes L the movie text's phrase reference, and
// the "GetLocalizedString" service asked for a literal key.
void KeysOfScript(const SourceFile& file, std::map<std::string, std::string>& keys)
{
    static const std::regex wrapper(R"(function L\(key\)[^\n]*%\[)");
    static const std::regex wrapped(R"re(\bL\("([^"]+)"\))re");
    static const std::regex service(R"re(GetLocalizedString",\s*\{\s*string\s*=\s*"([^"]+)")re");
    if (std::regex_search(file.text, wrapper))
    {
        for (std::sregex_iterator match(file.text.begin(), file.text.end(), wrapped), end; match != end;
             ++match)
        {
            keys.emplace((*match)[1].str(), file.path);
        }
    }
    for (std::sregex_iterator match(file.text.begin(), file.text.end(), service), end; match != end; ++match)
    {
        keys.emplace((*match)[1].str(), file.path);
    }
}

// The keys of game-data texts the code always takes from the locale: Localize(u"Table", u"Column", id, ...)
// asks for the phrase Table_id_Column, here for each row of the sample database's table that has the column,
// or for every row of a table that has no such column, whose text is the locale's alone (the skills' names).
void KeysOfGameData(const SourceFile& file, const fs::path& database,
                    std::map<std::string, std::string>& keys)
{
    static const std::regex literal(R"re(^\s*u"(\w+)"\s*$)re");
    for (const CallSite& site : file.sites)
    {
        const std::vector<std::string> arguments = Arguments(file.text, site.open);
        std::smatch tableName;
        std::smatch columnName;
        if (site.name != "Localize" || arguments.size() < 3 ||
            !std::regex_match(arguments[0], tableName, literal) ||
            !std::regex_match(arguments[1], columnName, literal))
        {
            continue;
        }
        std::ifstream in(database, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        const std::string text = data.str();
        const size_t start = text.find("<table name=\"" + tableName[1].str() + "\">");
        if (start == std::string::npos)
        {
            continue;
        }
        const std::string block = text.substr(start, text.find("</table>", start) - start);
        std::smatch idColumn;
        static const std::regex firstColumn(R"re(<column name="(\w+)")re");
        if (!std::regex_search(block, idColumn, firstColumn))
        {
            continue;
        }
        const std::regex row("<row[^>]*\\b" + idColumn[1].str() + "=\"(-?[0-9]+)\"[^>]*>");
        const std::regex value("\\b" + columnName[1].str() + "=\"[^\"]+\"");
        const bool localeOnly =
            block.find("<column name=\"" + columnName[1].str() + "\"") == std::string::npos;
        for (std::sregex_iterator match(block.begin(), block.end(), row), end; match != end; ++match)
        {
            const std::string rowText = match->str();
            if (localeOnly || std::regex_search(rowText, value))
            {
                keys.emplace(tableName[1].str() + "_" + (*match)[1].str() + "_" + columnName[1].str(),
                             file.path);
            }
        }
    }
}

// The keys the client's code and UI scripts look up, each with the first file that asks for it; read once.
const std::map<std::string, std::string>& KeysTheCodeLooksUp(const fs::path& root)
{
    static std::map<std::string, std::string> keys;
    if (!keys.empty())
    {
        return keys;
    }
    const std::vector<SourceFile> code = ReadTree(root, {".cpp", ".h"});
    const Translating translating(code);
    for (const SourceFile& file : code)
    {
        KeysOfFile(file, translating, keys);
        KeysOfGameData(file, root / "res" / "zorvtest.xml", keys);
    }
    for (const SourceFile& file : ReadTree(root / "res", {".lua"}))
    {
        KeysOfScript(file, keys);
    }
    return keys;
}
// The tree's sample locale, loaded.
class LocaleKeys : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(translator.LoadLocaleFile(
            UTF8ToWString((root / "locale" / "locale.xml").string()).c_str(), nullptr));
    }

    const fs::path root{KYN_SOURCE_DIR};
    KYNInterfaceTable table;
    KYNTranslator translator{&table};
};
} // namespace

TEST_F(LocaleKeys, EveryKeyTheCodeLooksUpIsInTheSampleLocale)
{
    const std::map<std::string, std::string>& keys = KeysTheCodeLooksUp(root);
    // The scan itself is seen to work on each way a key reaches the translator: a literal at the call, a
    // helper's parameter, a named constant, a table of keys, a table of rows with a key field, a UI script, a
    // game-data row, a row handed to a call.
    for (const char* seen :
         {"SHCM_LOCATION", "MSG_TEAM_NAME_HAS_LEFT_TEAM", "MSG_TEAM_NOT_TEAM_LEADER", "UGG_PM_RENEW_ONE_DAY",
          "PR_NEED_IMAGINATION", "BBB_UI_SAVE_TITLE", "ZoneTable_1000_DisplayDescription",
          "MSG_GUILD_YOU_CANT_KICK_YOURSELF", "SkillBehavior_187_name"})
    {
        EXPECT_EQ(1u, keys.count(seen)) << seen;
    }
    std::ostringstream missing;
    for (const auto& [key, file] : keys)
    {
        std::u16string text;
        if (!translator.TranslateTo(text, UTF8ToWString(key).c_str()))
        {
            missing << "\n  " << key << " (" << file << ")";
        }
    }
    EXPECT_EQ("", missing.str()) << "keys the code looks up that locale/locale.xml lacks";
}

// A phrase's placeholders are filled by the file that looks it up: each %(name) is a parameter that file sets
// or one of the translator's own tokens; a printf-style one needs a file that formats or fills "%"
// conversions. Otherwise the player reads the placeholder itself.
TEST_F(LocaleKeys, ThePlaceholdersOfAPhraseAreFilledWhereItIsLookedUp)
{
    static const std::regex named(R"(%\(([A-Za-z]+)\))");
    static const std::regex printf(R"(%[-+ #0-9.]*[sdifuc])");
    static const std::set<std::string> tokens = {"PlayerName", "TargetName", "CurrentTime", "CurrentDate"};
    std::ostringstream unfilled;
    for (const auto& [key, path] : KeysTheCodeLooksUp(root))
    {
        std::u16string wide;
        if (fs::path(path).extension() == ".lua" || !translator.TranslateTo(wide, UTF8ToWString(key).c_str()))
        {
            continue;
        }
        const std::string text = WStringToUTF8(wide);
        std::ostringstream code;
        code << std::ifstream(root / path, std::ios::binary).rdbuf();
        // With the private headers of its own folder it includes, where its module's shared helpers fill
        // them.
        static const std::regex local(R"re(#include "([^"/]+\.h)")re");
        const std::string source = code.str();
        for (std::sregex_iterator include(source.begin(), source.end(), local), end; include != end;
             ++include)
        {
            code
                << std::ifstream((root / path).parent_path() / (*include)[1].str(), std::ios::binary).rdbuf();
        }
        for (std::sregex_iterator match(text.begin(), text.end(), named), end; match != end; ++match)
        {
            const std::string name = (*match)[1].str();
            if (tokens.count(name) == 0 && code.str().find("(u\"" + name + "\"") == std::string::npos)
            {
                unfilled << "\n  " << key << ": %(" << name << ") (" << path << ")";
            }
        }
        const bool fills = code.str().find("Format") != std::string::npos ||
                           code.str().find("KynFillPlaceholders") != std::string::npos ||
                           code.str().find("u'%'") != std::string::npos ||
                           code.str().find("u\"%") != std::string::npos;
        if (std::regex_search(text, printf) && !fills)
        {
            unfilled << "\n  " << key << ": " << text << " (" << path << ")";
        }
    }
    EXPECT_EQ("", unfilled.str())
        << "placeholders of locale/locale.xml that the code looking them up leaves unfilled";
}
