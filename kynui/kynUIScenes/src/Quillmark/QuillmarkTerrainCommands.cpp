// The front's commands of the terrain, brushes, colours and the environment: one table from the command's
// code to what it does. The terrain tool, the chunk selector and the level manager's environment do the work;
// the front only fills their messages.
#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/QuillmarkTerrainCommands.h"

#include "client/GetCfgDataMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelMsg7118.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7165.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7014.h"
#include "kynlevel/QMMsg7016.h"
#include "kynlevel/QMMsg7058.h"
#include "kynlevel/QMMsg7059.h"
#include "kynlevel/QMMsg7065.h"
#include "kynlevel/QMMsg7193.h"
#include "kynlevel/QMMsg7194.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynui/UIMsg14059.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/FileList.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace QuillmarkFront
{
namespace
{
using Quillmark::Code;
using Quillmark::Fields;

// Lists in this file have two levels: unit separators and field separators. Which is the outer one
// depends on the command: FavouriteColours splits at units first, the cull groups at fields first.
constexpr char16_t kFieldSeparators[] = {Quillmark::kFieldSeparator, 0};
constexpr char16_t kUnitSeparators[] = {Quillmark::kUnitSeparator, 0};
// The brush image's path fits the terrain tool's text of 260 characters with its terminator.
constexpr size_t kMaxBrushPathLength = 259;
// The brush images, in the resource folder.
constexpr const char16_t* kBrushFolder = u"textures\\qm\\brushes";
// The terrain export's minimap size when the movie names none.
constexpr int32_t kDefaultMinimapSize = 64;
// The sky dome dialog's first folder; empty: the working folder.
constexpr const char16_t* kSkyDomeFolderKey = u"QUILLMARK_SKYDOME_FOLDER";

using Handler = void (*)(const Front& front, const UISceneCommand& command);

// A name of a table, compared exactly (letter case counting), and its value.
struct NamedValue
{
    // A view, not a copy, so the text must outlive the entry. The tables below use string
    // literals, which do.
    std::u16string_view name;
    int32_t value;
};

// Searches from the front, so with a repeated name the first entry would count. The caller chooses
// the value for a name that is not found.
template <size_t N>
int32_t ValueOfName(const std::array<NamedValue, N>& table, std::u16string_view name, int32_t unknown)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const NamedValue& entry) { return entry.name == name; });
    return found != table.end() ? found->value : unknown;
}

constexpr std::array<NamedValue, 6> kTerrainFunctions = {
    {{u"height", 0}, {u"tint", 1}, {u"alpha", 2}, {u"flair", 3}, {u"scenes", 4}, {u"texture", 5}}};
constexpr std::array<NamedValue, 4> kBrushActions = {
    {{u"Lift", 0}, {u"Lower", 1}, {u"Blend", 2}, {u"Plateau", 3}}};

void PaintFunction(const Front& front, const UISceneCommand& command)
{
    QMMsg7065 function;
    // The fallback 0 is also the value of "height", so an unknown name selects the same function
    // as "height" does.
    function.value =
        static_cast<uint32_t>(ValueOfName(kTerrainFunctions, StringToWString(command.arguments), 0));
    front.SendToEditor(function);
}

void BrushAction(const Front& front, const UISceneCommand& command)
{
    auto action = std::make_unique<QMMsg7016>();
    // The fallback here is -1, which no entry uses. As case counts, "lift" gives -1 while "Lift"
    // gives 0; the message is posted either way.
    action->value = ValueOfName(kBrushActions, StringToWString(command.arguments), -1);
    front.PostToEditor(kEditPriority, std::move(action));
}

// The arguments are the name of the movie's function that wants the answer. The send fills the
// message, so it has to come before the call that passes the attributes on.
void GetBrushAttributes(const Front& front, const UISceneCommand& command)
{
    SetBrushAttribsQMMsg attributes;
    front.SendToEditor(attributes);
    front.Invoke(command.arguments, attributes.attributes);
}

