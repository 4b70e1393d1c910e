// The world editor edits the sample zone in the whole client's presented frame (EditorWindowRun.h) through
// the movie's commands as its panels send them: an object placed, moved with the numeric transform, grouped
// and given a trigger, a scene made, the panels shown in the window, the zone saved into a folder of the
// case's and loaded again; the written zone, scene and trigger files are read back by the level loaders.
#include "EditorWindowRun.h"

#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/KVUIScaleformScene.h"

#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/KYNTriggerTables.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMMsg7124.h"
#include "kynlevel/QMObjectLists.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynlevelloaders/SceneLoader.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "kynui/KYNUIInterface.h"
#include "kynui/UIObjectPaletteInitialize.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
const std::string FS(1, '\x1d');
const std::string US(1, '\x1f');

// The desktop's file dialog as the case answers it: every request gets the one path.
class ChosenPath : public QMFileDialogBackend
{
public:
    explicit ChosenPath(std::u16string path) : mPath(std::move(path)) {}
    bool Start(const QMFileDialogRequest&) override
    {
        ++starts;
        return true;
    }
    bool Poll(std::optional<std::u16string>& chosen) override
    {
        chosen = mPath;
        return true;
    }
    int starts = 0;

private:
    std::u16string mPath;
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The movie's calls since the last look ("name text" each).
std::vector<std::string> MovieCalls(KVUIScaleformScene& scene)
{
    std::vector<std::string> lines;
    GFxMovieView* movie = scene.GetMainMovie() != nullptr ? scene.GetMainMovie()->GetMovie() : nullptr;
    if (movie == nullptr)
        return lines;
    GFxValue calls;
    movie->GetVariable(&calls, "_root.calls");
    for (uint32_t i = 0; i < calls.GetSize(); ++i)
        lines.push_back(calls.GetElement(i)->GetString());
    GFxValue empty;
    empty.SetArray();
    movie->SetVariable("_root.calls", empty);
    return lines;
}
} // namespace

