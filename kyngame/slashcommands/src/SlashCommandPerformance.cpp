/*
 * Writes performance reports for a named run, and controls input, screenshots and performance
 * options. A dump session has an order: the start command makes a time-stamped folder and stores
 * its path in the shared debug string table, and the dump command reads that path and refuses to
 * run without it. The dump also leaves a screenshot path in the table for a later screenshot
 * command. Reports come from the profiler, the configuration and the renderer.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/DebugStringTable.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "client/ConfigMsg4004.h"
#include "client/GetCfgDataMsg.h"
#include "kyninput/ResumeAllInputMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninput/SuspendAllInputMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynrender/RenderMsg10066.h"
#include "kynrender/RenderMsg10067.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/SafeFileWriter.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr const char* kDumpRoot = "./perfMon/";
constexpr size_t kTimeTextLength = 255;

// The configuration values a dump records, with their types and the defaults asked for.
void AskDumpSettings(KynNameValue& settings)
{
    // The type each key is set with matters as much as the value: it fixes whether the setting is
    // asked for as a number, a fraction or a switch. A key the configuration does not fill in
    // keeps the default given here.
    for (const char16_t* key : {u"R_NUM_LODS_TO_STRIP", u"R_NUM_LODS_TO_SKIP_FOR_STRIP", u"R_ANIM_LOD",
                                u"WIDTH", u"HEIGHT", u"R_BRIK_SHADER_QUALITY", u"R_TERRAIN_SHADER_QUALITY",
                                u"UI_AA", u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT"})
    {
        settings.SetInt32(key, 0);
    }
    settings.SetInt32(u"R_MIN_LODS_REQUIRED_PRE_STRIP", 3);
    settings.SetInt32(u"R_SHADOWMAPPING_RES", 512);
    settings.SetInt32(u"R_PARTICLES_PRIO", 5);
    settings.SetInt32(u"R_PARTICLES_NUMBUFF", 8);
    settings.SetInt32(u"R_SHADER_RADII0", -1);
    settings.SetInt32(u"R_SHADER_RADII1", -1);
    settings.SetFloat(u"FIXED_CHARACTER_TIMESTEP", -1.0f);
    settings.SetFloat(u"R_USE_DYNAMIC_SHADOW", 0.0f);
    settings.SetFloat(u"R_DYNAMIC_SHADOW_NOISE_SCALAR", 4.0f);
    settings.SetFloat(u"R_LOD_DISTANCE_SKEW", 1.0f);
    for (const char16_t* key :
         {u"FACIAL_ANIMATION", u"R_CAST_SHADOW", u"R_CAST_CHEAP_SHADOW", u"VSYNC", u"R_PARTICLES_ON"})
    {
        settings.SetBool(key, true);
    }
    for (const char16_t* key :
         {u"R_CAST_SHADOW_TERRAIN_ONLY", u"USEKVAUDIO", u"USE_GLOMMING", u"R_IMPOSTERS", u"R_FLAIR_ON"})
    {
        settings.SetBool(key, false);
    }
}

// Returns true only when the folder was newly made. An existing folder also counts as a failure,
// because create_directory reports false for it even without an error. Parent folders are not
// made.
bool MakeDumpFolder(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::create_directory(folder, error))
    {
        return true;
    }
    // The capital %S takes the narrow folder name within a UTF-16 format; the UTF-16 paths further
    // down use %s.
    GetKynLogger().LogF(3, u"PerfCompile could not create directory %S", folder.c_str());
    return false;
}

// One report file, written whole or not at all; a file that cannot be made is skipped with a warning.
void WriteReport(const std::u16string& path, const std::function<void(FILE*)>& write)
{
    SafeFileWriter writer(path, u"w", false);
    FILE* file = nullptr;
    // Zero means the file is open. On failure the callback is not run, so it can rely on having a
    // file.
    if (writer.Open(&file) != 0)
    {
        GetKynLogger().LogF(3, u"PerfCompile could not create file %s", path.c_str());
        return;
    }
    write(file);
    // The report counts as written only after the commit, which can fail even when the writing
    // went well.
    if (!writer.Commit())
    {
        GetKynLogger().LogF(3, u"PerfCompile could not create file %s", path.c_str());
    }
}

void WriteCounters(FILE* file)
{
    // The counters are read from the profiler's current frame statistics, not averaged over the
    // session.
    const PerfFrameStats& stats = GetPerfProfiler().frameStats;
    std::fprintf(file, "FPS: %g \n", static_cast<double>(stats.fps));
    std::fprintf(file, "Poly_Count: %i \n", stats.polyCount);
    std::fprintf(file, "Draw_Calls: %i \n", stats.drawCalls);
    std::fprintf(file, "Total_Objects: %i \n", stats.totalObjects);
    std::fprintf(file, "Visible_Objects: %i \n", stats.visibleObjects);
    std::fprintf(file, "Total_GPU_Time: %g \n", static_cast<double>(stats.gpuTime));
    std::fprintf(file, "Fork_Particles: %i \n", stats.forkParticles);
    std::fprintf(file, "Particle_Cached: %i \n", stats.particleCached);
    std::fprintf(file, "Emitters_Loaded: %i \n", stats.emittersLoaded);
    std::fprintf(file, "Emitters_running: %i \n", stats.emittersRunning);
    std::fprintf(file, "Emitters_active: %i \n", stats.emittersActive);
    std::fprintf(file, "Particles_active: %i \n", stats.particlesActive);
}
} // namespace

// Opens a dump session. The path is stored only after the folder was made, so a failed start
// leaves an earlier session's path in use.
void SlashCommandPerfDumpStart(KYNOBJID, const std::u16string&)
{
    const std::time_t now = static_cast<std::time_t>(CSlashCommandSystem::Instance().CalendarNow());
    std::tm utc{};
    std::array<char, kTimeTextLength + 1> stamp{};
    // The stamp is in UTC, and a run started at 14:07:09 ends in "_H14M07S09". strftime returns 0
    // when the text does not fit, and then no folder is made.
    if (gmtime_r(&now, &utc) == nullptr ||
        std::strftime(stamp.data(), kTimeTextLength, "%m-%d-%y_H%HM%MS%S", &utc) == 0)
    {
        return;
    }
    // The root usually exists already; only the run's own folder must be new.
    MakeDumpFolder(kDumpRoot);
    const std::string folder = std::string(kDumpRoot) + stamp.data();
    // The stamp counts whole seconds, so a second start within the same second finds its folder
    // already there and ends here.
    if (!MakeDumpFolder(folder))
    {
        return;
    }
    DebugStringTable::Get()[u"perfDumpPath"] = StringToWString(folder);
    PrintChatText(u"PerfDump Session Ready", kSlashChannelCommands);
}

// Writes one set of reports into the session's folder, with the typed word as the start of each
// file name. With "lobby" the files are lobby_full.xml, lobby_main.txt, lobby_cfg.txt and
// lobby_Detail.txt.
void SlashCommandPerfDump(KYNOBJID issuer, const std::u16string& line)
{
    DebugStringTable::Map& strings = DebugStringTable::Get();
    // This is a copy, so adding an entry to the table below cannot disturb it.
    const std::u16string folder = strings[u"perfDumpPath"];
    if (folder.empty())
    {
        PrintChatText(u"PerfDump NotReady - need path", kSlashChannelCommands);
        return;
    }
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const std::u16string base = folder + u"/" + words[1];
    // A screenshot not yet taken keeps its path: the next takescreenshot writes the earlier run's file.
    strings.emplace(u"perfDumpSS", base + u"_Screen.png");
    // Each report is opened and committed on its own, so one that fails is logged and the next is
    // still tried.
    WriteReport(base + u"_full.xml", [](FILE* file) { GetPerfProfiler().DumpXML(file); });
    WriteReport(base + u"_main.txt", WriteCounters);
    WriteReport(base + u"_cfg.txt",
                [](FILE* file)
                {
                    GetCfgDataMsg settings;
                    AskDumpSettings(settings.cfgData);
                    // The keys go out with their defaults and the answer comes back in the same
                    // message, so the text must be made after this send.
                    SendToInterface(KYN_INTERFACE_CONFIG, settings);
                    // The text is passed as an argument and not as the format, so a percent sign
                    // in a setting is printed as it is.
                    std::fprintf(file, "%s", WStringToString(settings.cfgData.WriteText()).c_str());
                });
    // The renderer writes this report itself and is given only the path, so it does not go through
    // WriteReport.
    RenderMsg10067 detail;
    detail.fileName = base + u"_Detail.txt";
    SendToInterface(KYN_INTERFACE_RENDER, detail);
    PrintChatText(u"PerfDump Complete:", kSlashChannelCommands);
}

void SlashCommandKillInput(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    // Only the exact word "on" suspends input. Anything else, including "ON", resumes it and shows
    // the cursor again.
    const bool kill = words[1] == u"on";
    ShowCursorMsg cursor;
    cursor.show = !kill;
    SendToInterface(KYN_INTERFACE_INPUT, cursor);
    if (kill)
    {
        SuspendAllInputMsg suspend;
        SendToInterface(KYN_INTERFACE_INPUT, suspend);
    }
    else
    {
        ResumeAllInputMsg resume;
        SendToInterface(KYN_INTERFACE_INPUT, resume);
    }
}

// No path is given here; the file is the one a dump left under perfDumpSS.
void SlashCommandTakeScreenShot(KYNOBJID, const std::u16string&)
{
    RenderMsg10066 screenshot;
    SendToInterface(KYN_INTERFACE_RENDER, screenshot);
}

void SlashCommandAddPixEvent(KYNOBJID, const std::u16string&)
{
    GetPerfProfiler().AddPixEventName(u"FullFrame");
}

void SlashCommandRecommendPerfOptions(KYNOBJID, const std::u16string&)
{
    ConfigMsg4004 recommend;
    SendToInterface(KYN_INTERFACE_CONFIG, recommend);
}