void SetBrushAttributes(const Front& front, const UISceneCommand& command)
{
    QMMsg7014 attributes;
    // The text goes on whole; its parts are not looked at here.
    attributes.attributes = command.arguments;
    front.SendToEditor(attributes);
}

void SetBrushImage(const Front& front, const UISceneCommand& command)
{
    auto image = std::make_unique<LevelMsg7118>();
    // The length is in bytes of the narrow text, and so is the limit. A path of 300 bytes is cut
    // to its first 259.
    size_t length = std::strlen(command.arguments);
    if (length > kMaxBrushPathLength)
    {
        GetKynLogger().LogF(3, u"Brush image path %s is longer than %d characters; it is cut",
                            StringToWString(command.arguments).c_str(),
                            static_cast<int>(kMaxBrushPathLength));
        length = kMaxBrushPathLength;
    }
    // copy_n copies only the characters, so the terminator is written by hand. At the full length
    // of 259 it lands at index 259, the last of the 260 places.
    std::copy_n(command.arguments, length, image->text.begin());
    image->text[length] = '\0';
    front.PostToEditor(kDialogPriority, std::move(image));
}

void SendBrushList(const Front& front, const UISceneCommand&)
{
    FileList files;
    CollectFilesInDirectory(files, kBrushFolder, nullptr, true);
    // The host lists a folder in an order of its own; the movie gets the paths in name order.
    std::vector<std::u16string> paths = files.GetFiles();
    // The order is by character code, so capital ASCII letters come before small ones: "Z" before
    // "a".
    std::sort(paths.begin(), paths.end());
    std::string list;
    // Each path ends with a line break, the last one too. With no files the movie still gets its
    // call, with an empty list.
    for (const std::u16string& path : paths)
    {
        list += WStringToString(path);
        list += '\n';
    }
    front.Invoke("_root.SetBrushList", list);
}

void ChunkTexture(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    // The texture file is the fourth field: without it there is no texture to name.
    if (fields.Count() < 4)
    {
        return;
    }
    auto texture = std::make_unique<QMMsg7058>();
    texture->value1 = fields.Int(1);
    texture->value2 = fields.Int(2);
    texture->allChunks = fields.Flag(3);
    // The folder and the extension are dropped and .dds is put on: "textures\rock.tga" becomes
    // "rock.dds".
    texture->text = TextureStem(fields.Text(4)) + u".dds";
    front.PostToEditor(kEditPriority, std::move(texture));
}

void BlendResolution(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    if (fields.Count() < 3)
    {
        return;
    }
    auto resolution = std::make_unique<QMMsg7059>();
    // The numbers come from fields 1 and 3, and the flag stands between them in field 2.
    resolution->value1 = fields.Int(1);
    resolution->value2 = static_cast<uint32_t>(fields.Int(3));
    resolution->flag = fields.Flag(2);
    front.PostToEditor(kEditPriority, std::move(resolution));
}

void ExportTerrain(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    if (fields.Count() < 2)
    {
        return;
    }
    auto exported = std::make_unique<QMMsg7193>();
    exported->fileName = fields.Text(1);
    exported->minimap = fields.Flag(2);
    // The size is optional: two fields are enough for the command, and a missing third one gives
    // 64.
    exported->minimapSize = fields.Has(3) ? fields.Int(3) : kDefaultMinimapSize;
    front.PostToEditor(kEditPriority, std::move(exported));
}

void ImportTerrain(const Front& front, const UISceneCommand& command)
{
    const Fields fields(command.arguments, kFieldSeparators);
    if (fields.Count() < 7)
    {
        return;
    }
    auto imported = std::make_unique<QMMsg7194>();
    imported->fileName = fields.Text(1);
    imported->value1 = fields.Float(2);
    imported->value2 = fields.Float(3);
    for (size_t i = 0; i < imported->flags.size(); ++i)
    {
        // The flags start at field 4. With seven fields required, the check above covers four of
        // them.
        imported->flags[i] = fields.Flag(4 + i);
    }
    front.PostToEditor(kEditPriority, std::move(imported));
}

