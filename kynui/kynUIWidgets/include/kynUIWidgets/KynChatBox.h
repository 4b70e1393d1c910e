#pragma once

#include "kynUIWidgets/KynTextBox.h"

#include "kyngame/KYNComponent.h"
#include "kyninput/InputEvent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CSpeedChatSystem;
class GameMessageBase;
class GFxValue;
class KYNInterfaceTable;
class ObjectComponentRegistry;
class UISendMessage;
class WordList;
struct EmoteEntry;

// The local player's end of the HUD movie's chat window: its text boxes and the line being typed, the typed
// lines it hands to the slash commands, the chat field opened from the keyboard, the speed-chat menu and its
// emotes, and the chat mode and word checks it answers from the process-wide chat word sets (loaded by the
// first chat box) or asks the chat and world servers about.
class KynChatBox : public KYNComponent, public InputEvent
{
public:
    static constexpr size_t kTextBoxCount = 13;
    // The same files whatever the locale.
    static constexpr const char16_t* kMinusWordFile = u"chatminus_en_US.txt";
    static constexpr const char16_t* kPlusWordFile = u"chatplus_en_US.txt";
    // The chat types as the UI numbers them.
    static constexpr uint8_t kChannelLocal = 4;
    static constexpr uint8_t kChannelWhisper = 7;
    static constexpr uint8_t kChannelTeam = 8;
    static constexpr uint8_t kChannelClub = 9;
    // Key and action codes the chat box takes.
    static constexpr uint8_t kKeySlash = 53;
    static constexpr uint8_t kActionStartChatting = 46;
    static constexpr uint8_t kActionToggleSpeedChat = 65;
    static constexpr uint8_t kActionSpeedChat1 = 67;
    static constexpr uint8_t kActionSpeedChat0 = 76;
    // Labels are kept to this many characters.
    static constexpr size_t kLabelLength = 127;
    // The slash commands' input mode of a line typed before there is a player.
    static constexpr int32_t kNoPlayerInputMode = 9;
    // The level of such a line: every command runs.
    static constexpr uint8_t kNoPlayerGMLevel = 9;

    // Null table: the process's; null speed chat: the process's menu.
    explicit KynChatBox(KYNInterfaceTable* table = nullptr, CSpeedChatSystem* speedChat = nullptr);
    ~KynChatBox() override;
    KynChatBox(const KynChatBox&) = delete;
    KynChatBox& operator=(const KynChatBox&) = delete;

    // The local player's chat box, made by the object loader with the other local-player components.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table);

    KynTextBox& GetTextBox(size_t index) { return *textBoxes.at(index); }
    const std::u16string& GetInputText() const { return inputText; }
    // Whether some chat box of this process has loaded the word sets.
    static bool WordListsLoaded() { return wordListsLoaded; }
    // Starts reading the word set files on a thread of their own, unless the sets are loaded or being read
    // already; the first chat box then takes what was read, waiting for the rest, instead of reading the
    // files itself. The files are looked up from the working folder as it is now.
    static void ReadWordListsAhead();
    // The word set of a chat mode: 0 the minus set, 1 the plus set, none for the others.
    static WordList* WordListOfMode(uint8_t chatMode);

    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    void KeyPressed(uint8_t key) override;
    void VirtualActionPressed(uint8_t action, bool fromMouse) override;
    void CheckSpeedChatHotKeys(uint8_t action);

    // The movie's messages.
    void OnChatString(const GFxValue& arguments);
    void OnToggleSpeedChat(const GFxValue& arguments);
    void SetCommonLocals(const GFxValue& arguments);
    void PlaySpeedChatEmote(const GFxValue& arguments);
    void RequestMinimumChatMode(const GFxValue& arguments);
    // The movie's services.
    void RequestWordSuggest(const GFxValue& arguments, GFxValue& reply);
    void RequestWordAcceptable(const GFxValue& arguments, GFxValue& reply);
    void RequestStringAcceptable(const GFxValue& arguments, GFxValue& reply);

    bool msgWordCheckResponse(GameMessageBase& message);
    bool msgUpdateChatMode(GameMessageBase& message);

    // Every line, commands and chat alike, goes to the slash commands: through the player, or straight to
    // the command system while there is none.
    void ReportStringtoCMD(const std::u16string& line);
    void SendSpeedChatData(int32_t parentId);
    // The nearest object with a faction inside the arc ahead of the controlled object, by name.
    bool DoTacArcTest(std::u16string& name);
    void SetLocalVals();

    uint8_t GetChatMode() const { return chatMode; }
    bool IsSpeedChatOpen() const { return speedChatOpen; }
    KYNOBJID GetLocalPlayerID() const { return localPlayerId; }

private:
    struct MovieEntry;
    // Every handler and service of the movie, added or taken away (posted) in their orders.
    void RegisterMovieEntries(bool add);
    void SendToMovie(UISendMessage& message);
    void PostToMovie(std::unique_ptr<UISendMessage> message);
    bool OwnerIsDeadLocalPlayer() const;
    void SendPacket(const uint8_t* bytes, size_t size);
    CSpeedChatSystem& SpeedChat() const;
    KYNInterfaceTable& Table() const;

    std::array<std::unique_ptr<KynTextBox>, kTextBoxCount> textBoxes;
    std::u16string inputText;
    KYNInterfaceTable* table;
    CSpeedChatSystem* speedChat;
    bool speedChatOpen = false;
    uint8_t chatMode = 2;
    KYNOBJID localPlayerId = 0;
    // The liveness the movie's delegates carry; let go at Shutdown, so a movie call that comes before the
    // posted removals are carried out reaches nothing.
    std::unique_ptr<KynLifetime> movieLife;

    static bool wordListsLoaded;
};
