/*
 * Plays one script movie in a Lua state of its own, drawing on a capped heap. The constructor
 * opens a few libraries, runs the prelude and then the movie's script, and reads its size; if that
 * fails m_L stays null and the view does nothing. The program drives the movie through Advance,
 * HandleEvent, SetVariable and Invoke, and the script calls back through print, fscommand and
 * ExternalInterface.call. GetDisplayList copies the script's elements out for drawing and hit
 * tests. The methods share one Lua stack, so each must leave it balanced.
 */
#include "platform/movie/GFxMovieView.h"

#include "MoviePrelude.h"
#include "MovieValues.h"

#include "kynutil/KynStringConvert.h"
#include "platform/movie/GRenderer.h"

extern "C"
{
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace
{
// The callbacks registered by the constructor carry the view as their first upvalue. It is a bare
// pointer, so the view must stay at one address while its state lives.
GFxMovieView& Self(lua_State* L)
{
    return *static_cast<GFxMovieView*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Reads a field of a plain table at the index without metamethods.
void RawField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    // Pushing the name moves a relative index down by one: a table at -1 is now at -2. A
    // pseudo-index such as LUA_GLOBALSINDEX is negative too and must not be passed here. The value
    // found, or nil, is left for the caller to pop.
    lua_rawget(L, table < 0 ? table - 1 : table);
}

float NumberField(lua_State* L, int table, const char* name, float fallback)
{
    RawField(L, table, name);
    // Only a real number counts; a numeric string such as "12" gives the fallback.
    const float value = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

std::string TextField(lua_State* L, int table, const char* name)
{
    RawField(L, table, name);
    std::string text;
    // A number is turned into text on the stack copy, so the table's own field keeps its type. Any
    // other type gives an empty string.
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
    {
        size_t size = 0;
        const char* data = lua_tolstring(L, -1, &size);
        text.assign(data, size);
    }
    lua_pop(L, 1);
    return text;
}

// The line break of an HTML text field ("<br>", "<BR/>", "<br />"): the game's texts for such fields break
// their lines so, and a text drawn raw would show the markup.
void BreakLinesAtHtmlBreaks(std::u16string& text)
{
    std::u16string lines;
    lines.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        size_t end = at + 1;
        // Setting bit 0x20 folds B (0x42) to b (0x62). Past the end it gives 0, which matches no
        // letter, so a text ending in "<b" is not overrun.
        const auto lower = [&](size_t i) { return i < text.size() ? (text[i] | 0x20) : 0; };
        if (text[at] == u'<' && lower(at + 1) == u'b' && lower(at + 2) == u'r')
        {
            // In "a<br />b" the tag starts at 1: end goes from 4 over the space to 5, over the
            // slash to 6, finds the closing bracket there, and reading resumes at 7.
            end = at + 3;
            while (end < text.size() && text[end] == u' ')
                ++end;
            if (end < text.size() && text[end] == u'/')
                ++end;
            if (end < text.size() && text[end] == u'>')
            {
                lines += u'\n';
                at = end + 1;
                continue;
            }
            // Not a break after all, as in "<bread>": only the opening bracket is copied and the
            // letters after it are read again as plain text.
            end = at + 1;
        }
        lines += text[at];
        at = end;
    }
    text = std::move(lines);
}

bool BoolField(lua_State* L, int table, const char* name)
{
    RawField(L, table, name);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

// luaL_loadbuffer takes precompiled chunks as well as text, and tells them apart by this first
// byte.
bool IsBinaryChunk(const std::string& source)
{
    return !source.empty() && source[0] == LUA_SIGNATURE[0];
}
} // namespace

GFxMovieView::GFxMovieView(const std::string& source, const std::string& name, GFxLogPtr log,
                           size_t heapLimit)
    : m_name(name), m_log(std::move(log)), m_heap(std::make_unique<MovieHeap>(heapLimit))
{
    if (IsBinaryChunk(source))
    {
        LogScript("%s: a precompiled script is not played", m_name);
        return;
    }
    // The cap stays off while the state is built: the libraries are opened outside a protected
    // call, where a refused allocation would end in Lua's panic and take the process down.
    m_heap->SetLimitEnforced(false);
    m_L = lua_newstate(&MovieHeap::Allocate, m_heap.get());
    if (m_L == nullptr)
    {
        LogScript("%s: no script state", m_name);
        return;
    }
    // Base, table, string and math only: no files, no modules, no operating system.
    const lua_CFunction libraries[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction open : libraries)
    {
        lua_pushcfunction(m_L, open);
        lua_call(m_L, 0, 0);
    }
    // The base library has just registered several of these, so they can only be taken away after
    // it is opened. Without load and loadstring a script cannot compile further chunks at run
    // time.
    for (const char* removed : {"dofile", "loadfile", "load", "loadstring", "newproxy", "require", "module"})
    {
        lua_pushnil(m_L);
        lua_setfield(m_L, LUA_GLOBALSINDEX, removed);
    }
    lua_pushlightuserdata(m_L, this);
    lua_pushcclosure(m_L, &GFxMovieView::LuaPrint, 1);
    lua_setfield(m_L, LUA_GLOBALSINDEX, "print");
    lua_pushlightuserdata(m_L, this);
    lua_pushcclosure(m_L, &GFxMovieView::LuaFSCommand, 1);
    lua_setfield(m_L, LUA_GLOBALSINDEX, "fscommand");
    lua_newtable(m_L);
    lua_pushlightuserdata(m_L, this);
    lua_pushcclosure(m_L, &GFxMovieView::LuaExternalCall, 1);
    lua_setfield(m_L, -2, "call");
    lua_setfield(m_L, LUA_GLOBALSINDEX, "ExternalInterface");

    bool ok = luaL_loadbuffer(m_L, kMoviePrelude, std::strlen(kMoviePrelude), "=ui") == 0;
    if (ok)
    {
        // One table is both the prelude's only argument and a registry entry. It is pushed twice
        // because luaL_ref pops one copy. PushInternal later finds list, generation, takeChanged
        // and null in it, whatever the script does to its globals.
        lua_newtable(m_L);
        lua_pushvalue(m_L, -1);
        m_internalRef = luaL_ref(m_L, LUA_REGISTRYINDEX);
        ok = ProtectedCall(1, 0, "library");
        // This is harmless when the prelude failed: the field is then nil, and ok keeps the
        // movie's script from running.
        PushInternal("null");
        lua_setfield(m_L, LUA_REGISTRYINDEX, MovieValues::kNullKey);
    }
    // The leading "=" makes Lua show the name as it stands in error messages, instead of wrapping
    // it as a quoted piece of source.
    const std::string chunkName = "=" + m_name;
    if (ok && luaL_loadbuffer(m_L, source.data(), source.size(), chunkName.c_str()) != 0)
    {
        LogScript("%s", LuaToText(-1));
        ok = false;
    }
    ok = ok && ProtectedCall(0, 0, "start");
    if (ok)
    {
        // Raw access matters here: this runs outside a protected call, so an error raised by a
        // metamethod on the globals would have nothing to catch it.
        lua_pushstring(m_L, "movie");
        lua_rawget(m_L, LUA_GLOBALSINDEX);
        if (lua_istable(m_L, -1))
        {
            m_info.width = static_cast<int32_t>(NumberField(m_L, -1, "width", 0.0f));
            m_info.height = static_cast<int32_t>(NumberField(m_L, -1, "height", 0.0f));
            m_info.frameRate = NumberField(m_L, -1, "frameRate", 30.0f);
            m_info.background = static_cast<uint32_t>(NumberField(m_L, -1, "background", 0.0f));
        }
        lua_pop(m_L, 1);
        // Width and height default to 0, so leaving them out is refused, as is 0.5, which
        // truncates to 0. The frameRate test is written as a negated range so that NaN, which
        // fails every comparison, is refused too.
        if (m_info.width <= 0 || m_info.height <= 0 || m_info.width > 16384 || m_info.height > 16384 ||
            !(m_info.frameRate > 0.0f && m_info.frameRate <= 1000.0f))
        {
            LogScript("%s: the movie table gives no usable width, height and frameRate", m_name);
            ok = false;
        }
    }
    if (!ok)
    {
        // Closing runs through m_heap's allocator, so the heap must still exist. The null pointer
        // left behind is what marks the view as unusable.
        lua_close(m_L);
        m_L = nullptr;
        return;
    }
    // Until the program sets another viewport the stage maps one to one: scale 1, no offset.
    SetViewport(m_info.width, m_info.height, 0, 0, m_info.width, m_info.height);
}

GFxMovieView::~GFxMovieView()
{
    // Members are destroyed after this body, so m_heap is still there to take back the state's
    // blocks.
    if (m_L != nullptr)
        lua_close(m_L);
}

// Takes the value off the stack as well as reading it, so index must name the top one. The copy is
// made before the pop because Lua may free the string afterwards. An error value that is neither
// text nor number, such as a table, gives the fixed words.
std::string GFxMovieView::LuaToText(int index) const
{
    size_t size = 0;
    const char* text = lua_tolstring(m_L, index, &size);
    std::string copy = text != nullptr ? std::string(text, size) : std::string("(error without text)");
    lua_pop(m_L, 1);
    return copy;
}

// The format must hold exactly one %s, which the text fills.
void GFxMovieView::LogScript(const char* format, const std::string& text) const
{
    if (m_log != nullptr)
        m_log->LogMessage(GFxLog::Log_ScriptError, format, text.c_str());
}

// Called by Lua once the instruction count is reached; the error raised here unwinds to the
// lua_pcall in ProtectedCall, which reports it like any other script error.
void GFxMovieView::InstructionHook(lua_State* L, lua_Debug*)
{
    luaL_error(L, "the movie script ran too long (more than %d instructions in one call)",
               static_cast<int>(kInstructionLimit));
}

// Expects the function and its arguments on top of the stack and takes them off. On success
// resultCount results are left there; on failure the error is logged and nothing is left, so
// callers must not pop after false.
bool GFxMovieView::ProtectedCall(int argCount, int resultCount, const char* what)
{
    lua_sethook(m_L, &GFxMovieView::InstructionHook, LUA_MASKCOUNT, static_cast<int>(kInstructionLimit));
    m_heap->SetLimitEnforced(true);
    const int status = lua_pcall(m_L, argCount, resultCount, 0);
    // Back off before anything else is pushed, since the program's own pushes run unprotected.
    m_heap->SetLimitEnforced(false);
    lua_sethook(m_L, nullptr, 0, 0);
    if (status != 0)
    {
        LogScript("%s", m_name + ": " + what + ": " + LuaToText(-1));
        return false;
    }
    return true;
}

void GFxMovieView::PushInternal(const char* field) const
{
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_internalRef);
    RawField(m_L, -1, field);
    // Drops the table beneath, so the net effect is one pushed value, nil when the field is
    // missing.
    lua_remove(m_L, -2);
}

// On true the function stays on the stack for the caller to call; on false nothing is left. The
// lookup is raw, so metamethods on the globals do not run.
bool GFxMovieView::PushGlobalFunction(const char* name) const
{
    lua_pushstring(m_L, name);
    lua_rawget(m_L, LUA_GLOBALSINDEX);
    if (lua_isfunction(m_L, -1))
        return true;
    lua_pop(m_L, 1);
    return false;
}

// Asks the prelude whether the display list changed. A missing function or a failed call counts as
// a change, so the doubt costs a redraw and not a stale picture.
bool GFxMovieView::TakeChanged()
{
    PushInternal("takeChanged");
    if (!lua_isfunction(m_L, -1))
    {
        lua_pop(m_L, 1);
        return true;
    }
    if (!ProtectedCall(0, 1, "display list"))
        return true;
    const bool changed = lua_toboolean(m_L, -1) != 0;
    lua_pop(m_L, 1);
    return changed;
}

bool GFxMovieView::Advance(float seconds)
{
    if (m_L == nullptr)
        return false;
    if (PushGlobalFunction("onEnterFrame"))
    {
        lua_pushnumber(m_L, seconds);
        ProtectedCall(1, 0, "onEnterFrame");
    }
    // Comes after the script's frame, so a permanent variable the script just cleared is back
    // before the frame ends, and its return counts as a change below.
    ApplyPermanent();
    // TakeChanged stands first so that it runs even when m_variablesChanged is already set; the
    // other way round it would be skipped and its answer would turn up a frame late.
    const bool changed = TakeChanged() || m_variablesChanged;
    m_variablesChanged = false;
    return changed;
}

// Works out scale and offset from stage to viewport. A 1280x720 stage in a 1920x1200 viewport has
// across 1.5 and down 1.667: SM_ShowAll takes 1.5, giving 1920x1080 with 60 left above and below.
// SM_NoBorder takes 1.667, giving a width of about 2133, and x is about -107, so the sides are
// cut.
GFxMovieView::StagePlacement GFxMovieView::GetStagePlacement() const
{
    StagePlacement placed;
    const float width = static_cast<float>(m_viewport[2]);
    const float height = static_cast<float>(m_viewport[3]);
    const float stageWidth = static_cast<float>(m_info.width);
    const float stageHeight = static_cast<float>(m_info.height);
    // With an empty viewport or stage the divisions are skipped and the scale stays as
    // StagePlacement starts it.
    if (width > 0.0f && height > 0.0f && stageWidth > 0.0f && stageHeight > 0.0f)
    {
        const float across = width / stageWidth;
        const float down = height / stageHeight;
        switch (m_scaleMode)
        {
        case SM_ShowAll:
            placed.scaleX = placed.scaleY = std::min(across, down);
            break;
        case SM_NoScale:
            break;
        case SM_NoBorder:
            placed.scaleX = placed.scaleY = std::max(across, down);
            break;
        case SM_ExactFit:
        default:
            placed.scaleX = across;
            placed.scaleY = down;
            break;
        }
    }
    // Centred; a stage of the viewport's own shape fills it exactly.
    placed.x = static_cast<float>(m_viewport[0]) + (width - stageWidth * placed.scaleX) * 0.5f;
    placed.y = static_cast<float>(m_viewport[1]) + (height - stageHeight * placed.scaleY) * 0.5f;
    return placed;
}

// The inverse of the placement. With scale 1.5 and y offset 60, the point (960, 600) becomes (640,
// 360), the middle of a 1280x720 stage.
void GFxMovieView::ToStage(float& x, float& y) const
{
    const StagePlacement placed = GetStagePlacement();
    x = (x - placed.x) / placed.scaleX;
    y = (y - placed.y) / placed.scaleY;
}

void GFxMovieView::HandleEvent(const GFxEvent& event)
{
    if (m_L == nullptr)
        return;
    float x = event.x;
    float y = event.y;
    ToStage(x, y);
    const char* handler = nullptr;
    switch (event.type)
    {
    case GFxEvent::MouseMove:
        handler = "onMouseMove";
        break;
    case GFxEvent::MouseDown:
        handler = "onMouseDown";
        // The element's own onPress runs before the movie's onMouseDown, and both run for the same
        // press.
        PressAt(x, y);
        break;
    case GFxEvent::MouseUp:
        handler = "onMouseUp";
        break;
    case GFxEvent::MouseWheel:
        handler = "onMouseWheel";
        break;
    case GFxEvent::KeyDown:
        handler = "onKeyDown";
        break;
    case GFxEvent::KeyUp:
        handler = "onKeyUp";
        break;
    case GFxEvent::CharEvent:
        handler = "onChar";
        break;
    case GFxEvent::TextInput:
        handler = "onText";
        break;
    }
    if (event.type == GFxEvent::TextInput && (event.text == nullptr || event.text[0] == 0))
        return;
    // An event type without a case leaves handler null. Lua pushes nil for a null string, the
    // lookup finds no function, and the event is dropped.
    if (!PushGlobalFunction(handler))
        return;
    // The number of values pushed in each branch must match the count given to ProtectedCall, and
    // their order is what the script's handler receives.
    if (event.type == GFxEvent::KeyDown || event.type == GFxEvent::KeyUp)
    {
        lua_pushnumber(m_L, static_cast<lua_Number>(event.value));
        lua_pushnumber(m_L, static_cast<lua_Number>(event.asciiCode));
        lua_pushnumber(m_L, static_cast<lua_Number>(event.wideChar));
        lua_pushnumber(m_L, static_cast<lua_Number>(event.modifiers));
        ProtectedCall(4, 0, handler);
        return;
    }
    if (event.type == GFxEvent::TextInput)
    {
        lua_pushstring(m_L, event.text);
        ProtectedCall(1, 0, handler);
        return;
    }
    if (event.type == GFxEvent::CharEvent)
    {
        lua_pushnumber(m_L, static_cast<lua_Number>(event.value));
        ProtectedCall(1, 0, handler);
        return;
    }
    if (event.type == GFxEvent::MouseWheel)
    {
        lua_pushnumber(m_L, static_cast<lua_Number>(event.scrollAmount));
        lua_pushnumber(m_L, x);
        lua_pushnumber(m_L, y);
        ProtectedCall(3, 0, handler);
        return;
    }
    // What is left here is mouse movement and the two button events: stage coordinates first, then
    // the event's value.
    lua_pushnumber(m_L, x);
    lua_pushnumber(m_L, y);
    lua_pushnumber(m_L, static_cast<lua_Number>(event.value));
    ProtectedCall(3, 0, handler);
}

void GFxMovieView::PressAt(float x, float y)
{
    // The topmost visible element that takes hits and lies under the point gets the press.
    PushInternal("list");
    if (!lua_istable(m_L, -1))
    {
        lua_pop(m_L, 1);
        return;
    }
    // Later entries lie on top, so the search runs from the end of the list.
    for (int i = static_cast<int>(lua_objlen(m_L, -1)); i >= 1; --i)
    {
        lua_rawgeti(m_L, -1, i);
        if (lua_istable(m_L, -1) && BoolField(m_L, -1, "hit") && BoolField(m_L, -1, "visible"))
        {
            const float left = NumberField(m_L, -1, "x", 0.0f), top = NumberField(m_L, -1, "y", 0.0f);
            const float right = left + NumberField(m_L, -1, "width", 0.0f);
            const float bottom = top + NumberField(m_L, -1, "height", 0.0f);
            // Left and top edges are inside, right and bottom outside: an element at x 0 with
            // width 100 takes 99.5 but not 100, so neighbours that touch never share a point.
            if (x >= left && x < right && y >= top && y < bottom)
            {
                RawField(m_L, -1, "onPress");
                if (lua_isfunction(m_L, -1))
                {
                    // The function now lies above the element, which has moved to -2. The script's
                    // self goes in as the first argument, before the coordinates.
                    RawField(m_L, -2, "self");
                    lua_pushnumber(m_L, x);
                    lua_pushnumber(m_L, y);
                    ProtectedCall(3, 0, "onPress");
                }
                else
                {
                    lua_pop(m_L, 1);
                }
                // ProtectedCall or the pop above has cleared the function, leaving the element and
                // the list. The search ends here even without an onPress, so a press does not fall
                // through to what lies below.
                lua_pop(m_L, 2);
                return;
            }
        }
        lua_pop(m_L, 1);
    }
    lua_pop(m_L, 1);
}

// Takes viewport coordinates, not stage ones. Invisible elements are passed over only for
// HitTest_ShapesNoInvisible; other kinds hit them as well.
bool GFxMovieView::HitTest(float x, float y, HitTestType kind) const
{
    ToStage(x, y);
    for (const GFxDisplayElement& element : GetDisplayList())
    {
        if (!element.hit || (kind == HitTest_ShapesNoInvisible && !element.visible))
            continue;
        if (x >= element.x && x < element.x + element.width && y >= element.y &&
            y < element.y + element.height)
            return true;
    }
    return false;
}

const std::vector<GFxDisplayElement>& GFxMovieView::GetDisplayList() const
{
    // The returned reference is to this member, so its contents hold only until a later call
    // rebuilds the list.
    std::vector<GFxDisplayElement>& elements = m_displayList;
    if (m_L == nullptr)
    {
        elements.clear();
        m_displayGeneration = -1.0;
        return elements;
    }
    // The list is drawn every frame and changes seldom: it is read out of the movie's state (a field lookup
    // and a copy for each property of each element) only after it changed.
    double generation = -1.0;
    // Exactly one value is on the stack at the end of this test, whichever part fails: the
    // non-function, the error message or the result. One pop is therefore right in each case.
    PushInternal("generation");
    if (lua_isfunction(m_L, -1) && lua_pcall(m_L, 0, 1, 0) == 0 && lua_isnumber(m_L, -1))
        generation = lua_tonumber(m_L, -1);
    lua_pop(m_L, 1);
    // A generation of -1 means that nothing usable is held, so a prelude that gives no number
    // makes the list be read afresh on each call.
    if (generation >= 0.0 && generation == m_displayGeneration)
        return elements;
    elements.clear();
    // Marked as unread until the end, so that leaving early does not pass off an empty list as
    // current.
    m_displayGeneration = -1.0;
    PushInternal("list");
    if (!lua_istable(m_L, -1))
    {
        lua_pop(m_L, 1);
        return elements;
    }
    const int count = static_cast<int>(lua_objlen(m_L, -1));
    elements.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(m_L, -1, i);
        if (lua_istable(m_L, -1))
        {
            GFxDisplayElement element;
            const std::string kind = TextField(m_L, -1, "kind");
            // A kind that is neither text nor image, or is missing, is drawn as a rectangle.
            element.kind = kind == "text"    ? GFxDisplayElement::Text
                           : kind == "image" ? GFxDisplayElement::Image
                                             : GFxDisplayElement::Rect;
            element.name = TextField(m_L, -1, "name");
            element.x = NumberField(m_L, -1, "x", 0.0f);
            element.y = NumberField(m_L, -1, "y", 0.0f);
            element.width = NumberField(m_L, -1, "width", 0.0f);
            element.height = NumberField(m_L, -1, "height", 0.0f);
            // The default is 0xFFFFFF, white. A float holds whole numbers exactly up to 16777216,
            // so a 24-bit colour passes through it unharmed, and the mask drops higher bits.
            element.color = static_cast<uint32_t>(NumberField(m_L, -1, "color", 16777215.0f)) & 0xFFFFFFu;
            element.alpha = NumberField(m_L, -1, "alpha", 1.0f);
            element.visible = BoolField(m_L, -1, "visible");
            element.hit = BoolField(m_L, -1, "hit");
            element.font = TextField(m_L, -1, "font");
            element.size = NumberField(m_L, -1, "size", 16.0f);
            element.fit = BoolField(m_L, -1, "fit");
            element.spacing = NumberField(m_L, -1, "spacing", 0.0f);
            const std::string align = TextField(m_L, -1, "align");
            element.align = align == "center"  ? GFxDisplayElement::Center
                            : align == "right" ? GFxDisplayElement::Right
                                               : GFxDisplayElement::Left;
            element.wrap = BoolField(m_L, -1, "wrap");
            element.image = TextField(m_L, -1, "image");
            element.text = UTF8ToWString(TextField(m_L, -1, "text"));
            // Translation comes before the line breaks are handled, because the translated text
            // may itself bring in break tags.
            if (element.kind == GFxDisplayElement::Text && m_translator != nullptr)
                m_translator->Translate(element.text);
            if (element.kind == GFxDisplayElement::Text && BoolField(m_L, -1, "html"))
                BreakLinesAtHtmlBreaks(element.text);
            elements.push_back(std::move(element));
        }
        lua_pop(m_L, 1);
    }
    lua_pop(m_L, 1);
    m_displayGeneration = generation;
    return elements;
}

