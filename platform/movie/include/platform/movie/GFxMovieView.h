#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxExternalInterface.h"
#include "platform/movie/GFxFSCommandHandler.h"
#include "platform/movie/GFxLog.h"
#include "platform/movie/GFxRenderConfig.h"
#include "platform/movie/GFxTranslator.h"
#include "platform/movie/MovieHeap.h"

#include "kynutil/GFxValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class GRenderer;

// The size and speed a movie script gives in its "movie" table.
struct GFxMovieInfo
{
    int32_t width = 0;
    int32_t height = 0;
    float frameRate = 0.0f;
    // 0xRRGGBB.
    uint32_t background = 0;
};

// One element of a movie's display list as it is drawn: a rectangle, a text or an image, in movie pixels.
struct GFxDisplayElement
{
    enum Kind
    {
        Rect,
        Text,
        Image,
    };
    Kind kind = Rect;
    std::string name;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    uint32_t color = 0xFFFFFF;
    float alpha = 1.0f;
    bool visible = true;
    bool hit = false;
    // Text elements: the shown text (after translation), font name and size in pixels, and where each line
    // lies across the element's width.
    enum Align
    {
        Left,
        Center,
        Right,
    };
    std::u16string text;
    std::string font;
    float size = 16.0f;
    Align align = Left;
    // Lines broken between words so that each fits the element's width (a word wider than it keeps its own
    // line whole).
    bool wrap = false;
    // Drawn smaller than its size where its widest line would not fit its width.
    bool fit = false;
    // Movie pixels added after each letter.
    float spacing = 0.0f;
    // Image elements: the image URL.
    std::string image;
};

// One playing instance of a script movie: its own sandboxed Lua state (base, table, string and math only, an
// instruction limit per call and a capped heap), the display list it builds, and the calls between the movie
// and the program. A call that raises is logged and the movie goes on.
class GFxMovieView : public NiRefObject
{
public:
    // Viewport flags.
    enum
    {
        kRenderTexture = 1,
        kTransparent = 2,
    };
    // Hit-test kinds: every element that takes hits, or only the visible ones.
    enum HitTestType
    {
        HitTest_Shapes = 1,
        HitTest_ShapesNoInvisible = 3,
    };
    // How the stage fills the viewport: whole and keeping its aspect, centred with the rest of the viewport
    // left clear; stretched over the viewport (the default); unscaled and centred; or covering the viewport
    // keeping its aspect, cut at two sides.
    enum ScaleModeType
    {
        SM_NoScale,
        SM_ShowAll,
        SM_ExactFit,
        SM_NoBorder,
    };
    // Where the stage lies in the buffer: its top left corner in buffer pixels and the buffer pixels of one
    // movie pixel across and down.
    struct StagePlacement
    {
        float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    };
    enum SetVarType
    {
        SV_Normal = 0,
        // Applied again after each advance when the movie has cleared it.
        SV_Permanent = 1,
    };
    static constexpr uint32_t kInstructionLimit = 2000000;

    // Runs the script once; IsValid is false (with a log line) when it does not compile or raises.
    GFxMovieView(const std::string& source, const std::string& name, GFxLogPtr log, size_t heapLimit);
    ~GFxMovieView() override;

    bool IsValid() const { return m_L != nullptr; }
    const GFxMovieInfo& GetMovieInfo() const { return m_info; }
    const std::string& GetName() const { return m_name; }

    void SetTranslator(GFxTranslatorPtr translator)
    {
        m_translator = std::move(translator);
        m_displayGeneration = -1.0;
    }
    // How the kit renderer draws this view (edge anti-aliasing, curve error); null draws with neither.
    void SetRenderConfig(GFxRenderConfigPtr config) { m_renderConfig = std::move(config); }
    const GFxRenderConfigPtr& GetRenderConfig() const { return m_renderConfig; }
    void SetFSCommandHandler(GFxFSCommandHandlerPtr handler) { m_fsCommand = std::move(handler); }
    void SetExternalInterface(GFxExternalInterfacePtr handler) { m_external = std::move(handler); }
    // The reply of the ExternalInterface call being handled.
    void SetExternalInterfaceRetVal(const GFxValue& value) { m_externalReply = value; }
    void SetUserData(void* data) { m_userData = data; }
    void* GetUserData() const { return m_userData; }

