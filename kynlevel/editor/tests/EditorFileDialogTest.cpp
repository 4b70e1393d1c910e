// The editor's file dialog service: requests answered in order on the main thread's update, a cancel, a
// request refused while a dialog is open, zenity's argument vector for a request, and a fallback backend that
// answers when its panel does.
#include "kynlevel/editor/QMFileDialogService.h"

#include "platform/dialog/FileChooser.h"

#include <gtest/gtest.h>

namespace
{
// The service is reached through Get() and outlives a single test, so the fixture installs its own
// chooser before each test and puts the service back afterwards. Otherwise an open request or a
// test's backend would carry over into the next test.
class EditorFileDialogTest : public ::testing::Test
{
protected:
    EditorFileDialogTest()
    {
        auto chooser = std::make_unique<ScriptedFileChooser>();
        // Taken before the move, which leaves the unique_ptr empty. The fixture only looks through
        // this pointer; FileChooser holds the object.
        scripted = chooser.get();
        FileChooser::Set(std::move(chooser));
    }
    ~EditorFileDialogTest() override
    {
        // A test may end with a request still open. This update lets it be answered while the
        // answers vector and the backend still exist, so it has to come before the backends are
        // taken away.
        QMFileDialogService::Get().Update();
        QMFileDialogService::Get().SetBackend(nullptr);
        QMFileDialogService::Get().SetFallbackBackend(nullptr);
        FileChooser::Set(nullptr);
    }

    QMFileDialogAnswer Keep()
    {
        return [this](const std::optional<std::u16string>& chosen) { answers.push_back(chosen); };
    }

    ScriptedFileChooser* scripted = nullptr;
    std::vector<std::optional<std::u16string>> answers;
};

TEST_F(EditorFileDialogTest, ScriptedAnswersComeInOrderAtTheNextUpdate)
{
    // One entry per request: a path without an extension, a cancel, and a path that already has
    // one.
    scripted->answers = {std::u16string(u"/z/first"), std::nullopt, std::u16string(u"/z/third.lvl")};
    QMFileDialogService& service = QMFileDialogService::Get();
    QMFileDialogRequest request;
    request.save = true;
    request.title = u"Save zone";
    request.defaultExtension = u"qvz";
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(service.Request(request, Keep()));
        EXPECT_TRUE(service.IsOpen());
        EXPECT_EQ(static_cast<size_t>(i), answers.size()) << "answered only on the update";
        service.Update();
        EXPECT_FALSE(service.IsOpen());
    }
    // The default extension is given without its dot and is added only where the chosen name has
    // none: /z/first becomes /z/first.qvz, /z/third.lvl stays, and the cancel stays empty.
    EXPECT_EQ((std::vector<std::optional<std::u16string>>{u"/z/first.qvz", std::nullopt, u"/z/third.lvl"}),
              answers);
    ASSERT_EQ(3u, scripted->requests.size());
    EXPECT_TRUE(scripted->requests[0].save);
    EXPECT_TRUE(scripted->requests[0].confirmOverwrite);
    EXPECT_EQ(u"Save zone", scripted->requests[0].title);
}

TEST_F(EditorFileDialogTest, ASecondRequestWhileOneIsOpenIsRefused)
{
    // A panel of the front's answering only when told.
    struct Panel : QMFileDialogBackend
    {
        bool Start(const QMFileDialogRequest& request) override
        {
            titles.push_back(request.title);
            return true;
        }
        bool Poll(std::optional<std::u16string>& chosen) override
        {
            // Written on each poll, finished or not. The value counts only once done is true,
            // which is why the two updates below must leave the answers empty.
            chosen = answer;
            return done;
        }
        std::vector<std::u16string> titles;
        std::optional<std::u16string> answer;
        bool done = false;
    };
    auto owned = std::make_unique<Panel>();
    Panel* panel = owned.get();
    QMFileDialogService& service = QMFileDialogService::Get();
    service.SetBackend(std::move(owned));
    QMFileDialogRequest first;
    first.title = u"first";
    QMFileDialogRequest second;
    second.title = u"second";
    ASSERT_TRUE(service.Request(first, Keep()));
    EXPECT_FALSE(service.Request(second, Keep()));
    service.Update();
    service.Update();
    EXPECT_TRUE(answers.empty());
    panel->answer = u"/chosen";
    panel->done = true;
    service.Update();
    EXPECT_EQ((std::vector<std::optional<std::u16string>>{u"/chosen"}), answers);
    // The refused request must not have reached the backend at all, so its title is missing here.
    EXPECT_EQ(std::vector<std::u16string>{u"first"}, panel->titles);
    // Free again.
    EXPECT_TRUE(service.Request(second, Keep()));
}

TEST_F(EditorFileDialogTest, ZenityIsAskedForTheWholeRequest)
{
    FileChooserRequest request;
    request.save = true;
    request.confirmOverwrite = true;
    request.title = u"Save zone";
    request.initialFolder = "/work/zones";
    request.initialName = u"garden.qvz";
    request.filters = {{u"Zones", u"*.qvz"}, {u"All", u"*"}};
    // Folder and name are joined into one path, and each filter becomes its label and pattern with
    // a bar between.
    EXPECT_EQ((std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--title=Save zone", "--filename=/work/zones/garden.qvz",
                                        "--file-filter=Zones | *.qvz", "--file-filter=All | *"}),
              DesktopFileChooser::Arguments(request));
}
} // namespace
