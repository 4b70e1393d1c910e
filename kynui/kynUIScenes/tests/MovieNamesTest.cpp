// Every UI message the client's code sends to the movies has a movie that handles it, and every message the
// game's components listen for from the movies has a movie that sends it. Both lists are read from the
// sources as they stand (the forms the code sends and registers them in), the handlers by playing each
// movie under res/ui: a movie answers true from "sendMessage" for a name it handles. A movie sends a name
// when it passes it to the program's "sendMessage" call, directly or through a sending function of its own
// (send("Name", ...)); a name the movie only mentions sends nothing. The answers the code hands a
// confirmation box to send are sent by the movie that shows the box.
#include "MovieTestKit.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Screens still being written: their names may lack a movie for now, and an entry whose movie has come
// fails, so that whoever lands the movie takes the entry out.
const std::set<std::string> kUnderWay = {"PlayerInGuild", "PlayerLeftGuild"};

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program's sources: every .cpp and .h below the tree, without the build folders at the top and
// without the tests, fuzz targets, benchmarks, test kits and third-party code.
std::vector<fs::path> Sources(const fs::path& root)
{
    static const std::set<std::string> kSkipped = {"tests", "fuzz", "bench", "testing", "third_party", "res"};
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (it->is_directory())
        {
            const bool top = it.depth() == 0;
            if (kSkipped.count(name) != 0 || name[0] == '.' || (top && name.rfind("build", 0) == 0))
                it.disable_recursion_pending();
            continue;
        }
        if (path.extension() == ".cpp" || path.extension() == ".h")
            found.push_back(path);
    }
    return found;
}

void Collect(const std::string& text, const std::regex& pattern, std::map<std::string, std::string>& into,
             const std::string& where)
{
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        into.emplace((*it)[1].str(), where);
}

struct Names
{
    std::map<std::string, std::string> sent;     // name -> a file that sends it
    std::map<std::string, std::string> listened; // name -> a file that listens for it
    // The answers a confirmation box is told to send ("confirmCB", "cancelCB"): the box's movie sends them.
    std::set<std::string> boxAnswers;
};

Names ReadNames(const fs::path& root)
{
    // The forms a UI message to the movies is made or sent in, its name the first text.
    static const std::regex kSent[] = {
        std::regex(R"re(UISendMessage\s+\w+\s*\(\s*"(\w+)")re"),
        std::regex(R"re(make_unique<UISendMessage>\(\s*"(\w+)")re"),
        std::regex(R"re(MovieMessage\(\s*"(\w+)")re"),
        std::regex(
            R"re(\b(?:SendUI|SendUIMessage|SendComponentUIMessage|SendService)\(\s*(?:[A-Za-z_][\w:.>\-]*(?:\(\))?\s*,\s*)?"(\w+)")re"),
        std::regex(R"re((?:\.|->)name\.SetString\("(\w+)"\))re"),
        std::regex(R"re(\bSocialUI::Send\(\s*&?[A-Za-z_][\w:.>\-]*(?:\(\))?\s*,\s*"(\w+)")re"),
        std::regex(R"re(FromServiceName\("(\w+)"\))re"),
    };
    // The forms a listener for a movie's message is registered in (services, which answer the movies'
    // questions, are not listeners); a list of handlers ({"Name", UIDelegate(...)}) a component registers
    // through the social screens' helper is read by the first.
    static const std::regex kListened[] = {
        std::regex(R"re("(\w+)"\s*,\s*(?:false\s*,\s*)?UIDelegate\()re"),
        std::regex(R"re(\bAddHandler\(\s*"(\w+)")re"),
        std::regex(R"re(UIAddMessageHandlerMsg\s+\w+\s*\(\s*"(\w+)")re"),
        std::regex(R"re(\{\s*"(\w+)"\s*,\s*&\w+::\w+\s*,\s*nullptr\s*\})re"),
    };
    static const std::regex kBoxAnswer(R"re("(?:confirmCB|cancelCB)"\)\s*\.SetString\(\s*"(\w+)")re");
    static const std::regex kNamedListener(R"re(UIAddMessageHandlerMsg\s+\w+\s*\(\s*(k\w+))re");
    Names names;
    for (const fs::path& path : Sources(root))
    {
        const std::string text = ReadFile(path);
        const std::string where = fs::relative(path, root).generic_string();
        for (const std::regex& pattern : kSent)
            Collect(text, pattern, names.sent, where);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kBoxAnswer);
             it != std::sregex_iterator(); ++it)
            names.boxAnswers.insert((*it)[1].str());
        // The UI's own listeners (its built-in entries, the chat box, the sound listener) answer what the
        // movies ask of the program itself, not a screen's controls.
        const bool ownUI = where.rfind("kynui/", 0) == 0 || where.rfind("kynaudio/", 0) == 0;
        if (ownUI || (text.find("UIAddMessageHandlerMsg") == std::string::npos &&
                      text.find("ChangeComponentUIHandlers") == std::string::npos &&
                      text.find("AddHandler(") == std::string::npos &&
                      text.find("SocialUI::AddHandlers(") == std::string::npos))
            continue;
        for (const std::regex& pattern : kListened)
            Collect(text, pattern, names.listened, where);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kNamedListener);
             it != std::sregex_iterator(); ++it)
        {
            std::smatch constant;
            const std::regex definition("\\b" + (*it)[1].str() + R"re(\s*=\s*"(\w+)")re");
            if (std::regex_search(text, constant, definition))
                names.listened.emplace(constant[1].str(), where);
        }
    }
    return names;
}

