/*
 * Draws the sound pages of the debug overlay: engine load, music, ambient report and mixer, plus
 * wire spheres in the scene around sound event instances. Each page sends a message through the
 * interface table, reads the answer as soon as the send returns, and prints it through a cursor
 * that lives for that one call. The music and mixer pages first ask a set-up query and draw
 * nothing when it says no. The sphere nodes outlive the call: drawing fits their number to the
 * sources reported, and switching the graphics off removes them.
 */
#include "kynrender/AudioDebugPages.h"

#include "kynrender/DebugTextWindow.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMusic.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/Get2DAmbientSoundReport.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13010.h"
#include "kynaudio/SoundMsg13011.h"
#include "kynaudio/SoundMsg13012.h"
#include "kynaudio/SoundMsg13013.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kBytesPerMegabyte = 1048576.0;
// Inner and outer spheres of every source share this name, so it cannot tell them apart; their
// place in the node list does.
constexpr const char* kSphereName = "KVAudioEventInstanceSphere";

// Every audio line is its text in green, from the page's own cursor.
class AudioPageWriter
{
public:
    AudioPageWriter(int32_t left, int32_t top) { SetRect(&m_cursor, left, top, 0, 0); }

    void Line(const std::u16string& text) { printScreenDebug(text.c_str(), u"", &m_cursor, kDebugGreen); }

private:
    RECT m_cursor;
};

// Takes and returns a double so that byte counts keep their fraction: 1572864 bytes give 1.5.
double Megabytes(double bytes)
{
    return bytes / kBytesPerMegabyte;
}
} // namespace

// Each query looks its singleton up again on every call instead of holding the pointer, so a page
// follows audio that is set up or torn down later. A missing instance counts as not set up.
AudioDebugPages::SetUpQueries AudioDebugPages::AudioSingletons()
{
    SetUpQueries queries;
    queries.isMusicSetUp = []
    {
        const KVAudio::CKVAudioMusic* music = KVAudio::CKVAudioMusic::GetInstance();
        return music != nullptr && music->GetIsSetUp();
    };
    queries.isCoreSetUp = []
    {
        const KVAudio::CKVAudioCore* core = KVAudio::CKVAudioCore::GetInstance();
        return core != nullptr && core->GetIsSetUp();
    };
    return queries;
}

void AudioDebugPages::RenderAudioEngine()
{
    // Two messages fill the same fields: this one holds the present values, the next one the
    // peaks. Both have to be answered before the first line that prints them side by side.
    SoundMsg13009 stats;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
    SoundMsg13010 peak;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &peak, KYN_MSG_SITE);

    AudioPageWriter page(25, 75);
    auto cpu = [&page](const char16_t* format, float value, float peakValue)
    { page.Line(KynFormat(format, static_cast<double>(value), static_cast<double>(peakValue))); };
    auto vector = [&page](const char16_t* format, float x, float y, float z)
    { page.Line(KynFormat(format, static_cast<double>(x), static_cast<double>(y), static_cast<double>(z))); };
    page.Line(u"====================== KVAUDIO ===========================================================");
    page.Line(u"----- CPU --------------------------------------------------------------------------------");
    cpu(u"FMOD CPU used (DSP):        %5.1f percent, peak %5.1f percent", stats.dspCPU, peak.dspCPU);
    cpu(u"FMOD CPU used (Streaming):  %5.1f percent, peak %5.1f percent", stats.streamingCPU,
        peak.streamingCPU);
    cpu(u"FMOD CPU used (Update):     %5.1f percent, peak %5.1f percent", stats.updateCPU, peak.updateCPU);
    cpu(u"FMOD CPU used (TOTAL):      %5.1f percent, peak %5.1f percent", stats.totalCPU, peak.totalCPU);
    page.Line(u"----- LISTENER ----------------------------------------------------------------------------");
    vector(u"Listener position:  (%10.2f, %10.2f, %10.2f)", stats.listenerPositionX, stats.listenerPositionY,
           stats.listenerPositionZ);
    vector(u"Listener up:        (%10.2f, %10.2f, %10.2f)", stats.listenerUpX, stats.listenerUpY,
           stats.listenerUpZ);
    vector(u"Listener forward:   (%10.2f, %10.2f, %10.2f)", stats.listenerForwardX, stats.listenerForwardY,
           stats.listenerForwardZ);
    page.Line(u"----- VOICES ------------------------------------------------------------------------------");
    page.Line(
        KynFormat(u"Total playing voices:         %3i, peak %3i", stats.playingVoices, peak.playingVoices));
    page.Line(
        KynFormat(u"Total playing voices output:  %3i, peak %3i", stats.audibleVoices, peak.audibleVoices));
    page.Line(u"----- MEMORY ------------------------------------------------------------------------------");
    // Converted before any arithmetic, so the ratios below keep their fraction. With a pool of 200
    // MB and 50 MB used, the page shows 25.0 percent used and 150.00 MB (75.0 percent) free.
    const double pool = stats.memoryPoolSize;
    const double used = stats.memoryUsed;
    const double peakUsed = peak.memoryUsed;
    // The percentages divide by the pool size, so a size of zero takes the other branch, which
    // shows only the used and peak amounts.
    if (stats.memoryPoolSize != 0)
    {
        page.Line(KynFormat(u"Total FMOD memory pool:    %7.2f MB", Megabytes(pool)));
        page.Line(
            KynFormat(u"Total FMOD memory used:    %7.2f MB (%5.1f percent), peak %7.2f MB (%5.1f percent)",
                      Megabytes(used), used / pool * 100.0, Megabytes(peakUsed), peakUsed / pool * 100.0));
        page.Line(KynFormat(u"Total FMOD memory free:    %7.2f MB (%5.1f percent)", Megabytes(pool - used),
                            (pool - used) / pool * 100.0));
    }
    else
    {
        page.Line(KynFormat(u"Total FMOD memory used:    %7.2f MB, peak %7.2f MB", Megabytes(used),
                            Megabytes(peakUsed)));
    }
    page.Line(u"----- EVENTS ------------------------------------------------------------------------------");
    page.Line(KynFormat(u"Total KVAudioEvents:            %5i", stats.events));
    page.Line(KynFormat(u"Total KVAudioEvents loaded:     %5i", stats.loadedEvents));
    page.Line(u"----- EMITTERS ----------------------------------------------------------------------------");
    page.Line(KynFormat(u"Total KVAudioEmitters:                 %5i", stats.emitters));
    page.Line(KynFormat(u"Total KVAudioEmitters playing:         %5i", stats.playingEmitters));
    page.Line(KynFormat(u"Total doomed KVAudioEmitters playing:  %5i", stats.playingDoomedEmitters));
    page.Line(u"===========================================================================================");
}

