/*
 * Gives tests of the user-control component a player in a running world and turns what the
 * component does into lines of text to compare. Player builds the object with a probe beside the
 * component, hands the component a factory of recording schemes and starts it; Frame then runs it
 * once. Scheme calls collect in schemeLog, camera and UI messages in cameraLines and uiLines, and
 * the IDs of messages the probe handles in ownerHeard. Answers flow the other way, from fields a
 * case sets such as focus or hoverObject, which are read when the question is asked. Player has to
 * come before OwnerAnswers, Scheme and Frame, since these use pointers it sets.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNControlScheme.h"
#include "kyngame/components/character/KYNUserControlComponent.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3012.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyncamera/CameraRestoreActiveMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6031.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"
#include "platform/system/ManualClock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A scheme that writes every call the user-control component makes into one log ("3 process", "3 input
// off", ...) and answers from values a case sets.
class RecordingScheme : public KYNControlScheme
{
public:
    // The log is held by reference, so it must outlive the scheme, whose destructor still writes
    // to it.
    RecordingScheme(int32_t index, KYNGameObject* owner, KYNUserControlServices* component,
                    std::vector<std::string>& log)
        : KYNControlScheme(owner, component), mIndex(index), mLog(log)
    {
        Note("made");
    }
    ~RecordingScheme() override { Note("deleted"); }

    // Const so that WasActionRecent, a const override, can log too; the log is a reference, which
    // a const method may still append to.
    void Note(const std::string& what) const { mLog.push_back(std::to_string(mIndex) + " " + what); }

    void ProcessControlScheme(float) override { Note("process"); }
    void ClearOutputs() override
    {
        Note("clear");
        // Unlike the other logged overrides, this one also runs the base version.
        KYNControlScheme::ClearOutputs();
    }
    void SetActive(bool active) override { Note(active ? "input on" : "input off"); }
    void PollDevices() override { Note("poll"); }
    void LoadDataFromTemplate(bool reload) override { Note(reload ? "load again" : "load"); }
    bool WasActionRecent(int32_t slot, float seconds) const override
    {
        // Times are logged as whole milliseconds with the fraction cut off: slot 2 and 0.25
        // seconds give "recent 2 250".
        Note("recent " + std::to_string(slot) + " " + std::to_string(static_cast<int>(seconds * 1000.0f)));
        // The index is not checked, so slot must lie from 0 to kRecentActionSlots - 1.
        return recent[static_cast<size_t>(slot)];
    }
    void SetRecentActionTrackingAll(const std::array<bool, kRecentActionSlots>& enabled) override
    {
        // One digit per slot, slot 0 first: with just slots 0 and 2 enabled the text starts "101".
        std::string bits;
        for (bool on : enabled)
        {
            bits += on ? '1' : '0';
        }
        Note("track " + bits);
    }
    void SwitchToUnattachedMode() override { Note("unattached"); }
    void ToggleFreeCameraLockObject(bool useMouse) override { Note(useMouse ? "lock mouse" : "lock view"); }
    void ProcessFreeCamera(float seconds) override
    {
        Note("free camera " + std::to_string(static_cast<int>(seconds * 1000.0f)));
    }
    void OnFreeCameraEnded() override { Note("rearm"); }
    void ReleaseAllActions() override { Note("release"); }
    // Leaves no log line; the values come from the outputs and from boost, with strafe going to X
    // and forward to Y.
    void FillVehicleMovementInputValues(VehicleGetMovementInputValues& values) override
    {
        values.fInputStateX = mOutputs.strafeVelocity;
        values.fInputStateY = mOutputs.forwardVelocity;
        values.bBoost = boost;
    }
    void SetJetPackMode(bool use, bool doHover, int32_t effectId) override
    {
        // The two flags stand together without a space: use on, hover off and effect 12 give "jet
        // pack 10 12".
        Note(std::string("jet pack ") + (use ? "1" : "0") + (doHover ? "1 " : "0 ") +
             std::to_string(effectId));
    }
    void SetJetPackTime(int32_t time) override { Note("jet pack time " + std::to_string(time)); }
    void ToggleAutoRun() override { Note("auto-run"); }
    void ToggleCursor() override { Note("cursor"); }
    bool AppendReportInfo(GFxValue& report) override
    {
        // Stores the scheme's index under a fixed name, so a case can tell from the report which
        // scheme was asked.
        report.GetOrCreateMember("Recording scheme").SetNumber(mIndex);
        return true;
    }

    // The forced movement and variable jump height the component reads.
    void SetRolling(bool rolling)
    {
        // The two flags are kept opposite, so SetRolling(false) reports a finished roll even if
        // none was begun.
        mRollInProgress = rolling;
        mRollFinished = !rolling;
    }

    // Starts all false, so no action counts as recent until a case sets its slot.
    std::array<bool, kRecentActionSlots> recent{};
    bool boost = false;

private:
    int32_t mIndex;
    std::vector<std::string>& mLog;
};

// The local player (object 100, with a probe that answers what the component asks of its owner) in a running
// game-object world, its user-control component making recording schemes; camera messages are written as
// "create 0", "active 0", ... and UI messages as their names with their arguments.
class UserControlWorldTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 100;

    UserControlWorldTest()
    {
        // The state machine is reached through a free function, not through the fixture, so it is
        // put in place here and replaced again in the destructor.
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        camera.onMessage = [this](BaseMessage& message) { cameraLines.push_back(CameraLine(message)); };
        camera.answer = true;
        ui.onMessage = [this](BaseMessage& message)
        {
            // Other UI messages pass without leaving a line.
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                uiLines.push_back(std::string(send.name.GetString()) + ArgsText(send.args));
            }
        };
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& asked)
            {
                // Read at the moment of asking, so a case can change focus between two frames.
                asked.hasFocus = focus;
                return true;
            });
        input.Answer<InputMsg6031>(
            [this](InputMsg6031& asked)
            {
                asked.object = hoverObject;
                asked.inRange = hoverInRange;
                return true;
            });
        tick.SetCounter(100000);
    }
    // A derived fixture's members are destroyed before its base. Objects left for the base to
    // clean up would have their schemes write "deleted" into a log that no longer exists, so they
    // are deleted here, while the members are still alive.
    ~UserControlWorldTest() override
    {
        // The schemes write into this fixture's log as they go.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        // Comes after the deletion, so the components are torn down with the KYNMainStateMachine
        // still in place.
        GetKYNMainStateMachine() = std::make_unique<StateMachine>();
    }

    // The player with the component started; probe answers owner messages through ownerAnswers.
    KYNUserControlComponent& Player(bool recording = true, bool localPlayer = true)
    {
        auto object = Make(kPlayer);
        object->SetIsLocalPlayer(localPlayer);
        owner = &AddComponent(*object, "owner");
        owner->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            // Noted before the script is looked up, so messages without a script are recorded as
            // well.
            ownerHeard.push_back(message.messageID);
            const auto script = ownerAnswers.find(message.messageID);
            // A message without a script counts as handled, with its fields left as the sender set
            // them.
            return script == ownerAnswers.end() || script->second(message);
        };
        KYNUserControlComponent::SchemeFactory factory;
        // Without recording the factory stays empty, and Scheme must not be used, because its cast
        // expects a RecordingScheme.
        if (recording)
        {
            factory = [this](int32_t index, KYNGameObject* forOwner,
                             KYNUserControlServices* component) -> std::unique_ptr<KYNControlScheme>
            {
                // Checked on each call of the factory, so a case can clear makeSchemes later and
                // have the next request get no scheme.
                if (!makeSchemes)
                {
                    return nullptr;
                }
                return std::make_unique<RecordingScheme>(index, forOwner, component, schemeLog);
            };
        }
        auto owned = std::make_unique<KYNUserControlComponent>(&table, factory);
        // Taken before the pointer is moved into the object, which owns the component from then
        // on.
        KYNUserControlComponent& control = *owned;
        // Set before the component is added and started, so that start-up already runs on the
        // manual clock.
        control.SetTickClock(&tick);
        object->AddComponent(std::move(owned));
        object->StartComponent(&control);
        // The object is handed over here; player, owner and component are plain pointers that own
        // nothing and go stale once the object is deleted.
        player = Enter(std::move(object));
        component = &control;
        return control;
    }

    // The owner's probe listens to the message and answers it with the script.
    template <typename Message> void OwnerAnswers(std::function<void(Message&)> script)
    {
        // One prototype per message type, static so that it stays valid however long the probe
        // refers to it.
        static const Message prototype;
        owner->Listen(prototype);
        // A second script for the same message replaces the first. The cast to Message holds
        // because the script is stored under that type's own ID.
        ownerAnswers[Message::kID] = [script = std::move(script)](GameMessageBase& message)
        {
            script(static_cast<Message&>(message));
            return true;
        };
    }
    // An empty script: the message is handled and its ID recorded, but no field is changed. It
    // also replaces an earlier script for that message.
    template <typename Message> void OwnerHears()
    {
        OwnerAnswers<Message>([](Message&) {});
    }

    // The cast is unchecked, so this is valid only for a player made with recording on.
    RecordingScheme* Scheme() const { return static_cast<RecordingScheme*>(component->GetScheme()); }

    // Passes the world clock's reading and the step separately and moves neither clock; a case
    // that needs time to go by must advance it itself.
    void Frame(float seconds = 0.05f) { component->Run(clock.NowMs(), seconds); }

    static std::string ArgsText(const GFxValue& args)
    {
        std::string text;
        // Arguments that are not an object add nothing, so the UI line is then the bare message
        // name.
        if (args.GetType() != GFxValue::VT_Object)
        {
            return text;
        }
        for (uint32_t i = 0; i < args.GetMemberCount(); ++i)
        {
            const GFxValue& value = args.GetMemberValue(i);
            text += std::string(" ") + args.GetMemberName(i) + "=";
            switch (value.GetType())
            {
            case GFxValue::VT_Number:
                // The fraction is dropped: a member "slot" holding 3.7 reads " slot=3".
                text += std::to_string(static_cast<int>(value.GetNumber()));
                break;
            case GFxValue::VT_StringW:
            {
                const std::u16string wide = value.GetStringW();
                // The mark "w:" tells a wide string from a narrow one with the same letters. Each
                // 16-bit unit is cut to one char, so only ASCII text comes through unchanged.
                text += "w:" + std::string(wide.begin(), wide.end());
                break;
            }
            case GFxValue::VT_String:
                text += value.GetString();
                break;
            default:
                // Other types keep their member name in the line, with the value shown as a
                // question mark.
                text += "?";
                break;
            }
        }
        return text;
    }

    static std::string CameraLine(BaseMessage& message)
    {
        // Every message that reaches the camera is read as a BaseCameraMessage, including those
        // handled by the default case, so all of them must derive from it.
        auto& camera = static_cast<BaseCameraMessage&>(message);
        const std::string at = " " + std::to_string(camera.cameraIndex);
        auto narrow = [](const std::u16string& wide) { return std::string(wide.begin(), wide.end()); };
        switch (message.msgID)
        {
        case CameraCreateMsg::kID:
            return "create" + at;
        case CameraSetActiveMsg::kID:
            return "active" + at;
        case CameraRestoreActiveMsg::kID:
            return "restore" + at;
        case CameraMsg3028::kID:
            return "which" + at;
        case CameraMsg3010::kID:
            return "copy" + at + " from " + std::to_string(static_cast<CameraMsg3010&>(message).sourceIndex);
        case CameraMsg3004::kID:
        {
            auto& effect = static_cast<CameraMsg3004&>(message);
            return "effect" + at + " " + narrow(effect.effectType) + " " + narrow(effect.effectId) + " " +
                   std::to_string(static_cast<int>(effect.duration));
        }
        case CameraMsg3012::kID:
            return "remove all" + at;
        case CameraMsg3013::kID:
            return "remove" + at + " " + narrow(static_cast<CameraMsg3013&>(message).name);
        case CameraPlayCinematicMsg::kID:
        {
            auto& play = static_cast<CameraPlayCinematicMsg&>(message);
            // Flags add a word only when set. Camera 0, path "intro", end behaviour 1, a locked
            // player and a lead-in of 0.5 with no advance give "play 0 intro end 1 lock lead-in
            // 500 advance 0".
            return "play" + at + " " + narrow(play.pathName) + " end " + std::to_string(play.endBehavior) +
                   (play.lockPlayer ? " lock" : "") + (play.hidePlayerDuringCine ? " hide" : "") +
                   " lead-in " + std::to_string(static_cast<int>(play.leadIn * 1000.0f)) + " advance " +
                   std::to_string(static_cast<int>(play.startTimeAdvance * 1000.0f)) +
                   (play.skipIfSamePath ? " skip same" : "") +
                   (play.leavePlayerLockedWhenFinished ? " stay locked" : "");
        }
        case CameraEndCinematicMsg::kID:
        {
            auto& end = static_cast<CameraEndCinematicMsg&>(message);
            // The lead-out is not scaled to thousandths as the lead-in is: 1.5 reads "lead-out 1".
            return "end" + at + " " + narrow(end.pathName) + " lead-out " +
                   std::to_string(static_cast<int>(end.leadOut)) + (end.leavePlayerLocked ? " locked" : "");
        }
        case CameraMsg3056::kID:
            return "view" + at;
        default:
            // A message with no wording of its own still leaves its ID, so an unexpected one shows
            // up in the comparison.
            return std::to_string(message.msgID) + at;
        }
    }

    // Swapping with an empty list clears the record, so the next call returns just what was sent
    // since this one.
    std::vector<std::string> TakeCameraLines()
    {
        std::vector<std::string> taken;
        taken.swap(cameraLines);
        return taken;
    }
    std::vector<std::string> TakeSchemeLog()
    {
        std::vector<std::string> taken;
        taken.swap(schemeLog);
        return taken;
    }

    ManualClock tick{1000};
    bool focus = true;
    KYNOBJID hoverObject = 0;
    bool hoverInRange = false;
    bool makeSchemes = true;
    std::vector<std::string> schemeLog;
    std::vector<std::string> cameraLines;
    std::vector<std::string> uiLines;
    std::vector<int32_t> ownerHeard;
    // Keyed by message ID and looked up at each message, so scripts can be added or replaced after
    // the component has started.
    std::map<int32_t, std::function<bool(GameMessageBase&)>> ownerAnswers;
    TestComponent* owner = nullptr;
    KYNGameObject* player = nullptr;
    KYNUserControlComponent* component = nullptr;
};