// The movie's source without its comments ("-- ..." to the end of the line, "--[[ ... ]]" and its longer
// brackets), its strings kept.
std::string WithoutComments(const std::string& source)
{
    std::string kept;
    for (size_t i = 0; i < source.size();)
    {
        const char c = source[i];
        if (c == '"' || c == '\'')
        {
            size_t end = i + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n')
                end += source[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, source.size());
            kept.append(source, i, end - i);
            i = end;
        }
        else if (source.compare(i, 2, "--") == 0)
        {
            size_t level = 0;
            const bool bracketed = i + 2 < source.size() && source[i + 2] == '[';
            while (bracketed && i + 3 + level < source.size() && source[i + 3 + level] == '=')
                ++level;
            if (bracketed && i + 3 + level < source.size() && source[i + 3 + level] == '[')
            {
                const size_t close = source.find("]" + std::string(level, '=') + "]", i);
                i = close == std::string::npos ? source.size() : close + level + 2;
            }
            else
            {
                i = source.find('\n', i);
                i = i == std::string::npos ? source.size() : i;
            }
        }
        else
            kept += source[i++];
    }
    return kept;
}

class MovieNamesTest : public MovieTestKit
{
protected:
    // Every movie below the folder, loaded, with the names its source sends.
    void LoadMovies(const fs::path& folder)
    {
        // The name as the first value of a sending function's call, or as the name of "sendMessage".
        static const std::regex kSends[] = {
            std::regex(R"re(\bsend\w*\s*\(\s*["'](\w+)["'])re"),
            std::regex(R"re(\bcall\s*\(\s*["']sendMessage["']\s*,\s*["'](\w+)["'])re"),
        };
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            if (entry.path().extension() != ".lua")
                continue;
            const std::string source = ReadFile(entry.path());
            const std::string code = WithoutComments(source);
            for (const std::regex& pattern : kSends)
                for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern);
                     it != std::sregex_iterator(); ++it)
                    sends.insert((*it)[1].str());
            movies.push_back(new GFxMovieView(source, entry.path().stem().string(), log, 8u << 20));
        }
    }
    bool Handled(const std::string& name)
    {
        for (const GFxMovieViewPtr& movie : movies)
        {
            GFxValue values[2];
            values[0].SetString(name.c_str());
            values[1].SetObject();
            GFxValue answer;
            if (movie->IsValid() && movie->Invoke("sendMessage", &answer, values, 2) &&
                answer.GetType() == GFxValue::VT_Boolean && answer.GetBool())
                return true;
        }
        return false;
    }
    // What does not match between the names and the movies loaded, a line each; the names of screens under
    // way are to lack their movie, and to be sent or listened for.
    std::vector<std::string> Problems(const Names& names, const std::set<std::string>& underWay)
    {
        std::vector<std::string> problems;
        for (const auto& [name, where] : names.sent)
        {
            const bool handled = Handled(name);
            if (underWay.count(name) != 0 && handled)
                problems.push_back("\"" + name +
                                   "\" has its movie now: take it off the list of screens under way");
            else if (underWay.count(name) == 0 && !handled)
                problems.push_back("no movie handles \"" + name + "\", sent by " + where);
        }
        for (const auto& [name, where] : names.listened)
        {
            const bool sent = sends.count(name) != 0 ||
                              (names.boxAnswers.count(name) != 0 && Handled("ToggleConfirmationBox"));
            if (underWay.count(name) != 0 && sent)
                problems.push_back("\"" + name +
                                   "\" has its sender now: take it off the list of screens under way");
            else if (underWay.count(name) == 0 && !sent)
                problems.push_back("no movie sends \"" + name + "\", listened for by " + where);
        }
        for (const std::string& name : underWay)
            if (names.sent.count(name) == 0 && names.listened.count(name) == 0)
                problems.push_back("\"" + name + "\" is neither sent nor listened for: take it off the list");
        return problems;
    }

    std::vector<GFxMovieViewPtr> movies;
    std::set<std::string> sends;
};

