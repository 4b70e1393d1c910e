// The object editor's bulk selections over 10,000 placed objects: Ctrl+A, each object picked through the
// level as a click would add it, against 10,000 bare selections of the wrappers; and a rubber band's start
// (every object projected once) and one frame of it against projecting the same points alone.
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Sets up one shared Zone: a real object editor holding a grid of objects, surrounded by fake
// level, camera, render and input interfaces that answer its messages. Two benchmarks drive the
// editor's bulk operations, select-similar and the marquee, and two do the bare work those rest
// on, selecting wrappers and projecting points. The Zone is static and reused, so a benchmark has
// to leave the selection empty for the next one. Checks and clean-up run with the timer paused.
constexpr KYNOBJID kObjects = 10000;

// A neighbour that answers sends through one function; posts are dropped.
class AnsweringInterface : public KYNMainInterface
{
public:
    AnsweringInterface(int32_t id, std::function<bool(BaseMessage&)> answer)
        : m_id(id), m_answer(std::move(answer))
    {
    }
    bool iSendMessage(BaseMessage* message) override { return m_answer(*message); }
    // The parameter is an rvalue reference, which by itself takes nothing over; reset is what
    // frees the message here.
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    int32_t m_id;
    std::function<bool(BaseMessage&)> m_answer;
};

// 10,000 objects on a 100 by 100 grid seen from above on a screen of 1,000 by 1,000 pixels; the level hands
// the editor what the editor root would.
struct Zone
{
    Zone()
        : level(KYN_INTERFACE_LEVEL,
                [this](BaseMessage& message)
                {
                    // Forwards three message ids to the editor and reports the rest as unhandled.
                    // The lambda captures this, so the Zone must stay at one address.
                    const uint32_t id = message.msgID;
                    return (id == QMMsg7054::kID || id == QMMsg7055::kID || id == QMMsg7011::kID) &&
                           editor.iSendMessage(message);
                }),
          camera(KYN_INTERFACE_CAMERA,
                 [](BaseMessage& message)
                 {
                     if (message.msgID != CameraWorldToScreenMsg::kID)
                         return false;
                     auto& project = static_cast<CameraWorldToScreenMsg&>(message);
                     // Gives screen positions as fractions with y pointing down. Grid cell (0, 0)
                     // lands at (0, 1), the bottom left corner, and cell (99, 99) at about (0.99,
                     // 0.01), near the top right.
                     project.x = project.point.x / 100.0f;
                     project.y = 1.0f - project.point.z / 100.0f;
                     return true;
                 }),
          render(KYN_INTERFACE_RENDER,
                 [](BaseMessage& message)
                 {
                     if (message.msgID != RenderGetScreenSizeMsg::kID)
                         return false;
                     auto& size = static_cast<RenderGetScreenSizeMsg&>(message);
                     // At 1,000 pixels a side, neighbouring grid objects lie 10 pixels apart.
                     size.width = 1000;
                     size.height = 1000;
                     return true;
                 }),
          input(KYN_INTERFACE_INPUT,
                [this](BaseMessage& message)
                {
                    if (message.msgID != InputMsg6010::kID)
                        return false;
                    auto& cursor = static_cast<InputMsg6010&>(message);
                    // Read from the Zone when the message arrives, so a benchmark moves the mouse
                    // by assigning cursorX and cursorY.
                    cursor.x = cursorX;
                    cursor.y = cursorY;
                    return true;
                })
    {
        // Clears earlier registrations, then installs the four neighbours before the editor is
        // activated and given objects.
        GetKYNInterfaceTable().Reset();
        for (KYNMainInterface* peer :
             {static_cast<KYNMainInterface*>(&level), static_cast<KYNMainInterface*>(&camera),
              static_cast<KYNMainInterface*>(&render), static_cast<KYNMainInterface*>(&input)})
            GetKYNInterfaceTable().RegisterInterface(peer);
        editor.IsActive(true);
        for (KYNOBJID id = 1; id <= kObjects; ++id)
        {
            LevelMsg7006 added;
            added.objectID = id;
            added.templateID = 300;
            added.renderValue = 1;
            added.node = new NiNode();
            // Ids fill the grid row by row: 1 goes to (0, 0), 100 to (99, 0), 101 to (0, 1) and
            // 10,000 to (99, 99). Subtracting 1 makes the first id start at the origin.
            added.node->SetTranslate(
                NiPoint3(static_cast<float>((id - 1) % 100), 0.0f, static_cast<float>((id - 1) / 100)));
            added.node->SetScale(1.0f);
            editor.iSendMessage(added);
        }
        // Flattens the manager's lists into plain pointers for the baseline loops. The editor's
        // manager keeps ownership, so these stay valid just as long as no object is removed from
        // it.
        for (const QMObjectManager::List& list : editor.GetObjectManager().GetLists())
            for (const std::unique_ptr<QMBaseObject>& object : list)
                objects.push_back(object.get());
    }
    // Clears the table before the members it points to are destroyed.
    ~Zone() { GetKYNInterfaceTable().Reset(); }