void TerrainBounds(const Front& front, const UISceneCommand& command)
{
    LevelGetTerrainBoundsMsg bounds;
    // Must be set before the send, because the text below includes the two heights.
    bounds.giveHeightRange = true;
    front.SendToEditor(bounds);
    const std::string separator(1, static_cast<char>(Quillmark::kFieldSeparator));
    std::string text;
    // The movie gets lowest and highest in pairs: x, then height, then z.
    for (float value :
         {bounds.minX, bounds.maxX, bounds.minHeight, bounds.maxHeight, bounds.minZ, bounds.maxZ})
    {
        // The separator goes before each value but the first, so the text neither starts nor ends
        // with one.
        text += (text.empty() ? "" : separator) + Fixed(value, 1);
    }
    front.Invoke(command.arguments, text);
}

void SetSceneColours(const Front& front, const UISceneCommand& command)
{
    // The colours belong to a scene, so its ID is asked for first and then copied into the message
    // that sets them.
    LevelMsg7161 current;
    front.SendToEditor(current);
    LevelMsg7165 colours;
    colours.sceneID = current.sceneID;
    // The list holds the entries up to the first malformed one and may be empty; it is sent in
    // either case.
    colours.points = FavouriteColours(StringToWString(command.arguments));
    front.SendToEditor(colours);
}

void GetSceneColours(const Front& front, const UISceneCommand&)
{
    UIMsg14059 show;
    // This request goes to the UI interface and not to the editor, and carries the object ID 0.
    show.objectID = 0;
    front.Send(KYN_INTERFACE_UI, show);
}

void GetEnvironment(const Front& front, const UISceneCommand&)
{
    FillEnvironmentTab(front);
}

void SetEnvironment(const Front& front, const UISceneCommand& command)
{
    // One text fills two messages. The sky dome's is on the heap because posting takes it over,
    // while the environment's is sent from the stack. Both must be filled before the first goes
    // out, and a text that is too short sends neither.
    auto skyDome = std::make_unique<LevelSetSkyDomeMsg>();
    LevelSetLightEnvDataMsg environment;
    if (!ReadEnvironmentText(StringToWString(command.arguments), environment, *skyDome))
    {
        return;
    }
    front.PostToEditor(kEditPriority, std::move(skyDome));
    front.SendToEditor(environment);
}

std::u16string ConfiguredSkyDomeFolder(const Front& front)
{
    GetCfgDataMsg read;
    // The key is set before the send, so the read afterwards finds a value even when the
    // configuration has none for it.
    read.cfgData.SetWString(kSkyDomeFolderKey, u"");
    front.Send(KYN_INTERFACE_CONFIG, read);
    return read.cfgData.GetWString(kSkyDomeFolderKey);
}

