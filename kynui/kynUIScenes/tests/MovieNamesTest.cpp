// Every UI message the client's code sends to the movies has a movie that handles it, and every message the
// game's components listen for from the movies has a movie that sends it. Both lists are read from the
// sources as they stand (the forms the code sends and registers them in), the handlers by playing each
// movie under res/ui: a movie answers true from "sendMessage" for a name it handles. The answers the code
// hands a confirmation box to send are sent by the movie that shows the box.
#include "MovieTestKit.h"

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
const std::set<std::string> kUnderWay = {};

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
        std::regex(R"re(FromServiceName\("(\w+)"\))re"),
    };
    // The forms a listener for a movie's message is registered in (services, which answer the movies'
    // questions, are not listeners).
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
                      text.find("AddHandler(") == std::string::npos))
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

class MovieNamesTest : public MovieTestKit
{
protected:
    // Every movie under res/ui, loaded, with its source.
    void LoadMovies()
    {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(KYN_SOURCE_DIR) / "res" / "ui"))
        {
            if (entry.path().extension() != ".lua")
                continue;
            const std::string source = ReadFile(entry.path());
            sources += source;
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
    bool Sent(const std::string& name) const { return sources.find("\"" + name + "\"") != std::string::npos; }

    std::vector<GFxMovieViewPtr> movies;
    std::string sources;
};

TEST_F(MovieNamesTest, EveryNameTheClientSendsHasAMovieAndEveryListenerASender)
{
    const Names names = ReadNames(KYN_SOURCE_DIR);
    ASSERT_EQ(names.sent.count("ToggleMissionWindow"), 1u) << "the sources were not read";
    ASSERT_EQ(names.listened.count("MissionWindowOK"), 1u) << "the sources were not read";
    LoadMovies();
    for (const auto& [name, where] : names.sent)
    {
        const bool handled = Handled(name);
        if (kUnderWay.count(name) != 0)
            EXPECT_FALSE(handled) << "\"" << name
                                  << "\" has its movie now: take it off the list of screens under way";
        else
            EXPECT_TRUE(handled) << "no movie handles \"" << name << "\", sent by " << where;
    }
    for (const auto& [name, where] : names.listened)
    {
        const bool sent =
            Sent(name) || (names.boxAnswers.count(name) != 0 && Handled("ToggleConfirmationBox"));
        if (kUnderWay.count(name) != 0)
            EXPECT_FALSE(sent) << "\"" << name
                               << "\" has its sender now: take it off the list of screens under way";
        else
            EXPECT_TRUE(sent) << "no movie sends \"" << name << "\", listened for by " << where;
    }
    // An entry of the list that the code no longer sends or listens for goes too.
    for (const std::string& name : kUnderWay)
        EXPECT_TRUE(names.sent.count(name) != 0 || names.listened.count(name) != 0)
            << "\"" << name << "\" is neither sent nor listened for: take it off the list";
}
} // namespace
