// The face and torso movies of the resource folder answer every call the avatar preview, the creation wheels
// and the avatar's render component make, and draw what each call names.
#include "kynutil/GFxValue.h"
#include "platform/movie/GFxLoader.h"
#include "platform/movie/GFxMovieDef.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
GFxMovieViewPtr Play(GFxLoader& loader, const char* movie)
{
    // For "faces" this gives textures/mannik/faces.lua under the sample resource folder.
    const std::string path = std::string(KYN_SAMPLE_RESOURCE_DIR) + "/textures/mannik/" + movie + ".lua";
    GFxMovieDefPtr definition = loader.CreateMovie(path.c_str());
    // A movie that fails to load comes back as null, so the tests assert on the result before they
    // dereference it.
    return definition != nullptr ? loader.CreateInstance(*definition) : nullptr;
}

// The first element of that name wins. The pointer leads into the caller's list, so it holds only
// while that list lives unchanged; null means no such name.
const GFxDisplayElement* Find(const std::vector<GFxDisplayElement>& list, const std::string& name)
{
    for (const GFxDisplayElement& element : list)
        if (element.name == name)
            return &element;
    return nullptr;
}

struct MovieCall
{
    const char* function;
    GFxValue argument;
    // What the call shows: the element, and its colour, image or visibility after the call.
    const char* element;
    std::function<void(const GFxDisplayElement&)> check;
};

// Runs the rows in order on one view, so what a row sets is still there for the rows after it. A
// failed assertion leaves only this function, skipping its remaining rows; the calling test
// carries on.
void RunCalls(GFxMovieView& view, const std::vector<MovieCall>& calls)
{
    for (const MovieCall& call : calls)
    {
        SCOPED_TRACE(call.function);
        ASSERT_TRUE(view.Invoke(call.function, nullptr, &call.argument, 1));
        // The list is read after a step of zero seconds, so no movie time passes between the call
        // and its check.
        view.Advance(0.0f);
        // Kept in a local because the element found below points into it until the check has run.
        const std::vector<GFxDisplayElement> list = view.GetDisplayList();
        const GFxDisplayElement* element = Find(list, call.element);
        ASSERT_NE(element, nullptr) << call.element;
        call.check(*element);
    }
}

GFxValue Text(const char* text)
{
    GFxValue value;
    value.SetString(text);
    return value;
}

GFxValue Number(double number)
{
    GFxValue value;
    value.SetNumber(number);
    return value;
}

// Compares the whole value with 0xRRGGBB and leaves visibility unchecked.
auto Colour(uint32_t colour)
{
    return [colour](const GFxDisplayElement& element) { EXPECT_EQ(element.color, colour); };
}
auto Shows(const char* image)
{
    // The check owns a copy of the path, so it doesn't depend on the caller's pointer when it runs
    // later.
    return [image = std::string(image)](const GFxDisplayElement& element)
    {
        EXPECT_TRUE(element.visible);
        EXPECT_EQ(element.image, image);
    };
}
auto Hidden()
{
    // Hidden means listed with visible off: an element missing from the list fails in RunCalls
    // before this check is reached.
    return [](const GFxDisplayElement& element) { EXPECT_FALSE(element.visible); };
}
} // namespace

