/*
 * Turns sound messages into calls on the audio core, the music object and the interface's own
 * set-up methods, then writes the outcome back into the same message. Control enters at
 * iSendMessage, which deals with set-up and state queries itself and passes the rest to
 * HandleSoundMessage once audio is set up. The return value only tells whether the message was
 * accepted; whether the work succeeded is in the message's answer field.
 * CKYNSoundUIMessageListener sends its requests as these same message types, and one message here
 * starts that listener.
 */
#include "kynaudio/KYNSoundInterface.h"

#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioCoreStats.h"
#include "KVAudioCore/CKVAudioMusic.h"
#include "KVAudioCore/CKVAudioMusicStats.h"
#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioApplyConfigSettingsMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/KYNSoundUIMessageListener.h"
#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13001.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/SoundMsg13004.h"
#include "kynaudio/SoundMsg13005.h"
#include "kynaudio/SoundMsg13006.h"
#include "kynaudio/SoundMsg13007.h"
#include "kynaudio/SoundMsg13008.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13010.h"
#include "kynaudio/SoundMsg13011.h"
#include "kynaudio/SoundMsg13012.h"
#include "kynaudio/SoundMsg13013.h"
#include "kynaudio/SoundMsg13014.h"
#include "kynaudio/SoundMsg13015.h"
#include "kynaudio/SoundMsg13016.h"
#include "kynaudio/SoundMsg13017.h"
#include "kynaudio/SoundMsg13019.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"
#include "kynaudio/SoundMsg13024.h"
#include "kynaudio/SoundMsg13025.h"
#include "kynaudio/SoundMsg13026.h"
#include "kynaudio/SoundMsg13027.h"
#include "kynaudio/SoundMsg13030.h"
#include "kynaudio/SoundMsg13031.h"
#include "kynaudio/SoundMsg13032.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kynaudio/SoundMsg13035.h"
#include "kynaudio/SoundMsg13039.h"
#include "kynaudio/SoundMsg13040.h"
#include "kynaudio/SoundMsg13041.h"
#include "kynaudio/SoundMsg13042.h"
#include "kynaudio/SoundMsg13043.h"
#include "kyninterface/BaseMessage.h"

using namespace KVAudio;

namespace
{
// Both ends are inclusive: 13000 and 13043 pass the range check, 12999 and 13044 do not. A message
// with a higher ID needs kLastID raised as well as a case in HandleSoundMessage, or iSendMessage
// turns it away first.
constexpr uint32_t kFirstID = 13000;
constexpr uint32_t kLastID = 13043;
// Marks a music cue or parameter that is to be found by name. Since the marker is -1, ID 0 is an
// ordinary number for music, whereas mixer programs use 0 for the same purpose.
constexpr int32_t kByName = -1;

// The cast is unchecked, so the type must be the one whose kID matched the message's msgID. Each
// case label provides that guarantee; naming a different type in a case would read and write the
// wrong fields without any compile error.
template <typename Msg> Msg& As(BaseMessage* message)
{
    return *static_cast<Msg*>(message);
}
} // namespace

// Returns false for a null message and, once audio is set up, for an ID outside the range. Every
// other path returns true, even when the requested work fails, so a sender has to read answer to
// learn the result.
bool KYNSoundInterface::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    // Must come before the set-up check below, because this is the message that gets audio set up
    // in the first place. A failed set-up still returns true here and shows only in answer.
    case SoundMsg13000::kID:
    {
        auto& setUp = As<SoundMsg13000>(message);
        setUp.answer = SetUpKVAudio(setUp.minimal);
        return true;
    }
    // Also answered ahead of the set-up check, so a sender can ask for the state at any time. The
    // answer is true in both states; isSetUp carries the actual finding.
    case SoundMsg13002::kID:
    {
        auto& state = As<SoundMsg13002>(message);
        state.isSetUp = GetIsKVAudioSetUp();
        state.isMinimal = m_minimal;
        state.answer = true;
        return true;
    }
    default:
        break;
    }
    // Without audio the message is accepted but not acted on, and none of its fields are written.
    // The sender then finds in answer whatever the message held when it was sent. This comes
    // before the range check, so even an ID outside the range returns true here.
    if (!GetIsKVAudioSetUp())
    {
        return true;
    }
    // Tells the caller that the ID does not belong to this interface, which can only be concluded
    // once audio is set up.
    if (message->msgID < kFirstID || message->msgID > kLastID)
    {
        return false;
    }
    // An ID inside the range but without a case ends in the default branch there, and true is
    // still returned.
    HandleSoundMessage(message);
    return true;
}