TEST(EditorEditWindow, AnObjectPlacedMovedGroupedAndTriggeredIsSavedWithANewSceneAndLoadsAgain)
{
    EditorWindow run;
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.client->Started());
    // The zone is saved where the user's own files go, the run's own data folder, and loaded back from there;
    // the case's folder has a space in its name and goes at the end.
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    const std::filesystem::path folder = std::filesystem::path(data) / "Korvane" / "Tessar" / "maps" /
                                         ("editor case " + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path zoneFile = folder / "edited.qvz";
    auto dialog = std::make_unique<ChosenPath>(UTF8ToWString(zoneFile.string()));
    ChosenPath* dialogSeen = dialog.get();
    QMFileDialogService::Get().SetBackend(std::move(dialog));
    KYNInterfaceTable& table = run.Table();
    ASSERT_TRUE(run.StepUntil([&] { return LocalPlayer(table) != 0; }, kWorldLimitSeconds)) << "no world";
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::make_unique<ActivateQMMsg>(), KYN_MSG_SITE);
    auto* ui = dynamic_cast<KYNUIInterface*>(table.GetInterface(KYN_INTERFACE_UI));
    ASSERT_NE(ui, nullptr);
    KVUIManager* manager = ui->GetSceneManager();
    KVUIScaleformScene* front = nullptr;
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            front = manager != nullptr ? dynamic_cast<KVUIScaleformScene*>(manager->FindScene("Quillmark"))
                                       : nullptr;
            return front != nullptr && front->GetMainMovie() != nullptr;
        },
        kShowLimitSeconds));
    std::vector<std::string> calls;
    const auto command = [&](const std::string& code, const std::string& arguments)
    {
        UISceneCommand message;
        message.SetCommand(code);
        message.SetArguments(arguments);
        ProcessQuillmarkCommand(manager, front, message);
        for (int i = 0; i < 4; ++i)
            run.Step();
        for (std::string& call : MovieCalls(*front))
            calls.push_back(std::move(call));
    };
    const auto selected = [&]
    {
        QMMsg7124 asked;
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &asked, KYN_MSG_SITE);
        return asked.flag;
    };

    // The palette filled from the game data; its list reaches the movie, whose first entry is placed.
    UIObjectPaletteInitialize fill;
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &fill, KYN_MSG_SITE);
    std::string item;
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            // The templates come under every category; the effects under "Misc" alone.
            command("!", "_all");
            command("!", "Misc");
            for (const std::string& call : calls)
                if (call.rfind("PopulateList ", 0) == 0 && call.size() > 13)
                    item = call.substr(13, call.find('\n') - 13);
            return !item.empty();
        },
        20.0))
        << "the palette never listed: " << (calls.empty() ? std::string() : calls.back()) << " of "
        << calls.size();
    command("objM", "");
    command("@", item);
    // The sample palette lists the effects alone, which this client places as no object: the template placed
    // is one of the zone's own objects', made the active entry as the palette makes it.
    QMMsg7054 lists;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &lists, KYN_MSG_SITE);
    ASSERT_NE(lists.lists, nullptr);
    ASSERT_FALSE((*lists.lists)[1].empty());
    QMSetActiveObjectMsg active;
    active.templateID = (*lists.lists)[1].front()->GetTemplateID();
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &active, KYN_MSG_SITE);
    const std::string templateNumber = std::to_string(active.templateID);
    std::set<KYNOBJID> before;
    for (const auto& object : (*lists.lists)[1])
        before.insert(object->GetObjectID());
    QMMsg7076 place;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &place, KYN_MSG_SITE);
    // The new object, once its game object is there, picked alone as a click on it picks it.
    const auto objects = [&](const std::function<bool(const QMBaseObject&)>& wanted)
    {
        QMMsg7054 now;
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &now, KYN_MSG_SITE);
        const QMBaseObject* found = nullptr;
        if (now.lists != nullptr)
            for (const auto& object : (*now.lists)[1])
                if (wanted(*object))
                    found = object.get();
        return found;
    };
    // Objects of the game come into the editor's lists too (a property's boundary markers, once its record
    // comes): the one placed is the new one of the template placed.
    const QMBaseObject* placed = nullptr;
    ASSERT_TRUE(run.StepUntil(
        [&]
        {
            placed = objects(
                [&](const QMBaseObject& o)
                { return before.count(o.GetObjectID()) == 0 && o.GetTemplateID() == active.templateID; });
            return placed != nullptr && placed->GetSceneRoot() != nullptr;
        },
        kShowLimitSeconds))
        << "the placed object never came";
    const KYNOBJID placedID = placed->GetObjectID();
    command("Hdsa", "");
    QMMsg7011 pick;
    pick.node = placed->GetSceneRoot();
    pick.picked = true;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &pick, KYN_MSG_SITE);
    ASSERT_TRUE(selected());

    command("Hxfm", "0:12.5");
    EXPECT_NE(nullptr,
              objects([&](const QMBaseObject& o)
                      { return o.GetObjectID() == placedID && o.GetTransform().m_Translate.x == 12.5f; }));
    command("agro", "Towers");
    const std::string event = WStringToString(GetTriggerEventTable().begin()->first);
    const std::string trigger = WStringToString(GetTriggerCommandTable().begin()->first);
    command("Hsbt", "true|" + event + FS + trigger + US + "self" + US + "go");
    command("nwsc", "s");

    // The panels in the window: the object tab, shown.
    front->GetMainMovie()->GetMovie()->Invoke("_root.ShowPanelTab", nullptr, "%s", "object");
    // The tab area (x 848 on, y 522 to 735 in the window) holds the object tab's buttons.
    const auto nearButton = [](uint32_t c)
    {
        for (int shift : {0, 8, 16})
        {
            const int channel = static_cast<int>((c >> shift) & 0xFF);
            const int wanted = static_cast<int>((kButtonColour >> shift) & 0xFF);
            if (channel < wanted - 8 || channel > wanted + 8)
                return false;
        }
        return true;
    };
    WindowFrame frame;
    const bool tabShown = run.StepUntilFrame(
        frame, [&](const WindowFrame& f) { return Share(f, 850, 522, 1020, 735, nearButton) > 0.2; },
        kShowLimitSeconds);
    ASSERT_TRUE(run.client->ReadFrame(frame, "editor_window_panels.png"));
    EXPECT_TRUE(tabShown) << std::hex << frame.At(895, 545);

    command("Save", "a");
    ASSERT_TRUE(run.StepUntil([&] { return std::filesystem::exists(zoneFile); }, kShowLimitSeconds))
        << "the zone was never saved: dialogs " << dialogSeen->starts << " last call "
        << (calls.empty() ? std::string() : calls.back());
    for (int i = 0; i < 8; ++i)
        run.Step();

    // The zone file names the new scene; a scene file holds the moved object with its group and trigger.
    ZoneLoader::Contents zone;
    const std::vector<uint8_t> zoneBytes = FileBytes(zoneFile);
    ASSERT_TRUE(ZoneLoader::ReadZoneFile(zoneBytes.data(), zoneBytes.size(), zone));
    bool newScene = false;
    for (const ZoneLoader::SceneEntry& entry : zone.scenes)
        newScene = newScene || entry.sceneName == u"New Scene";
    EXPECT_TRUE(newScene);
    bool found = false;
    std::string triggers;
    std::string written;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder))
    {
        if (file.path().extension() == ".qvtriggers")
        {
            const std::vector<uint8_t> bytes = FileBytes(file.path());
            triggers.append(bytes.begin(), bytes.end());
        }
        written += file.path().filename().string() + " ";
        if (file.path().extension() != ".lvl")
            continue;
        SceneLoader::Contents scene;
        const std::vector<uint8_t> bytes = FileBytes(file.path());
        ASSERT_TRUE(SceneLoader::ReadSceneFile(bytes.data(), bytes.size(), scene)) << file.path();
        for (const SceneLoader::ObjectRecord& object : scene.objects)
        {
            written += std::to_string(object.templateID) + "@" + std::to_string(object.position.x) + " ";
            if (object.position.x == 12.5f)
            {
                found = true;
                EXPECT_NE(std::u16string::npos, object.configText.find(u"Towers")) << file.path();
            }
        }
    }
    EXPECT_TRUE(found) << "no scene file holds the moved object: " << written;
    EXPECT_NE(std::string::npos, triggers.find(event)) << written;
    EXPECT_NE(std::string::npos, triggers.find(trigger));

    // Loaded again from the saved file: the object is found there once more.
    command("Hdsa", "");
    EXPECT_FALSE(selected());
    const int starts = dialogSeen->starts;
    command("Load", "");
    EXPECT_GT(dialogSeen->starts, starts);
    EXPECT_TRUE(run.StepUntil(
        [&]
        {
            return objects([&](const QMBaseObject& o) { return o.GetTransform().m_Translate.x == 12.5f; }) !=
                   nullptr;
        },
        kShowLimitSeconds))
        << "the saved object never came back: dialogs " << dialogSeen->starts << " template "
        << templateNumber;
    QMFileDialogService::Get().SetBackend(nullptr);
    std::filesystem::remove_all(folder);
}
