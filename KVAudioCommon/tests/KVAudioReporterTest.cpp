/*
 * Checks the reporter's life cycle and the text that report sites produce. The first tests drive
 * the singleton directly: what it drops, what it refuses and how it cuts long text. The others
 * send reports through ReportSite and compare whole lines, then walk the site table to check that
 * each row's format agrees with its separate fields. As the reporter is shared by the process,
 * each test that reports begins with a new set-up and destroys the instance at its end.
 */
#include "KVAudioCommon/KVAudioReporter.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "ReportCapture.h"

#include <gtest/gtest.h>

using namespace KVAudio;

namespace
{
// The callback is a plain function without a context argument, so the count has to be a global and
// is reset by the test that uses it.
int g_calls = 0;
int32_t Count(int32_t, const char16_t*)
{
    ++g_calls;
    return 0;
}
} // namespace

TEST(KVAudioReporter, DropsEverythingUntilSetUpAndAfterShutDownAndRefusesNullCallbacks)
{
    // Removes any instance left from before, so that the test begins with a reporter that is not
    // set up.
    CKVAudioReporter::DestroyInstance();
    g_calls = 0;
    CKVAudioReporter* reporter = CKVAudioReporter::GetInstance();
    EXPECT_FALSE(reporter->Report(2, u"before"));
    EXPECT_FALSE(reporter->SetUp(nullptr));
    EXPECT_FALSE(reporter->GetIsSetUp());
    EXPECT_TRUE(reporter->SetUp(&Count));
    EXPECT_TRUE(reporter->SetUp(nullptr)); // already set up: unchanged
    EXPECT_FALSE(reporter->SetCallback(nullptr));
    EXPECT_EQ(&Count, reporter->GetCallback());
    // Level 0 is the lowest level used by the sites, so its delivery shows that a new reporter's
    // threshold holds back none of them.
    EXPECT_TRUE(reporter->Report(0, u"during"));
    reporter->ShutDown();
    EXPECT_FALSE(reporter->Report(3, u"after"));
    // A valid callback is refused too, because SetCallback works only while the reporter is set
    // up.
    EXPECT_FALSE(reporter->SetCallback(&Count));
    EXPECT_EQ(&Count, reporter->GetCallback()) << "the callback stays stored";
    // Of the three reports sent, only "during" was delivered.
    EXPECT_EQ(1, g_calls);
    CKVAudioReporter::DestroyInstance();
}

TEST(KVAudioReporter, CutsALongTextToTheBufferAndAlwaysTerminates)
{
    ReportCapture capture;
    std::u16string longText(600, u'x');
    // Cutting is not a failure: the report is delivered and the result is true. The 600 units come
    // out as 511, which with the terminator fill a buffer of 512.
    EXPECT_TRUE(CKVAudioReporter::GetInstance()->Report(0, u"%s", longText.c_str()));
    ASSERT_EQ(1u, ReportCapture::Reports().size());
    EXPECT_EQ(std::u16string(511, u'x'), ReportCapture::Reports()[0].second);
}

TEST(KVAudioReportSites, EachLevelHasItsLineFormAndNamesPassThroughAsArguments)
{
    ReportCapture capture;
    // The percent signs are in the argument, not in the format, so they must come out unchanged
    // instead of being read as conversions.
    ReportSite(KVAudioSite::File_OpenFile_ForWriting, u"a%sb%n.dat");
    ReportSite(KVAudioSite::StateMachine_Update_SafetyLoop);
    ReportSite(KVAudioSite::StateMachine_Update_NegativeDelta, -0.5);
    const auto& reports = ReportCapture::Reports();
    ASSERT_EQ(3u, reports.size());
    EXPECT_EQ(2, reports[0].first);
    // The number in brackets is the line stored in the site's row, not the place where ReportSite
    // is called, so moving the call does not change the text.
    EXPECT_EQ(u"KVAudioCommon/src/KVAudioFile|KVAudio::CKVAudioFile::OpenFile(128):  ERROR!  "
              u"Failed to open file a%sb%n.dat for writing!\n",
              reports[0].second);
    EXPECT_EQ(3, reports[1].first);
    EXPECT_EQ(u"KVAudioCommon/src/KVAudioStateMachine|KVAudio::CKVAudioStateMachine::Update(74):  "
              u"******************** CRITICAL! ******************** Aborted due to safety loop counter!\n",
              reports[1].second);
    EXPECT_EQ(u"KVAudioCommon/src/KVAudioStateMachine|KVAudio::CKVAudioStateMachine::Update(37):  ERROR!  "
              u"Negative time delta (-0.500000)!\n",
              reports[2].second);
}

TEST(KVAudioReportSites, EveryRowIsWellFormed)
{
    for (int32_t i = 0; i < int32_t(KVAudioSite::Count); ++i)
    {
        const KVAudioSiteInfo& info = GetKVAudioSiteInfo(KVAudioSite(i));
        // Names the failing row in the test output. The narrowing copies unit by unit, which is
        // enough for plain ASCII names.
        SCOPED_TRACE(
            std::string(info.operation, info.operation + std::char_traits<char16_t>::length(info.operation)));
        EXPECT_GE(info.level, 0);
        EXPECT_LE(info.level, 3);
        EXPECT_GT(info.line, 0);
        std::u16string format(info.format);
        EXPECT_NE(std::u16string::npos, format.find(info.body));
        // Rows of level 0 consist of the body alone, so the line break and the qualified name are
        // required only above it.
        if (info.level > 0)
        {
            EXPECT_EQ(u'\n', format.back());
            // The qualified name: a member with its class, a free function of the namespace without one.
            const std::u16string name =
                u"|KVAudio::" + std::u16string(info.className) + info.operation + u"(";
            EXPECT_NE(std::u16string::npos, format.find(name));
            const std::u16string className(info.className);
            // The class name carries its own "::", because the prefix puts it directly before the
            // operation. For a free function it is empty.
            EXPECT_TRUE(className.empty() || className.ends_with(u"::"));
        }
    }
    // The engine's end-of-event callback is a free function.
    const std::u16string ended(GetKVAudioSiteInfo(KVAudioSite::Instance_Ended_OutsidePlaying).format);
    EXPECT_NE(std::u16string::npos, ended.find(u"|KVAudio::OnSoundEventInstanceFMODEventEnded(800):  ERROR!  "));
}
