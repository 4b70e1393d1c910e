// The editor movie's commands: lines of a command, a tab and its argument, handed to the editor front's
// dispatcher as the movie's commands arrive, against neighbours that answer nothing and a file dialog that
// cancels. The listing command is left out: its folder is the argument's, and a walk of the whole disk says
// nothing about the reading of the fields. Whatever the texts hold, the front reads nothing past them.
#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "kynui/UISceneCommand.h"
#include "platform/dialog/FileChooser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = []
    {
        FileChooser::Set(std::make_unique<ScriptedFileChooser>());
        QuillmarkFront::SetObjectPropertiesHandler(
            [](KVUIManager*, KVUISceneBase*, const UISceneCommand&, uint32_t) {});
        return true;
    }();
    (void)once;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = input.size();
        }
        const std::string_view line = input.substr(start, end - start);
        const size_t tab = line.find('\t');
        UISceneCommand command;
        command.SetCommand(line.substr(0, tab));
        command.SetArguments(tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
        const uint32_t code = Quillmark::CommandCode(command.command);
        if (code != Quillmark::Code("file") && code != Quillmark::Code("quit"))
        {
            ProcessQuillmarkCommand(nullptr, nullptr, command);
        }
        start = end + 1;
    }
    QuillmarkFront::ClearPendingMessageBoxes();
    return 0;
}