// Walks a dotted path from the globals. For "a.b.c" it leaves the table a.b on the stack and puts
// "c" in last, so that the caller can read or write the final field. On false the stack is as it
// was before. Lookups are raw, so no metamethods run.
bool GFxMovieView::PushPath(const char* path, bool createTables, std::string& last) const
{
    if (m_L == nullptr || path == nullptr || *path == '\0')
        return false;
    std::string rest = path;
    lua_pushvalue(m_L, LUA_GLOBALSINDEX);
    size_t dot = 0;
    while ((dot = rest.find('.')) != std::string::npos)
    {
        const std::string part = rest.substr(0, dot);
        rest = rest.substr(dot + 1);
        lua_pushlstring(m_L, part.data(), part.size());
        lua_rawget(m_L, -2);
        if (!lua_istable(m_L, -1))
        {
            lua_pop(m_L, 1);
            if (!createTables)
            {
                lua_pop(m_L, 1);
                return false;
            }
            // With createTables set, anything that is not a table is replaced, so setting "a.b"
            // when a is a number discards that number. The copy pushed below goes to the parent at
            // -4, and the new table stays as the next step.
            lua_newtable(m_L);
            lua_pushlstring(m_L, part.data(), part.size());
            lua_pushvalue(m_L, -2);
            lua_rawset(m_L, -4);
        }
        lua_remove(m_L, -2);
    }
    last = rest;
    // A path ending in a dot leaves last empty; the comma expression then pops the table and
    // yields false.
    return !last.empty() || (lua_pop(m_L, 1), false);
}

