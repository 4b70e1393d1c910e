// The front's commands for zones and files, editor modes and scenes, the display options, debugging and the
// object palette: one table from the command's code to what it does.
#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7158.h"
#include "kynlevel/QMLoadZoneFileMsg.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7148.h"
#include "kynlevel/QMMsg7166.h"
#include "kynlevel/QMRunLoadZoneDialogMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynlevel/SetObjectEditorFunctionQMMsg.h"
#include "kynlevel/UpdateCameraModeUIQMMsg.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynrender/RenderMsg10032.h"
#include "kynui/UIMsg14022.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIObjectPaletteInitialize.h"
#include "kynui/UIPaletteSelectItem.h"
#include "kynui/UIPaletteSetCategory.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/FileList.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/PerfProfiler.h"
#include "platform/dialog/FileChooser.h"
#include "platform/system/SystemDesktop.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

namespace QuillmarkFront
{
namespace
{
using Quillmark::Code;
using Quillmark::Fields;

// Each separator is turned into a terminated string, because Fields takes its separators as text.
constexpr char16_t kFieldSeparators[] = {Quillmark::kFieldSeparator, 0};
constexpr char16_t kUnitSeparators[] = {Quillmark::kUnitSeparator, 0};
constexpr const char16_t* kLineSeparators = u"\n";
constexpr const char16_t* kHelpKey = u"QUILLMARK_HELP";
// The longest address or path a command hands on.
constexpr size_t kMaxPathLength = 259;
// The largest file of UI element rows "Hdui" reads.
constexpr uintmax_t kMaxElementFileSize = 4 * 1024 * 1024;

// The debug display of "dbgi": off at start.
bool debugDisplay = false;

using Handler = void (*)(const Front& front, const UISceneCommand& command);

// Sent rather than posted, because the answer is read from the message as soon as the call
// returns.
bool HasUnsavedChanges(const Front& front)
{
    LevelMsg7043 asked;
    front.SendToEditor(asked);
    return asked.unsavedChanges;
}

// The first letter chooses: "a" opens the save-as dialog, "o" saves with option 1, and anything
// else saves with option 0. An empty argument reads as the terminator and so also gives 0.
void Save(const Front& front, const UISceneCommand& command)
{
    if (command.arguments[0] == 'a')
    {
        RunZoneSaveDialogQMMsg saveAs;
        front.SendToEditor(saveAs);
        return;
    }
    QMMsg7049 save;
    save.option = command.arguments[0] == 'o' ? 1 : 0;
    front.SendToEditor(save);
}

// With unsaved changes this stops at the prompt, and what follows is up to UnsavedOnLoadCallback.
void Load(const Front& front, const UISceneCommand&)
{
    if (HasUnsavedChanges(front))
    {
        MessageBoxPromptUnsaved(front.table, u"loadzoneunsavedprompt", UnsavedOnLoadCallback, front.scene);
        return;
    }
    front.PostToEditor(kDialogPriority, std::make_unique<QMRunLoadZoneDialogMsg>());
}

// Serves two steps under one code. With fewer than four fields it only opens the panel, or the
// unsaved prompt; with four or more it creates the zone from them. The unsaved check belongs to
// the first step, so the full form posts without asking.
void NewZone(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    if (fields.Count() < 4)
    {
        if (HasUnsavedChanges(front))
        {
            MessageBoxPromptUnsaved(front.table, u"newzoneunsavedprompt", UnsavedOnNewCallback, front.scene);
        }
        else
        {
            front.Invoke("_root.ShowNewZonePanel");
        }
        return;
    }
    auto zone = std::make_unique<QMMsg7166>();
    zone->text1 = fields.Text(1);
    zone->text2 = fields.Text(2);
    zone->value1 = fields.Int(3);
    zone->value2 = fields.Int(4);
    front.PostToEditor(kDialogPriority, std::move(zone));
}

// Deletes nothing itself: it puts up the question and leaves the answer to DeleteZoneCallback.
void DeleteZone(const Front& front, const UISceneCommand&)
{
    PostMessageBox(
        front, u"Delete Zone?", u"Are you sure you want to delete this zone?",
        u"This will move the current zone's .qvz, .raw, .lvl, and .qvtriggers files to the Recycle Bin.  "
        u"It will NOT, however, delete the zone ID from the database or remove those files from "
        u"Alienbrain.  Click \"Help\" to open the wiki page for information about how to do this.",
        u"Delete", u"Help", u"Don't Delete", u"deletezoneprompt", DeleteZoneCallback, nullptr);
}

// Only the exact argument "true" reloads. Any other text leads to a question first, either the
// unsaved prompt or the movie's ReloadDBFromQM.
void ReloadData(const Front& front, const UISceneCommand& command)
{
    if (StringToWString(command.arguments) == u"true")
    {
        front.table.ReloadFromDataCacheAll(0, -1);
        // Sent after the data reload, so the palette is set up on the new data. The zone file is
        // posted last and loads after both.
        UIObjectPaletteInitialize palette;
        front.Send(KYN_INTERFACE_UI, palette);
        front.PostToEditor(kDialogPriority, std::make_unique<QMLoadZoneFileMsg>());
        return;
    }
    if (HasUnsavedChanges(front))
    {
        MessageBoxPromptUnsaved(front.table, u"newzoneunsavedprompt", UnsavedOnDBReloadCallback, front.scene);
        return;
    }
    front.Invoke("_root.ReloadDBFromQM");
}

void LogOut(const Front& front, const UISceneCommand&)
{
    auto off = std::make_unique<DeactivateQMMsg>();
    off->quitting = false;
    front.PostToEditor(kDialogPriority, std::move(off));
}

// Field numbers start at 1, so this resolves the first line of the argument against the current
// directory and hands the result back to the movie.
void WorkingPath(const Front& front, const UISceneCommand& command)
{
    const Fields lines(command.arguments, kLineSeparators);
    front.Invoke("_root.SetWorkingPath", WStringToString(GetPathInCurrentDirectory(lines.Text(1))));
}

// The first line names the folder and the last line the movie function that receives the list.
// With "maps" on one line and "_root.onList" on the next, the files of maps go to _root.onList.
void ListFiles(const Front& front, const UISceneCommand& command)
{
    const Fields lines(command.arguments, kLineSeparators);
    // A single line would serve as both folder and function name, so two are required.
    if (lines.Count() < 2)
    {
        return;
    }
    FileList files;
    CollectFilesInDirectory(files, GetPathInCurrentDirectory(lines.Text(1)), nullptr, true);
    // The host lists a folder in an order of its own; the movie gets the paths in name order.
    std::vector<std::u16string> paths = files.GetFiles();
    std::sort(paths.begin(), paths.end());
    std::string list;
    // Each path gets a line break, the last one too. An empty folder gives an empty text, and the
    // movie function is still called with it.
    for (const std::u16string& path : paths)
    {
        list += WStringToString(path);
        list += '\n';
    }
    front.Invoke(lines.Narrow(lines.Count()).c_str(), list);
}

// "Description|pattern|Description|pattern": the chooser's filters; an odd last part has no pattern and is
// left out.
std::vector<std::pair<std::u16string, std::u16string>> DialogFilters(const std::u16string& filter)
{
    std::vector<std::u16string> parts;
    TokenizeWString(parts, filter, u"|");
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    // Three parts run the loop for i = 0 only, giving one pair. Adding to i instead of subtracting
    // from the size also keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        filters.emplace_back(parts[i], parts[i + 1]);
    }
    return filters;
}

// The file commands' texts are host paths and names typed into the movie: UTF-8 both ways, so that a folder
// named with letters outside ASCII is found again.
void BrowseForFile(const Front& front, const UISceneCommand& command)
{
    const Fields fields(KynHostPath::WidenNarrow(command.arguments), kFieldSeparators);
    // Fields 1 to 4 are the movie function, the mode, the title and the filters. The fifth, the
    // initial name, is not required.
    if (fields.Count() < 4)
    {
        return;
    }
    QMFileDialogRequest request;
    // Any mode other than "save" makes this an open dialog.
    request.save = fields.Text(2) == u"save";
    request.title = fields.Text(3);
    request.filters = DialogFilters(fields.Text(4));
    request.initialFolder = std::filesystem::current_path().string();
    request.initialName = fields.Text(5);
    // The answer comes on a later frame; the movie function is called only for a chosen path.
    QMFileDialogService::Get().Request(
        request,
        [function = fields.Narrow(1)](const std::optional<std::u16string>& chosen)
        {
            if (chosen)
            {
                CurrentFront().Invoke(function.c_str(), WStringToUTF8(*chosen));
            }
        });
}

// The answer of the movie's own file panel ("Hfdl", ours): "ok" and the path, or "cancel".
std::optional<std::optional<std::u16string>>& MovieDialogAnswer()
{
    // Two levels give three states: the outer one empty means no answer yet, the inner one empty
    // means cancelled, and both filled means a chosen path.
    static std::optional<std::optional<std::u16string>> value;
    return value;
}

void FileDialogAnswer(const Front&, const UISceneCommand& command)
{
    const Fields fields(KynHostPath::WidenNarrow(command.arguments), kFieldSeparators);
    // An "ok" without a path is treated like a cancel.
    if (fields.Text(1) == u"ok" && !fields.Text(2).empty())
    {
        MovieDialogAnswer() = fields.Text(2);
    }
    else
    {
        // Assigning an empty inner value fills the outer one. Clearing the outer one instead would
        // look like "no answer yet", and Poll would go on waiting.
        MovieDialogAnswer() = std::optional<std::u16string>();
    }
}

// The editor movie's file panel, where the desktop has no dialogs: "_root.QMFileDialog" with the title,
// "save" or "open", the folder and the name, each but the last followed by character 29.
class MovieFileDialog : public QMFileDialogBackend
{
public:
    // Sends the request to the movie and returns at once; the answer arrives through
    // FileDialogAnswer and is collected by Poll.
    bool Start(const QMFileDialogRequest& request) override
    {
        // Drops an answer left over from an earlier dialog, which the first Poll would otherwise
        // report as this one's result.
        MovieDialogAnswer().reset();
        // Kept for Poll, because the movie is not told the default extension.
        mExtension = request.defaultExtension;
        const std::string separator(1, static_cast<char>(Quillmark::kFieldSeparator));
        CurrentFront().Invoke("_root.QMFileDialog", WStringToUTF8(request.title) + separator +
                                                        (request.save ? "save" : "open") + separator +
                                                        request.initialFolder + separator +
                                                        WStringToUTF8(request.initialName));
        return true;
    }
    // Returns false while the movie has not answered. On an answer it returns true once and clears
    // it; chosen is then empty for a cancel.
    bool Poll(std::optional<std::u16string>& chosen) override
    {
        if (!MovieDialogAnswer())
        {
            return false;
        }
        // Copied out before the reset, which destroys the stored text.
        const std::optional<std::u16string> answer = *MovieDialogAnswer();
        MovieDialogAnswer().reset();
        chosen.reset();
        if (answer)
        {
            chosen = FileChooser::WithDefaultExtension(*answer, mExtension);
        }
        return true;
    }

private:
    std::u16string mExtension;
};

// Checks the file in steps, from type to size to content, and gives up quietly or with a log entry
// at the first one that fails. The rows then go to the movie one call at a time, followed by a
// single call that fills the panel from them.
void AddUIElementsFromFile(const Front& front, const UISceneCommand& command)
{
    const std::string path = KynHostPath::ResolveNarrow(command.arguments);
    // Only a file of rows is read: a device or a pipe named here would never end, and the movie holds no
    // more rows than this.
    std::error_code error;
    // This status follows symbolic links, so a link to a regular file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
    {
        return;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The limit is 4 * 1024 * 1024 = 4194304 bytes, and a file of exactly that size is still read.
    if (error || size > kMaxElementFileSize)
    {
        GetKynLogger().LogF(3, u"UI element file %s is not read: it holds more than %d bytes",
                            KynHostPath::WidenNarrow(command.arguments).c_str(),
                            static_cast<int>(kMaxElementFileSize));
        return;
    }
    std::string content;
    // An empty file ends here, so the movie is not told to repopulate.
    if (!ReadWholeFile(path, content) || content.empty())
    {
        return;
    }
    std::vector<std::string> rows;
    TokenizeString(rows, content, "\n");
    for (const std::string& row : rows)
    {
        front.Invoke("_root.AddUIElement", row);
    }
    front.Invoke("_root.populateUIwithExistingElements");
}

void OpenHelpPage(const Front& front, const UISceneCommand&)
{
    GetCfgDataMsg read;
    // Naming the key with an empty value asks for it and also sets the fallback: if the
    // configuration supplies nothing, the address stays empty and no page opens.
    read.cfgData.SetWString(kHelpKey, u"");
    front.Send(KYN_INTERFACE_CONFIG, read);
    std::u16string address = read.cfgData.GetWString(kHelpKey);
    // Taking the smaller of the two lengths matters, because a plain resize to the limit would pad
    // a short address with null characters.
    address.resize(std::min(address.size(), kMaxPathLength));
    if (!address.empty())
    {
        SystemDesktop::OpenWebPage(std::u16string_view(address));
    }
}

// The mode is a template argument, so each instance is a plain function that fits Handler and can
// stand in the table without carrying data.
template <int32_t Mode> void SetMode(const Front& front, const UISceneCommand&)
{
    auto mode = std::make_unique<QMSetEditorModeMsg>();
    mode->mode = Mode;
    front.PostToEditor(kDialogPriority, std::move(mode));
}

// One body for six table entries: they differ only in the kind, 0 to 5, and pass the whole
// argument on as text. It is sent and not posted, so the editor acts on it before the command
// returns.
template <int32_t Operation> void SceneOperation(const Front& front, const UISceneCommand& command)
{
    LevelMsg7152 operation;
    operation.kind = Operation;
    operation.text = StringToWString(command.arguments);
    front.SendToEditor(operation);
}

// "t" leaves the confirmation to the movie, "s" uses a message box whose answer goes to
// DeleteSceneCallback, and any other letter does nothing.
void DeleteScene(const Front& front, const UISceneCommand& command)
{
    if (command.arguments[0] == 't')
    {
        front.Invoke("_root.ConfirmSceneDelete");
    }
    else if (command.arguments[0] == 's')
    {
        PostMessageBox(
            front, u"Delete Scene?", u"Are you sure you want to delete this scene?",
            u"This will remove the selected scene from this zone and move its .lvl and .qvtriggers files "
            u"to the Recycle Bin.  It will NOT, however, remove those files from Alienbrain.  Connected "
            u"transitions will also be deleted.",
            u"Delete", u"", u"Don't Delete", u"deletesceneprompt", DeleteSceneCallback, front.scene);
    }
}

// Only asks the question; the conversion is left to ConvertAllToSceneCallback.
void ConvertToScenes(const Front& front, const UISceneCommand&)
{
    PostMessageBox(
        front, u"Convert Map to scenes", u"Are you SURE you want to convert this map to scenes?",
        u"This will take all objects in the zone and place them in the appropriate scene determined by "
        u"the scene map.\nAny objects not in a scene will default to the global scene.\n\n!!! THIS "
        u"CANNOT BE UNDONE SO SAVE A COPY OF THE MAP FIRST !!!",
        u"Yes I'm Sure", u"", u"Uhm... no", u"convertalltosceneprompt", ConvertAllToSceneCallback,
        front.scene);
}

// The first field is the step: 1 shows the instructions, 2 switches the editor mode and 3 sends
// the transfer. Other values are ignored.
void ObjectsToScene(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kUnitSeparators);
    switch (fields.Int(1))
    {
    case 1:
        PostMessageBox(
            front, u"Add/Convert Objects To Scene", u"Are you SURE you want to enter ObjectToScene Mode?",
            u"This Mode enables you to select objects and clone / move them to a preexisting scene.\n* "
            u"Make sure you have created and placed the new scene before proceeding *\n1. Select "
            u"Continue.\n2. Select all the objects you want to transfer.\n3. Click the scene you would "
            u"like to add them to.",
            u"Continue", u"", u"Cancel", u"addorconverttosceneprompt", AddToSceneCallback, front.scene);
        break;
    case 2:
        // Calls the same handler as "objM". The command is passed only to fit the signature, since
        // SetMode does not read it.
        SetMode<3>(front, command);
        break;
    case 3:
    {
        // The operation and the scene must both have come: a short list moves nothing anywhere.
        if (fields.Count() < 3)
        {
            return;
        }
        LevelMsg7158 move;
        // The conversion keeps the sign: -1 becomes a 64-bit value with all bits set.
        move.sceneID = static_cast<uint64_t>(static_cast<int64_t>(fields.Int(3)));
        // True only for operation 2; other numbers give false and are still sent.
        move.flag = fields.Int(2) == 2;
        front.SendToEditor(move);
        break;
    }
    default:
        break;
    }
}

void UpdateCameraMode(const Front& front, const UISceneCommand&)
{
    front.PostToEditor(kEditPriority, std::make_unique<UpdateCameraModeUIQMMsg>());
}

// The display option names (their first four letters) and the flags they show or hide.
struct DisplayOption
{
    // Packed by Code in the same way as CommandCode packs the typed name, so the two can be
    // compared as numbers.
    uint32_t name;
    int32_t flag;
};
// Each entry names a single bit, and no bit occurs twice. The bits skipped in between, such as 0x4
// and 0x10, cannot be reached by these commands.
constexpr std::array<DisplayOption, 13> kDisplayOptions = {{{Code("obje"), 0x1},
                                                            {Code("flai"), 0x2},
                                                            {Code("terr"), 0x8},
                                                            {Code("soun"), 0x20},
                                                            {Code("wate"), 0x80},
                                                            {Code("fog"), 0x200},
                                                            {Code("enem"), 0x800},
                                                            {Code("part"), 0x1000},
                                                            {Code("pbox"), 0x2000},
                                                            {Code("blkv"), 0x4000},
                                                            {Code("plhd"), 0x8000},
                                                            {Code("invh"), 0x10000},
                                                            {Code("wire"), 0x20000}}};

// Show and Hide share this body and differ only in the set field. "Show" with "wire" posts flag
// 0x20000 with set true, and "Hide" posts the same flag with set false. A name that is not in the
// table is ignored.
template <bool Shown> void DisplayOptions(const Front& front, const UISceneCommand& command)
{
    const uint32_t name = Quillmark::CommandCode(command.arguments);
    const auto option = std::find_if(kDisplayOptions.begin(), kDisplayOptions.end(),
                                     [name](const DisplayOption& entry) { return entry.name == name; });
    if (option == kDisplayOptions.end())
    {
        return;
    }
    auto flags = std::make_unique<QMMsg7080>();
    flags->displayOptions = option->flag;
    flags->set = Shown;
    front.PostToEditor(kEditPriority, std::move(flags));
}

void ToggleDebugDisplay(const Front& front, const UISceneCommand&)
{
    // The renderer and the profiler are both set from this one value instead of being toggled
    // separately, so they cannot drift apart.
    debugDisplay = !debugDisplay;
    RenderMsg10032 pages;
    pages.debugShowFlags = debugDisplay ? 0x80 : 0;
    front.Send(KYN_INTERFACE_RENDER, pages);
    GetPerfProfiler().SetEnabled(debugDisplay);
}

// Discards the waiting message boxes first, then tells the editor, with the flag true only for an
// argument starting with "t".
void EmptyMessageBoxes(const Front& front, const UISceneCommand& command)
{
    ClearPendingMessageBoxes();
    QMMsg7148 compact;
    compact.flag = command.arguments[0] == 't';
    front.SendToEditor(compact);
}

void AnswerBox(const Front&, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    AnswerMessageBox(fields.Text(1), fields.Text(2));
}

void PaletteItem(const Front& front, const UISceneCommand& command)
{
    UIPaletteSelectItem pick;
    pick.item = command.arguments;
    front.Send(KYN_INTERFACE_UI, pick);
    // Picking an item also puts the object editor's function to 0, after the palette has been told
    // of the item.
    SetObjectEditorFunctionQMMsg function;
    function.function = 0;
    front.SendToEditor(function);
}

void PaletteCategory(const Front& front, const UISceneCommand& command)
{
    UIPaletteSetCategory category;
    category.category = command.arguments;
    front.Send(KYN_INTERFACE_UI, category);
}

void PaletteFilter(const Front& front, const UISceneCommand& command)
{
    UIMsg14022 filter;
    filter.text = StringToWString(command.arguments);
    front.Send(KYN_INTERFACE_UI, filter);
}

// Reacts only to the exact, case-sensitive text "QMGUI". The filter message goes out first with
// its default content, and the layout message follows.
void Rebuild(const Front& front, const UISceneCommand& command)
{
    if (std::strcmp(command.arguments, "QMGUI") != 0)
    {
        return;
    }
    UIMsg14022 filter;
    front.Send(KYN_INTERFACE_UI, filter);
    UIMsg14097 layout;
    front.Send(KYN_INTERFACE_UI, layout);
}

// The build-mode service's load of a built model: connection type 4, packet 35, a zero byte and the name in
// UTF-16 in a field of 32 characters with its terminator.
constexpr size_t kModelNameCharacters = 32;
// 2 bytes of connection type, 4 of packet number, 1 zero byte and 2 * 32 = 64 of name make 71.
constexpr size_t kModelPacketLength = 2 + 4 + 1 + 2 * kModelNameCharacters;

// Builds the packet by hand at a fixed length. Longer names are cut, with a log entry, so that the
// receiver still finds a terminator.
void SendModelLoad(const Front& front, const std::string& name)
{
    std::u16string wide = StringToWString(name);
    // At most 31 units are written, leaving the last of the 32 as the terminator. A name of 40
    // characters is cut to its first 31.
    if (wide.size() > kModelNameCharacters - 1)
    {
        GetKynLogger().LogF(3, u"Built model name %s is longer than %d characters; it is cut", wide.c_str(),
                            static_cast<int>(kModelNameCharacters - 1));
        wide.resize(kModelNameCharacters - 1);
    }
    // The braces zero the whole packet, and the code below relies on that for the high bytes of
    // both numbers, the zero byte at 6 and the rest of the name field.
    std::array<uint8_t, kModelPacketLength> packet{};
    packet[0] = 4;
    packet[2] = 35;
    // The name starts at byte 7, low byte first: "A" writes 0x41 to byte 7 and 0 to byte 8. The
    // longest name ends at i = 30 in bytes 67 and 68, so 69 and 70 remain zero.
    for (size_t i = 0; i < wide.size(); ++i)
    {
        packet[7 + 2 * i] = static_cast<uint8_t>(wide[i] & 0xFF);
        packet[8 + 2 * i] = static_cast<uint8_t>(wide[i] >> 8);
    }
    NetworkSendPacketMsg send;
    // The message holds only a pointer into this local array. It must be sent at once; posting it
    // would leave the pointer dangling when the function returns.
    send.packet = packet.data();
    send.length = static_cast<int32_t>(packet.size());
    front.Send(KYN_INTERFACE_NETWORK, send);
}

void LoadModel(const Front& front, const UISceneCommand& command)
{
    SendModelLoad(front, command.arguments);
}

// Unloading is a load with an empty name: the packet has the same length, and its name field is
// all zeros.
void DropModel(const Front& front, const UISceneCommand&)
{
    SendModelLoad(front, std::string());
}

struct CommandEntry
{
    uint32_t code;
    Handler handler;
};

// The rows can stand in whatever order reads best, because lookups use the sorted copy below.
// Different codes may share a handler, as "objM" and "entM" do, but a code may appear only once.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {Code("Save"), Save},
    {Code("Load"), Load},
    {Code("nwzn"), NewZone},
    {Code("dlzn"), DeleteZone},
    {Code("Hrdb"), ReloadData},
    {Code("logo"), LogOut},
    {Code("gflp"), WorkingPath},
    {Code("file"), ListFiles},
    {Code("fbrs"), BrowseForFile},
    {Code("Hdui"), AddUIElementsFromFile},
    {Code("hurl"), OpenHelpPage},
    {Code("terM"), SetMode<2>},
    {Code("objM"), SetMode<3>},
    {Code("entM"), SetMode<3>},
    {Code("meas"), SetMode<5>},
    {Code("chsM"), SetMode<6>},
    {Code("patM"), SetMode<7>},
    {Code("scls"), SceneOperation<0>},
    {Code("nwsc"), SceneOperation<1>},
    {Code("dlsc"), SceneOperation<2>},
    {Code("upsc"), SceneOperation<3>},
    {Code("scpk"), SceneOperation<4>},
    {Code("scdo"), SceneOperation<5>},
    {Code("dscn"), DeleteScene},
    {Code("cnvs"), ConvertToScenes},
    {Code("scca"), ObjectsToScene},
    {Code("ucam"), UpdateCameraMode},
    {Code("Show"), DisplayOptions<true>},
    {Code("Hide"), DisplayOptions<false>},
    {Code("dbgi"), ToggleDebugDisplay},
    {Code("expm"), EmptyMessageBoxes},
    {Code("mbok"), AnswerBox},
    {Code("@"), PaletteItem},
    {Code("!"), PaletteCategory},
    {Code("QMlt"), PaletteFilter},
    {Code("Rbld"), Rebuild},
    {Code("BBBO"), LoadModel},
    {Code("BBBD"), DropModel},
    {Code("Hfdl"), FileDialogAnswer},
});