void AudioDebugPages::RenderMusicEngine()
{
    // Tested before the message is sent, so without music neither a request nor a heading goes
    // out.
    if (!m_setUp.isMusicSetUp())
    {
        return;
    }
    SoundMsg13013 stats;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
    AudioPageWriter page(25, 75);
    page.Line(u"====================== KVAUDIOMUSIC ====================");
    page.Line(u"----- PARAMETERS ---------------------------------------");
    page.Line(
        KynFormat(u"Total KVAudioMusicParameters:      %5i", static_cast<int32_t>(stats.parameterCount)));
    for (const auto& [name, value] : stats.parameters)
    {
        page.Line(KynFormat(u"      %S:  %5.2f", name.c_str(), static_cast<double>(value)));
    }
    page.Line(u"----- CUES ---------------------------------------------");
    page.Line(KynFormat(u"Total KVAudioMusicCues:            %5i", static_cast<int32_t>(stats.cueCount)));
    // The container's size is a size_t, which can be wider than the integer that %5i reads, hence
    // the narrowing to int32_t.
    page.Line(
        KynFormat(u"Total KVAudioMusicCues active:     %5i", static_cast<int32_t>(stats.activeCues.size())));
    for (const auto& [name, references] : stats.activeCues)
    {
        page.Line(KynFormat(u"      %S (reference count %3i)", name.c_str(), references));
    }
    page.Line(u"========================================================");
}

void AudioDebugPages::RenderAmbientSoundEngine()
{
    KYNMsg5004 player;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    // The report is asked of the local character, so the id from the message above must have
    // arrived before this one is built.
    GameMsgWrapper<Get2DAmbientSoundReport> report(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &report, KYN_MSG_SITE);
    // Without a positive result the page stays blank, with no heading or error line.
    if (!report.msg.m_Result)
    {
        return;
    }
    std::vector<std::string> lines;
    // The report comes as one string, while the writer prints one line per call. "a\nb" therefore
    // becomes two calls.
    TokenizeString(lines, report.msg.m_2DAmbientSoundReport, "\n");
    AudioPageWriter page(25, 75);
    for (const std::string& line : lines)
    {
        page.Line(StringToWString(line));
    }
}

void AudioDebugPages::RenderMixerEngine()
{
    if (!m_setUp.isCoreSetUp())
    {
        return;
    }
    SoundMsg13011 stats;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
    AudioPageWriter page(25, 75);
    page.Line(u"====================== KVAUDIOMIXER ====================");
    page.Line(u"----- CATEGORIES ---------------------------------------");
    page.Line(
        KynFormat(u"Total KVAudioMixerCategories:      %5i", static_cast<int32_t>(stats.categoryCount)));
    page.Line(u"----- PROGRAMS -----------------------------------------");
    page.Line(KynFormat(u"Total KVAudioMixerPrograms:        %5i", static_cast<int32_t>(stats.programCount)));
    page.Line(KynFormat(u"Total KVAudioMixerPrograms active: %5i",
                        static_cast<int32_t>(stats.activePrograms.size())));
    // The loop below prints the programs in the order the message lists them and sorts nothing
    // itself, so the order promised here has to come from the sender.
    page.Line(u"Sorted by priority (lowest to highest):");
    for (const KVAudio::CKVAudioMixerProgramStats& program : stats.activePrograms)
    {
        page.Line(
            KynFormat(u"      %S (reference count %3i)", program.name.c_str(), program.activationCount));
    }
    page.Line(u"========================================================");
}

