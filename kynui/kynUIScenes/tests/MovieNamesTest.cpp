// Every UI message the client's code sends to the movies has a movie that handles it, and every message the
// game's components listen for from the movies has a movie that sends it. Both lists are read from the
// sources as they stand (the forms the code sends and registers them in, those of scripts/ui-name-forms.txt,
// which the index of UI names reads too), the handlers by playing each movie under res/ui: a movie answers
// true from "sendMessage" for a name it handles. A movie sends a name when it passes it to the program's
// "sendMessage" call, directly or through a sending function of its own (send("Name", ...)); a name the movie
// only mentions sends nothing. The answers the code hands a confirmation box to send are sent by the movie
// that shows the box.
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

// The forms the code sends and registers UI names in and a movie sends them in, by section of
// scripts/ui-name-forms.txt (the index of UI names reads the same file), as written there.
using Forms = std::map<std::string, std::vector<std::string>>;

Forms ReadForms(const fs::path& file)
{
    static const std::regex kHeader(R"re(^\[([a-z ]+)\]$)re");
    Forms forms;
    std::vector<std::string>* section = nullptr;
    std::istringstream lines(ReadFile(file));
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch header;
        if (std::regex_match(line, header, kHeader))
            section = &forms[header[1].str()];
        else if (line.empty() || line[0] == '#')
            continue;
        else if (section == nullptr)
            ADD_FAILURE() << file << ": a form before the first [section]: " << line;
        else
            section->push_back(line);
    }
    for (const char* name : {"sent", "listened", "listened by constant", "constant", "movie sends"})
        EXPECT_FALSE(forms[name].empty()) << file << " has no forms in [" << name << "]";
    for (const std::string& form : forms["constant"])
        EXPECT_NE(form.find("CONSTANT"), std::string::npos) << file << ": a [constant] form without CONSTANT";
    return forms;
}

// The section's forms of the tree as regular expressions; in the [constant] forms CONSTANT stands for the
// constant's name.
std::vector<std::regex> TreeForms(const std::string& section, const std::string& constant = "")
{
    static const Forms forms = ReadForms(fs::path(KYN_SOURCE_DIR) / "scripts" / "ui-name-forms.txt");
    std::vector<std::regex> compiled;
    for (std::string form : forms.at(section))
    {
        if (const size_t at = form.find("CONSTANT"); at != std::string::npos && !constant.empty())
            form.replace(at, std::string("CONSTANT").size(), constant);
        compiled.emplace_back(form);
    }
    return compiled;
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
    // The forms of ui-name-forms.txt: a UI message to the movies made or sent, a listener for a movie's
    // message registered (by its name or by a named constant).
    const std::vector<std::regex> sentForms = TreeForms("sent");
    const std::vector<std::regex> listenedForms = TreeForms("listened");
    const std::vector<std::regex> namedListenerForms = TreeForms("listened by constant");
    static const std::regex kBoxAnswer(R"re("(?:confirmCB|cancelCB)"\)\s*\.SetString\(\s*"(\w+)")re");
    Names names;
    for (const fs::path& path : Sources(root))
    {
        const std::string text = ReadFile(path);
        const std::string where = fs::relative(path, root).generic_string();
        for (const std::regex& pattern : sentForms)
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
        for (const std::regex& pattern : listenedForms)
            Collect(text, pattern, names.listened, where);
        for (const std::regex& pattern : namedListenerForms)
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
                 it != std::sregex_iterator(); ++it)
                for (const std::regex& definition : TreeForms("constant", (*it)[1].str()))
                {
                    std::smatch constant;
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
        const std::vector<std::regex> sendForms = TreeForms("movie sends");
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            if (entry.path().extension() != ".lua")
                continue;
            const std::string source = ReadFile(entry.path());
            const std::string code = WithoutComments(source);
            for (const std::regex& pattern : sendForms)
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
