/*
 * Checks the commands that act on the property under the mouse cursor. Each first asks the camera
 * for a ray and the physics for what it hits, and then sends its message to the object found.
 * ModerationWorld sets what the cursor hits, what the property answers and what time it is, so
 * that the recorded texts are exact.
 */
#include "GameplayWorld.h"

#include "gamemessages/GetPropertyData.h"
#include "gamemessages/PropertyModerationAction.h"
#include "gamemessages/PropertyModerationLogRequest.h"
#include "gamemessages/ZoneSummaryDismissed.h"

namespace
{
// Property 900 under the cursor unless a case shows the sky; the calendar stands at a fixed second.
class ModerationWorld : public CursorWorld
{
public:
    static constexpr KYNOBJID kProperty = 900;
    // A fixed time lets the log case with -3600 expect an exact start: 1700000000 - 3600 =
    // 1699996400.
    static constexpr int64_t kNow = 1700000000;
    bool isProperty = true;

    // Puts the property back under the cursor after a row that used Sky, and makes it answer as a
    // property again.
    void ResetAnswers() override
    {
        underCursor = kProperty;
        isProperty = true;
    }

    ModerationWorld()
    {
        // Replaces the calendar clock; with the real one the start date in the log event would
        // change from run to run.
        system.SetCalendarClock([] { return kNow; });
        Record<PropertyModerationAction>("moderate",
                                         [](const PropertyModerationAction& action)
                                         {
                                             return std::to_string(action.action) + " by " +
                                                    std::to_string(action.characterID) + " [" +
                                                    WStringToUTF8(action.info) + "]";
                                         });
        Record<PropertyModerationLogRequest>("log",
                                             [](const PropertyModerationLogRequest& log)
                                             {
                                                 return std::to_string(log.resultCount) + " from " +
                                                        std::to_string(log.startingDate) + " to " +
                                                        std::to_string(log.resultsListener);
                                             });
        // Status and text are filled in even when the result is false, so a command that printed
        // without checking the result would fail the isProperty row.
        Record<GetPropertyData>("data", nullptr,
                                [this](GetPropertyData& data)
                                {
                                    data.data.moderationStatus = 2;
                                    data.data.moderationText = u"Pending review";
                                    return isProperty;
                                });
        Record<ZoneSummaryDismissed>("dismissed", [](const ZoneSummaryDismissed& dismissed)
                                     { return std::to_string(dismissed.playerID); });
    }
};

using SlashCommandModerationTest = ModerationWorld;
// The ray through the cursor: the camera asked for it, then the physics with the filter.
const std::string kCam = "camera 3088:-1";
// The number is the filter handed to the physics. /dismisszonesummary uses another one, 0x4000001,
// and so spells out its own ray event.
const std::string kRay = "ray 0x4000004";
const std::string kAtProperty = " @900";
// Id 0 means that the ray hit nothing. The camera and ray events still appear, but no message may
// follow them.
void Sky(GameplayWorld& w)
{
    static_cast<CursorWorld&>(w).underCursor = 0;
}

TEST_F(SlashCommandModerationTest, ModerationActsOnThePickedProperty)
{
    // Without arguments /propmod stops before it even asks for the ray. The action is held between
    // 0 and 5, so 9 becomes 5 and -2 becomes 0, and the reason keeps its inner blanks. The log
    // count defaults to 5 and is held between 1 and 50. A negative number is an age in seconds
    // instead: the count is then 0 and the start is the clock minus that age. The property itself
    // is named as the listener for the results.
    RunCases({
        {u"/propmod", nullptr, {}},
        {u"/propmod 3 reason text  here",
         nullptr,
         {kCam, kRay, "moderate 3 by 1001 [reason text  here]" + kAtProperty}},
        {u"/propmod 9", nullptr, {kCam, kRay, "moderate 5 by 1001 []" + kAtProperty}},
        {u"/propmod -2", nullptr, {kCam, kRay, "moderate 0 by 1001 []" + kAtProperty}},
        {u"/propmod abc", nullptr, {kCam, kRay, "moderate 0 by 1001 []" + kAtProperty}},
        {u"/propmod 3 reason", Sky, {kCam, kRay}},
        {u"/propmodlog", nullptr, {kCam, kRay, "log 5 from 0 to 900" + kAtProperty}},
        {u"/propmodlog 0", nullptr, {kCam, kRay, "log 1 from 0 to 900" + kAtProperty}},
        {u"/propmodlog 80", nullptr, {kCam, kRay, "log 50 from 0 to 900" + kAtProperty}},
        {u"/propmodlog 12", nullptr, {kCam, kRay, "log 12 from 0 to 900" + kAtProperty}},
        {u"/propmodlog -3600", nullptr, {kCam, kRay, "log 0 from 1699996400 to 900" + kAtProperty}},
        {u"/propmodlog", Sky, {kCam, kRay}},
        {u"/propmodstatus now", nullptr, {kCam, kRay, "data" + kAtProperty, "chat 0: 2: Pending review"}},
        {u"/propmodstatus",
         [](GameplayWorld& w) { static_cast<ModerationWorld&>(w).isProperty = false; },
         {kCam, kRay, "data" + kAtProperty}},
        {u"/propmodstatus", Sky, {kCam, kRay}},
        {u"/dismisszonesummary", nullptr, {kCam, "ray 0x4000001", "dismissed 0" + kAtProperty}},
        {u"/dismisszonesummary", Sky, {kCam, "ray 0x4000001"}},
    });
}
} // namespace
