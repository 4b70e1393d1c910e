#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// A compact text of a UI value tree: {a=1,b="x",c=[{...}]}, members in their order; wide and narrow texts
// alike in quotes, numbers as %g prints them.
inline std::string DescribeUIValue(const GFxValue& value)
{
    char number[32];
    switch (value.GetType())
    {
    case GFxValue::VT_Boolean:
        return value.GetBool() ? "true" : "false";
    case GFxValue::VT_Number:
        std::snprintf(number, sizeof(number), "%g", value.GetNumber());
        return number;
    case GFxValue::VT_String:
        return "\"" + std::string(value.GetString()) + "\"";
    case GFxValue::VT_StringW:
        return "\"" + WStringToUTF8(value.GetStringW()) + "\"";
    case GFxValue::VT_Array:
    {
        std::string text = "[";
        for (uint32_t i = 0; i < value.GetSize(); ++i)
        {
            const GFxValue* element = value.GetElement(i);
            text += (i > 0 ? "," : "") + (element != nullptr ? DescribeUIValue(*element) : std::string());
        }
        return text + "]";
    }
    case GFxValue::VT_Object:
    {
        std::string text = "{";
        for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        {
            text += (i > 0 ? "," : "") + value.GetMemberName(i) + "=" + DescribeUIValue(value.GetMemberValue(i));
        }
        return text + "}";
    }
    default:
        return "";
    }
}

// The UI interface's side of what components register with the Flash movies, kept on the kit's recording
// interface 14: the message handlers and services added by sends, taken away by the removals sent at once
// or posted (those only when the case drains the posts, as the UI does in its run), called by name with
// argument and reply trees as a movie would. Every UI message is kept as one line, its name and arguments.
class RecordingUIRegistry
{
public:
    explicit RecordingUIRegistry(RecordingInterface& ui) : mUI(ui)
    {
        ui.Answer<UISendMessage>(
            [this](UISendMessage& send)
            {
                const char* name = send.name.GetString();
                lines.push_back(std::string(name != nullptr ? name : "") + DescribeUIValue(send.args));
                return true;
            });
        ui.Answer<UIAddMessageHandlerMsg>([this](UIAddMessageHandlerMsg& add) { return Apply(add); });
        ui.Answer<UIRemoveMessageHandlerMsg>([this](UIRemoveMessageHandlerMsg& remove) { return Apply(remove); });
        ui.Answer<UIRegisterServiceHandler>([this](UIRegisterServiceHandler& add) { return Apply(add); });
        ui.Answer<UIUnregisterServiceHandler>([this](UIUnregisterServiceHandler& remove) { return Apply(remove); });
    }

    // The posted registrations and removals, applied in their order and taken off the posts.
    void DrainPosts()
    {
        std::vector<RecordingInterface::Post> kept;
        for (RecordingInterface::Post& post : mUI.posts)
        {
            switch (post.message->msgID)
            {
            case UIAddMessageHandlerMsg::kID:
            case UIRemoveMessageHandlerMsg::kID:
            case UIRegisterServiceHandler::kID:
            case UIUnregisterServiceHandler::kID:
                Apply(static_cast<UIHandlerTableMessage&>(*post.message));
                break;
            default:
                kept.push_back(std::move(post));
            }
        }
        mUI.posts = std::move(kept);
    }

    // A movie's UI message to the handler of that name; false when there is none or its owner is gone.
    bool Call(const std::string& name, const GFxValue& arguments)
    {
        const auto found = handlers.find(name);
        return found != handlers.end() && found->second.Invoke(arguments);
    }
    // A movie's call of a service; false when there is none or its owner is gone.
    bool CallService(const std::string& name, const GFxValue& arguments, GFxValue& reply)
    {
        const auto found = services.find(name);
        return found != services.end() && found->second.Invoke(arguments, reply);
    }
    // The lines of one UI message name, in order.
    std::vector<std::string> Lines(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
        {
            if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == '{')
            {
                found.push_back(line);
            }
        }
        return found;
    }

    std::map<std::string, UIDelegate> handlers;
    std::map<std::string, UIDelegate> services;
    std::vector<std::string> lines;

private:
    bool Apply(UIHandlerTableMessage& message)
    {
        const bool service = message.msgID == UIRegisterServiceHandler::kID ||
                             message.msgID == UIUnregisterServiceHandler::kID;
        std::map<std::string, UIDelegate>& table = service ? services : handlers;
        if (message.msgID == UIAddMessageHandlerMsg::kID || message.msgID == UIRegisterServiceHandler::kID)
        {
            message.result = table.emplace(message.name, message.delegate).second;
        }
        else
        {
            const auto found = table.find(message.name);
            message.result = found != table.end() && found->second == message.delegate;
            if (message.result)
            {
                table.erase(found);
            }
        }
        return true;
    }

    RecordingInterface& mUI;
};