void BrowseForSkyDome(const Front& front, const UISceneCommand&)
{
    // Shared ownership keeps the environment alive after this function returns, since the dialog's
    // callback holds a copy of the pointer until the answer comes.
    auto environment = std::make_shared<LevelMsg7141>();
    front.SendToEditor(*environment);
    std::u16string current = environment->skyDomeName;
    // The name is given to the dialog with backslashes only, whichever kind the scene's name uses.
    std::replace(current.begin(), current.end(), u'/', u'\\');
    const std::u16string folder = ConfiguredSkyDomeFolder(front);

    QMFileDialogRequest request;
    request.title = u"Select Scene Skydome File";
    request.filters = {{u"Gamebryo NIF files (*.nif)", u"*.nif"}, {u"All files (*.*)", u"*.*"}};
    // A configured folder is first turned into a path of the host; without one the dialog opens in
    // the process's working folder.
    request.initialFolder =
        folder.empty() ? std::filesystem::current_path().string() : KynHostPath::Resolve(folder);
    request.initialName = current;
    // The answer comes on a later frame; a cancel does nothing.
    QMFileDialogService::Get().Request(
        request,
        [environment](const std::optional<std::u16string>& chosen)
        {
            if (!chosen)
            {
                return;
            }
            // The front is fetched again and not captured, because the callback runs on a later
            // frame, when the reference given to this function may no longer hold.
            const Front now = CurrentFront();
            // The working folder is read when the answer comes, so the check uses the folder in
            // force then.
            const std::u16string workingFolder = UTF8ToWString(std::filesystem::current_path().string());
            const std::optional<std::u16string> name = PathInFolder(*chosen, workingFolder);
            if (!name)
            {
                auto box = std::make_unique<QMDisplayErrorsMsg>();
                box->title = u"No such luck";
                box->text = u"You must choose a file within the current working directory of QV:\n" +
                            workingFolder + u"\n\nYou picked:\n" + *chosen;
                now.PostToEditor(kDialogPriority, std::move(box));
                return;
            }
            auto skyDome = std::make_unique<LevelSetSkyDomeMsg>();
            // The message takes the name as narrow text, while the environment's copy below keeps
            // the wide one. Both hold the path relative to the working folder.
            skyDome->skyDomeName = WStringToString(*name);
            skyDome->markSceneModified = true;
            now.PostToEditor(kEditPriority, std::move(skyDome));
            // The posted message may not have been handled yet, so the new name is put into the
            // held copy. The tab then shows it at once, next to the other values as they were when
            // the dialog opened.
            environment->skyDomeName = *name;
            now.Invoke("_root.InitEnvironmentTab", EnvironmentTabText(*environment));
        });
}

void ViewDistance(const Front& front, const UISceneCommand& command)
{
    LevelMsg7145 range;
    range.viewRange = ViewDistanceFactor(StringToWString(command.arguments));
    front.SendToEditor(range);
}

// The first parts of a text as the field reader splits it (an inner empty part kept, an empty rest after the
// last separator dropped), as views into the text; how many it found, at most as many as there are places.
template <size_t N>
size_t SplitInPlace(std::u16string_view text, char16_t separator, std::array<std::u16string_view, N>& parts)
{
    // Parts beyond the Nth are not looked at: with three places and a comma as separator,
    // "1,2,3,4" gives 1, 2 and 3 and the count 3, while "a,," gives "a" and an empty part.
    size_t count = 0;
    size_t start = 0;
    while (count < N && start < text.size())
    {
        size_t end = text.find(separator, start);
        end = end == std::u16string_view::npos ? text.size() : end;
        parts[count++] = text.substr(start, end - start);
        // For the last part this lies one past the end of the text, and the loop's comparison with
        // the size then stops it.
        start = end + 1;
    }
    return count;
}

struct CommandEntry
{
    uint32_t code;
    Handler handler;
};

// The rows can stand in any order, as RunTerrainCommand searches only the sorted copy.
constexpr std::array kCommands = std::to_array<CommandEntry>({
    {Code("pain"), PaintFunction},
    {Code("bact"), BrushAction},
    {Code("bgat"), GetBrushAttributes},
    {Code("bsat"), SetBrushAttributes},
    {Code("bset"), SetBrushImage},
    {Code("bbmp"), SendBrushList},
    {Code("nwtx"), ChunkTexture},
    {Code("bres"), BlendResolution},
    {Code("texp"), ExportTerrain},
    {Code("timp"), ImportTerrain},
    {Code("ybnd"), TerrainBounds},
    {Code("Hscl"), SetSceneColours},
    {Code("Hgcl"), GetSceneColours},
    {Code("genv"), GetEnvironment},
    {Code("senv"), SetEnvironment},
    {Code("brsf"), BrowseForSkyDome},
    {Code("Hddr"), ViewDistance},
});