    int32_t cursorX = 0;
    int32_t cursorY = 0;
    // Declared ahead of the interfaces, whose callbacks use it, and of the pointer list that is
    // filled from it.
    QMObjectEditor editor;
    AnsweringInterface level, camera, render, input;
    std::vector<QMBaseObject*> objects;
};

// Built at the first call and shared by the four benchmarks, which keeps the cost of adding 10,000
// objects out of their loops.
Zone& TheZone()
{
    static Zone zone;
    return zone;
}

void BM_CtrlAOver10000Objects(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        zone.editor.SelectSimilar();
        state.PauseTiming();
        if (zone.editor.GetSelection().size() != kObjects)
            state.SkipWithError("not every object was selected");
        // Without this the next iteration would start with everything already selected and time a
        // different case.
        zone.editor.EmptySelectionList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kObjects));
}
BENCHMARK(BM_CtrlAOver10000Objects)->Unit(benchmark::kMillisecond);

void BM_10000BareSelectObjectCalls(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        for (QMBaseObject* object : zone.objects)
            object->SelectObject(true);
        state.PauseTiming();
        // Deselects outside the timed part, so that a timed pass always takes the objects from
        // unselected to selected.
        for (QMBaseObject* object : zone.objects)
            object->SelectObject(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kObjects));
}
BENCHMARK(BM_10000BareSelectObjectCalls)->Unit(benchmark::kMillisecond);

// The band starts in a corner and its first frame covers one object in a hundred (a 10 by 10 corner).
void BM_MarqueeStartAndOneFrameOver10000(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        zone.cursorX = 0;
        // Pixel (0, 1000) is the bottom left corner, where object 1 is projected. The band is then
        // dragged to (100, 900).
        zone.cursorY = 1000;
        zone.editor.BeginMarquee(false);
        zone.cursorX = 100;
        zone.cursorY = 900;
        // The cursor has to be moved before Run, so that this frame sees the band at its new size.
        zone.editor.Run(0.0f, 0.016f);
        state.PauseTiming();
        // Columns 0 to 9 lie at pixels 0 to 90 and rows 0 to 9 at 1000 down to 910, which gives
        // the 100 objects expected. Column 10 and row 10 fall on the band's edge at 100 and 900,
        // so the check holds only if the edge does not count.
        if (zone.editor.GetMarquee().GetCandidateCount() != kObjects ||
            zone.editor.GetSelection().size() != 100)
            state.SkipWithError("the band did not see every object or select its corner");
        // Ends the band and drops its selection untimed, so the next iteration begins a new band
        // from an empty selection.
        zone.editor.EndMarquee();
        zone.editor.EmptySelectionList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kObjects));
}
BENCHMARK(BM_MarqueeStartAndOneFrameOver10000)->Unit(benchmark::kMillisecond);

void BM_Projecting10000Points(benchmark::State& state)
{
    Zone& zone = TheZone();
    for (auto _ : state)
    {
        for (const QMBaseObject* object : zone.objects)
        {
            float x = 0.0f, y = 0.0f;
            benchmark::DoNotOptimize(GetPointScreenLoc(object->GetSceneRoot()->GetTranslate(), x, y));
            // Keeps both output coordinates in use, since the line above protects just the return
            // value.
            benchmark::DoNotOptimize(x + y);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kObjects));
}
BENCHMARK(BM_Projecting10000Points)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_CtrlAOver10000Objects", "BM_10000BareSelectObjectCalls"},
                                 {"BM_MarqueeStartAndOneFrameOver10000", "BM_Projecting10000Points"}});
}
