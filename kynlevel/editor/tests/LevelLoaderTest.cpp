// The zone load: its order of steps, and an empty path loading the current zone again by its id.
#include "EditorTestSupport.h"

#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynlevel/editor/QMLevelLoader.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Fixture for the load tests: the loader's messages land in the world's journal as text, and
// describe adds the field values that the tests compare.
struct LoaderWorld
{
    LoaderWorld()
    {
        world.describe = [](const BaseMessage& message) -> std::string
        {
            // The casts below are unchecked, so each case must name the type that its msgID
            // belongs to.
            switch (message.msgID)
            {
            case UISendMessage::kID:
                return WStringToUTF8(
                    static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
            case ResMgrLoadZoneMsg::kID:
            {
                const auto& load = static_cast<const ResMgrLoadZoneMsg&>(message);
                // The two flags are printed without a space: flag1 of 1 and flag2 of 0 give "10".
                return "'" + load.path + "' " + std::to_string(load.zoneID.mapID) + " " +
                       std::to_string(load.flag1) + std::to_string(load.flag2);
            }
            case LevelUnloadCurrentZoneMsg::kID:
                return std::to_string(static_cast<const LevelUnloadCurrentZoneMsg&>(message).mode);
            case LevelSetZoneModifiedMsg::kID:
                return std::to_string(static_cast<const LevelSetZoneModifiedMsg&>(message).modified);
            default:
                // An empty description adds nothing to the line, so a message without a case here
                // reads like "send 8 7188".
                return {};
            }
        };
        world.level.Answer<LevelGetZoneIDsMsg>(
            [](LevelGetZoneIDsMsg& asked)
            {
                // This id shows up in the load request for an empty path; a load by path carries
                // mapID 0.
                asked.zoneID.mapID = 1100;
                return true;
            });
    }
    // The journal without the chat line's channel fields and without the configuration's questions.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const std::string& line : world.journal)
            if (line.rfind("send 0 ", 0) != 0)
                steps.push_back(line.rfind("send 14 ", 0) == 0 ? "chat " + line.substr(line.find(' ', 8) + 1)
                                                               : line);
        return steps;
    }

    // Declared before the loader, so the world is built first and destroyed last.
    EditorWorld world;
    QMLevelLoader loader;
};
} // namespace

TEST(QMLevelLoader, ALoadClearsTheWorldUnloadsTheZoneAndAsksForTheFile)
{
    LoaderWorld loading;
    EXPECT_TRUE(loading.loader.LoadFile(u"maps\\town\\town.qvz"));
    // ElementsAre fixes order and count: an extra, missing or swapped step fails. Of the posted
    // 7021 only the start is compared.
    EXPECT_THAT(loading.Steps(), ::testing::ElementsAre("chat Loading File...", "send 5 5000",
                                                        ::testing::StartsWith("post 8 7021"), "send 8 7184 2",
                                                        "send 1 11002 'maps\\town\\town.qvz' 0 10",
                                                        "send 8 7044 0", "chat File load complete."));
}

TEST(QMLevelLoader, AnEmptyPathLoadsTheCurrentZoneAgainByItsID)
{
    LoaderWorld loading;
    EXPECT_TRUE(loading.loader.LoadFile(u""));
    EXPECT_THAT(loading.Steps(), ::testing::Contains("send 1 11002 '' 1100 11"));
    EXPECT_THAT(loading.Steps(), ::testing::Contains("send 8 7188"));
}

TEST(QMLevelLoader, AZoneInAFolderNamedWithOtherLettersIsAskedForByItsUTF8Path)
{
    LoaderWorld loading;
    EXPECT_TRUE(loading.loader.LoadFile(u"/tmp/r\u00e9sum\u00e9 \u4e16/town.qvz"));
    // A hex escape runs on while hex digits follow, so a letter from a to f straight after one
    // would change the byte.
    EXPECT_THAT(loading.Steps(), ::testing::Contains("send 1 11002 '/tmp/r\xc3\xa9sum\xc3\xa9 \xe4\xb8\x96/town.qvz' 0 10"));
}