// The table in code order, for a binary search.
constexpr auto kSortedCommands = []
{
    // Sorts a copy while compiling, so no work is done at start-up and the readable table stays as
    // written.
    auto sorted = kCommands;
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.code < b.code; });
    return sorted;
}();
// After sorting, equal codes stand next to each other, so comparing neighbours finds each
// duplicate. Without this check, a second row for "Save" would compile and one of the two would
// never be reached by the search.
static_assert(std::adjacent_find(kSortedCommands.begin(), kSortedCommands.end(),
                                 [](const CommandEntry& a, const CommandEntry& b)
                                 { return a.code == b.code; }) == kSortedCommands.end(),
              "each command code has one handler");
} // namespace

// Gives the caller ownership of a new backend and exposes only the base type, so MovieFileDialog
// can stay private here.
std::unique_ptr<QMFileDialogBackend> MakeMovieFileDialog()
{
    return std::make_unique<MovieFileDialog>();
}

// Looks in this table first and then offers the command to the object, terrain and path handlers,
// stopping at the first that accepts it. A code listed here therefore hides the same code in those
// three. True means that a handler was found, even if it ignored the arguments.
bool RunFrontCommand(const Front& front, const UISceneCommand& command, uint32_t code)
{
    const auto found =
        std::lower_bound(kSortedCommands.begin(), kSortedCommands.end(), code,
                         [](const CommandEntry& entry, uint32_t wanted) { return entry.code < wanted; });
    // The search gives the first code not below the wanted one, which may be a different code or
    // the end. The end is tested first because it must not be dereferenced.
    if (found == kSortedCommands.end() || found->code != code)
    {
        return RunObjectCommand(front, command, code) || RunTerrainCommand(front, command, code) ||
               RunPathCommand(front, command, code);
    }
    found->handler(front, command);
    return true;
}
} // namespace QuillmarkFront