bool GFxMovieView::SetVariable(const char* path, const GFxValue& value, SetVarType type)
{
    std::string last;
    if (!PushPath(path, true, last))
        return false;
    bool refused = false;
    lua_pushlstring(m_L, last.data(), last.size());
    MovieValues::Push(m_L, value, refused);
    // The parent table is at -3, below key and value. A raw write does not set off the script's
    // __newindex.
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
    // The variable has still been set, with the part that was too deep cut off, and the method
    // returns true.
    if (refused)
        LogScript("%s", m_name + ": a value deeper than the movie takes was cut at " + path);
    // Keeps a copy for ApplyPermanent to put back if the variable is later gone.
    if (type == SV_Permanent)
        m_permanent[path] = value;
    m_variablesChanged = true;
    return true;
}

bool GFxMovieView::GetVariable(GFxValue* value, const char* path) const
{
    std::string last;
    if (value == nullptr || !PushPath(path, false, last))
        return false;
    lua_pushlstring(m_L, last.data(), last.size());
    lua_rawget(m_L, -2);
    bool refused = false;
    *value = MovieValues::Read(m_L, -1, refused);
    // A nil variable counts as not found, though *value has been overwritten by then.
    const bool found = !lua_isnil(m_L, -1);
    lua_pop(m_L, 2);
    if (refused)
        LogScript("%s", m_name + ": " + path + " is deeper than the program takes, or holds itself");
    return found;
}