    // Runs onEnterFrame(seconds); true when the display list or a variable changed since the last advance.
    bool Advance(float seconds);
    void HandleEvent(const GFxEvent& event);
    // Whether an element lies under the viewport pixel (x, y).
    bool HitTest(float x, float y, HitTestType kind) const;

    bool SetVariable(const char* path, const GFxValue& value, SetVarType type = SV_Normal);
    bool GetVariable(GFxValue* value, const char* path) const;
    // Calls the function at the dotted path ("_root.setLoginFeedback") with the values; false when there is
    // no such function or it raised.
    bool Invoke(const char* path, GFxValue* result, const GFxValue* args, unsigned int argCount);
    // The same with the arguments formatted: each "%s" takes a narrow text, each "%ls" a wide one.
    bool Invoke(const char* path, GFxValue* result, const char* format, ...);

    void SetViewport(int32_t bufferWidth, int32_t bufferHeight, int32_t x, int32_t y, int32_t width,
                     int32_t height, uint32_t flags = 0);
    void SetBackgroundAlpha(float alpha) { m_backgroundAlpha = alpha; }
    float GetBackgroundAlpha() const { return m_backgroundAlpha; }
    uint32_t GetViewportFlags() const { return m_viewportFlags; }
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    void SetViewScaleMode(ScaleModeType mode) { m_scaleMode = mode; }
    ScaleModeType GetViewScaleMode() const { return m_scaleMode; }
    StagePlacement GetStagePlacement() const;
    int32_t GetBufferWidth() const { return m_buffer[0]; }
    int32_t GetBufferHeight() const { return m_buffer[1]; }
    // The display list in drawing order; it stays valid until the next call.
    const std::vector<GFxDisplayElement>& GetDisplayList() const;
    // Draws the display list into the viewport of the renderer's current target.
    void Display(GRenderer& renderer);

    MovieHeap& GetHeap() { return *m_heap; }

private:
    static int LuaExternalCall(lua_State* L);
    static int LuaFSCommand(lua_State* L);
    static int LuaPrint(lua_State* L);
    static void InstructionHook(lua_State* L, struct lua_Debug* ar);

    bool ProtectedCall(int argCount, int resultCount, const char* what);
    bool PushGlobalFunction(const char* name) const;
    void PressAt(float x, float y);
    // The text at the index, popped.
    std::string LuaToText(int index) const;
    bool PushPath(const char* path, bool createTables, std::string& last) const;
    bool TakeChanged();
    void ApplyPermanent();
    void ToStage(float& x, float& y) const;
    void LogScript(const char* format, const std::string& text) const;
    void PushInternal(const char* field) const;

    std::string m_name;
    GFxLogPtr m_log;
    std::unique_ptr<MovieHeap> m_heap;
    lua_State* m_L = nullptr;
    int m_internalRef = -1;
    GFxMovieInfo m_info;
    GFxTranslatorPtr m_translator;
    GFxRenderConfigPtr m_renderConfig;
    GFxFSCommandHandlerPtr m_fsCommand;
    GFxExternalInterfacePtr m_external;
    GFxValue m_externalReply;
    void* m_userData = nullptr;
    std::map<std::string, GFxValue> m_permanent;
    bool m_variablesChanged = false;
    // The display list as last read out of the movie's state, and the count of the list's changes it
    // shows (negative: none, read it again).
    mutable std::vector<GFxDisplayElement> m_displayList;
    mutable double m_displayGeneration = -1.0;
    int32_t m_buffer[2] = {0, 0};
    int32_t m_viewport[4] = {0, 0, 0, 0};
    uint32_t m_viewportFlags = 0;
    ScaleModeType m_scaleMode = SM_ExactFit;
    float m_backgroundAlpha = 1.0f;
};
using GFxMovieViewPtr = NiPointer<GFxMovieView>;