// Every call flips the display, whatever the filter: a call with a new filter while the graphics
// are on switches them off. Going off removes the spheres at once, since no later draw call can be
// relied on to do it.
void AudioDebugPages::ToggleAudioGraphics(const std::string& filter)
{
    m_audioEventFilter = filter;
    m_showAudioGraphics = !m_showAudioGraphics;
    if (!m_showAudioGraphics)
    {
        ResizeAudioGraphicsNodes(0);
    }
}

// Does not look at the on/off flag, so the caller must call it only while the graphics are on;
// otherwise it would create the spheres again.
void AudioDebugPages::RenderAudioGraphics()
{
    AudioPageWriter status(25, 25);
    status.Line(m_audioEventFilter.empty()
                    ? std::u16string(u"Rendering KVAudio graphics (no KVAudioEventName filter)...")
                    : KynFormat(u"Rendering KVAudio graphics (KVAudioEventName filter is '%S')...",
                                m_audioEventFilter.c_str()));
    SoundMsg13012 instances;
    instances.nameFilter = m_audioEventFilter;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &instances, KYN_MSG_SITE);
    // Returning here leaves the spheres of the previous call where they were, as neither their
    // number nor their positions are touched.
    if (!instances.answer)
    {
        return;
    }
    // Two nodes per source, the inner at 2 * i and the outer at 2 * i + 1. Three sources need six
    // nodes, and the last uses 4 and 5. Nodes belong to a position in the list, not to a sound, so
    // all are placed anew on each call.
    ResizeAudioGraphicsNodes(static_cast<uint32_t>(2 * instances.sources.size()));
    for (size_t i = 0; i < instances.sources.size(); ++i)
    {
        const KVAudio::CKVAudioEventInstance3DStats& source = instances.sources[i];
        const NiPoint3 position(source.x, source.y, source.z);
        NiNode& inner = *m_audioGraphicsNodes[2 * i];
        NiNode& outer = *m_audioGraphicsNodes[2 * i + 1];
        inner.SetTranslate(position);
        // The sphere is built with radius 1, so the scale is the distance itself. The floor of 1
        // keeps the inner sphere visible: a minimum distance of 0.25 is drawn as 1.
        inner.SetScale(std::fabs(std::max(1.0f, source.minimumDistance)));
        outer.SetTranslate(position);
        // No floor here: a maximum distance of 40 gives radius 40, and 0 shrinks the sphere to a
        // point.
        outer.SetScale(std::fabs(source.maximumDistance));
        // Carries the new translation and scale into the world transforms, which the setters alone
        // leave unchanged.
        inner.Update(0.0f);
        outer.Update(0.0f);
    }
}

// At most one of the two loops runs. Going from 4 to 6 adds two nodes, from 4 to 0 posts four
// removals, and an equal count does nothing.
void AudioDebugPages::ResizeAudioGraphicsNodes(uint32_t count)
{
    while (m_audioGraphicsNodes.size() > count)
    {
        auto remove = std::make_unique<RenderRemoveObjectMsg>();
        // The message must get the node before pop_back takes it off the list. Removing from the
        // back keeps the remaining index pairs intact.
        remove->node = m_audioGraphicsNodes.back();
        m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(remove), KYN_MSG_SITE);
        m_audioGraphicsNodes.pop_back();
    }
    while (m_audioGraphicsNodes.size() < count)
    {
        NiNodePtr node = new NiNode;
        // The resource manager hangs the sphere under the node and hands it to the fixed-function path.
        ResMgrLoadGeoAssetMsg sphere;
        sphere.destination = ResMgrLoadGeoAssetMsg::kDestinationFixedFunction;
        sphere.loadKind = ResMgrLoadGeoAssetMsg::kLoadWireSphere;
        sphere.geometryName = kSphereName;
        sphere.red = 0.0f;
        sphere.green = 1.0f;
        sphere.blue = 1.0f;
        sphere.alpha = 1.0f;
        // Unit radius, so that the drawing code can set the real size through the node's scale
        // alone.
        sphere.radius = 1.0f;
        sphere.receivingNode = node;
        m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &sphere, KYN_MSG_SITE);
        // Added whatever the load answered, so each pass grows the list by one and the loop ends
        // even if no sphere was made.
        m_audioGraphicsNodes.push_back(node);
    }
}