// Puts a permanent variable back only when it is missing; a different value written by the script
// is left alone. SV_Normal keeps SetVariable from writing to m_permanent while this loop walks it.
void GFxMovieView::ApplyPermanent()
{
    for (const auto& [path, value] : m_permanent)
    {
        GFxValue current;
        if (!GetVariable(&current, path.c_str()))
            SetVariable(path.c_str(), value, SV_Normal);
    }
}

bool GFxMovieView::Invoke(const char* path, GFxValue* result, const GFxValue* args, unsigned int argCount)
{
    std::string last;
    if (!PushPath(path, false, last))
        return false;
    lua_pushlstring(m_L, last.data(), last.size());
    lua_rawget(m_L, -2);
    // The parent table goes first, so the function lies directly beneath its arguments and the
    // refusal below has one value to pop.
    lua_remove(m_L, -2);
    // Lua guarantees only a small number of free stack slots, so room for the arguments is asked
    // for before any is pushed, with 4 to spare.
    if (!lua_isfunction(m_L, -1) || !lua_checkstack(m_L, static_cast<int>(argCount) + 4))
    {
        lua_pop(m_L, 1);
        return false;
    }
    bool refused = false;
    for (unsigned int i = 0; i < argCount; ++i)
        MovieValues::Push(m_L, args[i], refused);
    // The error is already logged and the stack cleared; result is left untouched.
    if (!ProtectedCall(static_cast<int>(argCount), 1, path))
        return false;
    if (result != nullptr)
        *result = MovieValues::Read(m_L, -1, refused);
    lua_pop(m_L, 1);
    // One flag covers the arguments and the result, and the call still counts as made.
    if (refused)
        LogScript("%s", m_name + ": a value of the call to " + path + " was too deep or held itself");
    return true;
}

