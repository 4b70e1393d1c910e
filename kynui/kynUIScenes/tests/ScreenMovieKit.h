#pragma once

// The in-game screens' shipped movies played by the movie layer on their own: loaded from the tree's
// res/ui/ingame, the UI messages handed to them as the HUD scene hands them ("sendMessage" with the name and
// the members), their calls to the program written down as "method name {members}" and the services answered
// from what the case puts into "answers".
#include "MovieTestKit.h"

#include "kynutil/GFxValue.h"
#include "platform/movie/GFxExternalInterface.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A value as compact text: objects as {name=value,...} in name order (the program's own "__UI_" members left
// out), arrays as [a,b], texts quoted, numbers as %g.
inline std::string DescribeValue(const GFxValue& value)
{
    switch (value.GetType())
    {
    case GFxValue::VT_Boolean:
        return value.GetBool() ? "true" : "false";
    case GFxValue::VT_Number:
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value.GetNumber());
        return text;
    }
    case GFxValue::VT_String:
        return std::string("\"") + (value.GetString() != nullptr ? value.GetString() : "") + "\"";
    case GFxValue::VT_Object:
    {
        std::vector<std::string> parts;
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            const std::string& name = value.GetMemberName(i);
            if (name.rfind("__UI_", 0) != 0)
                parts.push_back(name + "=" + DescribeValue(value.GetMemberValue(i)));
        }
        std::sort(parts.begin(), parts.end());
        std::string text = "{";
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i > 0 ? "," : "") + parts[i];
        return text + "}";
    }
    case GFxValue::VT_Array:
    {
        std::string text = "[";
        for (uint32_t i = 0; i < value.GetSize(); ++i)
            text += (i > 0 ? "," : "") + DescribeValue(*value.GetElement(i));
        return text + "]";
    }
    default:
        return "nil";
    }
}

class ScreenCallLog : public GFxExternalInterface
{
public:
    void Callback(GFxMovieView& movie, const char* methodName, const GFxValue* args,
                  unsigned int argCount) override
    {
        std::string line = methodName != nullptr ? methodName : "";
        for (unsigned int i = 0; i < argCount; ++i)
            line += " " + (args[i].GetType() == GFxValue::VT_String && args[i].GetString() != nullptr
                               ? std::string(args[i].GetString())
                               : DescribeValue(args[i]));
        calls.push_back(line);
        if (std::string(methodName != nullptr ? methodName : "") == "callService" && argCount > 0 &&
            args[0].GetString() != nullptr)
        {
            const auto answer = answers.find(args[0].GetString());
            movie.SetExternalInterfaceRetVal(answer != answers.end() ? answer->second : GFxValue());
        }
    }
    // The calls since the last look, services included.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
    std::map<std::string, GFxValue> answers;
};

class ScreenMovieTest : public MovieTestKit
{
protected:
    GFxMovieViewPtr Load(const std::string& name)
    {
        GFxMovieViewPtr view = MovieTestKit::Load(std::string(KYN_SOURCE_DIR) + "/res/ui/ingame/", name);
        view->SetExternalInterface(program);
        return view;
    }
    // The UI message as the HUD scene hands it on; whether the movie says it handled it.
    static bool Send(GFxMovieView& view, const char* name, const GFxValue& args = GFxValue())
    {
        GFxValue values[2];
        values[0].SetString(name);
        values[1] = args;
        GFxValue handled;
        view.Invoke("sendMessage", &handled, values, 2);
        return handled.GetType() == GFxValue::VT_Boolean && handled.GetBool();
    }
    static const GFxDisplayElement* Find(GFxMovieView& view, const std::string& name)
    {
        static thread_local std::vector<GFxDisplayElement> shown;
        shown = view.GetDisplayList();
        for (const GFxDisplayElement& element : shown)
            if (element.name == name)
                return &element;
        return nullptr;
    }
    // The element's text, "(hidden)" while it does not show, "(none)" without it.
    static std::string Shown(GFxMovieView& view, const std::string& name)
    {
        const GFxDisplayElement* element = Find(view, name);
        if (element == nullptr)
            return "(none)";
        if (!element->visible)
            return "(hidden)";
        std::string text;
        for (const char16_t unit : element->text)
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        return text;
    }
    static bool Visible(GFxMovieView& view, const std::string& name)
    {
        const GFxDisplayElement* element = Find(view, name);
        return element != nullptr && element->visible;
    }
    // A press in the middle of the element, as a player clicks it.
    static void Click(GFxMovieView& view, const std::string& name)
    {
        const GFxDisplayElement* element = Find(view, name);
        ASSERT_NE(element, nullptr) << name;
        Press(view, element->x + element->width / 2, element->y + element->height / 2);
    }
    static GFxValue Text(const char* text) { return GFxValue::FromString(text); }

    NiPointer<ScreenCallLog> program = new ScreenCallLog;
};
