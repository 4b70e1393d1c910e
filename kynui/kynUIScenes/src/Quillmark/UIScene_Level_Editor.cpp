/*
 * Connects the level editor's movie with the editor itself. Commands from the movie pass through
 * ProcessQuillmarkCommand to the front, then to the object-properties handler; messages from the
 * editor pass through UIS_LevelEditor_iSendMessage and reach the movie as invokes. Enter records
 * the manager and scene in file-level state, because message box callbacks get only a context and
 * a label and must rebuild their Front from it. A box that is shown waits under its prompt id
 * until AnswerMessageBox takes it out and runs its callback. Scene start installs the movie's file
 * dialog and places the movie, updates poll the dialog, and scene end drops the dialog and the
 * waiting boxes.
 */
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"

#include "kynUIGfx/FxPlayStream.h"
#include "kynUISystem/KVUIScaleformScene.h"
#include "kynUISystem/UISceneTables.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNQuitRequest.h"
#include "kynlevel/DeleteCurrentZoneQMMsg.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/QMRunLoadZoneDialogMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"
#include "platform/system/SystemDesktop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace
{
constexpr int32_t kLevelEditorSceneId = 4;
constexpr const char16_t* kDeleteZoneHelpKey = u"QUILLMARK_DELETE_ZONE_HELP";

// The boxes that wait for an answer, by prompt id; touched on the main thread only.
std::map<std::u16string, QMDisplayMessageBoxMsg>& PendingBoxes()
{
    static std::map<std::u16string, QMDisplayMessageBoxMsg> boxes;
    return boxes;
}

// Written by HandleResize alone; a resize that learns no usable size leaves the last values
// standing.
QuillmarkFront::Viewport viewport;
KVUIManager* currentManager = nullptr;
// Borrowed, and set back to null when this scene ends. A Front built after that has a null scene,
// and its Invoke then does nothing.
KVUISceneBase* currentScene = nullptr;
// Never null, since SetObjectPropertiesHandler turns null into the default;
// ProcessQuillmarkCommand relies on that and calls it unchecked.
QuillmarkFront::ObjectPropertiesHandler objectProperties = ProcessObjectProperties;

// Has to run before any handler whose later callback goes through CurrentFront, or that callback
// would talk to the scene recorded before this one.
QuillmarkFront::Front Enter(KVUIManager* manager, KVUISceneBase* scene)
{
    currentManager = manager;
    currentScene = scene;
    return QuillmarkFront::MakeFront(manager, scene);
}

// The commands that are known and have no effect of their own.
constexpr std::array<uint32_t, 8> kInertCommands = {
    Quillmark::Code("cut"),  Quillmark::Code("brsh"), Quillmark::Code("ramp"), Quillmark::Code("lake"),
    Quillmark::Code("rive"), Quillmark::Code("tcop"), Quillmark::Code("mark"), Quillmark::Code("test")};

// Ends the field with the separator, even when the text is empty, so later fields keep their
// position. The last field of a message is therefore appended by the caller without this function.
void AppendNarrow(std::string& out, const std::u16string& text)
{
    out += WStringToString(text);
    out += static_cast<char>(Quillmark::kFieldSeparator);
}
} // namespace