// Only %s and %ls take an argument; other characters are skipped. Thus "%s,%ls" passes two. A %d
// must not be used: its argument would stay unread and be taken for the next string. Unlike in
// printf, %ls means char16_t text.
bool GFxMovieView::Invoke(const char* path, GFxValue* result, const char* format, ...)
{
    std::vector<GFxValue> args;
    va_list list;
    va_start(list, format);
    for (const char* at = format != nullptr ? format : ""; *at != '\0'; ++at)
    {
        if (std::strncmp(at, "%ls", 3) == 0)
        {
            args.push_back(GFxValue::FromStringW(va_arg(list, const char16_t*)));
            at += 2;
        }
        else if (std::strncmp(at, "%s", 2) == 0)
        {
            args.push_back(GFxValue::FromString(va_arg(list, const char*)));
            at += 1;
        }
    }
    va_end(list);
    return Invoke(path, result, args.data(), static_cast<unsigned int>(args.size()));
}

void GFxMovieView::SetViewport(int32_t bufferWidth, int32_t bufferHeight, int32_t x, int32_t y, int32_t width,
                               int32_t height, uint32_t flags)
{
    m_buffer[0] = bufferWidth;
    m_buffer[1] = bufferHeight;
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    m_viewportFlags = flags;
}

void GFxMovieView::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = m_viewport[0];
    y = m_viewport[1];
    width = m_viewport[2];
    height = m_viewport[3];
}

