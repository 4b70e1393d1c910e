// The UI layout files: the element rules as one table of documents, merging by lower-case name across files
// and loads, a broken first file, and hostile documents.
#include "kynUISystem/UILayoutSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
// The body is put in as it stands, so it must be well-formed by itself. The default name has mixed
// case, which lets the cases look the frame up in another spelling.
std::string Frame(const std::string& body, const std::string& name = "HudLife")
{
    return "<layout><frame name=\"" + name + "\">" + body + "</frame></layout>";
}

// The percent pair comes before the offset pair, so an x offset of 12 needs two zeros ahead of it.
UILayoutAnchor Anchor(int32_t kind, const char* relativeTo, int32_t xMode, int32_t yMode,
                      int32_t xPercent = 0, int32_t yPercent = 0, int32_t xOffset = 0, int32_t yOffset = 0)
{
    UILayoutAnchor anchor = UILayoutAnchor::OfKind(kind);
    anchor.relativeTo = relativeTo;
    anchor.xMode = xMode;
    anchor.yMode = yMode;
    anchor.xPercent = xPercent;
    anchor.yPercent = yPercent;
    anchor.xOffset = xOffset;
    anchor.yOffset = yOffset;
    return anchor;
}

// Runs the case in the folder and comes back, so the layout's relative paths read that folder's files.
class InFolder
{
public:
    // Given a null buffer, getcwd allocates the path itself, so it is copied and then freed. The
    // check is an EXPECT because the ASSERT macros return from the function, which a constructor
    // does not allow.
    explicit InFolder(const std::string& folder)
    {
        char* here = getcwd(nullptr, 0);
        mHere = here;
        free(here);
        EXPECT_EQ(0, chdir(folder.c_str()));
    }
    // The working folder belongs to the whole process, so it must be restored even when an ASSERT
    // leaves the test early. The relative folder of the next InFolder also resolves only after
    // this one has gone back.
    ~InFolder() { EXPECT_EQ(0, chdir(mHere.c_str())); }

private:
    std::string mHere;
};
} // namespace