namespace QuillmarkFront
{
const Viewport& GetViewport()
{
    return viewport;
}

// Hands back the handler that was in place, so a caller can restore it later; null selects
// ProcessObjectProperties.
ObjectPropertiesHandler SetObjectPropertiesHandler(ObjectPropertiesHandler handler)
{
    const ObjectPropertiesHandler previous = objectProperties;
    objectProperties = handler != nullptr ? handler : ProcessObjectProperties;
    return previous;
}

size_t PendingMessageBoxCount()
{
    return PendingBoxes().size();
}

void ClearPendingMessageBoxes()
{
    PendingBoxes().clear();
}

// The cast gives null both for a null scene and for one that is not a Scaleform scene, and the
// call is then dropped silently.
void Front::Invoke(const char* function, const std::string& text) const
{
    if (auto* flash = dynamic_cast<KVUIScaleformScene*>(scene))
    {
        flash->InvokeFlashString(function, text.c_str());
    }
}

bool Front::Send(int32_t interfaceId, BaseMessage& message) const
{
    return table.SendInterfaceMessage(interfaceId, &message, KYN_MSG_SITE);
}

// Ownership of the message passes to the table; Send, by contrast, borrows the caller's message,
// which is how replies written into it can be read afterwards.
void Front::Post(int32_t interfaceId, float priority, std::unique_ptr<BaseMessage> message) const
{
    table.PostInterfaceMessage(interfaceId, priority, std::move(message), KYN_MSG_SITE);
}

Front MakeFront(KVUIManager* manager, KVUISceneBase* scene)
{
    return Front{manager, scene, UISceneTable(manager)};
}

Front CurrentFront()
{
    return MakeFront(currentManager, currentScene);
}

// The texts are assigned to strings, so none may be null; an unused button gets an empty literal.
// The context is kept as a bare pointer until the answer comes, so what it points to must live
// that long.
void PostMessageBox(const Front& front, const char16_t* title, const char16_t* question,
                    const char16_t* detail, const char16_t* button1, const char16_t* button2,
                    const char16_t* button3, const char16_t* promptId, QMMessageBoxCallback callback,
                    void* context)
{
    std::unique_ptr<QMDisplayMessageBoxMsg> box = QMDisplayMessageBoxMsg::Create();
    box->title = title;
    box->text = question;
    box->thirdText = detail;
    box->button1 = button1;
    box->button2 = button2;
    box->button3 = button3;
    box->promptName = promptId;
    box->callback = callback;
    box->context = context;
    front.PostToEditor(kDialogPriority, std::move(box));
}

void ShowMessageBox(const Front& front, const QMDisplayMessageBoxMsg& box)
{
    // Stored before the movie is told, so an answer given from within the invoke already finds the
    // box. A box whose id is still waiting replaces the older one, whose callback then never runs.
    PendingBoxes().insert_or_assign(box.promptName, box);
    std::string text;
    // The order is the wire format: six separated fields, then the prompt id as the seventh
    // without a separator.
    for (const std::u16string* field :
         {&box.title, &box.text, &box.thirdText, &box.button1, &box.button2, &box.button3})
    {
        AppendNarrow(text, *field);
    }
    text += WStringToString(box.promptName);
    front.Invoke("_root.DisplayQMMessageBox", text);
}

// Looks the box up by id and passes the label on unchanged. An id that is not waiting, such as a
// second answer to the same box, is ignored. The callbacks compare labels with the exact button
// texts, so the two must be kept the same.
void AnswerMessageBox(const std::u16string& promptId, const std::u16string& label)
{
    auto& boxes = PendingBoxes();
    const auto found = boxes.find(promptId);
    if (found == boxes.end())
    {
        return;
    }
    // Taken out first: the callback may show a box of the same id again.
    const QMDisplayMessageBoxMsg box = std::move(found->second);
    boxes.erase(found);
    if (box.callback != nullptr)
    {
        box.callback(box.context, label);
    }
}

namespace
{
void SaveZoneFirst(const Front& front)
{
    RunZoneSaveDialogQMMsg save;
    front.SendToEditor(save);
}

// The new-zone and data-reload prompts: the panel's function after a save or without one.
void SaveThenInvoke(const std::u16string& label, const char* function)
{
    const Front front = CurrentFront();
    if (label == u"Save")
    {
        SaveZoneFirst(front);
    }
    // Cancel, or a label that is neither of these, does nothing. For Save the save message has
    // already been sent by now, so the panel's function comes after it.
    if (label == u"Save" || label == u"Don't Save")
    {
        front.Invoke(function);
    }
}
} // namespace

void UnsavedOnNewCallback(void*, const std::u16string& label)
{
    SaveThenInvoke(label, "_root.ShowNewZonePanel");
}

void UnsavedOnDBReloadCallback(void*, const std::u16string& label)
{
    SaveThenInvoke(label, "_root.ReloadDBFromQM");
}

// Has the same choices as SaveThenInvoke, but goes on by posting a message to the editor and not
// by calling the movie.
void UnsavedOnLoadCallback(void*, const std::u16string& label)
{
    const Front front = CurrentFront();
    if (label == u"Save")
    {
        SaveZoneFirst(front);
    }
    if (label == u"Save" || label == u"Don't Save")
    {
        front.PostToEditor(kDialogPriority, std::make_unique<QMRunLoadZoneDialogMsg>());
    }
}

void ConvertAllToSceneCallback(void*, const std::u16string& label)
{
    if (label == u"Yes I'm Sure")
    {
        QMMsg7159 convert;
        convert.sceneID = 255;
        CurrentFront().SendToEditor(convert);
    }
}

void AddToSceneCallback(void*, const std::u16string& label)
{
    if (label == u"Continue")
    {
        CurrentFront().Invoke("_root.ConfirmAddToScene");
    }
}

void DeleteSceneCallback(void*, const std::u16string& label)
{
    if (label == u"Delete")
    {
        CurrentFront().Invoke("_root.ConfirmSceneDelete");
    }
}

// Delete is posted, so the zone is not deleted inside this callback. Help only opens a page and
// deletes nothing, and the box is already out of the waiting list by then.
void DeleteZoneCallback(void*, const std::u16string& label)
{
    const Front front = CurrentFront();
    if (label == u"Delete")
    {
        front.PostToEditor(kDialogPriority, std::make_unique<DeleteCurrentZoneQMMsg>());
    }
    else if (label == u"Help")
    {
        GetCfgDataMsg read;
        // The key is set before sending so that the request names the value wanted; the reply is
        // read from the same message, and an empty address opens no page.
        read.cfgData.SetWString(kDeleteZoneHelpKey, u"");
        front.Send(KYN_INTERFACE_CONFIG, read);
        const std::u16string address = read.cfgData.GetWString(kDeleteZoneHelpKey);
        if (!address.empty())
        {
            SystemDesktop::OpenWebPage(std::u16string_view(address));
        }
    }
}

// "Don't Cancel" answers 1 and "Cancel" answers 0. Any other label sends nothing, so it is not
// mistaken for a 0.
void ConfirmDropChangesToNPCCallback(void*, const std::u16string& label)
{
    if (label == u"Don't Cancel" || label == u"Cancel")
    {
        LevelMsg7092 answer;
        answer.value = label == u"Don't Cancel" ? 1 : 0;
        CurrentFront().SendToEditor(answer);
    }
}
} // namespace QuillmarkFront

