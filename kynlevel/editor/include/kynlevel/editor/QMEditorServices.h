#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <cstdio>
#include <string>

class InputEvent;
class NiRTTI;

// The world editor's small services to its tools. Each talks to the other subsystems through interface
// messages of the process-wide interface table and falls back to the caller's value when nobody answers.
// Main thread only.

// Each sends at once to the level interface, and nothing when the condition is false. A scene id of all
// ones means the current scene.
void SetZoneUnsavedIf(bool condition);
void SetSceneUnsavedIf(bool condition, uint64_t sceneID);
void SetTerrainUnsavedIf(bool condition);

// A new object id from the game-object interface: local ids (category 0) for the two templates that are
// never saved with the zone, scene ids (category 3) for every other.
uint64_t GetUniqueID(int32_t templateID);

// The value stays as given when the configuration does not answer.
void GetClientConfigValue(const char16_t* key, int32_t& value);
void GetClientConfigValue(const char16_t* key, bool& value);

// Longest chat line: a longer text is cut.
inline constexpr size_t kEditorChatLineMax = 8192;
// One line in the chat window, channel 0, printf-formatted (see KynFormat.h); an empty format sends nothing.
void SendChatMSG(const char16_t* format, ...);
// The same for a finished line.
void SendChatLine(const std::u16string& line);

void SetCursor(int32_t cursor);
// Each requester hides the cursor with a bit of its own (taken modulo 32); it shows again once every
// requester has shown it.
void ShowCursor(bool show, uint32_t bit);
uint32_t GetCursorHideMask();
void CenterCursor();
bool WindowHasFocus();
// Registers or unregisters the sink with the input interface; a sink still registered goes off the list with
// its destructor.
void RegisterInput(InputEvent* sink, bool on);
// Asks the editor through the level interface; false while the editor is off.
bool GetMouseOverUI();
// The collision groups the editor picks in the world.
inline constexpr int32_t kEditorPickMask = 0x4000400;
bool RaycastFromMouseInEditor(NiPoint3* hitPoint, NiPoint3* hitNormal = nullptr,
                              KYNOBJID* hitObject = nullptr);

// Drawn while the editor runs: group 0 or more through the render pipe, a negative group through the
// fixed-function path. The reference passes to the render message; without a node, for an object that is no
// node, or under suppression the reference is only released.
void AddRenderObject(NiAVObjectPtr object, int32_t group);
// Always empties the holder; posts the removal unless it was empty or suppression is on.
void RemoveRenderObject(NiAVObjectPtr& holder);
void SetEditorRenderSuppressed(bool suppressed);

// The point in window pixels; false, with x and y untouched, when the camera or the renderer does not answer.
bool GetPointScreenLoc(const NiPoint3& point, float& x, float& y);

// An uncompressed bitmap of 24 bits, or 8 bits with a 1,024-byte palette, rows top to bottom, written through
// the safe file writer. False, writing nothing, for an empty name, no rows, a zero size, 8 bits without a
// palette or another depth, and false, leaving no file, when the file cannot be made or a write fails.
bool WriteBitmapFile(const std::u16string& fileName, int32_t bitsPerPixel, int32_t width, int32_t height,
                     const uint8_t* rows, const uint8_t* palette);
// The same bytes into an open stream, every write checked: false at the first that fails.
bool WriteBitmapStream(FILE* file, int32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* rows,
                       const uint8_t* palette);

// The first child, in index order, whose engine type is or derives from the wanted one (a node by default).
NiAVObjectPtr FindChildNodeOfType(const NiNode* node, const NiRTTI* wanted = nullptr);
