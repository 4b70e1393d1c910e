// The UI image set over a kind of image of the test's own: the command split, create, update, delete,
// notices, the per-frame update, the common option keys and the texture a movie is given.
#include "kynUIGfx/UIImageSet.h"

#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/GRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Notes its calls in a shared list as "<options>: <call>".
class NotingImage : public UIImage
{
public:
    // The list is held by reference and must outlive the image, because the destructor writes to
    // it too. 384 by 384 is the size passed to the base before any option names another.
    NotingImage(const std::string& options, std::vector<std::string>& notes)
        : UIImage(384, 384, options), mNotes(notes)
    {
    }
    // The prefix is read when the call happens, so a note carries the options the image has at
    // that moment, not those it was made with.
    ~NotingImage() override { mNotes.push_back(command + ": deleted"); }
    void OnAppearanceChanged(KYNOBJID id, const std::string& text) override
    {
        mNotes.push_back(command + ": appearance " + std::to_string(id) + " " + text);
    }
    void UpdateResources() override { mNotes.push_back(command + ": resources"); }
    void UpdateImage(float frameTime) override
    {
        // Seconds become whole milliseconds, cut rather than rounded: 0.016 is noted as 16.
        mNotes.push_back(command + ": update " + std::to_string(static_cast<int>(frameTime * 1000)));
    }

private:
    std::vector<std::string>& mNotes;
};

struct ImageSetTest : ::testing::Test
{
    ImageSetTest()
    {
        // The factory captures the fixture, so every image made through this set writes to the
        // same list.
        images.RegisterKind("Noting", [this](const std::string& options)
                            { return std::make_unique<NotingImage>(options, notes); });
    }
    // Declared before the set so that it is destroyed after it: images still in the set note their
    // deletion as they go.
    std::vector<std::string> notes;
    UIImageSet images;
};
} // namespace

TEST(UIImageSetCommand, TheTextSplitsAtTheFirstTwoSlashes)
{
    const struct
    {
        const char* text;
        const char* name;
        const char* kind;
        const char* options;
    } cases[] = {
        {"me/MannikSelf/Cam:Body//Anim", "me", "MannikSelf", "Cam:Body//Anim"},
        {"me//MannikSelf/Cam", "me", "", "MannikSelf/Cam"},
        {"me/MannikSelf", "me", "MannikSelf", ""},
        {"me", "me", "", ""},
        {"", "", "", ""},
        {"/x/", "", "x", ""},
    };
    for (const auto& row : cases)
    {
        const UIImageSet::CommandParts parts = UIImageSet::SplitCommand(row.text);
        EXPECT_EQ(row.name, parts.name) << row.text;
        EXPECT_EQ(row.kind, parts.kind) << row.text;
        EXPECT_EQ(row.options, parts.options) << row.text;
    }
    // Three slashes in a row add no empty option, and a value runs from the first colon on, so a
    // second colon stays inside it.
    const std::vector<UIImage::Option> options = UIImage::SplitOptions("Cam:Body//Anim///Img:Dynamic:x");
    ASSERT_EQ(3u, options.size());
    EXPECT_EQ("Cam", options[0].key);
    EXPECT_EQ("Body", options[0].value);
    EXPECT_EQ("Anim", options[1].key);
    EXPECT_FALSE(options[1].hasValue);
    EXPECT_EQ("Dynamic:x", options[2].value);
}

TEST_F(ImageSetTest, CreateMakesKnownKindsOnceAndSlashesBetweenNameAndKindMakeNothing)
{
    // The doubled slash leaves the kind empty and pushes "Noting" into the options, so no
    // registered kind matches.
    images.Create("me//Noting/Img:Dynamic");
    images.Create("me/Other/Img:Dynamic");
    EXPECT_EQ(0u, images.GetImageCount());
    images.Create("me/Noting/ImageWidth:256//ImageHeight:128//Img:Dynamic//ImageEnv:3");
    // The name is taken, so this call changes nothing: the width stays 256.
    images.Create("me/Noting/ImageWidth:64");
    ASSERT_EQ(1u, images.GetImageCount());
    const UIImage& image = *images.Find("me");
    EXPECT_EQ(256, image.width);
    EXPECT_EQ(128, image.height);
    EXPECT_TRUE(image.dynamic);
    EXPECT_EQ(3, image.environment);
    EXPECT_EQ(nullptr, images.Find("ME"));
}

TEST_F(ImageSetTest, UpdateChangesTheOptionsAndAsksForEverythingAgain)
{
    images.Create("me/Noting/Img");
    UIImage& image = *images.Find("me");
    // Both flags are set to the opposite of what the update must leave, so the checks below can't
    // pass on values from creation.
    image.needsParse = false;
    image.registered = true;
    images.Update("me/ignored kind/Img:Static//Anim");
    EXPECT_EQ("Img:Static//Anim", image.command);
    EXPECT_TRUE(image.needsRender);
    EXPECT_TRUE(image.needsParse);
    EXPECT_FALSE(image.registered);
    // An unknown name is neither created nor noted, which is why the list holds a single entry.
    images.Update("other/Noting/Img");
    // The note already starts with the new options, so the command is replaced before the image is
    // asked for its resources.
    EXPECT_EQ((std::vector<std::string>{"Img:Static//Anim: resources"}), notes);
}

TEST_F(ImageSetTest, NoticesAndUpdatesReachEveryImageAndDeleteTakesTheWholeText)
{
    // Made in reverse order on purpose: the notes expected below run by name, "a" before "b", not
    // by creation.
    images.Create("b/Noting/second");
    images.Create("a/Noting/first");
    images.NotifyAppearanceChanged(42, "pipeline_added");
    images.UpdateAll(1.0f, 0.016f);
    // The whole text is taken as the name, and no image is called that, so both remain.
    images.Delete("a/Noting/first");
    images.Delete("missing");
    EXPECT_EQ(2u, images.GetImageCount());
    images.Delete("a");
    EXPECT_EQ((std::vector<std::string>{"first: appearance 42 pipeline_added",
                                        "second: appearance 42 pipeline_added", "first: update 16",
                                        "second: update 16", "first: deleted"}),
              notes);
}

TEST_F(ImageSetTest, AMovieGetsTheImagesTextureWhichIsMadeOnce)
{
    auto renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
    GRenderer kit(*renderer);
    EXPECT_EQ(nullptr, images.GetImageResource("me", &kit));
    images.Create("me/Noting/ImageWidth:128//ImageHeight:64");
    GFxImageResourcePtr first = images.GetImageResource("me", &kit);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->GetTexture());
    EXPECT_EQ(128u, first->GetTexture()->GetWidth());
    EXPECT_EQ(64u, first->GetTexture()->GetHeight());
    UIImage& image = *images.Find("me");
    // The texture exists by now, so the new size is turned down and the image still matches its
    // texture.
    image.SetSize(32, 32);
    EXPECT_EQ(128, image.width);
    EXPECT_EQ(first->GetTexture(), images.GetImageResource("me", &kit)->GetTexture());
    // A size past what the renderer draws into is refused: the image keeps its own.
    images.Create("zero/Noting/ImageWidth:0");
    images.Create("huge/Noting/ImageWidth:100000");
    // Zero and 100000 are both refused, so both images end with the same width, the one they had
    // before the option.
    EXPECT_EQ(images.Find("zero")->width, images.Find("huge")->width);
    EXPECT_GT(images.Find("huge")->width, 0);
    EXPECT_LE(images.Find("huge")->width, 16384);
}