// The table in code order, for a binary search.
constexpr auto kSortedCommands = []
{
    auto sorted = kCommands;
    std::sort(sorted.begin(), sorted.end(),
              [](const CommandEntry& a, const CommandEntry& b) { return a.code < b.code; });
    return sorted;
}();
// A repeated tag stops the build here; otherwise one of its two handlers would never be reached.
static_assert(std::adjacent_find(kSortedCommands.begin(), kSortedCommands.end(),
                                 [](const CommandEntry& a, const CommandEntry& b)
                                 { return a.code == b.code; }) == kSortedCommands.end(),
              "each command code has one handler");
} // namespace

// The file's name without folder and extension. Only the last extension goes, so "rock.old.tga"
// gives "rock.old".
std::u16string TextureStem(const std::u16string& file)
{
    const size_t slash = file.find_last_of(u"\\/");
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = file.rfind(u'.');
    // A dot before the name's start belongs to a folder: in "a.b/rock" the dot is at 1 and the
    // name starts at 4, so the whole "rock" is kept.
    const size_t end = dot == std::u16string::npos || dot < start ? file.size() : dot;
    return file.substr(start, end - start);
}

std::vector<NiPoint3> FavouriteColours(const std::u16string& text)
{
    std::vector<NiPoint3> colours;
    const Fields entries(text, kUnitSeparators);
    // Fields are numbered from 1, so the last entry is Count() itself.
    for (size_t i = 1; i <= entries.Count(); ++i)
    {
        const Fields parts(entries.Text(i), kFieldSeparators);
        // The first entry without exactly three parts ends the list. The colours before it are
        // kept and those after it are lost, even well-formed ones.
        if (parts.Count() != 3)
        {
            break;
        }
        // Parts from 0 to 255 become 0 to 1, so 255, 128 and 0 give 1.0, about 0.502 and 0.0.
        // Nothing is clamped: 510 would give 2.0.
        colours.emplace_back(parts.Int(1) / 255.0f, parts.Int(2) / 255.0f, parts.Int(3) / 255.0f);
    }
    return colours;
}

// Reads the fields strictly in order with one running number, so the order of the statements is
// the text's format. They are: ambient 1 to 3, specular 4 to 6, upper hemisphere 7 to 9, light
// position 10 to 12, fog colour 13 to 15, ranges 16 to 27, sky dome 28, light colour 29 to 31, the
// cull group switch 32 and the list 33. A short text returns false before either message is
// touched.
bool ReadEnvironmentText(const std::u16string& text, LevelSetLightEnvDataMsg& environment,
                         LevelSetSkyDomeMsg& skyDome)
{
    const Fields fields(text, u":");
    if (fields.Count() < kEnvironmentFields)
    {
        return false;
    }
    size_t next = 1;
    // The running number is captured by reference, so each call moves it on by three and the next
    // read starts behind the colour.
    const auto colour = [&fields, &next](NiColor& c)
    {
        c.r = fields.Float(next++) / 255.0f;
        c.g = fields.Float(next++) / 255.0f;
        c.b = fields.Float(next++) / 255.0f;
    };
    const auto range = [&fields, &next](EnvironmentRange& r)
    {
        // The order of this list is the order of the six numbers in the text; changing it would
        // swap distances without any error.
        for (float* value : {&r.fogNear, &r.fogFar, &r.postFogSolid, &r.postFogFade, &r.staticObjectCutoff,
                             &r.dynamicObjectCutoff})
        {
            *value = fields.Float(next++);
        }
    };
    environment.setAll = true;
    environment.hasAmbient = environment.hasSpecular = environment.hasUpperHemi = true;
    environment.hasLightPosition = environment.hasFogColor = environment.hasLightColor = true;
    environment.hasSkyDomeName = environment.hasRanges = true;
    colour(environment.ambient);
    colour(environment.specular);
    colour(environment.upperHemi);
    environment.lightPosition.x = fields.Float(next++);
    environment.lightPosition.y = fields.Float(next++);
    environment.lightPosition.z = fields.Float(next++);
    colour(environment.fogColor);
    range(environment.rangeMin);
    range(environment.rangeMax);
    // The sky dome's name goes into both messages, wide here and narrow in the next line. Only the
    // second read moves the number on, so both take field 28.
    environment.skyDomeName = fields.Text(next);
    skyDome.skyDomeName = fields.Narrow(next++);
    skyDome.markSceneModified = true;
    colour(environment.lightColor);
    // The edit marks the scene changed itself: the sky dome's message does not when the scene has no dome.
    environment.markSceneModified = true;
    environment.replaceCullGroups = fields.IsTrue(next++);
    // Cleared before the early return, so groups already in the message do not survive when the
    // text replaces none.
    environment.cullGroups.clear();
    if (!environment.replaceCullGroups)
    {
        return true;
    }
    // The list is read in place: it may hold many entries.
    const std::u16string_view list = fields.Text(next);
    size_t start = 0;
    // Each entry holds an ID and two distances. An empty list does not enter the loop, so the
    // switch alone leaves the groups empty.
    while (start < list.size())
    {
        size_t end = list.find(Quillmark::kFieldSeparator, start);
        end = end == std::u16string_view::npos ? list.size() : end;
        // An entry of one or two parts names no distances: it is left out, as an empty one is.
        std::array<std::u16string_view, 3> parts;
        // SplitInPlace stops at three parts, so an entry with more passes too and its extra parts
        // are ignored.
        if (SplitInPlace(list.substr(start, end - start), Quillmark::kUnitSeparator, parts) == parts.size())
        {
            environment.cullGroups.push_back(
                {Fields::ReadInt(parts[0]), Fields::ReadFloat(parts[1]), Fields::ReadFloat(parts[2])});
        }
        start = end + 1;
    }
    return true;
}

