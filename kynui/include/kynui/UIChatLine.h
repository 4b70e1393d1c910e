#pragma once

#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"

#include <string>

// A line of the chat window as the movies read it: its channel (0: the program's own lines) and its text.
// "SendChat" shows the line; "SendChatString_GametoUI" is the chat box's listing of a line said on a channel.
inline GFxValue ChatLineArgs(const std::u16string& text, double channel = 0.0)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("chatChannel").SetNumber(channel);
    args.GetOrCreateMember("chatVal").SetStringW(text.c_str());
    return args;
}

inline void FillChatLine(UISendMessage& message, const std::u16string& text, double channel = 0.0)
{
    message.args.GetOrCreateMember("chatChannel").SetNumber(channel);
    message.args.GetOrCreateMember("chatVal").SetStringW(text.c_str());
}
