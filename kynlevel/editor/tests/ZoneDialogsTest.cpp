// The zone load and save dialogs through the editor's file dialog service: what they ask for, the zone's
// folder and save name they hand the level for a chosen file, and a cancel.
#include "EditorTestSupport.h"

#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynlevel/editor/QMLevelLoader.h"
#include "kynlevel/editor/QMZoneSaver.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynutil/KynStringConvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace
{
// Keeps the request and answers it at the first poll with the case's choice.
class ScriptedDialog : public QMFileDialogBackend
{
public:
    ScriptedDialog(QMFileDialogRequest& seen, std::optional<std::u16string> choice)
        : m_seen(seen), m_choice(std::move(choice))
    {
    }
    bool Start(const QMFileDialogRequest& request) override
    {
        m_seen = request;
        return true;
    }
    bool Poll(std::optional<std::u16string>& chosen) override
    {
        chosen = m_choice;
        return true;
    }

private:
    QMFileDialogRequest& m_seen;
    std::optional<std::u16string> m_choice;
};

struct DialogWorld
{
    DialogWorld()
    {
        world.describe = [](const BaseMessage& message) -> std::string
        {
            switch (message.msgID)
            {
            case LevelSetZoneFilePathMsg::kID:
                return WStringToUTF8(static_cast<const LevelSetZoneFilePathMsg&>(message).zoneFilePath);
            case LevelSetZoneSaveNameMsg::kID:
                return WStringToUTF8(static_cast<const LevelSetZoneSaveNameMsg&>(message).fileName);
            case ResMgrLoadZoneMsg::kID:
                return static_cast<const ResMgrLoadZoneMsg&>(message).path;
            default:
                return {};
            }
        };
        world.level.Answer<LevelGetZoneFilePathMsg>(
            [](LevelGetZoneFilePathMsg& folder)
            {
                folder.zoneFilePath = u"/work/zones/town/";
                return true;
            });
        world.level.Answer<LevelGetSaveNamesMsg>(
            [](LevelGetSaveNamesMsg& names)
            {
                names.zoneFileName = u"town.qvz";
                return true;
            });
    }
    ~DialogWorld() { QMFileDialogService::Get().SetBackend(nullptr); }

    void Choose(std::optional<std::u16string> choice)
    {
        QMFileDialogService::Get().SetBackend(std::make_unique<ScriptedDialog>(request, std::move(choice)));
    }

    EditorWorld world;
    QMFileDialogRequest request;
};
} // namespace

// The open dialog starts in "maps" below the working folder with the zone filter; the chosen file's folder
// and name go to the level before the load, and a cancel loads nothing.
TEST(QMZoneDialogs, TheLoadDialogStartsInMapsAndLoadsTheChosenFile)
{
    DialogWorld w;
    QMLevelLoader loader;
    std::vector<bool> answers;
    w.Choose(std::u16string(u"/srv/maps/hills/hills.qvz"));
    loader.RunLoadDialog([&answers](bool loaded) { answers.push_back(loaded); });
    QMFileDialogService::Get().Update();
    ASSERT_THAT(answers, ElementsAre(true));
    EXPECT_FALSE(w.request.save);
    EXPECT_EQ(w.request.initialFolder, (std::filesystem::current_path() / "maps").string() + "/");
    EXPECT_EQ(w.request.filters.size(), 1u);
    EXPECT_EQ(w.request.filters[0].second, u"*.qvz");
    EXPECT_EQ(w.request.defaultExtension, u"qvz");
    const std::vector<std::string> level = w.world.Lines("send 8 717");
    EXPECT_THAT(level, ElementsAre("send 8 7173 /srv/maps/hills/"));
    EXPECT_THAT(w.world.Lines("send 8 7019"), ElementsAre("send 8 7019 hills.qvz"));
    EXPECT_THAT(w.world.journal, Contains("send 1 11002 /srv/maps/hills/hills.qvz"));

    w.world.journal.clear();
    w.Choose(std::nullopt);
    loader.RunLoadDialog([&answers](bool loaded) { answers.push_back(loaded); });
    QMFileDialogService::Get().Update();
    EXPECT_THAT(answers, ElementsAre(true, false));
    EXPECT_TRUE(w.world.Lines("send 8 7173").empty());
    EXPECT_TRUE(w.world.Lines("send 1 11002").empty());
}

// The save dialog starts in the zone's folder with its save name; the chosen path gets ".qvz" and its folder
// becomes the zone's. A cancel answers nothing chosen.
TEST(QMZoneDialogs, TheSaveDialogAnswersTheChosenPathAsAZoneFile)
{
    DialogWorld w;
    QMZoneSaver saver;
    std::vector<std::optional<std::u16string>> answers;
    auto keep = [&answers](const std::optional<std::u16string>& chosen) { answers.push_back(chosen); };
    w.Choose(std::u16string(u"/srv/maps/new one/coast.zone"));
    saver.RunSaveDialog(keep);
    QMFileDialogService::Get().Update();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::u16string(u"/srv/maps/new one/coast.qvz"));
    EXPECT_TRUE(w.request.save);
    EXPECT_EQ(w.request.title, u"Save As");
    EXPECT_EQ(w.request.initialFolder.rfind("/work/zones/town", 0), 0u) << w.request.initialFolder;
    EXPECT_EQ(w.request.initialName, u"town.qvz");
    EXPECT_EQ(w.request.filters.size(), 2u);
    EXPECT_THAT(w.world.Lines("send 8 7173"), ElementsAre("send 8 7173 /srv/maps/new one/"));

    w.Choose(std::nullopt);
    saver.RunSaveDialog(keep);
    QMFileDialogService::Get().Update();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].has_value());
    EXPECT_EQ(w.world.Lines("send 8 7173").size(), 1u);
}

// A choice that names a folder and no file (an OK with the name left empty) is no zone name: it answers
// nothing chosen, moves no folder and says why.
TEST(QMZoneDialogs, TheSaveDialogRefusesAChoiceWithoutAFileName)
{
    for (const std::u16string& chosen :
         {std::u16string(u"/srv/maps/new one/"), std::u16string(u"/srv/maps/.qvz")})
    {
        SCOPED_TRACE(WStringToUTF8(chosen));
        DialogWorld w;
        QMZoneSaver saver;
        std::vector<std::optional<std::u16string>> answers;
        w.Choose(chosen);
        saver.RunSaveDialog([&answers](const std::optional<std::u16string>& name)
                            { answers.push_back(name); });
        QMFileDialogService::Get().Update();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].has_value());
        EXPECT_TRUE(w.world.Lines("send 8 7173").empty());
        EXPECT_EQ(w.world.level.Posted<QMDisplayErrorsMsg>().size(), 1u);
    }
}

// A zone of the client's own tree starts its save dialog at the same place below the user's folder.
TEST(QMZoneDialogs, TheSaveDialogOfAZoneOfTheClientsTreeStartsInTheUsersFolder)
{
    DialogWorld w;
    QMZoneSaver saver;
    saver.SetSaveRoots("/work", "/home/player/.local/share/Korvane/Tessar/");
    w.Choose(std::nullopt);
    saver.RunSaveDialog([](const std::optional<std::u16string>&) {});
    QMFileDialogService::Get().Update();
    EXPECT_EQ(w.request.initialFolder.rfind("/home/player/.local/share/Korvane/Tessar/zones/town", 0), 0u)
        << w.request.initialFolder;
}
