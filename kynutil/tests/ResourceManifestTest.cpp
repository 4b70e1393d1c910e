#include "kynutil/ResourceManifest.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{

class ResourceManifestTest : public ::testing::Test
{
protected:
    TempFolder mFolder;
    ResourceManifest mManifest;
};

} // namespace

TEST_F(ResourceManifestTest, HeaderAndRecordRules)
{
    mFolder.Write("manifest.txt", "[version]\n"
                                  "42,1.0.7\n"
                                  "[files]\n"
                                  "Client/Res/Foo.TXT,10,aaa,5,bbb,ccc\n"
                                  "client\\res\\five.txt,1,a,2,b\n"
                                  "client\\res\\seven.txt,1,a,2,b,c,ignored\n"
                                  "client\\res\\gap.txt,,a,x,b,c\r\n"
                                  "Textures/A.dds,1,a,2,b,c\n");
    ASSERT_TRUE(mManifest.LoadFile("manifest.txt", mFolder.Prefix().c_str()));
    EXPECT_EQ(42, mManifest.GetVersion());
    EXPECT_EQ("1.0.7", mManifest.GetVersionText());
    EXPECT_EQ("", mManifest.GetVersionText2());
    EXPECT_EQ(4u, mManifest.GetRecordCount());

    const ResourceManifest::Record* foo = mManifest.Find("C:\\game\\client\\res\\foo.txt");
    ASSERT_NE(nullptr, foo);
    EXPECT_EQ("client\\res\\foo.txt", foo->key);
    EXPECT_EQ(10, foo->number1);
    EXPECT_EQ("aaa", foo->text1);
    EXPECT_EQ(5, foo->number2);
    EXPECT_EQ("bbb", foo->text2);
    EXPECT_EQ("ccc", foo->text3);

    EXPECT_EQ(nullptr, mManifest.Find("five.txt")) << "five fields are not a record";
    const ResourceManifest::Record* seven = mManifest.Find("seven.txt");
    ASSERT_NE(nullptr, seven);
    EXPECT_EQ("c", seven->text3);
    const ResourceManifest::Record* gap = mManifest.Find("gap.txt");
    ASSERT_NE(nullptr, gap);
    EXPECT_EQ(0, gap->number1);
    EXPECT_EQ(0, gap->number2) << "a number without digits reads as 0";
    EXPECT_EQ("c", gap->text3) << "the carriage return ends the last field";

    // Stored under textures\a.dds, but every lookup asks for client\res\textures\a.dds.
    EXPECT_EQ(nullptr, mManifest.Find("Textures/A.dds"));
    EXPECT_EQ(nullptr, mManifest.Find(""));
    EXPECT_EQ(nullptr, mManifest.Find(nullptr));
}

TEST_F(ResourceManifestTest, HotfixReplacesRecordsAndHeader)
{
    mFolder.Write("manifest.txt", "x\n40,1.0,base\nx\nclient\\res\\foo.txt,1,old,1,a,b\nres\\x,1,a,1,a,b\n");
    mFolder.Write("hotfix.txt", "x\n41,1.1\nx\nClient/Res/Foo.TXT,2,new,2,a,b\n");
    ASSERT_TRUE(mManifest.Load("manifest.txt", "hotfix.txt", mFolder.Prefix().c_str()));
    EXPECT_EQ(41, mManifest.GetVersion());
    EXPECT_EQ("1.1", mManifest.GetVersionText());
    EXPECT_EQ("base", mManifest.GetVersionText2()) << "a header without a third field keeps the second text";
    ASSERT_NE(nullptr, mManifest.Find("foo.txt"));
    EXPECT_EQ("new", mManifest.Find("foo.txt")->text1);
    EXPECT_EQ(nullptr, mManifest.Find("res\\x")) << "looked up as client\\res\\res\\x";
}

TEST_F(ResourceManifestTest, InvalidOrMissingManifest)
{
    mFolder.Write("hotfix.txt", "x\n41,1.1\nx\nclient\\res\\foo.txt,2,new,2,a,b\n");
    EXPECT_FALSE(mManifest.Load("absent.txt", "hotfix.txt", mFolder.Prefix().c_str()));
    EXPECT_EQ(0u, mManifest.GetRecordCount()) << "the hotfix is not read without a manifest";
    EXPECT_EQ(0, mManifest.GetVersion());

    mFolder.Write("bad.txt", "x\n41\nx\nclient\\res\\foo.txt,2,new,2,a,b\n");
    EXPECT_FALSE(mManifest.LoadFile("bad.txt", mFolder.Prefix().c_str()));
    EXPECT_EQ(0u, mManifest.GetRecordCount());
    EXPECT_EQ(0, mManifest.GetVersion());
}

// With line feeds alone, the line feed is the separator that closes an empty last field.
TEST_F(ResourceManifestTest, EmptyLastFieldBeforeALineFeedCounts)
{
    mFolder.Write("manifest.txt", "x\n"
                                  "42,\n"
                                  "x\n"
                                  "client\\res\\blank.txt,1,a,2,b,\n"
                                  "client\\res\\short.txt,1,a,2,\n"
                                  "client\\res\\last.txt,1,a,2,b,");
    ASSERT_TRUE(mManifest.LoadFile("manifest.txt", mFolder.Prefix().c_str()))
        << "\"42,\" is a header of two fields";
    EXPECT_EQ(42, mManifest.GetVersion());
    EXPECT_EQ("", mManifest.GetVersionText());

    const ResourceManifest::Record* blank = mManifest.Find("blank.txt");
    ASSERT_NE(nullptr, blank) << "six fields, the last one empty";
    EXPECT_EQ("b", blank->text2);
    EXPECT_EQ("", blank->text3);
    EXPECT_EQ(nullptr, mManifest.Find("short.txt")) << "five fields with the empty one";
    EXPECT_EQ(nullptr, mManifest.Find("last.txt"))
        << "at the end of the file no separator closes the empty field";
    EXPECT_EQ(1u, mManifest.GetRecordCount());
}
