#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <string>

class GameMessageBase;
class GFxValue;
class KYNInterfaceTable;

// The local player's end of the chat commands: hands typed lines to the slash command system, shows the
// server's command feedback in the chat, and carries out the command actions that need the player's object
// (combat attributes of an object, an object spawned ahead of the player, the script reload, the chat log
// file). It also offers the UI the "GetTop5HelpIssues" service.
class KYNSlashCommandComponent : public KYNComponent
{
public:
    // The chat line the feedback is gathered into stays within this many characters.
    static constexpr size_t kFeedbackLineLength = 512;
    // The longest chat log file name, in UTF-8 bytes.
    static constexpr size_t kMaxLogNameBytes = 255;
    // The attribute chat line is cut to this many characters.
    static constexpr size_t kAttributeLineLength = 99;

    // Null table: the process's; an empty folder: the user's local application-data folder, in which the
    // chat log goes into the user folder's "Log Files".
    explicit KYNSlashCommandComponent(KYNInterfaceTable* table = nullptr, std::string appDataFolder = {});
    ~KYNSlashCommandComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    // value -1 reads the attribute into the chat; any other value writes it. Answers false, as its callers
    // expect.
    bool AccessToAttributes(KYNOBJID objectID, const std::u16string& attribute, int32_t value, bool useBase);
    // id 0: a new client-side id. The object is made distance ahead of the player, facing as it does.
    KYNOBJID SpawnEntity(int32_t templateID, KYNOBJID objectID, float distance);
    void SendChatMSGForAttr(KYNOBJID objectID, const std::u16string& attribute, int32_t value);
    void SendCharMessage(const std::u16string& text);
    // The UI service: asks the server for the five most asked help issues.
    void GetTop5HelpIssues(const GFxValue& arguments, GFxValue& reply);

    // A chat log name is a bare file name: no folder separators, drive colon, "..", control characters or
    // more than kMaxLogNameBytes bytes.
    static bool IsBareLogName(const std::u16string& name);
    bool IsLogOpen() const { return mLogOpen; }
    // Whether the chat log's last line did not reach the disk (a full disk); the next line that fits writes
    // again.
    bool IsLogRefused() const { return mLogRefused; }

    // The liveness its UI delegates carry: a registration the UI still holds after the component is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    KYNInterfaceTable& Table() const;
    // Opens the chat log of that name when none is open; an empty name closes the open one.
    void OpenOrCloseChatLog(const std::u16string& name);
    void WriteLogLine(const std::u16string& line);
    void CloseLog();
    void ShowFeedback(const std::u16string& text);

    KYNInterfaceTable* mTable;
    std::string mAppDataFolder;
    bool mLogOpen = false;
    // The chat log's descriptor and the bytes of the whole lines in it: a line that does not fit is cut
    // back to them, so that the file never ends in part of a line.
    int mLogFile = -1;
    uint64_t mLogBytes = 0;
    bool mLogRefused = false;
    std::u16string mLogName;
};
