// What the movie layer costs against plain references: a HUD-sized movie's advance and drawing (moving and
// standing still) against the same quads as bare screen elements (recording and GL backends), 1,000 glyphs
// against 1,000 untextured quads, and one "sendMessage" of ten members against a bare protected call with a
// hand-built table.
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/movie/GFxMovieView.h"
#include "platform/movie/GRenderer.h"

// The Lua headers declare plain C functions, so they need C linkage here to match a library built
// as C.
extern "C"
{
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Ten columns of 80 and six rows of 100 fill the 800 by 600 movie exactly.
constexpr int kHudQuads = 60;

// A HUD of kHudQuads rectangles, one of which moves every frame unless the HUD stands still.
std::string HudMovie(bool still = false)
{
    std::string source = "movie = {width = 800, height = 600, frameRate = 30}\n";
    // The product is taken before the remainder and stays within int: the largest is 0x102030
    // times 60, about 63 million.
    for (int i = 0; i < kHudQuads; ++i)
        source += "ui.rect{x = " + std::to_string((i % 10) * 80) + ", y = " + std::to_string((i / 10) * 100) +
                  ", width = 70, height = 90, color = " + std::to_string(0x102030 * (i + 1) % 0xFFFFFF) +
                  "}\n";
    source += "local moving = ui.rect{x = 0, y = 0, width = 10, height = 10}\n";
    // The wrap at 790 keeps the 10 wide rectangle inside the 800 wide movie.
    if (!still)
        source += "function onEnterFrame(dt) moving.x = (moving.x + 1) % 790 end\n";
    return source;
}

// Gives null when no offscreen GL context can be made, so callers that ask for GL have to check
// before use.
std::unique_ptr<NiRenderer> MakeRenderer(bool gl)
{
    if (gl)
    {
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(800, 600);
        return backend != nullptr ? NiRenderer::Create(std::move(backend)) : nullptr;
    }
    return NiRenderer::Create(std::make_unique<NiRecordingBackend>(800, 600));
}

// Runs draw once per iteration inside a complete frame. Only this loop is timed, so what a caller
// builds beforehand stays out of the result.
template <typename Draw> void InFrames(benchmark::State& state, NiRenderer& renderer, Draw&& draw)
{
    for (auto _ : state)
    {
        renderer.BeginFrame();
        renderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        draw();
        renderer.EndUsingRenderTargetGroup();
        renderer.EndFrame();
        renderer.DisplayFrame();
    }
}

void MovieAdvanceAndDisplay(benchmark::State& state)
{
    std::unique_ptr<NiRenderer> renderer = MakeRenderer(state.range(0) != 0);
    if (renderer == nullptr)
    {
        // The return is needed as well: SkipWithError only marks the run and does not leave the
        // function.
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    GRenderer kit(*renderer);
    GFxMovieViewPtr view = new GFxMovieView(HudMovie(), "hud", nullptr, 4u << 20);
    view->SetViewport(800, 600, 0, 0, 800, 600);
    InFrames(state, *renderer,
             [&]
             {
                 // One thirtieth of a second is one frame at the movie's rate of 30, so the moving
                 // rectangle has its handler's step to make.
                 view->Advance(1.0f / 30.0f);
                 view->Display(kit);
             });
}
BENCHMARK(MovieAdvanceAndDisplay)->Arg(0)->Arg(1)->ArgName("gl");

// The same HUD standing still, as a screen's movie does most frames (drawn still, as the scene behind it
// moves): into the recording backend, what the movie layer itself costs a frame.
void StillMovieAdvanceAndDisplay(benchmark::State& state)
{
    std::unique_ptr<NiRenderer> renderer = MakeRenderer(false);
    GRenderer kit(*renderer);
    GFxMovieViewPtr view = new GFxMovieView(HudMovie(true), "hud", nullptr, 4u << 20);
    view->SetViewport(800, 600, 0, 0, 800, 600);
    InFrames(state, *renderer,
             [&]
             {
                 view->Advance(1.0f / 30.0f);
                 view->Display(kit);
             });
}
BENCHMARK(StillMovieAdvanceAndDisplay);

void BareScreenElements(benchmark::State& state)
{
    std::unique_ptr<NiRenderer> renderer = MakeRenderer(state.range(0) != 0);
    if (renderer == nullptr)
    {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    NiScreenElementsPtr quads = new NiScreenElements(new NiScreenElementsData(false, true, 0));
    // The bound is inclusive to give 61 quads, as many as the movie's 60 rectangles and its moving
    // one.
    for (int i = 0; i <= kHudQuads; ++i)
    {
        const int polygon = quads->Insert(4);
        // Positions and sizes are fractions of the screen: 0.1 is the movie's 80 out of 800, and
        // 0.15 its 90 out of 600.
        quads->SetRectangle(polygon, (i % 10) * 0.1f, (i / 10) * 0.16f, 0.09f, 0.15f);
        quads->SetColors(polygon, NiColorA(0.5f, 0.5f, 0.5f, 1.0f));
    }
    // Done once before the loop, as these quads never change; the timed part is only the camera
    // set-up and the draw.
    quads->UpdateProperties();
    quads->Update(0.0f);
    InFrames(state, *renderer,
             [&]
             {
                 renderer->SetScreenSpaceCameraData();
                 renderer->RenderImmediate(quads);
             });
}
BENCHMARK(BareScreenElements)->Arg(0)->Arg(1)->ArgName("gl");

// 1,000 glyphs as 20 texts of 50 characters, or 1,000 plain rectangles.
void ThousandShapes(benchmark::State& state, bool glyphs)
{
    std::unique_ptr<NiRenderer> renderer = MakeRenderer(false);
    GRenderer kit(*renderer);
    std::string source = "movie = {width = 800, height = 600, frameRate = 30}\n";
    // Twenty rows of fifty make the thousand in both forms. The rectangles start 16 apart, so the
    // last ends at 49 * 16 + 12 = 796, inside the movie's width.
    for (int i = 0; i < 20; ++i)
    {
        if (glyphs)
            source += "ui.text{x = 0, y = " + std::to_string(i * 28) + ", size = 14, text = '" +
                      std::string(50, static_cast<char>('A' + i)) + "'}\n";
        else
            source += "for j = 0, 49 do ui.rect{x = j * 16, y = " + std::to_string(i * 28) +
                      ", width = 12, height = 12} end\n";
    }
    GFxMovieViewPtr view = new GFxMovieView(source, "shapes", nullptr, 4u << 20);
    view->SetViewport(800, 600, 0, 0, 800, 600);
    // There is no Advance here, so the two forms are compared on drawing alone.
    InFrames(state, *renderer, [&] { view->Display(kit); });
}
// BENCHMARK takes a function of the state alone, so each form gets a wrapper that fixes the flag.
void ThousandGlyphs(benchmark::State& state)
{
    ThousandShapes(state, true);
}
void ThousandUntexturedQuads(benchmark::State& state)
{
    ThousandShapes(state, false);
}
BENCHMARK(ThousandGlyphs);
BENCHMARK(ThousandUntexturedQuads);

void SendMessageOfTenMembers(benchmark::State& state)
{
    GFxMovieViewPtr view = new GFxMovieView(
        "movie = {width = 8, height = 8}\nfunction sendMessage(name, args) return args.m0 end", "send",
        nullptr, 4u << 20);
    GFxValue args[2];
    args[0].SetString("UpdateObjectMapInfo");
    // The ten members are set once, outside the loop, so the timing covers the call and not the
    // building of the argument.
    for (int i = 0; i < 10; ++i)
        args[1].GetOrCreateMember(("m" + std::to_string(i)).c_str()).SetNumber(i);
    GFxValue result;
    for (auto _ : state)
    {
        view->Invoke("_root.sendMessage", &result, args, 2);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(SendMessageOfTenMembers);

void BarePcallWithAHandBuiltTable(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "function sendMessage(name, args) return args.m0 end");
    for (auto _ : state)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, "sendMessage");
        lua_pushstring(L, "UpdateObjectMapInfo");
        // Room for ten named fields is reserved up front, so the table does not have to grow while
        // it is filled. Unlike the movie's arguments, it is built anew in each iteration, key
        // strings included.
        lua_createtable(L, 0, 10);
        for (int i = 0; i < 10; ++i)
        {
            lua_pushnumber(L, i);
            // The number is on top of the stack and the table just below it, hence -2; setting the
            // field pops the number.
            lua_setfield(L, -2, ("m" + std::to_string(i)).c_str());
        }
        lua_pcall(L, 2, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        // The call replaces the function and its two arguments with one result. Popping that
        // leaves the stack as the iteration found it, so it does not grow over a long run.
        lua_pop(L, 1);
    }
    lua_close(L);
}
BENCHMARK(BarePcallWithAHandBuiltTable);
} // namespace
