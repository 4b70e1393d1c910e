#include "platform/dialog/FileChooser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(FileChooser, ATypedNameWithoutAnExtensionGetsTheDefaultOne)
{
    struct Case
    {
        std::u16string typed;
        std::u16string chosen;
    };
    const Case cases[] = {
        {u"/home/p/house", u"/home/p/house.qbxml"},
        {u"/home/p/house.old", u"/home/p/house.old"},
        {u"/home/p.v2/house", u"/home/p.v2/house.qbxml"},
        {u"C:\\models\\house", u"C:\\models\\house.qbxml"},
        {u"/home/p/", u"/home/p/"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileChooser::WithDefaultExtension(c.typed, u"qbxml"), c.chosen);
    }
    EXPECT_EQ(FileChooser::WithDefaultExtension(u"house", u""), u"house");
}

TEST(FileChooser, ZenityIsAskedForTheRequestWithoutAShell)
{
    FileChooserRequest save;
    save.save = true;
    save.confirmOverwrite = true;
    save.initialFolder = "/home/p/BrickModels";
    save.filters = {{u"QBXML File(*.qbxml)", u"*.qbxml"}, {u"All Files(*.*)", u"*.*"}};
    save.defaultExtension = u"qbxml";
    EXPECT_EQ(DesktopFileChooser::Arguments(save),
              (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=/home/p/BrickModels/",
                                        "--file-filter=QBXML File(*.qbxml) | *.qbxml",
                                        "--file-filter=All Files(*.*) | *.*"}));
    FileChooserRequest open;
    open.title = u"Load; rm -rf \"x\"";
    EXPECT_EQ(DesktopFileChooser::Arguments(open),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Load; rm -rf \"x\""}));
}

TEST(FileChooser, WithoutZenityTheDialogCountsAsCancelled)
{
    const char* saved = std::getenv("PATH");
    const std::string path = saved != nullptr ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    DesktopFileChooser desktop;
    EXPECT_EQ(DesktopFileChooser::FindProgram("zenity"), "");
    EXPECT_FALSE(desktop.Choose(FileChooserRequest{}).has_value());
    ::setenv("PATH", path.c_str(), 1);
}

TEST(FileChooser, TheScriptedChooserAnswersInOrderThenCancels)
{
    ScriptedFileChooser scripted;
    scripted.answers = {u"/a/house", std::nullopt};
    FileChooserRequest request;
    request.defaultExtension = u"qbxml";
    EXPECT_EQ(scripted.Choose(request), std::optional<std::u16string>(u"/a/house.qbxml"));
    EXPECT_FALSE(scripted.Choose(request).has_value());
    EXPECT_FALSE(scripted.Choose(request).has_value());
    EXPECT_EQ(scripted.requests.size(), 3u);
}
} // namespace
