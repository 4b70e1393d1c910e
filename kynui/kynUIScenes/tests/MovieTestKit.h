#pragma once

// The front end's shipped movies played by the movie layer on their own: loaded from the resource folder,
// their script errors kept, their scene commands noted as "command|arguments", and pointer presses and keys
// handed to them as the program hands them on.
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxFSCommandHandler.h"
#include "platform/movie/GFxLog.h"
#include "platform/movie/GFxMovieView.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class MovieErrorLog : public GFxLog
{
public:
    void LogMessageVarg(int32_t type, const char* format, va_list args) override
    {
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, args);
        if (type <= Log_ScriptError)
            errors.push_back(text);
    }
    std::vector<std::string> errors;
};

class MovieCommandLog : public GFxFSCommandHandler
{
public:
    void Callback(GFxMovieView&, const char* command, const char* arguments) override
    {
        if (!keepKeys && std::string(command) == "keys")
            return;
        seen.push_back(std::string(command) + "|" + arguments);
    }
    std::vector<std::string> seen;
    // False: the movie's taking and giving back of the keyboard ("keys") is left out, for tests of what its
    // panels send.
    bool keepKeys = true;
};

class MovieTestKit : public ::testing::Test
{
protected:
    // The movie "<folder><name>.lua".
    GFxMovieViewPtr Load(const std::string& folder, const std::string& name)
    {
        std::ifstream file(folder + name + ".lua");
        std::stringstream source;
        source << file.rdbuf();
        GFxMovieViewPtr view = new GFxMovieView(source.str(), name, log, 4u << 20);
        EXPECT_TRUE(view->IsValid()) << name;
        view->SetFSCommandHandler(commands);
        return view;
    }
    static void Press(GFxMovieView& view, float x, float y)
    {
        GFxEvent event;
        event.type = GFxEvent::MouseDown;
        event.x = x;
        event.y = y;
        view.HandleEvent(event);
    }
    // What the window system typed, whole, as UTF-8.
    static void TypeText(GFxMovieView& view, const std::string& text)
    {
        GFxEvent event;
        event.type = GFxEvent::TextInput;
        event.text = text.c_str();
        view.HandleEvent(event);
    }
    static void Key(GFxMovieView& view, int32_t code, char16_t typed)
    {
        GFxEvent event;
        event.type = GFxEvent::KeyDown;
        event.value = code;
        event.asciiCode = static_cast<uint8_t>(typed & 0xFF);
        event.wideChar = typed;
        view.HandleEvent(event);
    }

    NiPointer<MovieErrorLog> log = new MovieErrorLog;
    NiPointer<MovieCommandLog> commands = new MovieCommandLog;
};
