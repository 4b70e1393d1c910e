#pragma once

// What the front's pieces (dispatcher, commands, UI updates) share: the scene they act for with its interface
// table, the movie calls and the message sends.
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "kyninterface/BaseMessage.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <memory>
#include <string>

class KVUIScaleformScene;
class LevelMsg7141;
class QMDisplayMessageBoxMsg;
class QMFileDialogBackend;

namespace QuillmarkFront
{
// Priorities of the posted messages: ordinary edits, and mode switches, dialogs, boxes and zone steps.
constexpr float kEditPriority = 0.1f;
constexpr float kDialogPriority = 1.0f;

struct Front
{
    KVUIManager* manager = nullptr;
    KVUISceneBase* scene = nullptr;
    KYNInterfaceTable& table;

    // Calls a function of the editor movie with one narrow text.
    void Invoke(const char* function, const std::string& text = std::string()) const;
    bool Send(int32_t interfaceId, BaseMessage& message) const;
    void Post(int32_t interfaceId, float priority, std::unique_ptr<BaseMessage> message) const;
    bool SendToEditor(BaseMessage& message) const { return Send(KYN_INTERFACE_LEVEL, message); }
    void PostToEditor(float priority, std::unique_ptr<BaseMessage> message) const
    {
        Post(KYN_INTERFACE_LEVEL, priority, std::move(message));
    }
};

// The front of the scene that runs now (the last one a callback reached); the boxes' answers act through it.
Front CurrentFront();
Front MakeFront(KVUIManager* manager, KVUISceneBase* scene);

// A box of the front, posted to the editor with the dialogs' priority; the editor hands it back to show.
void PostMessageBox(const Front& front, const char16_t* title, const char16_t* question,
                    const char16_t* detail, const char16_t* button1, const char16_t* button2,
                    const char16_t* button3, const char16_t* promptId, QMMessageBoxCallback callback,
                    void* context);
// Keeps the box under its prompt id (replacing one of the same id) and shows it.
void ShowMessageBox(const Front& front, const QMDisplayMessageBoxMsg& box);
// The answer "mbok" brings: the pending box's callback with the label, then the box is gone.
void AnswerMessageBox(const std::u16string& promptId, const std::u16string& label);

// The commands of the zones, files, modes and display: false when the code is none of theirs.
bool RunFrontCommand(const Front& front, const UISceneCommand& command, uint32_t code);
// The commands of the objects, groups, vignettes, search, placement, the selected object and its triggers.
bool RunObjectCommand(const Front& front, const UISceneCommand& command, uint32_t code);
// The object groups' commands, which reach the object tools' hook: false when the code is none of theirs.
bool RunGroupCommand(const Front& front, const UISceneCommand& command, uint32_t code);
// The commands of the terrain, brushes, colours and the environment.
bool RunTerrainCommand(const Front& front, const UISceneCommand& command, uint32_t code);
// The commands of the paths and their tools, the NPC creator and the mission editor.
bool RunPathCommand(const Front& front, const UISceneCommand& command, uint32_t code);
// The editor movie's own file panel as a dialog backend, for desktops without dialogs.
std::unique_ptr<QMFileDialogBackend> MakeMovieFileDialog();
// The UI updates: false when the id is none of theirs.
bool RunUIUpdate(const Front& front, BaseMessage& message);
// Asks the editor for the environment the light ends at and shows it on the environment tab.
void FillEnvironmentTab(const Front& front);
// The environment tab's text of that environment.
std::string EnvironmentTabText(const LevelMsg7141& environment);
// A number in fixed notation with that many decimals.
std::string Fixed(double value, int decimals);

// The unsaved-changes prompt's three users.
void UnsavedOnNewCallback(void* context, const std::u16string& label);
void UnsavedOnDBReloadCallback(void* context, const std::u16string& label);
void UnsavedOnLoadCallback(void* context, const std::u16string& label);
void ConvertAllToSceneCallback(void* context, const std::u16string& label);
void AddToSceneCallback(void* context, const std::u16string& label);
void DeleteSceneCallback(void* context, const std::u16string& label);
void DeleteZoneCallback(void* context, const std::u16string& label);
void ConfirmDropChangesToNPCCallback(void* context, const std::u16string& label);
} // namespace QuillmarkFront
