#pragma once

#include "RenderInterfaceRig.h"

#include "kynrender/DebugTextWindow.h"
#include "kynrender/RenderMsg10013.h"
#include "kynrender/RenderMsg10032.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One line of the debug text window as the render interface took it from its queue.
struct DebugLine
{
    std::string text;
    float r, g, b, a;
    int32_t x, y;
};

// The render interface among recording neighbours, showing one debug page at a time.
class DebugPageRig : public RenderInterfaceRig
{
public:
    DebugPageRig()
    {
        DebugTextWindow::Get().Reset();
        ResetProfiler();
    }
    ~DebugPageRig() { ResetProfiler(); }
    using RenderInterfaceRig::Lines;

    // The profiler's root figures as pages read them, and no children.
    static void ResetProfiler()
    {
        PerfNode& root = *GetPerfProfiler().GetRoot();
        root.timeSum = 0;
        root.frameCount = 0;
        root.maxTime = 0;
        root.callSum = 0;
        root.maxCalls = 0;
        root.expanded = false;
        while (!root.GetChildren().empty())
            root.RemoveChildAt(0);
    }

    void Select(uint64_t mask)
    {
        RenderMsg10032 select;
        select.debugShowFlags = mask;
        Send(select);
    }
    // The lines one frame with the page selected posts.
    std::vector<DebugLine> ShowPage(int32_t page)
    {
        Select(uint64_t{1} << page);
        Frame();
        return Lines();
    }
    // The lines that reached the render interface's queue since the last look, as the next frame would draw
    // them.
    std::vector<DebugLine> Lines()
    {
        const size_t seen = render->GetScreenStrings().size();
        render->ProcessMessageQueue();
        std::vector<DebugLine> lines;
        const auto& queued = render->GetScreenStrings();
        for (size_t i = seen; i < queued.size(); ++i)
        {
            const RenderMsg10013& line = *queued[i];
            lines.push_back(DebugLine{WStringToUTF8(line.text), line.color.r, line.color.g, line.color.b,
                                      line.color.a, line.x, line.y});
        }
        return lines;
    }
    // Text and colour, one line each: the form of the golden files.
    static std::string Golden(const std::vector<DebugLine>& lines)
    {
        std::string out;
        for (const DebugLine& line : lines)
        {
            char colour[64];
            std::snprintf(colour, sizeof(colour), " | %g %g %g %g\n", line.r, line.g, line.b, line.a);
            std::string text;
            for (char c : line.text)
                text += c == '\n' ? std::string("\\n") : std::string(1, c);
            out += text + colour;
        }
        return out;
    }
    // The lines against their golden file; with KYN_GOLDEN_OUT set, what was seen is written there for
    // review.
    static void ExpectGolden(const std::vector<DebugLine>& lines, const std::string& name)
    {
        const std::string seen = Golden(lines);
        if (const char* out = std::getenv("KYN_GOLDEN_OUT"))
            std::ofstream(std::string(out) + "/" + name) << seen;
        EXPECT_EQ(seen, ReadFixture(name)) << name;
    }
    static std::string ReadFixture(const std::string& name)
    {
        std::ifstream file("fixtures/debugpages/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};