TEST_F(MovieNamesTest, EveryNameTheClientSendsHasAMovieAndEveryListenerASender)
{
    const Names names = ReadNames(KYN_SOURCE_DIR);
    ASSERT_EQ(names.sent.count("ToggleMissionWindow"), 1u) << "the sources were not read";
    ASSERT_EQ(names.listened.count("MissionWindowOK"), 1u) << "the sources were not read";
    ASSERT_EQ(names.listened.count("TradeAccept"), 1u) << "the social screens' handler lists were not read";
    ASSERT_EQ(names.sent.count("LoadFriendsList"), 1u) << "the social screens' sends were not read";
    LoadMovies(fs::path(KYN_SOURCE_DIR) / "res" / "ui");
    for (const std::string& problem : Problems(names, kUnderWay))
        ADD_FAILURE() << problem;
}

// The check on a small tree of its own: a component that sends a window's name and registers two callbacks
// through a handler list, and a movie for the window.
TEST_F(MovieNamesTest, AMissingHandlerOrSenderIsFound)
{
    const fs::path root = fs::temp_directory_path() / ("kynui_movie_names_" + std::to_string(::getpid()));
    fs::create_directories(root / "kyngame" / "src");
    fs::create_directories(root / "res" / "ui" / "ingame");
    std::ofstream(root / "kyngame" / "src" / "ThingComponent.cpp")
        << "SocialUI::Handlers HandlersOf(ThingComponent* c)\n{\n"
           "    return {{\"ThingChosen\", UIDelegate(c, &ThingComponent::Chosen, c->GetUILifetime())},\n"
           "            {\"ThingDropped\",\n             UIDelegate(c, &ThingComponent::Dropped, "
           "c->GetUILifetime())}};\n}\n"
           "void ThingComponent::Startup()\n{\n    SocialUI::AddHandlers(mTable, HandlersOf(this));\n"
           "    SocialUI::Send(mTable, \"ToggleThing\", GFxValue());\n}\n";
    // What the movie sends and handles, and the problems found with it.
    const struct
    {
        const char* movie;
        std::vector<std::string> problems;
    } cases[] = {
        {"function sendMessage(name, args) return name == \"ToggleThing\" end\n"
         "local function send(name, args) return ExternalInterface.call(\"sendMessage\", name, args) end\n"
         "send(\"ThingChosen\", {})\nExternalInterface.call(\"sendMessage\", \"ThingDropped\", {})\n",
         {}},
        // Named in a comment and in a text that is not sent: no sender.
        {"function sendMessage(name, args) return name == \"ToggleThing\" end\n"
         "-- send(\"ThingDropped\", {}) once the button is there\n--[[ send(\"ThingDropped\") ]]\n"
         "local label = \"ThingDropped\"\nExternalInterface.call(\"sendMessage\", \"ThingChosen\", {})\n",
         {"no movie sends \"ThingDropped\", listened for by kyngame/src/ThingComponent.cpp"}},
        {"function sendMessage(name, args) return name == \"ToggleOtherThing\" end\n"
         "local function send(name, args) return ExternalInterface.call(\"sendMessage\", name, args) end\n"
         "send(\"ThingChosen\", {})\nsend(\"ThingDropped\", {})\n",
         {"no movie handles \"ToggleThing\", sent by kyngame/src/ThingComponent.cpp"}},
    };
    const auto play = [&](const char* movie)
    {
        std::ofstream(root / "res" / "ui" / "ingame" / "Thing.lua") << "movie = {width = 64, height = 64}\n"
                                                                    << movie;
        movies.clear();
        sends.clear();
        LoadMovies(root / "res" / "ui");
    };
    const Names names = ReadNames(root);
    for (const auto& each : cases)
    {
        play(each.movie);
        EXPECT_EQ(Problems(names, {}), each.problems) << each.movie;
    }
    // A screen under way: its names lack their movie, and one that has come is told.
    play(cases[0].movie);
    EXPECT_EQ(Problems(names, {"ToggleThing", "Unheard"}),
              (std::vector<std::string>{
                  "\"ToggleThing\" has its movie now: take it off the list of screens under way",
                  "\"Unheard\" is neither sent nor listened for: take it off the list"}));
    fs::remove_all(root);
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}
} // namespace