// Posts the box that the three UnsavedOn callbacks are written for: they compare against these
// button texts, so a changed label must be changed there too.
void MessageBoxPromptUnsaved(KYNInterfaceTable& table, const std::u16string& promptId,
                             QMMessageBoxCallback callback, void* context)
{
    std::unique_ptr<QMDisplayMessageBoxMsg> box = QMDisplayMessageBoxMsg::Create();
    box->title = u"Unsaved Changes";
    box->text = u"There are unsaved changes to this zone or scene.  Save them now?";
    box->button1 = u"Save";
    box->button2 = u"Don't Save";
    box->button3 = u"Cancel";
    box->promptName = promptId;
    box->callback = callback;
    box->context = context;
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, QuillmarkFront::kDialogPriority, std::move(box),
                               KYN_MSG_SITE);
}

// Fits the movie to the screen and aligns it to the top right corner. It is shrunk when the screen
// is too small in either direction but never enlarged. A screen three quarters of the movie's
// width and of full height gives a scale of 0.75 for both sides, so the shape is kept.
void HandleResize(KVUIManager* manager, KVUISceneBase* scene)
{
    RenderGetScreenSizeMsg size;
    UISceneTable(manager).SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
    const int32_t width = size.width;
    const int32_t height = size.height;
    // Without a positive size no scale can be worked out, so the earlier viewport and placement
    // stay.
    if (width <= 0 || height <= 0)
    {
        return;
    }
    using QuillmarkFront::kMovieHeight;
    using QuillmarkFront::kMovieWidth;
    float scale = 1.0f;
    const bool scaled = width < kMovieWidth || height < kMovieHeight;
    if (scaled)
    {
        // The smaller ratio wins, so the movie fits both ways. At least one ratio is below 1 here,
        // so the result is too.
        scale = std::min(static_cast<float>(width) / kMovieWidth, static_cast<float>(height) / kMovieHeight);
    }
    viewport.movieWidth = static_cast<int32_t>(kMovieWidth * scale);
    viewport.movieHeight = static_cast<int32_t>(kMovieHeight * scale);
    // The spare width goes to the left: a screen 400 wider than the movie gives x = 400, and an
    // exact fit gives 0.
    viewport.x = width - viewport.movieWidth;
    viewport.y = 0;
    viewport.screenWidth = width;
    viewport.scaled = scaled;
    // Placed directly, transparent, whatever the layout file says of the scene; the scene's pointer finds the
    // movie there.
    if (auto* flash = dynamic_cast<KVUIScaleformScene*>(scene); flash != nullptr)
    {
        flash->PlaceMainMovie(viewport.x, 0, viewport.movieWidth, viewport.movieHeight, true);
    }
}

void ProcessObjectProperties(KVUIManager* manager, KVUISceneBase* scene, const UISceneCommand& command,
                             uint32_t code)
{
    QuillmarkFront::RunGroupCommand(QuillmarkFront::MakeFront(manager, scene), command, code);
}

