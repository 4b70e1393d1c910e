// The login movie's commands (its name and password among them): lines of a command, a tab and its argument,
// handed to the login screen's callbacks as the movie's commands arrive, against neighbours that answer
// nothing.
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISceneCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    CreateLoginScene(table);
    CreateLoginVignettesScene(table);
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
        UIS_Login_iSendMessage(nullptr, nullptr, &command);
        start = end + 1;
    }
    DestroyLoginVignettesScene();
    DestroyLoginScene();
    return 0;
}