// Expects a non-null message and audio already set up, both of which iSendMessage has checked.
// Each case casts the message to its own type, makes the call and stores the result in place, so
// the sender reads results from the object it sent.
void KYNSoundInterface::HandleSoundMessage(BaseMessage* message)
{
    // Fetched once for all the cases. The shut-down case below breaks right after its call and
    // touches neither pointer again; keep it so if you add work there.
    CKVAudioCore* core = CKVAudioCore::GetInstance();
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    switch (message->msgID)
    {
    // ShutDownKVAudio gives no result that is used here, so answer just confirms that the call was
    // made. Later messages other than set-up and state queries then depend on the set-up check in
    // iSendMessage.
    case SoundMsg13001::kID:
        ShutDownKVAudio();
        As<SoundMsg13001>(message).answer = true;
        break;
    case CKVAudioApplyConfigSettingsMessage::kID:
        ApplyKVAudioConfigSettings();
        As<CKVAudioApplyConfigSettingsMessage>(message).answer = true;
        break;
    case SoundMsg13004::kID:
        As<SoundMsg13004>(message).answer = FlushKVAudio();
        break;
    case SoundMsg13005::kID:
    {
        auto& toggle = As<SoundMsg13005>(message);
        toggle.answer = core->ToggleDebugLogging(toggle.nameFilter);
        break;
    }
    case SoundMsg13006::kID:
        As<SoundMsg13006>(message).answer = music->ToggleDebugLogging();
        break;
    case SoundMsg13007::kID:
        As<SoundMsg13007>(message).answer = core->Dump();
        break;
    case SoundMsg13008::kID:
        As<SoundMsg13008>(message).answer = music->Dump();
        break;
    case SoundMsg13009::kID:
    {
        auto& out = As<SoundMsg13009>(message);
        CKVAudioCoreStats stats;
        out.answer = core->GetKVAudioCoreStats(stats);
        // The figures are copied only when the core reports success. On failure the message's
        // fields keep their earlier contents, so a sender must look at answer before using them.
        if (out.answer)
        {
            out.memoryPoolSize = stats.memoryPoolSize;
            out.memoryUsed = stats.memoryUsed;
            out.totalCPU = stats.totalCPU;
            out.dspCPU = stats.dspCPU;
            out.streamingCPU = stats.streamingCPU;
            out.updateCPU = stats.updateCPU;
            out.playingVoices = stats.playingVoices;
            out.audibleVoices = stats.audibleVoices;
            out.listenerPositionX = stats.listenerPositionX;
            out.listenerPositionY = stats.listenerPositionY;
            out.listenerPositionZ = stats.listenerPositionZ;
            out.listenerUpX = stats.listenerUpX;
            out.listenerUpY = stats.listenerUpY;
            out.listenerUpZ = stats.listenerUpZ;
            out.listenerForwardX = stats.listenerForwardX;
            out.listenerForwardY = stats.listenerForwardY;
            out.listenerForwardZ = stats.listenerForwardZ;
            out.events = stats.numEvents;
            out.loadedEvents = stats.numLoadedEvents;
            out.emitters = stats.numEmitters;
            out.playingEmitters = stats.numPlayingEmitters;
            out.playingDoomedEmitters = stats.numPlayingDoomedEmitters;
        }
        break;
    }
    case SoundMsg13010::kID:
    {
        auto& out = As<SoundMsg13010>(message);
        CKVAudioCorePeakStats stats;
        out.answer = core->GetPeakKVAudioCoreStats(stats);
        // Peak figures have a smaller structure of their own: memory used, CPU and voices, with no
        // pool size, listener stance, event or emitter counts. As above, nothing is copied on
        // failure.
        if (out.answer)
        {
            out.memoryUsed = stats.memoryUsed;
            out.totalCPU = stats.totalCPU;
            out.dspCPU = stats.dspCPU;
            out.streamingCPU = stats.streamingCPU;
            out.updateCPU = stats.updateCPU;
            out.playingVoices = stats.playingVoices;
            out.audibleVoices = stats.audibleVoices;
        }
        break;
    }
    case SoundMsg13011::kID:
    {
        auto& out = As<SoundMsg13011>(message);
        CKVAudioMixerStats stats;
        out.answer = core->GetKVAudioMixerStats(stats);
        if (out.answer)
        {
            // The category entries stay behind: the message carries the counts and the active programs.
            out.categoryCount = stats.numCategories;
            out.programCount = stats.numPrograms;
            out.activePrograms = stats.activePrograms;
        }
        break;
    }
    case SoundMsg13012::kID:
    {
        auto& out = As<SoundMsg13012>(message);
        // The message's own list is handed to the core with no local copy between, so whatever the
        // call leaves in sources is what the sender sees, whatever the answer.
        out.answer = core->GetKVAudioEventInstances3DStats(out.nameFilter, out.sources);
        break;
    }
    case SoundMsg13013::kID:
    {
        auto& out = As<SoundMsg13013>(message);
        CKVAudioMusicStats stats;
        out.answer = music->GetKVAudioMusicStats(stats);
        // Cues and parameters differ here: for cues the message gets a total and the active ones,
        // for parameters a total and the stats' own list.
        if (out.answer)
        {
            out.cueCount = stats.numCues;
            out.parameterCount = stats.numParameters;
            out.activeCues = stats.activeCues;
            out.parameters = stats.parameters;
        }
        break;
    }
    case SoundMsg13014::kID:
    {
        auto& stance = As<SoundMsg13014>(message);
        // The order is position, up, forward. Nine coordinates in a row give the compiler little
        // chance to notice a swap, so keep up ahead of forward as the core call is written here.
        stance.answer = core->SetKVAudioListenerStance(stance.positionX, stance.positionY, stance.positionZ,
                                                       stance.upX, stance.upY, stance.upZ, stance.forwardX,
                                                       stance.forwardY, stance.forwardZ);
        break;
    }
    case SoundMsg13015::kID:
        As<SoundMsg13015>(message).answer = core->EnableKVAudioListenerDoppler();
        break;
    case SoundMsg13016::kID:
        As<SoundMsg13016>(message).answer = core->DisableKVAudioListenerDoppler();
        break;
    case SoundMsg13017::kID:
    {
        auto& name = As<SoundMsg13017>(message);
        name.answer = core->GetKVAudioEventName(name.event, name.eventName);
        break;
    }
    case CKVAudioGetEventIsLoopingMessage::kID:
    {
        auto& looping = As<CKVAudioGetEventIsLoopingMessage>(message);
        // A local takes the core's result so that isLooping can be true only together with a true
        // answer. A failed query therefore reads as not looping, never as a leftover value.
        bool isLooping = false;
        looping.answer = core->GetKVAudioEventIsLooping(looping.event, isLooping);
        looping.isLooping = looping.answer && isLooping;
        break;
    }
    case SoundMsg13019::kID:
    {
        auto& stop = As<SoundMsg13019>(message);
        stop.answer = core->StopAllKVAudioEmitters(stop.allowNativeFadeOut);
        break;
    }
    case CKVAudioSetUpEmitterMessage::kID:
    {
        auto& setUp = As<CKVAudioSetUpEmitterMessage>(message);
        // Here emitterID is a result: the sender reads it back after a true answer and puts it in
        // its later play, stop and shut-down messages.
        setUp.answer = core->SetUpKVAudioEmitter(setUp.emitterID);
        break;
    }
    case CKVAudioShutDownEmitterMessage::kID:
    {
        auto& shutDown = As<CKVAudioShutDownEmitterMessage>(message);
        // Two separate choices travel with the request: whether current playback may run to its
        // end, and whether a native fade-out is allowed. The UI listener sets both to true.
        shutDown.answer = core->ShutDownKVAudioEmitter(shutDown.emitterID, shutDown.allowPlaybackToFinish,
                                                       shutDown.allowNativeFadeOut);
        break;
    }
    case SoundMsg13022::kID:
    {
        auto& metaify = As<SoundMsg13022>(message);
        metaify.answer = core->MetaifyKVAudioEmitter(metaify.emitterID, metaify.metaEventSetName);
        break;
    }
    case SoundMsg13023::kID:
    {
        auto& unmetaify = As<SoundMsg13023>(message);
        unmetaify.answer = core->UnMetaifyKVAudioEmitter(unmetaify.emitterID, unmetaify.metaEventSetName);
        break;
    }
    case SoundMsg13024::kID:
    {
        auto& position = As<SoundMsg13024>(message);
        position.answer = core->SetKVAudioEmitterPosition(position.emitterID, position.x, position.y, position.z);
        break;
    }
    case SoundMsg13025::kID:
    {
        auto& parameter = As<SoundMsg13025>(message);
        parameter.answer =
            core->SetKVAudioEmitterParameter(parameter.emitterID, parameter.parameterName, parameter.value);
        break;
    }
    case SoundMsg13026::kID:
    {
        auto& mute = As<SoundMsg13026>(message);
        mute.answer = core->MuteKVAudioEmitter(mute.emitterID);
        break;
    }
    case SoundMsg13027::kID:
    {
        auto& unmute = As<SoundMsg13027>(message);
        unmute.answer = core->UnmuteKVAudioEmitter(unmute.emitterID);
        break;
    }
    case CKVAudioPlayEmitterMessage::kID:
    {
        auto& play = As<CKVAudioPlayEmitterMessage>(message);
        // A target of 0 means that no callback is wanted. In that case the function, target and
        // data are all cleared together, so callbackData given without a target is dropped: target
        // 0 with data 7 reaches the core as null, 0, 0.
        const bool withCallback = play.callbackTarget != 0;
        const KVAudioEventInstanceCallback callback = withCallback ? &KYNSoundInterface::KVAudioCallback : nullptr;
        const uint64_t target = withCallback ? play.callbackTarget : 0;
        const int64_t data = withCallback ? play.callbackData : 0;
        // A non-empty metaEventName takes precedence and event is then ignored. Senders that play
        // by event must leave the name empty, as the UI listener does by never filling it in.
        play.answer = play.metaEventName.empty()
                          ? core->PlayKVAudioEmitter(play.emitterID, play.event, callback, target, data)
                          : core->PlayKVAudioEmitter(play.emitterID, play.metaEventName, callback, target, data);
        break;
    }
    case CKVAudioStopEmitterMessage::kID:
    {
        auto& stop = As<CKVAudioStopEmitterMessage>(message);
        // Chooses between name and event by the same rule as playing, so a sound started by meta
        // event name is stopped by sending that same name.
        stop.answer = stop.metaEventName.empty()
                          ? core->StopKVAudioEmitter(stop.emitterID, stop.event, stop.allowNativeFadeOut)
                          : core->StopKVAudioEmitter(stop.emitterID, stop.metaEventName, stop.allowNativeFadeOut);
        break;
    }
    case SoundMsg13030::kID:
    {
        auto& stop = As<SoundMsg13030>(message);
        stop.answer = core->StopKVAudioEmitterAll(stop.emitterID, stop.allowNativeFadeOut);
        break;
    }
    case SoundMsg13031::kID:
    {
        auto& query = As<SoundMsg13031>(message);
        bool playing = false;
        // The name again wins over event when both are filled in. The includePrePlaying flag is
        // passed on unchanged in either form.
        query.answer = query.metaEventName.empty()
                           ? core->GetIsKVAudioEmitterPlaying(query.emitterID, query.event,
                                                              query.includePrePlaying, playing)
                           : core->GetIsKVAudioEmitterPlaying(query.emitterID, query.metaEventName,
                                                              query.includePrePlaying, playing);
        // Joined with answer so that a failed query reports not playing, even if the core had
        // already written to the local.
        query.isPlaying = query.answer && playing;
        break;
    }
    case SoundMsg13032::kID:
    {
        auto& query = As<SoundMsg13032>(message);
        bool playing = false;
        // Asks about the emitter as a whole, so there is no event or name to choose between.
        query.answer = core->GetIsKVAudioEmitterPlayingAnything(query.emitterID, query.includePrePlaying, playing);
        query.isPlayingAnything = query.answer && playing;
        break;
    }
    case SoundMsg13033::kID:
    {
        auto& mute = As<SoundMsg13033>(message);
        mute.answer = core->MuteKVAudioMixerCategory(mute.categoryName);
        break;
    }
    case SoundMsg13034::kID:
    {
        auto& unmute = As<SoundMsg13034>(message);
        // The player's mute setting holds "master" itself, spelt exactly so.
        unmute.answer = (unmute.categoryName == "master" && GetMuteKVAudioConfigFlag())
                            ? false
                            : core->UnmuteKVAudioMixerCategory(unmute.categoryName);
        break;
    }
    case SoundMsg13035::kID:
    {
        auto& factor = As<SoundMsg13035>(message);
        // The factor field is passed straight to the getter rather than through a local, so unlike
        // isPlaying it is not reset here when the call fails.
        factor.answer = core->GetKVAudioMixerCategoryVolumeFactor(factor.categoryName, factor.volumeFactor);
        break;
    }
    case CKVAudioSetMixerCategoryVolumeFactorMessage::kID:
    {
        auto& factor = As<CKVAudioSetMixerCategoryVolumeFactorMessage>(message);
        factor.answer = core->SetKVAudioMixerCategoryVolumeFactor(factor.categoryName, factor.volumeFactor);
        break;
    }
    case CKVAudioActivateMixerProgramMessage::kID:
    {
        auto& activate = As<CKVAudioActivateMixerProgramMessage>(message);
        // A programID other than 0 selects by number and programName is ignored; 0 selects by
        // name. With ID 5 and a name both set, program 5 is activated.
        activate.answer = activate.programID != 0 ? core->ActivateKVAudioMixerProgram(activate.programID)
                                                  : core->ActivateKVAudioMixerProgram(activate.programName);
        break;
    }
    case CKVAudioDeactivateMixerProgramMessage::kID:
    {
        auto& deactivate = As<CKVAudioDeactivateMixerProgramMessage>(message);
        // Uses the same ID-or-name choice as activation. The force flag goes along in both forms,
        // so the way a program is named does not change how it is deactivated.
        deactivate.answer = deactivate.programID != 0
                                ? core->DeactivateKVAudioMixerProgram(deactivate.programID, deactivate.force)
                                : core->DeactivateKVAudioMixerProgram(deactivate.programName, deactivate.force);
        break;
    }
    case SoundMsg13039::kID:
    {
        auto& cue = As<SoundMsg13039>(message);
        // Only -1 selects by name, so cue 0 can be activated by number. The conversion to unsigned
        // comes after that test; converting first would lose the plain -1 marker. The boredom time
        // applies to both forms.
        cue.answer = cue.cueID != kByName ? music->ActivateKVAudioMusicCue(uint32_t(cue.cueID), cue.boredomTime)
                                          : music->ActivateKVAudioMusicCue(cue.cueName, cue.boredomTime);
        break;
    }
    case SoundMsg13040::kID:
    {
        auto& cue = As<SoundMsg13040>(message);
        // The cue is picked as for activation, with force passed on in place of a boredom time.
        cue.answer = cue.cueID != kByName ? music->DeactivateKVAudioMusicCue(uint32_t(cue.cueID), cue.force)
                                          : music->DeactivateKVAudioMusicCue(cue.cueName, cue.force);
        break;
    }
    case SoundMsg13041::kID:
    {
        auto& cue = As<SoundMsg13041>(message);
        cue.answer = cue.cueID != kByName ? music->FlashKVAudioMusicCue(uint32_t(cue.cueID))
                                          : music->FlashKVAudioMusicCue(cue.cueName);
        break;
    }
    case SoundMsg13042::kID:
    {
        auto& parameter = As<SoundMsg13042>(message);
        // Parameters follow the cue rule: parameterID 0 sets parameter number 0, and -1 sets the
        // one called parameterName.
        parameter.answer = parameter.parameterID != kByName
                               ? music->SetKVAudioMusicParameter(uint32_t(parameter.parameterID), parameter.value)
                               : music->SetKVAudioMusicParameter(parameter.parameterName, parameter.value);
        break;
    }
    case SoundMsg13043::kID:
        // The listener may be absent, in which case nothing happens. Sending this more than once
        // is harmless because Startup returns early when its handlers are registered. No answer is
        // written, so the sender cannot tell the two cases apart.
        if (m_uiMessageListener)
        {
            m_uiMessageListener->Startup();
        }
        break;
    default:
        break;
    }
}
