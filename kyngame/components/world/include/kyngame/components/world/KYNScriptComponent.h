#pragma once

#include "kyngame/KYNComponent.h"

#include "kynscript/KYNScriptStateOwner.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KYNInterfaceTable;
class KYNScript;
class KYNScriptStateMachine;

// An object's client script (component type 5): it hands the game messages that reach the object to the
// script's "on" functions, or to its state machine once the script asks for one, starts the script when the
// object enters the world, keeps the script's variables and the ones the server sends, and stops a script
// that does too much Lua work for its object in one frame.
class KYNScriptComponent : public KYNComponent, public KYNScriptStateOwner
{
public:
    static constexpr int32_t kComponentType = 5;
    // Lua instructions one object may run in a frame; exactly this many is still allowed.
    static constexpr uint32_t kFrameInstructionLimit = 100000;
    static constexpr size_t kCallHistorySize = 5;

    // The script, when given, belongs to the script system; otherwise LoadDataFromTemplate finds it. Null
    // table: the owner's, else the process's.
    explicit KYNScriptComponent(int32_t componentID, KYNScript* script = nullptr,
                                KYNInterfaceTable* table = nullptr);
    ~KYNScriptComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    using KYNComponent::LoadDataFromTemplate;
    // Finds the script: a given name (an empty one too) as it is, no name the ScriptComponent row's of the
    // component id (read with the data cache's reload flag). An empty name keeps the script as it was and
    // answers false; otherwise whether the script system has a script of that name.
    bool LoadDataFromTemplate(const std::optional<std::u16string>& scriptName, bool reload);
    // The configuration becomes the script variables.
    bool LoadConfigData(const KynNameValue& configData) override;
    // The server's script variables: a flag bit, a count of UTF-16 units and the variables' text form.
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    // Starts the frame's budget; a reload asked for since the last frame happens here.
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    // Another object handled a message this script asked to hear of: its "notify" function gets it.
    bool OnNotification(KYNOBJID handlerID, GameMessageBase& message);

    // Null when there is none or the script system has deleted it since.
    KYNScript* GetScript() const;
    KYNScriptStateMachine* GetStateMachine() const { return mStateMachine.get(); }
    bool IsReloadPending() const { return mReloadPending; }
    const KynNameValue& GetNetworkVars() const { return mNetworkVars; }
    uint32_t GetFrameInstructionCount() const { return mFrameInstructions; }

    KYNOBJID GetOwnerID() const override;
    KynNameValue* GetScriptVars() override { return &mScriptVars; }
    void SetCurrentHandlerName(const std::string& name) override;
    bool IsOverBudget(uint32_t instructionsUsed) override;
    std::string GetBudgetReport() override;

private:
    KYNInterfaceTable& Table() const;
    void SetScript(KYNScript* script);
    bool IsScriptRunning() const;
    void RegisterFixedMessages();
    // The Lua-compatible messages whose "on" function the script defines, found once per script.
    void RegisterHandledMessages();
    // Registers the message of the name when it is Lua compatible; false when no message has that name.
    bool RegisterNamedMessage(const std::string& name);
    void StartScript();
    // Calls the script's global function with self, then the notifier's handle and the message when given;
    // false when the function does not exist.
    bool CallFunction(const std::string& function, GameMessageBase* message,
                      const KYNOBJID* notifier = nullptr);
    void RememberCall(const std::string& function);
    bool CreateStateMachine();
    void AddMessages(const std::u16string& names);
    bool AskNotification(GameMessageBase& message, bool request);
    void AnswerParallelPosition(GameMessageBase& message);
    void AddedToWorld(GameMessageBase& message);
    void Report(GameMessageBase& message);
    void ReportScriptError(const char* text) const;
    void Reload();

    std::deque<std::string> mCallHistory;
    KYNScript* mScript = nullptr;
    std::weak_ptr<const void> mScriptLifetime;
    KynNameValue mScriptVars;
    KynNameValue mNetworkVars;
    std::unique_ptr<KYNScriptStateMachine> mStateMachine;
    uint32_t mFrameInstructions = 0;
    bool mReloadPending = false;
    KYNInterfaceTable* mTable;
};
