// The login movie's commands (its name and password among them): lines of a command, a tab and its argument,
// handed to the login screen's callbacks as the movie's commands arrive, against neighbours that answer
// nothing but a network interface that keeps the logins it is asked for. Whatever the argument holds, a
// login that goes out is the argument's text whole: the name up to its first colon, the password after it.
#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Keeps the name and password of each login the screen sends.
class LoginRecorder : public KYNNullInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == NetworkConnectAuthMsg::kID)
        {
            const auto& connect = static_cast<const NetworkConnectAuthMsg&>(*message);
            logins.push_back(connect.loginName + u":" + connect.password);
        }
        return true;
    }
    int32_t GetInterfaceID() override { return KYN_INTERFACE_NETWORK; }

    std::vector<std::u16string> logins;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    LoginRecorder network;
    table.RegisterInterface(&network);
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
        // Each login command is a login of its own: the one before it has its answer.
        if (LoginScene* login = GetLoginScene())
        {
            login->SetLoginPending(false);
        }
        network.logins.clear();
        // The argument as the command carries it (cut to its buffer); the handler wipes it.
        const std::u16string given = UTF8ToWString(command.arguments);
        UIS_Login_iSendMessage(nullptr, nullptr, &command);
        for (const std::u16string& login : network.logins)
        {
            if (login != given)
            {
                std::abort();
            }
        }
        start = end + 1;
    }
    DestroyLoginVignettesScene();
    DestroyLoginScene();
    table.UnregisterInterface(&network);
    return 0;
}