// Sorts a command in steps: cut overlong text, handle quit, drop unknown and inert codes, then
// offer it to the front and last to the object-properties handler.
void ProcessQuillmarkCommand(KVUIManager* manager, KVUISceneBase* scene, const UISceneCommand& command)
{
    // The buffers hold 259 and 511 characters and a terminator; a message filled past them is read no
    // further.
    // (A last byte that is 0 ends the text at the latest there.)
    if (command.command[sizeof(command.command) - 1] != '\0' ||
        command.arguments[sizeof(command.arguments) - 1] != '\0')
    {
        // Works on a copy so the sender's message stays as it was. The copy ends in zeros and
        // passes the test above, so the call repeats only once.
        UISceneCommand held = command;
        held.command[sizeof(held.command) - 1] = '\0';
        held.arguments[sizeof(held.arguments) - 1] = '\0';
        ProcessQuillmarkCommand(manager, scene, held);
        return;
    }
    // The buffer holds 260 bytes, so its first five are always there to compare.
    if (std::memcmp(command.command, "quit", 5) == 0)
    {
        // The five bytes compared include the terminator, so "quit" matches and "quitx" does not.
        // Enter has not run yet, so the recorded scene is unchanged.
        PostClientQuit(0);
        return;
    }
    const uint32_t code = Quillmark::CommandCode(command.command);
    if (code == 0 || std::find(kInertCommands.begin(), kInertCommands.end(), code) != kInertCommands.end())
    {
        return;
    }
    const QuillmarkFront::Front front = Enter(manager, scene);
    // The front has first claim; the installed handler sees only what the front reports as not its
    // own.
    if (!QuillmarkFront::RunFrontCommand(front, command, code))
    {
        objectProperties(manager, scene, command, code);
    }
}

bool UIS_LevelEditor_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    Enter(manager, scene);
    QMFileDialogService::Get().SetFallbackBackend(QuillmarkFront::MakeMovieFileDialog());
    HandleResize(manager, scene);
    return true;
}

// Takes the scene before the manager, the reverse of SceneStart, so the two are swapped here.
bool UIS_LevelEditor_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager, const char*, int32_t)
{
    return UIS_LevelEditor_SceneStart(manager, scene);
}

// Waiting boxes are dropped without running their callbacks, so no context is used after the scene
// has gone.
void UIS_LevelEditor_SceneEnd(KVUIManager*, KVUISceneBase* scene)
{
    PendingBoxes().clear();
    QMFileDialogService::Get().SetFallbackBackend(nullptr);
    // If another scene has been recorded in the meantime, the end of this one must not clear it.
    if (currentScene == scene)
    {
        currentScene = nullptr;
    }
}

void UIS_LevelEditor_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float, float)
{
    // A dialog the editor asked for answers on the frame after it ended.
    Enter(manager, scene);
    QMFileDialogService::Get().Update();
}

void UIS_LevelEditor_Render(KVUIManager*, KVUISceneBase*, NiCamera*, NiCullingProcess*, NiVisibleArray*) {}

int32_t UIS_LevelEditor_InputHandler(KVUIManager*, KVUISceneBase*, const KVUIInputRecord&, int32_t, int32_t)
{
    return 0;
}

// Returns true for every message, null included. Commands branch off before Enter because
// ProcessQuillmarkCommand calls it itself, after its own filtering. Anything that is not a
// command, a box or an error report is tried as a UI update.
bool UIS_LevelEditor_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    if (message->msgID == UISceneCommand::kID)
    {
        ProcessQuillmarkCommand(manager, scene, *static_cast<UISceneCommand*>(message));
        return true;
    }
    const QuillmarkFront::Front front = Enter(manager, scene);
    switch (message->msgID)
    {
    case QMDisplayMessageBoxMsg::kID:
        QuillmarkFront::ShowMessageBox(front, *static_cast<QMDisplayMessageBoxMsg*>(message));
        break;
    case QMDisplayErrorsMsg::kID:
    {
        const auto& errors = *static_cast<QMDisplayErrorsMsg*>(message);
        std::string text;
        AppendNarrow(text, errors.title);
        AppendNarrow(text, errors.text);
        // The last field goes without a separator: title, separator, text, separator, third text.
        text += WStringToString(errors.thirdText);
        front.Invoke("_root.DisplayQMErrors", text);
        break;
    }
    default:
        QuillmarkFront::RunUIUpdate(front, *message);
        break;
    }
    return true;
}

// The callbacks are matched by position, with update ahead of start.
void RegisterLevelEditorScene()
{
    RegisterUISceneCallbacks(kLevelEditorSceneId,
                             {UIS_LevelEditor_SceneUpdate, UIS_LevelEditor_SceneStart,
                              UIS_LevelEditor_SceneStartFromPreloaded, UIS_LevelEditor_SceneEnd,
                              UIS_LevelEditor_Render, UIS_LevelEditor_InputHandler,
                              UIS_LevelEditor_iSendMessage});
}