TEST(UILayoutSettings, EachElementReadsAsItsRuleSays)
{
    const UILayoutAnchor self = UILayoutAnchor::OfKind(UILayoutAnchor::kSelf);
    const UILayoutAnchor unset = UILayoutAnchor::OfKind(UILayoutAnchor::kNotSet);
    const struct
    {
        const char* what;
        std::string document;
        // The word screen gives -2; default, 0 and text that is no number give -1. Other numbers
        // are kept, even -7, and one too large becomes 2147483647. A size with an attribute
        // missing or empty is ignored as a whole, which leaves both values at 0.
        int32_t width, height;
        bool background;
        // An anchor relative to self, in any case, fills selfAnchor; the others fill refAnchor, as
        // a screen anchor when relativeTo is absent or names the screen, else as a frame anchor. A
        // later anchor replaces the earlier one whole: after Left and then Top, xMode is 6, the
        // value for a mode not given, while an unknown mode name gives -1. Percents are held
        // between 0 and 100, so 150 becomes 100 and -5 becomes 0.
        UILayoutAnchor selfAnchor, refAnchor;
    } cases[] = {
        {"screen and zero", Frame("<size x=\"screen\" y=\"0\"/>"), -2, -1, false, self, unset},
        {"default and pixels", Frame("<size x=\"default\" y=\"120\"/>"), -1, 120, false, self, unset},
        {"capital Screen is no keyword", Frame("<size x=\"Screen\" y=\"abc\"/>"), -1, -1, false, self, unset},
        {"a number with text after it is no number", Frame("<size x=\"12abc\" y=\"40\"/>"), -1, 40, false,
         self, unset},
        {"one attribute changes nothing", Frame("<size x=\"40\"/>"), 0, 0, false, self, unset},
        {"an empty attribute changes nothing", Frame("<size x=\"40\" y=\"\"/>"), 0, 0, false, self, unset},
        {"a huge number is clamped", Frame("<size x=\"99999999999\" y=\"-7\"/>"), 2147483647, -7, false, self,
         unset},
        {"background only when exactly true", Frame("<bg visible=\"True\"/>"), 0, 0, false, self, unset},
        {"background true", Frame("<bg visible=\"true\"/>"), 0, 0, true, self, unset},
        {"SELF in capitals is the self anchor",
         Frame("<anchors><anchor relativeTo=\"SELF\"><xAnchor>Right</xAnchor><yAnchor>Bottom</yAnchor>"
               "</anchor></anchors>"),
         0, 0, false, Anchor(UILayoutAnchor::kSelf, "", 3, 4), unset},
        {"two screen anchors keep the last",
         Frame("<anchors><anchor><xAnchor>Left</xAnchor></anchor><anchor relativeTo=\"Screen\"><yAnchor "
               "percent=\"150\">Top</yAnchor></anchor></anchors>"),
         0, 0, false, self, Anchor(UILayoutAnchor::kScreen, "", 6, 2, 0, 100)},
        {"percent below zero and an unknown mode",
         Frame("<anchors><anchor relativeTo=\"Score\"><xAnchor percent=\"-5\">center</xAnchor>"
               "<offset x=\"12\"/></anchor></anchors>"),
         0, 0, false, self, Anchor(UILayoutAnchor::kFrame, "Score", -1, 6, 0, 0, 12, 0)},
        {"every mode name",
         Frame("<anchors><anchor><xAnchor>Invalid</xAnchor><yAnchor>None</yAnchor>"
               "<offset x=\"-3\" y=\"8\"/></anchor></anchors>"),
         0, 0, false, self, Anchor(UILayoutAnchor::kScreen, "", 7, 0, 0, 0, -3, 8)},
    };
    for (const auto& row : cases)
    {
        // Every row needs its own settings: the rows use the same frame name and loads merge, so a
        // size from one row would otherwise show up in the next.
        UILayoutSettings settings;
        ASSERT_TRUE(settings.ParseText(row.document)) << row.what;
        // The lookup ignores case, and the frame found carries its lower-case name, not the
        // spelling asked for or the one in the document.
        const UILayoutFrame frame = settings.GetFrame("HUDLIFE");
        EXPECT_EQ("hudlife", frame.name) << row.what;
        EXPECT_EQ(row.width, frame.width) << row.what;
        EXPECT_EQ(row.height, frame.height) << row.what;
        EXPECT_EQ(row.background, frame.backgroundVisible) << row.what;
        EXPECT_EQ(row.selfAnchor, frame.selfAnchor) << row.what;
        EXPECT_EQ(row.refAnchor, frame.refAnchor) << row.what;
    }
}

TEST(UILayoutSettings, AFrameWithoutANameIsSkippedAndTheRestAreRead)
{
    UILayoutSettings settings;
    ASSERT_TRUE(
        settings.ParseText("<x><frame><size x=\"1\" y=\"1\"/></frame><frame name=\"Score\"><size x=\"3\" "
                           "y=\"4\"/></frame></x>"));
    // The nameless frame is not counted and does not end the reading. The root element here is x,
    // so its name does not matter either.
    EXPECT_EQ(1u, settings.GetFrameCount());
    EXPECT_EQ(3, settings.GetFrame("score").width);
}

// A miss is not an error. The name comes back exactly as asked, without the lower-casing a stored
// frame gets, and the size is 0, which differs from the -1 of a size set to default.
TEST(UILayoutSettings, ANameWithoutAFrameGivesTheDefaultFrameUnderThatName)
{
    UILayoutSettings settings;
    const UILayoutFrame frame = settings.GetFrame("NoSuchScene");
    EXPECT_EQ("NoSuchScene", frame.name);
    EXPECT_EQ(0, frame.width);
    EXPECT_EQ(0, frame.height);
    EXPECT_EQ(UILayoutAnchor::kSelf, frame.selfAnchor.kind);
    EXPECT_EQ(UILayoutAnchor::kNotSet, frame.refAnchor.kind);
    EXPECT_EQ(6, frame.refAnchor.xMode);
}

