// The editor front's dispatch of 10,000 movie commands against a plain switch over the same codes doing the
// same sends and posts, and one control message of 200 rows against building the same 200 texts: what the
// front's tables cost beyond the work they lead to.
#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/UpdateCameraModeUIQMMsg.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Measures two separate costs of the editor front, each beside handwritten code for the same work.
// For commands, a prepared list is run through ProcessQuillmarkCommand and through a local switch,
// with Setup's Sink in the process-wide table taking what either one sends. For controls, a
// QMControlManager filled by Rows goes through the front's message handler and through a bare text
// conversion. Lists and rows are built before the loops, so that work is not timed.
constexpr int32_t kCommands = 10000;
constexpr int32_t kRows = 200;

// The editor's interface: takes every message and drops it.
class Sink : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage*) override { return true; }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_LEVEL; }
    void ReloadFromDataCache(int64_t, int32_t) override {}
};

std::vector<UISceneCommand> Commands()
{
    // The five entries repeat in turn, so each comes up 2000 times in 10,000 commands. Command 7
    // is entry 7 % 5 = 2, "ucam".
    const std::vector<std::pair<const char*, const char*>> mix = {
        {"Show", "fog"}, {"terM", ""}, {"ucam", ""}, {"Save", ""}, {"Hide", "wire"}};
    std::vector<UISceneCommand> commands(kCommands);
    for (int32_t i = 0; i < kCommands; ++i)
    {
        commands[i].SetCommand(mix[i % mix.size()].first);
        commands[i].SetArguments(mix[i % mix.size()].second);
    }
    return commands;
}

// Puts the sink into the global table for one benchmark and takes it out again. The destructor's
// body runs before the member sink is destroyed, so the table does not keep a pointer to a dead
// object.
struct Setup
{
    Setup() { GetKYNInterfaceTable().RegisterInterface(&sink); }
    ~Setup() { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }
    Sink sink;
};

void BM_FrontDispatchOfTenThousandCommands(benchmark::State& state)
{
    Setup setup;
    const std::vector<UISceneCommand> commands = Commands();
    for (auto _ : state)
    {
        for (const UISceneCommand& command : commands)
        {
            // Runs with null for the first two arguments, so the commands in the mix must be ones
            // that can do without them.
            ProcessQuillmarkCommand(nullptr, nullptr, command);
        }
    }
}
BENCHMARK(BM_FrontDispatchOfTenThousandCommands)->Unit(benchmark::kMicrosecond);

void BM_SwitchOverTheSameCommands(benchmark::State& state)
{
    Setup setup;
    const std::vector<UISceneCommand> commands = Commands();
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    for (auto _ : state)
    {
        for (const UISceneCommand& command : commands)
        {
            // The code is worked out from the text at run time, while the case labels are
            // constants made by Code. The two must agree for the same text, or each command would
            // fall to default.
            switch (Quillmark::CommandCode(command.command))
            {
            case Quillmark::Code("Show"):
            case Quillmark::Code("Hide"):
            {
                auto flags = std::make_unique<QMMsg7080>();
                // Reads the first letter only, enough to tell "fog" from "wire" in this mix. Both
                // commands that come here carry an argument, so there is a letter to read.
                flags->displayOptions = command.arguments[0] == 'f' ? 0x200 : 0x20000;
                // Show and Hide share this case, and their first letter tells them apart. "Show
                // fog" sets 0x200 and "Hide wire" clears 0x20000.
                flags->set = command.command[0] == 'S';
                table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.1f, std::move(flags), KYN_MSG_SITE);
                break;
            }
            case Quillmark::Code("terM"):
            {
                auto mode = std::make_unique<QMSetEditorModeMsg>();
                mode->mode = 2;
                table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(mode), KYN_MSG_SITE);
                break;
            }
            case Quillmark::Code("ucam"):
                table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 0.1f,
                                           std::make_unique<UpdateCameraModeUIQMMsg>(), KYN_MSG_SITE);
                break;
            case Quillmark::Code("Save"):
            {
                // Sent, not posted, so the message can live on the stack: the call is over before
                // it goes out of scope. Posted messages change owner and need the heap.
                QMMsg7049 save;
                table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &save, KYN_MSG_SITE);
                break;
            }
            default:
                break;
            }
        }
    }
}
BENCHMARK(BM_SwitchOverTheSameCommands)->Unit(benchmark::kMicrosecond);

QMControlManager Rows()
{
    QMControlManager controls;
    for (int32_t i = 0; i < kRows; ++i)
    {
        // Integer division puts 20 rows in a group, which makes ten groups. Row 45 goes to "Group
        // 2" with the key "key45".
        const std::u16string group = u"Group " + StringToWString(std::to_string(i / 20));
        const std::u16string key = u"key" + StringToWString(std::to_string(i));
        controls.AddIntControl(group.c_str(), key.c_str(), u"Label", true, 0, true, 100);
    }
    return controls;
}

// Without a movie the calls end at the scene; what is measured is the texts the front builds for them.
void BM_FrontControlsOfTwoHundredRows(benchmark::State& state)
{
    const QMControlManager controls = Rows();
    UIAddObjectControls message;
    // The message holds only a pointer, so controls has to outlive it. One message serves all
    // passes.
    message.controls = &controls;
    for (auto _ : state)
    {
        UIS_LevelEditor_iSendMessage(nullptr, nullptr, &message);
    }
}
BENCHMARK(BM_FrontControlsOfTwoHundredRows)->Unit(benchmark::kMicrosecond);

void BM_TheSameTwoHundredTexts(benchmark::State& state)
{
    const QMControlManager controls = Rows();
    for (auto _ : state)
    {
        for (const auto& [group, rows] : controls.GetGroups())
        {
            // The group's name follows a separator character. Ending the literal right after \x1f
            // matters, because a hex escape takes in any hex digits that come next.
            std::string header = "HEADER\x1f" + WStringToString(group);
            benchmark::DoNotOptimize(header);
            for (const std::u16string& row : rows)
            {
                std::string text = WStringToString(row);
                // Marks each text as used; without it the compiler could drop conversions whose
                // result is not read.
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(BM_TheSameTwoHundredTexts)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Two pairs, each with the front's benchmark first and its plain counterpart second, so the
    // command and control costs are compared separately.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_FrontDispatchOfTenThousandCommands", "BM_SwitchOverTheSameCommands"},
                                 {"BM_FrontControlsOfTwoHundredRows", "BM_TheSameTwoHundredTexts"}});
}
