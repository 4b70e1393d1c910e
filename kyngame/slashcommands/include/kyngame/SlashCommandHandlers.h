#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

// The handlers the command table names, by family. Each takes the issuing object and the whole typed line.

// Chat, emotes, logging out and macros.
void SlashCommandQuit(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLogoutCharacter(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLogoutAccount(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSay(KYNOBJID issuer, const std::u16string& line);
void SlashCommandWhisper(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTeamChannel(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGuildChannel(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLocation(KYNOBJID issuer, const std::u16string& line);
void SlashCommandMatch(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLogChat(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDevEmote(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRunMacro(KYNOBJID issuer, const std::u16string& line);
// Queues the command lines of a macro file's text for the issuer: "-p<seconds>" puts a pause before every
// later command line, other lines beginning with "-" or "#" and empty lines are skipped.
void QueueMacroLines(std::istream& file, KYNOBJID issuer);
// Plays the emote on what the player controls, at its current target.
void funcPlayEmote(int32_t emoteID);
// The emote commands: one function per emote id.
template <int32_t kEmoteID> void SlashCommandEmote(KYNOBJID, const std::u16string&)
{
    funcPlayEmote(kEmoteID);
}

// Teams and guilds.
void SlashCommandInvitePlayer(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLeaveTeam(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetTeamLoot(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKickPlayer(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetLeader(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGuildCreate(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGuildInvite(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGuildLeave(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGuildKick(KYNOBJID issuer, const std::u16string& line);

// Friends and ignore lists.
void SlashCommandAddFriend(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRemoveFriend(KYNOBJID issuer, const std::u16string& line);
void SlashCommandAddIgnore(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRemoveIgnore(KYNOBJID issuer, const std::u16string& line);

// The UI and the chat window, and the command system's own switches.
void SlashCommandReloadUI(KYNOBJID issuer, const std::u16string& line);
void SlashCommandClearChat(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPrintText(KYNOBJID issuer, const std::u16string& line);
void SlashCommandQueueUIScene(KYNOBJID issuer, const std::u16string& line);
void SlashCommandInvokeFlash(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleUIScenes(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPause(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleEcho(KYNOBJID issuer, const std::u16string& line);

// The world editor and the build mode, camera files, cinematics, model files and object shaders.
void SlashCommandQMEdit(KYNOBJID issuer, const std::u16string& line);
void SlashCommandFPSCam(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBBBModeToggle(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBBBFactoryToggle(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBBBTestQVPXM(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBBBClearSave(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLoadQBX(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBBBQbxml2Nif(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetControlScheme(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSaveCamera(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLoadCamera(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPlayCinematic(KYNOBJID issuer, const std::u16string& line);
void SlashCommandEndCinematic(KYNOBJID issuer, const std::u16string& line);
void SlashCommandOutputMinimap(KYNOBJID issuer, const std::u16string& line);
void SlashCommandChangeObjShader(KYNOBJID issuer, const std::u16string& line);

// The camera and player locks, one handler per message id: the camera's toggles (3083-3086) and setters
// (3043-3046) to the active camera, the user-control component's locks (16-21) to the controlled object.
template <int32_t kMessageID> void SlashCommandCameraToggle(KYNOBJID issuer, const std::u16string& line);
template <int32_t kMessageID> void SlashCommandCameraLockOn(KYNOBJID issuer, const std::u16string& line);
template <int32_t kMessageID> void SlashCommandCameraLockOff(KYNOBJID issuer, const std::u16string& line);
template <int32_t kMessageID> void SlashCommandPlayerLock(KYNOBJID issuer, const std::u16string& line);
void SlashCommandChangeScheme(KYNOBJID issuer, const std::u16string& line);

// The active camera's limits and projection, its state in the chat window, and pointing it.
void SlashCommandSetCamBetaMin(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetCamBetaMax(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetCamFarPlane(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetCamNearPlane(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetCamFOV(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetCamInfo(KYNOBJID issuer, const std::u16string& line);
void SlashCommandCamLookAt(KYNOBJID issuer, const std::u16string& line);

// Vendor trades, scripts, the inventory report, PVP, the enemy cursor, the slam tuning and the crash test.
void SlashCommandBuyItem(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSellItem(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRunScript(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReportInventory(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDeleteInventory(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTogglePVP(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleEnemyCursor(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetSlam(KYNOBJID issuer, const std::u16string& line);
// For a game master of level 9 or more, a test fault for the crash handler: none an invalid write, 1
// exhausted memory, 2 an invalid container access; anyone else hears of an unknown command.
void SlashCommandPumpkin(KYNOBJID issuer, const std::u16string& line);

// Teleports to the camera or the cursor, the build grid, the jetpack time and the free camera.
void SlashCommandTeleportToCamera(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTeleportToCursor(KYNOBJID issuer, const std::u16string& line);
void SlashCommandResizeB3Grid(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetJetPackTime(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleFreeCamera(KYNOBJID issuer, const std::u16string& line);

// Missions and skills of the issuer's character.
void SlashCommandListMissions(KYNOBJID issuer, const std::u16string& line);
void SlashCommandResetMissions(KYNOBJID issuer, const std::u16string& line);
void SlashCommandCancelMission(KYNOBJID issuer, const std::u16string& line);
void SlashCommandListSkills(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRemoveSkill(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSkillDebug(KYNOBJID issuer, const std::u16string& line);

// The player's pet: numbered commands to the pet, and the named subcommands of command type 0.
void SlashCommandPetCommand(KYNOBJID issuer, const std::u16string& line);

// Mail requests to the world server: the mailbox list, mails with text, an item or currency, deleting a
// mail and taking its attachments.
void SlashCommandCheckMail(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSendMail(KYNOBJID issuer, const std::u16string& line);
void SlashCommandMailItem(KYNOBJID issuer, const std::u16string& line);
void SlashCommandMailMoney(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDeleteMail(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTakeMailAttachments(KYNOBJID issuer, const std::u16string& line);

// Moderation of the property under the cursor, and dismissing the zone summary of the object there.
void SlashCommandPropertyModerate(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPropertyModerationLog(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPropertyModerationStatus(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDismissZoneSummary(KYNOBJID issuer, const std::u16string& line);

// The player and tooltip flags of the issuer's character.
void SlashCommandResetTooltipFlags(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetTooltipFlag(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetFlag(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetFlag(KYNOBJID issuer, const std::u16string& line);

// Objects around the player, their attributes, client-side spawns, loot rolls, data and physics reloads,
// and the render and performance displays.
void SlashCommandSearch(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSearchSpawners(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRollLoot(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetAttr(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetAttr(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSpawnClient(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleTacArc(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadPhysics(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadDB(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadShaders(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleShaderFlags(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetTerrainLOD(KYNOBJID issuer, const std::u16string& line);
// The debug pages: "on <page>" shows page 1 to 20, anything else hides them; also run by the audio commands.
void SlashCommandShowDebug(KYNOBJID issuer, const std::u16string& line);

// The current map's files between the client and the world server, the map lock and the map reload. The
// scene commands take the kind of transfer: 1 the scene, 4 its triggers.
void SlashCommandTestmap(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadMap(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGenerateNavMesh(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPushMap(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPullMap(KYNOBJID issuer, const std::u16string& line);
template <uint8_t kKind> void SlashCommandPushSceneImpl(KYNOBJID issuer, const std::u16string& line);
template <uint8_t kKind> void SlashCommandPullSceneImpl(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPushTerrain(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPullTerrain(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPushZone(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPullZone(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLockMap(KYNOBJID issuer, const std::u16string& line);
void SlashCommandUnlockMap(KYNOBJID issuer, const std::u16string& line);

// The audio library's switches, logs, dumps, statistics pages, graphics and mixer.
void SlashCommandKVAudio(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioToggleDebugLogging(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioMusicToggleDebugLogging(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioDump(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioMusicDump(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioDebug(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioMusicDebug(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioMixerDebug(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioAmbientDebug(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKVAudioGraphics(KYNOBJID issuer, const std::u16string& line);
void SlashCommandMuteKVAudioMixerCategory(KYNOBJID issuer, const std::u16string& line);
void SlashCommandUnmuteKVAudioMixerCategory(KYNOBJID issuer, const std::u16string& line);
void SlashCommandActivateKVAudioMixerProgram(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDeactivateKVAudioMixerProgram(KYNOBJID issuer, const std::u16string& line);

// The physics layer's diagnostic files and visual debugger, the possessed vehicle and the racing planes.
void SlashCommandPrintHKMem(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGenTerrainHKX(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGenBBBHKX(KYNOBJID issuer, const std::u16string& line);
void SlashCommandFindBadHKX(KYNOBJID issuer, const std::u16string& line);
void SlashCommandHavokSnapshot(KYNOBJID issuer, const std::u16string& line);
void SlashCommandVisualDebugText(KYNOBJID issuer, const std::u16string& line);
void SlashCommandVisualDebugRayCasts(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDepossess(KYNOBJID issuer, const std::u16string& line);
void SlashCommandVehicleDebugCollisions(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetPowerslideMethod(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetPowerslideLockWheels(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleRacingPlanes(KYNOBJID issuer, const std::u16string& line);

// Object templates by name, the world server's monitor, and the object list file.
void SlashCommandFindObject(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetHttpMonInfo(KYNOBJID issuer, const std::u16string& line);
void SlashCommandOpenHttpMon(KYNOBJID issuer, const std::u16string& line);
void SlashCommandLogObjectList(KYNOBJID issuer, const std::u16string& line);

// The game message path's timing, the packet blaster, object reports, script debugging and the locale.
void SlashCommandTestMessagePerf(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPacketBlaster(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetObjectReport(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDebugScripts(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTestLanguage(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadLangXml(KYNOBJID issuer, const std::u16string& line);
// The locale file the client reads from a working folder: beside a "res" folder, else inside the folder.
std::filesystem::path LocaleFileFor(const std::filesystem::path& workingFolder);

// Performance runs: the dump folder, the report files, the input switch, screenshots, GPU events and the
// recommended settings.
void SlashCommandPerfDumpStart(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPerfDump(KYNOBJID issuer, const std::u16string& line);
void SlashCommandKillInput(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTakeScreenShot(KYNOBJID issuer, const std::u16string& line);
void SlashCommandAddPixEvent(KYNOBJID issuer, const std::u16string& line);
void SlashCommandRecommendPerfOptions(KYNOBJID issuer, const std::u16string& line);

// What is drawn, imposters and camera planes, full-screen effects, particles and the editor's terrain tool.
void SlashCommandSetImposterLevel(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleDraw(KYNOBJID issuer, const std::u16string& line);
void SlashCommandEarthQuake(KYNOBJID issuer, const std::u16string& line);
void SlashCommandToggleFlair(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDefaultTerrain(KYNOBJID issuer, const std::u16string& line);
void SlashCommandFadeEffect(KYNOBJID issuer, const std::u16string& line);
void SlashCommandCLUTEffect(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBlurEffect(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBakeLight(KYNOBJID issuer, const std::u16string& line);
void SlashCommandFlushParticles(KYNOBJID issuer, const std::u16string& line);

// The running client's assets: caches, animations, scenes and their revisions, user content, blueprints,
// model files, zone downloads, the asset report and the terrain's blend maps and flair.
void SlashCommandDumpAllResource(KYNOBJID issuer, const std::u16string& line);
void SlashCommandReloadAnims(KYNOBJID issuer, const std::u16string& line);
void SlashCommandGetSceneNames(KYNOBJID issuer, const std::u16string& line);
void SlashCommandClearUserContent(KYNOBJID issuer, const std::u16string& line);
void SlashGetBBBObjs(KYNOBJID issuer, const std::u16string& line);
void SlashShowMapVersion(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSpawnQBXML(KYNOBJID issuer, const std::u16string& line);
void SlashCommandDownloadZone(KYNOBJID issuer, const std::u16string& line);
void SlashCommandAssetReport(KYNOBJID issuer, const std::u16string& line);
void SlashCommandChangeTerrainBlendRes(KYNOBJID issuer, const std::u16string& line);
void SlashCommandFlairMatchShadow(KYNOBJID issuer, const std::u16string& line);

// Effects, face animations, the trail editor, the bubble, the environment's distances, the test spline and
// the fly-by camera.
void SlashCommandPlayEffect(KYNOBJID issuer, const std::u16string& line);
void SlashCommandPlayFaceDecalAnimation(KYNOBJID issuer, const std::u16string& line);
void SlashCommandTrailEditor(KYNOBJID issuer, const std::u16string& line);
void SlashCommandBubble(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSetEnvDistances(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSpline(KYNOBJID issuer, const std::u16string& line);
void SlashCommandSpawnFlyCam(KYNOBJID issuer, const std::u16string& line);

// What the commands of the families this client does not carry yet run: a level-2 line, once per command.
void SlashCommandUnbuilt(KYNOBJID issuer, const std::u16string& line);