TEST(MannikMoviesTest, TheFaceDrawsItsSkinAndDesigns)
{
    GFxLoader loader;
    GFxMovieViewPtr face = Play(loader, "faces");
    ASSERT_NE(face, nullptr);
    const char* eyes = "textures/mannik/decals/eyes_01.png";
    const char* brows = "textures/mannik/decals/brows_02.png";
    const char* mouth = "textures/mannik/decals/mouth_01.png";
    // The order of rows counts. The CC calls for eyes and eyebrows swap the two images, so a
    // picture left from the earlier rows would fail. The animation rows expect the skin to keep
    // the 0xFF8000 of the first row, and the last row expects text that is no colour to turn it
    // white, 0xFFFFFF.
    RunCalls(*face, {
                        {"_root.ChangeSkinColor", Text("0xff8000"), "skin", Colour(0xFF8000)},
                        {"_root.ChangeEyesDynamicLoad", Text(eyes), "eyes", Shows(eyes)},
                        {"_root.ChangeEyebrowsDynamicLoad", Text(brows), "eyebrows", Shows(brows)},
                        {"_root.ChangeMouthDynamicLoad", Text(mouth), "mouth", Shows(mouth)},
                        {"_root.ChangeEyesDynamicLoadCC", Text(brows), "eyes", Shows(brows)},
                        {"_root.ChangeEyebrowsDynamicLoadCC", Text(eyes), "eyebrows", Shows(eyes)},
                        {"_root.ChangeMouthDynamicLoadCC", Text(mouth), "mouth", Shows(mouth)},
                        {"_root.RemoveEyes", Number(2), "eyes", Hidden()},
                        {"_root.RemoveEyebrows", Number(2), "eyebrows_mark", Hidden()},
                        {"_root.RemoveMouth", Number(2), "mouth", Hidden()},
                        {"_root.PlayEyeAnimation", Text("blink"), "skin", Colour(0xFF8000)},
                        {"_root.PlayEyebrowAnimation", Text("raise"), "skin", Colour(0xFF8000)},
                        {"_root.PlayMouthAnimation", Text("talk"), "skin", Colour(0xFF8000)},
                        {"_root.ChangeSkinColor", Text("not a colour"), "skin", Colour(0xFFFFFF)},
                    });
}

TEST(MannikMoviesTest, TheTorsoDrawsItsColoursAndDesign)
{
    GFxLoader loader;
    GFxMovieViewPtr torso = Play(loader, "torsos");
    ASSERT_NE(torso, nullptr);
    const char* print = "textures/mannik/decals/torso_02.png";
    // Each colour row differs from the one before it on the same element: the shirt goes from
    // 0x1A33CC to 0xFF8000, so the second call must take effect itself. The design is shown before
    // the empty text hides it, and the band is coloured by 2 before 0 hides it.
    RunCalls(*torso, {
                         {"_root.ChangeShirtColor", Text("0x1a33cc"), "shirt", Colour(0x1A33CC)},
                         {"_root.ReplaceShirtColor", Text("0xff8000"), "shirt", Colour(0xFF8000)},
                         {"_root.ChangeSkinColor", Text("0x102030"), "skin", Colour(0x102030)},
                         {"_root.ReplaceSkinColor", Text("0x405060"), "skin", Colour(0x405060)},
                         {"_root.ChangeLegsColor", Text("0x708090"), "legs", Colour(0x708090)},
                         {"_root.ChangeTorsoDynamicLoad", Text(print), "design", Shows(print)},
                         {"_root.UpdateTorso", Text(""), "design", Hidden()},
                         {"_root.ChangeTorso", Number(2), "band", Colour(0x20C040)},
                         {"_root.ChangeTorso", Number(0), "band", Hidden()},
                     });
}

TEST(MannikMoviesTest, EachFaceWheelMovieDrawsTheDesignItsPathNames)
{
    GFxLoader loader;
    const struct
    {
        const char* movie;
        const char* function;
        const char* design;
    } cases[] = {
        {"Brows_Animation", "_root.ChangeEyebrowsDynamicLoadCC", "textures/mannik/decals/brows_01.png"},
        {"Eyes_Animation", "_root.ChangeEyesDynamicLoadCC", "textures/mannik/decals/eyes_02.png"},
        {"Mouths_Animation", "_root.ChangeMouthDynamicLoadCC", "textures/mannik/decals/mouth_01.png"},
    };
    for (const auto& c : cases)
    {
        // Names the movie in failure messages, since the rows of all three cases look for the same
        // elements.
        SCOPED_TRACE(c.movie);
        GFxMovieViewPtr movie = Play(loader, c.movie);
        // Unlike a failure inside RunCalls, this one ends the whole test, leaving the later movies
        // untried.
        ASSERT_NE(movie, nullptr);
        // A row checks one element, so each call is made twice to look at both the design and its
        // mark. The empty path comes last, when both are visible, so that hiding them is a real
        // change.
        RunCalls(*movie, {
                             {c.function, Text(c.design), "design", Shows(c.design)},
                             {c.function, Text(c.design), "mark", [](const GFxDisplayElement& e) { EXPECT_TRUE(e.visible); }},
                             {c.function, Text(""), "design", Hidden()},
                             {c.function, Text(""), "mark", Hidden()},
                         });
    }
}