TEST(UILayoutSettings, ALaterFileChangesOnlyWhatItsFrameHolds)
{
    UILayoutSettings settings;
    ASSERT_TRUE(settings.ParseText(Frame("<size x=\"200\" y=\"80\"/><bg visible=\"true\"/>", "HudLife")));
    ASSERT_TRUE(settings.ParseText(Frame("<size x=\"screen\" y=\"90\"/>", "hudlife")));
    // The second document holds only a size, so width and height become -2 and 90 while the
    // background stays on from the first. The two spellings of the name lead to one frame.
    const UILayoutFrame frame = settings.GetFrame("HudLife");
    EXPECT_EQ(-2, frame.width);
    EXPECT_EQ(90, frame.height);
    EXPECT_TRUE(frame.backgroundVisible);
    EXPECT_EQ(1u, settings.GetFrameCount());
}

TEST(UILayoutSettings, ABrokenFirstFileLeavesTheSecondUnreadAndTheFramesAsTheyWere)
{
    UILayoutSettings settings;
    {
        InFolder good("fixtures/layout/good");
        ASSERT_TRUE(settings.Load(true));
    }
    EXPECT_EQ(-2, settings.GetFrame("loginscreen").width);
    EXPECT_EQ(200, settings.GetFrame("HudLife").width);
    {
        InFolder broken("fixtures/layout/broken");
        EXPECT_FALSE(settings.Load(true));
        // A width of 0 is that of an unknown frame, so nothing of Score was merged. The 5 read
        // below from the same folder shows that the second file was there and that the failed
        // first file kept it from being read.
        EXPECT_EQ(0, settings.GetFrame("Score").width);
        // Without the front end's file the game's is read.
        EXPECT_TRUE(settings.Load(false));
        EXPECT_EQ(5, settings.GetFrame("Score").width);
    }
    // The 200 comes from the good folder: neither the failed load nor the one after it clears
    // frames read earlier.
    EXPECT_EQ(200, settings.GetFrame("HudLife").width);
    {
        InFolder none("fixtures");
        EXPECT_FALSE(settings.Load(true));
    }
}

TEST(UILayoutSettings, HostileDocumentsAreRefusedOrReadWithoutHarm)
{
    UILayoutSettings settings;
    // Nesting deep enough to exhaust a recursive parser's stack is refused before it is parsed.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(settings.ParseText(deep));
    // This document is well-formed, so only its depth can have it refused: layout, 70 groups and
    // the frame make 72 levels.
    std::string nested = "<layout>";
    for (int i = 0; i < 70; ++i)
        nested += "<g>";
    nested += "<frame name=\"x\"/>";
    for (int i = 0; i < 70; ++i)
        nested += "</g>";
    EXPECT_FALSE(settings.ParseText(nested + "</layout>"));
    // Names of any length are kept whole.
    const std::string longName(5000, 'N');
    ASSERT_TRUE(settings.ParseText("<l><frame name=\"" + longName + "\"><anchors><anchor relativeTo=\"" +
                                   std::string(3000, 'R') + "\"/></anchors></frame></l>"));
    // The frame's own name is lower-cased at full length, while relativeTo keeps its capitals.
    const UILayoutFrame frame = settings.GetFrame(longName);
    EXPECT_EQ(std::string(5000, 'n'), frame.name);
    EXPECT_EQ(std::string(3000, 'R'), frame.refAnchor.relativeTo);
    // A declaration without a root element is refused like a tag left open or closed out of order.
    // The last text stops after two bytes of a three-byte UTF-8 character, where a reader that
    // goes by the lead byte alone would run past the end.
    for (const char* bad :
         {"", "not xml at all", "<layout>", "<?xml version=\"1.0\"?>", "<a><b></a>", "<layout>\xE2\x82"})
    {
        EXPECT_FALSE(settings.ParseText(bad)) << bad;
    }
    // The result tells whether the document could be read, not whether it held a frame, so an
    // empty root is a success.
    EXPECT_TRUE(settings.ParseText("<layout/>"));
}