int GFxMovieView::LuaPrint(lua_State* L)
{
    GFxMovieView& self = Self(L);
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i)
    {
        if (i > 1)
            line += "\t";
        size_t size = 0;
        // Numbers count as strings here, while other types print as their type name: print("a",
        // true) logs "a", a tab and "boolean".
        const char* text = lua_isstring(L, i) ? lua_tolstring(L, i, &size) : nullptr;
        line += text != nullptr ? std::string(text, size) : std::string(luaL_typename(L, i));
    }
    if (self.m_log != nullptr)
        self.m_log->LogMessage(GFxLog::Log_Message, "%s: %s", self.m_name.c_str(), line.c_str());
    return 0;
}

int GFxMovieView::LuaFSCommand(lua_State* L)
{
    GFxMovieView& self = Self(L);
    const std::string command = luaL_checkstring(L, 1);
    const std::string arguments = luaL_optstring(L, 2, "");
    if (self.m_fsCommand != nullptr)
    {
        // The local copy holds the handler through the call, even if the callback gives the view
        // another one.
        GFxFSCommandHandlerPtr handler = self.m_fsCommand;
        handler->Callback(self, command.c_str(), arguments.c_str());
    }
    return 0;
}

int GFxMovieView::LuaExternalCall(lua_State* L)
{
    GFxMovieView& self = Self(L);
    const std::string method = luaL_checkstring(L, 1);
    std::vector<GFxValue> args;
    bool refused = false;
    // Argument 1 is the method's name, so the values to pass begin at 2. One that is too deep is
    // logged, and the call still goes ahead.
    for (int i = 2; i <= lua_gettop(L); ++i)
        args.push_back(MovieValues::Read(L, i, refused));
    if (refused)
        self.LogScript("%s", self.m_name + ": an argument of " + method + " was too deep or held itself");
    if (self.m_external == nullptr)
        return 0;
    GFxExternalInterfacePtr handler = self.m_external;
    // The reply travels through this member: cleared first so that an earlier answer cannot be
    // taken for this one, filled during the callback if the handler answers, then copied and
    // cleared before it is pushed to the script.
    self.m_externalReply.SetUndefined();
    handler->Callback(self, method.c_str(), args.data(), static_cast<unsigned int>(args.size()));
    const GFxValue reply = self.m_externalReply;
    self.m_externalReply.SetUndefined();
    MovieValues::Push(L, reply, refused);
    return 1;
}

// The renderer gets the view itself and not a list; a view whose script failed to start draws
// nothing.
void GFxMovieView::Display(GRenderer& renderer)
{
    if (m_L != nullptr)
        renderer.Draw(*this);
}