float ViewDistanceFactor(const std::u16string& text)
{
    // The test for NaN must come before the clamp, because every comparison with NaN is false and
    // clamp would give it back. Otherwise 1.7 becomes 1, -2 becomes 0 and 0.35 stays.
    const float value = Fields::ReadFloat(text);
    // A text that reads as no number ("nan") is 0, as one that is none at all.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// Gives the path relative to the folder: "/W/Sky/a.nif" in "/w" gives "Sky/a.nif". Case is ignored
// for ASCII letters only, and the result is cut from the original path, so it keeps its own case.
std::optional<std::u16string> PathInFolder(const std::u16string& path, const std::u16string& folder)
{
    // The folder must begin the path and end at a separator: a path that holds it further on ("/x/w/a" for
    // "/w") or a folder whose name only begins alike ("/w2/a") lies elsewhere, and the name after it would
    // name another file.
    const std::u16string lowerPath = ToLowerAsciiW(path);
    const std::u16string lowerFolder = ToLowerAsciiW(folder);
    const size_t start = lowerFolder.size();
    // The size test comes before path[start] is read, and it also turns down the folder itself.
    // The folder must come without a separator at its end, as the next character of the path has
    // to be one.
    if (lowerFolder.empty() || lowerPath.compare(0, start, lowerFolder) != 0 || start >= path.size() ||
        (path[start] != u'/' && path[start] != u'\\'))
    {
        return std::nullopt;
    }
    return path.substr(start + 1);
}

// False tells the caller that the code is not in this table. True says only that a handler was
// called, even if it gave up on a short text.
bool RunTerrainCommand(const Front& front, const UISceneCommand& command, uint32_t code)
{
    const auto found =
        std::lower_bound(kSortedCommands.begin(), kSortedCommands.end(), code,
                         [](const CommandEntry& entry, uint32_t wanted) { return entry.code < wanted; });
    // lower_bound may stop at the next higher code, so only an exact match may run.
    if (found == kSortedCommands.end() || found->code != code)
    {
        return false;
    }
    found->handler(front, command);
    return true;
}
} // namespace QuillmarkFront
