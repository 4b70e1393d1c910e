// The editor's reports to the user: each UI message the front takes becomes one call (or a few) of an editor
// movie function with one narrow text, from one table by message id.
#include "QuillmarkFrontInternal.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/QuillmarkPathTables.h"
#include "kynUIScenes/UISceneGame.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/QMAttributesPull.h"
#include "kynlevel/KYNTrigger.h"
#include "kynlevel/KYNTriggerCommand.h"
#include "kynlevel/KYNTriggerEvent.h"
#include "kynlevel/KYNTriggerTables.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7164.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMUpdateSceneListMsg.h"
#include "kynlevel/QMUpdateTransitionUIMsg.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIInitNPCCreateGUI.h"
#include "kynui/UIInitOptionsComboBox.h"
#include "kynui/UIKillDynamicUIMsg.h"
#include "kynui/UILightDirectionChanged.h"
#include "kynui/UIMsg14059.h"
#include "kynui/UIOnResize.h"
#include "kynui/UIPopulateList.h"
#include "kynui/UIPopulateNPCEdit.h"
#include "kynui/UIPopulateObjectAttributes.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynui/UIResetNPCCreateGUI.h"
#include "kynui/UIRunTintColorPicker.h"
#include "kynui/UISendCurrentInputFieldFocus.h"
#include "kynui/UISetBrushAttributesMsg.h"
#include "kynui/UISetCameraModeDisplayMsg.h"
#include "kynui/UISetCustomConfigDataMsg.h"
#include "kynui/UISetEnemyInfo.h"
#include "kynui/UISetMeasureInfo.h"
#include "kynui/UISetObjectGroups.h"
#include "kynui/UISetObjectInfo.h"
#include "kynui/UISetSelectedIDFromGameMsg.h"
#include "kynui/UISetSoundInfoMsg.h"
#include "kynui/UISetTextureBrushSliders.h"
#include "kynui/UIShowObjectSpecTab.h"
#include "kynui/UIToggleDynamicUITabMsg.h"
#include "kynui/UIUpdateCameraPathAttributesMsg.h"
#include "kynui/UIUpdateMovingPlatformPathAttributesMsg.h"
#include "kynui/UIUpdateNumLoadObjectsRemaining.h"
#include "kynui/UIUpdatePathListMsg.h"
#include "kynui/UIUpdatePathTime.h"
#include "kynui/UIUpdatePropertyPathAttributesMsg.h"
#include "kynui/UIUpdateSpawnerNetworkAttributesMsg.h"
#include "kynui/UIUpdateVignetteList.h"
#include "kynui/UIUpdateWaypointAttributesMsg.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace QuillmarkFront
{
// Formats with a fixed number of decimals, so 2.5 with two decimals gives "2.50" and with none a
// rounded whole number. Callers pass floats, which widen to double without loss.
std::string Fixed(double value, int decimals)
{
    // snprintf never writes past the buffer and always ends the text, so a result longer than 63
    // characters is cut, not overrun.
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

namespace
{
// Both separators are held as plain char, so that appending one to a narrow string adds exactly
// one character.
constexpr char kField = static_cast<char>(Quillmark::kFieldSeparator);
constexpr char kUnit = static_cast<char>(Quillmark::kUnitSeparator);

// The default notation of a stream: six significant digits, scientific only where it is shorter.
std::string Plain(double value)
{
    // A new stream per call keeps the default precision and flags, so nothing set elsewhere leaks
    // in: 0.5 gives "0.5", 100000 gives "100000" and 1000000 gives "1e+06".
    std::ostringstream text;
    text << value;
    return text.str();
}

// Some movie functions get flags as these words and others as "1" and "0"; the choice belongs to
// each function's text format and can't be swapped freely.
const char* TrueFalse(bool flag)
{
    return flag ? "true" : "false";
}

// An unchecked downcast. It is valid only because RunUIUpdate picks the handler by message id, so
// a handler must name the same message type as the id in its kUpdates row.
template <typename Message> const Message& As(const BaseMessage& message)
{
    return static_cast<const Message&>(message);
}

// The rows that call one function with one wide or narrow text of the message.
template <typename Message, auto Field>
void CallWith(const Front& front, const BaseMessage& message, const char* function)
{
    // The member pointer is a template argument, so each instance is a plain function with the
    // signature that UpdateRow::handler needs, and a row needs no handler of its own.
    const auto& text = As<Message>(message).*Field;
    // The decay strips const and the reference before the comparison. The choice is made at
    // compile time, so a narrow text never meets WStringToString.
    if constexpr (std::is_same_v<std::decay_t<decltype(text)>, std::u16string>)
    {
        front.Invoke(function, WStringToString(text));
    }
    else
    {
        front.Invoke(function, text);
    }
}

void CallEmpty(const Front& front, const BaseMessage&, const char* function)
{
    front.Invoke(function);
}

// Builds one text of 17 fields, each closed by ";", with no field names in it: the meaning of a
// value is its position. Adding, dropping or moving a field here must be matched in the movie
// function and in ClearObjectInfo.
void ObjectInfo(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& info = As<UISetObjectInfo>(message);
    // Rotations arrive in radians and are shown in degrees: an angle of pi / 2 becomes "90.00".
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    std::string text = info.name + ";";
    for (float value : {info.positionX, info.positionY, info.positionZ})
    {
        text += Fixed(value, 2) + ";";
    }
    // The order here is Y, X, Z, unlike the position above it. Since fields are known by place,
    // sorting this list would swap two angles on screen.
    for (float angle : {info.rotationY, info.rotationX, info.rotationZ})
    {
        text += Fixed(angle * kDegrees, 2) + ";";
    }
    text += Fixed(info.scale, 2) + ";";
    // The flags are widened to int32_t because a braced list in a range-for needs one element
    // type; it also makes them print as numbers.
    for (int32_t value : {int32_t{info.flag1}, int32_t{info.flag2}, info.value1, info.value2})
    {
        text += std::to_string(value) + ";";
    }
    text += Fixed(info.value3, 1) + ";" + Fixed(info.value4, 1) + ";";
    // The conditional yields a const char*, so it is wrapped in std::string before ";" is added;
    // two C strings can't be joined with +.
    text += std::string(info.canBePathed ? "1" : "0") + ";";
    text += WStringToString(info.pathName) + ";";
    text += std::string(info.atPathStart ? "1" : "0") + ";";
    front.Invoke(function, text);
}

// Calls the same movie function as ObjectInfo with all fields empty. The 17 semicolons are its 17
// fields: name, three positions, three rotations, scale, four integers, two one-decimal values and
// three path fields.
void ClearObjectInfo(const Front& front, const BaseMessage&, const char* function)
{
    front.Invoke(function, std::string(17, ';'));
}

// Sends five fields: the name, three numbers in the shortest notation, and a constant "0". Values
// 1, 2.5 and 3 after the name "x" give "x;1;2.5;3;0;".
void EnemyInfo(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& enemy = As<UISetEnemyInfo>(message);
    std::string text = enemy.name + ";";
    for (float value : {enemy.value1, enemy.value2, enemy.value3})
    {
        text += Plain(value) + ";";
    }
    front.Invoke(function, text + "0;");
}

// Three fields closed by ";": the flag as a number, then both values rounded to whole numbers. A
// flag of 1 with 10.2 and 49.8 gives "1;10;50;".
void SoundInfo(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& sound = As<UISetSoundInfoMsg>(message);
    front.Invoke(function, std::to_string(int{sound.flag}) + ";" + Fixed(sound.value1, 0) + ";" +
                               Fixed(sound.value2, 0) + ";");
}

// Sends two words with ":" between them and none at the end, for example "true:false".
void TriggerButtons(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& buttons = As<UIDisplayObjectTriggersButtonMsg>(message);
    front.Invoke(function, std::string(TrueFalse(buttons.first)) + ":" + TrueFalse(buttons.second));
}

// Flattens a trigger into one text: the state and a field separator, then per event its name, "|",
// its commands and "!". A command is name, target and arguments split by ":" and closed by ";". An
// enabled trigger with one event "E" and one command "C" on target "T" with arguments "a" gives
// "on", the separator, then "E|C:T:a;!".
std::string TriggerText(const KYNTrigger& trigger)
{
    // Without the std::string around the conditional, adding a char to a const char* would move
    // the pointer instead of appending the separator.
    std::string text = std::string(trigger.IsEnabled() ? "on" : "off") + kField;
    for (const KYNTriggerEvent& event : trigger.GetEvents())
    {
        text += WStringToString(event.GetName()) + "|";
        for (const KYNTriggerCommand& command : event.GetCommands())
        {
            // The target's kind by its name in the file; a group target names its group after it.
            text += WStringToString(command.GetName()) + ":" +
                    WStringToString(TriggerTargetName(command.GetTarget())) + ":";
            // A group target makes the command one part longer, so its text has four parts, not
            // three. The reader can tell the two shapes apart by the target name before it.
            if (command.GetTarget() == KYN_TRIGGER_TARGET_OBJ_GROUP)
            {
                text += WStringToString(command.GetTargetName()) + ":";
            }
            text += WStringToString(command.GetArgs()) + ";";
        }
        text += "!";
    }
    return text;
}

// Has three outcomes: nothing for a scene that doesn't count, a cleared panel for trigger -1, and
// otherwise a panel filled from the trigger that the editor hands back.
void Triggers(const Front& front, const BaseMessage& message, const char*)
{
    const auto& clear = As<UIClearTriggersGUIMsg>(message);
    // This test comes before the cast to uint64_t below, which would turn a negative id into a
    // huge scene number. 255 is treated like a negative id.
    if (clear.sceneID < 0 || clear.sceneID == 255)
    {
        return;
    }
    if (clear.triggerID == -1)
    {
        front.Invoke("_root.clearTriggersGUI");
        return;
    }
    LevelMsg7228 asked;
    asked.sceneID = static_cast<uint64_t>(clear.sceneID);
    asked.triggerID = clear.triggerID;
    // Starts as null so that a message the editor takes without supplying a trigger can be told
    // from one it answered.
    asked.trigger = nullptr;
    // When the editor doesn't take the message or gives no trigger, the movie isn't called and the
    // panel keeps what it showed.
    if (front.SendToEditor(asked) && asked.trigger != nullptr)
    {
        front.Invoke("_root.populateTriggersGUIFromExisting", TriggerText(*asked.trigger));
    }
}

// Ignores the message's content: the whole tab is filled again from values asked of the editor,
// the light's direction among them.
void EnvironmentTab(const Front& front, const BaseMessage&, const char*)
{
    FillEnvironmentTab(front);
}

// Sends the controls one call at a time, a header row before the rows of its group, and then one
// closing call. The order matters, as rows carry no group name of their own.
void Controls(const Front& front, const BaseMessage& message, const char*)
{
    if (const QMControlManager* controls = As<UIAddObjectControls>(message).controls)
    {
        for (const auto& [group, rows] : controls->GetGroups())
        {
            // The separator is made a one-character string first; adding a char to the literal
            // "HEADER" would be pointer arithmetic.
            front.Invoke("_root.AddUIElement", "HEADER" + std::string(1, kUnit) + WStringToString(group));
            for (const std::u16string& row : rows)
            {
                front.Invoke("_root.AddUIElement", WStringToString(row));
            }
        }
    }
    // Runs even when the message has no controls, so the movie gets its closing call either way.
    front.Invoke("_root.populateUIwithExistingElements");
}

// Writes key, separator, value and end for each entry, in the order of GetEntries; no entries give
// an empty text. The typed flag goes straight to GetValueText, which decides how the value is
// written.
std::string NameValueText(const KynNameValue& values, char separator, char end, bool typed)
{
    std::string text;
    for (const auto& [key, value] : values.GetEntries())
    {
        text += WStringToString(key) + separator + WStringToString(values.GetValueText(key, typed)) + end;
    }
    return text;
}

// Uses the same separator between key and value as after the value, so keys and values simply
// alternate and the reader has to take them in pairs.
void Attributes(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function,
                 NameValueText(As<UIPopulateObjectAttributes>(message).attributes, kField, kField, false));
}

// Unlike Attributes, this puts one entry on a line with the unit separator between key and value,
// and asks for the typed form of the values.
void CustomConfig(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function,
                 NameValueText(As<UISetCustomConfigDataMsg>(message).configData, kUnit, '\n', true));
}

// Fills the creator's lists with 13 separate calls, one per list, instead of one joined text, so
// the lists may use their own separators inside.
void NPCCreator(const Front& front, const BaseMessage& message, const char*)
{
    const auto& lists = As<UIInitNPCCreateGUI>(message);
    // Holds pointers to the message's own strings, which avoids copies; they are valid because all
    // calls are made before the handler returns.
    const std::array<std::pair<const char*, const std::string*>, 13> calls = {{
        {"_root.NPCCreateFillTorsoColorArray", &lists.torsoColors},
        {"_root.NPCCreateFillLegsColorArray", &lists.legsColors},
        {"_root.NPCCreateFillHairColorArray", &lists.hairColors},
        {"_root.NPCCreateFillNPCBaseTypesArray", &lists.npcBaseTypes},
        {"_root.NPCCreateFillAccessoriesDataArray", &lists.accessoriesData},
        {"_root.NPCCreateFillNPCIconArray", &lists.npcIcons},
        {"_root.NPCCreateFillSkillsArray", &lists.skills},
        {"_root.NPCCreateFillVendorLootArray", &lists.vendorLoot},
        {"_root.NPCCreateFillAnimationSetsArray", &lists.animationSets},
        {"_root.NPCCreateFillEyesStyleArray", &lists.eyesStyles},
        {"_root.NPCCreateFillEyebrowsStyleArray", &lists.eyebrowsStyles},
        {"_root.NPCCreateFillMouthStyleArray", &lists.mouthStyles},
        {"_root.NPCCreateFillTorsoStyleArray", &lists.torsoStyles},
    }};
    for (const auto& [function, text] : calls)
    {
        front.Invoke(function, *text);
    }
}

void ResetNPCCreator(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function, TrueFalse(As<UIResetNPCCreateGUI>(message).flag));
}

// Only puts the question to the user and calls no movie function. Acting on the answer is left to
// the callback given here.
void ConfirmDropNPCChanges(const Front& front, const BaseMessage&, const char*)
{
    PostMessageBox(
        front, u"Cancel Changes To NPC?", u"Are you sure you want to cancel the changes to this NPC?",
        u"This will undo all edits made to the currently selected NPC. you have either cancelled THE "
        u"changes directly or accidently deselected the object",
        u"Cancel", u"", u"Don't Cancel", u"clearnpcmsg", ConfirmDropChangesToNPCCallback, nullptr);
}

// Asks the object for its attributes first, then sends the option texts to the movie.
void Options(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& options = As<UIInitOptionsComboBox>(message);
    GameMsgWrapper<QMAttributesPull> pull(options.objectID);
    pull.msg.pullType = QMPullType::UI;
    SendUISceneGameMessage(front.table, pull);
    std::string text;
    for (const auto& [key, option] : options.options)
    {
        // Options are joined with nothing between them and their keys are left out, so a delimiter
        // the movie needs must already be in each option's text.
        text += option;
    }
    front.Invoke(function, text);
}

// The preview of a texture: its name without the extension (the folder kept) and ".jpg".
std::string PreviewName(const std::string& texture)
{
    const size_t folder = texture.find_last_of("\\/");
    const size_t dot = texture.rfind('.');
    // A dot counts only after the last slash or backslash. "tex\brick.dds" becomes
    // "tex\brick.jpg", while in "v1.2\brick" the dot belongs to the folder, so the name is kept
    // whole and becomes "v1.2\brick.jpg". An empty name gives ".jpg".
    const bool hasExtension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
    return (hasExtension ? texture.substr(0, dot) : texture) + ".jpg";
}

// Without a second set, the movie gets four preview names. With one, a different function gets ten
// fields: those four, four more textures and two numbers.
void TexturePreviews(const Front& front, const BaseMessage& message, const char*)
{
    const auto& previews = As<UIPopulateTexturePreviewsMsg>(message);
    std::string text;
    for (const std::string* texture :
         {&previews.texture1, &previews.texture2, &previews.texture3, &previews.texture4})
    {
        text += PreviewName(*texture) + ";";
    }
    if (!previews.secondSet)
    {
        front.Invoke("_root.PopulateTexturePreviewClips", text);
        return;
    }
    for (const std::string* texture :
         {&previews.setTexture1, &previews.setTexture2, &previews.setTexture3, &previews.setTexture4})
    {
        // These names go out as they are, with their own extensions, unlike the four previews
        // before them.
        text += *texture + ";";
    }
    text += std::to_string(previews.value1) + ";" + std::to_string(previews.value2) + ";";
    front.Invoke("_root.PopulateSetTexturePreviewClips", text);
}

// Converts the measured point from screen pixels to the movie's own coordinates, then sends it
// with the on-screen flag and both distances as five fields closed by ";".
void MeasureInfo(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& measure = As<UISetMeasureInfo>(message);
    const Viewport& placed = GetViewport();
    double x = measure.screenX - placed.x;
    double y = measure.screenY;
    // Scales by the ratio of the movie's design size to its placed size: shown at twice its width,
    // an offset of 400 pixels becomes 200. The size checks keep a movie with no area from causing
    // a division by zero.
    if (placed.scaled && placed.movieWidth > 0 && placed.movieHeight > 0)
    {
        x = x * kMovieWidth / placed.movieWidth;
        y = y * kMovieHeight / placed.movieHeight;
    }
    front.Invoke(function, std::string(measure.onScreen ? "1" : "0") + ";" + Fixed(x, 2) + ";" + Fixed(y, 2) +
                               ";" + Fixed(measure.distance, 2) + ";" + Fixed(measure.scaledDistance, 2) +
                               ";");
}

// The path type picks the movie function; the attribute text is the same kind of ready-made string
// for all of them. Types not in the table, such as 2 and 5, are dropped without a call.
void WaypointAttributes(const Front& front, const BaseMessage& message, const char*)
{
    const auto& waypoint = As<UIUpdateWaypointAttributesMsg>(message);
    static constexpr std::array<std::pair<int32_t, const char*>, 5> kByType = {{
        {0, "_root.UpdateNPCWaypointAtts"},
        {1, "_root.UpdatePlatformWaypointAtts"},
        {3, "_root.UpdateCameraWaypointAtts"},
        {4, "_root.UpdateSpawnerWaypointAtts"},
        {6, "_root.UpdateRacingWaypointAtts"},
    }};
    const auto found = std::find_if(kByType.begin(), kByType.end(),
                                    [&](const auto& entry) { return entry.first == waypoint.pathType; });
    if (found != kByType.end())
    {
        front.Invoke(found->second, WStringToString(waypoint.attributes));
    }
}

void PathTime(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function, Fixed(As<UIUpdatePathTime>(message).pathTime, 2));
}

void PropertyAttributes(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& property = As<UIUpdatePropertyPathAttributesMsg>(message);
    // Packs three ids into one number: the map in the low 16 bits, the instance in the next 16 and
    // the clone from bit 32 up. Map 1200, instance 2 and clone 1 give 1200 + 131072 + 4294967296 =
    // 4295099568. The operands are widened first, since an instance of 32768 or more times 65536
    // would overflow 32 bits.
    const int64_t zone = int64_t{property.mapID} + int64_t{property.instanceID} * 65536 +
                         int64_t{property.cloneID} * 4294967296LL;
    const int32_t unit = property.rentalDurationUnit;
    const int32_t rank = property.achievementLevel;
    // The place in this array is the field's place in the text. The duration unit and the level go
    // out as names looked up from their codes, not as numbers.
    const std::array<std::string, 15> values = {
        std::to_string(property.value1),
        std::to_string(property.value2),
        std::to_string(zone),
        std::to_string(int{property.flag}),
        WStringToString(property.text1),
        WStringToString(property.text2),
        std::to_string(property.value3),
        std::to_string(property.value4),
        Plain(property.value5),
        WStringToString(Quillmark::RentalTimeUnitName(unit)),
        WStringToString(Quillmark::BuilderRankName(rank)),
        Plain(property.positionX),
        Plain(property.positionY),
        Plain(property.positionZ),
        Plain(property.value6),
    };
    std::string text;
    for (const std::string& value : values)
    {
        text += value + kField;
    }
    front.Invoke(function, text);
}

// Adds the closing separator itself, while the moving platform row passes its attribute text on
// unchanged.
void CameraPathAttributes(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function, WStringToString(As<UIUpdateCameraPathAttributesMsg>(message).attributes) + kField);
}

// Five fields, each closed by the field separator: four integers and then the flag as a word, not
// as a digit.
void SpawnerNetwork(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& spawner = As<UIUpdateSpawnerNetworkAttributesMsg>(message);
    std::string text;
    for (int32_t value : {spawner.value1, spawner.value2, spawner.value3, spawner.value4})
    {
        text += std::to_string(value) + kField;
    }
    front.Invoke(function, text + TrueFalse(spawner.flag) + kField);
}

// Here the separator stands between the two numbers only, with none at the end, unlike the other
// texts built with it.
void LoadCount(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& count = As<UIUpdateNumLoadObjectsRemaining>(message);
    front.Invoke(function, std::to_string(count.remaining) + kField + std::to_string(count.total));
}

// Each slider value is followed by a constant "true", and the last one has no ";" after it: values
// 1, 2 and 3 give "1;true;2;true;3;true".
void BrushSliders(const Front& front, const BaseMessage& message, const char* function)
{
    const auto& sliders = As<UISetTextureBrushSliders>(message);
    front.Invoke(function, std::to_string(sliders.value1) + ";true;" + std::to_string(sliders.value2) +
                               ";true;" + std::to_string(sliders.value3) + ";true");
}

// Takes two questions to the editor: the first yields the current scene, and the second needs that
// scene's id to ask for its colours. They can't change places.
void FavouriteColours(const Front& front, const BaseMessage& message, const char*)
{
    LevelMsg7161 current;
    front.SendToEditor(current);
    LevelMsg7164 colours;
    colours.sceneID = current.sceneID;
    front.SendToEditor(colours);
    std::string text;
    for (const NiPoint3& colour : colours.points)
    {
        // The field separator splits the components and the unit separator ends a colour, the
        // reverse of the nesting in the culling list. Fractions are kept, so 0.5 is sent as
        // "127.5".
        text += Plain(colour.x * 255.0f) + kField + Plain(colour.y * 255.0f) + kField +
                Plain(colour.z * 255.0f) + kUnit;
    }
    // The message's objectID serves only as a switch between two movie functions that take the
    // same text.
    front.Invoke(As<UIMsg14059>(message).objectID != 0 ? "_root.PopulateColorFavorites"
                                                       : "_root.SetFavoriteColorsValsFromLvl",
                 text);
}

void SelectedID(const Front& front, const BaseMessage& message, const char* function)
{
    front.Invoke(function, std::to_string(As<UISetSelectedIDFromGameMsg>(message).id));
}

// The message itself carries nothing used here; the attributes are those the editor writes into
// the request.
void BrushAttributes(const Front& front, const BaseMessage&, const char* function)
{
    SetBrushAttribsQMMsg attributes;
    front.SendToEditor(attributes);
    front.Invoke(function, attributes.attributes);
}

void Resize(const Front& front, const BaseMessage&, const char*)
{
    HandleResize(front.manager, front.scene);
}

// Links a message id to its handler. Adding a UI message means adding a row whose id and handler
// agree on the message type, which the compiler doesn't check.
struct UpdateRow
{
    uint32_t id;
    void (*handler)(const Front& front, const BaseMessage& message, const char* function);
    // The movie function of a row that calls one; the rest name theirs themselves.
    const char* function;
};

// Searched from the top, so with a repeated id the first row would win. A null name is allowed
// only where the handler ignores its function parameter; the others pass it straight to Invoke.
const auto kUpdates = std::to_array<UpdateRow>({
    {QMSetEditorModeMsg::kID, CallWith<QMSetEditorModeMsg, &QMSetEditorModeMsg::text>,
     "_root.SetModeDisplay"},
    {QMUpdateSceneListMsg::kID, CallWith<QMUpdateSceneListMsg, &QMUpdateSceneListMsg::text>,
     "_root.UpdateSceneList"},
    {QMUpdateTransitionUIMsg::kID, CallWith<QMUpdateTransitionUIMsg, &QMUpdateTransitionUIMsg::text>,
     "_root.UpdateTransUI"},
    {UIOnResize::kID, Resize, nullptr},
    {UIPopulateList::kID, CallWith<UIPopulateList, &UIPopulateList::list>, "_root.PopulateList"},
    {UISetCameraModeDisplayMsg::kID, CallWith<UISetCameraModeDisplayMsg, &UISetCameraModeDisplayMsg::mode>,
     "_root.SetCameraMode"},
    {UISetObjectInfo::kID, ObjectInfo, "_root.SetObjectInfo"},
    {UISetObjectGroups::kID, CallWith<UISetObjectGroups, &UISetObjectGroups::groups>,
     "_root.SetObjectGroups"},
    {UISetEnemyInfo::kID, EnemyInfo, "_root.SetEnemyInfo"},
    {UISetSoundInfoMsg::kID, SoundInfo, "_root.SetSoundInfo"},
    {UISendCurrentInputFieldFocus::kID, CallEmpty, "_root.SendCurrentInputFieldFocusToCPP"},
    {UIDisplayObjectTriggersButtonMsg::kID, TriggerButtons, "_root.displayObjTriggersBtn"},
    {UIClearTriggersGUIMsg::kID, Triggers, nullptr},
    {UILightDirectionChanged::kID, EnvironmentTab, nullptr},
    {UIAddObjectControls::kID, Controls, nullptr},
    {UIPopulateObjectAttributes::kID, Attributes, "_root.populateUIElementsWithExistingValues"},
    {UIInitNPCCreateGUI::kID, NPCCreator, nullptr},
    {UIResetNPCCreateGUI::kID, ResetNPCCreator, "_root.resetNPCCreateGUI"},
    {UIConfirmCancelNPCChanges::kID, ConfirmDropNPCChanges, nullptr},
    {UIShowObjectSpecTab::kID, CallWith<UIShowObjectSpecTab, &UIShowObjectSpecTab::tab>,
     "_root.showObjSpecTab"},
    {UIInitOptionsComboBox::kID, Options, "_root.initOptionsComboBox"},
    {UIKillDynamicUIMsg::kID, CallEmpty, "_root.killDynamicUI"},
    {UIClearObjectInfoMsg::kID, ClearObjectInfo, "_root.SetObjectInfo"},
    {UIPopulateTexturePreviewsMsg::kID, TexturePreviews, nullptr},
    {UIRunTintColorPicker::kID, CallEmpty, "_root.RunTintColorPicker"},
    {UISetMeasureInfo::kID, MeasureInfo, "_root.SetMeasureInfo"},
    {UIUpdatePathListMsg::kID, CallWith<UIUpdatePathListMsg, &UIUpdatePathListMsg::pathList>,
     "_root.UpdatePathList"},
    {UIUpdateWaypointAttributesMsg::kID, WaypointAttributes, nullptr},
    {UIUpdatePathTime::kID, PathTime, "_root.UpdatePathTime"},
    {UIUpdateMovingPlatformPathAttributesMsg::kID,
     CallWith<UIUpdateMovingPlatformPathAttributesMsg, &UIUpdateMovingPlatformPathAttributesMsg::attributes>,
     "_root.UpdateMovingPlatformPathAtts"},
    {UIUpdatePropertyPathAttributesMsg::kID, PropertyAttributes, "_root.UpdatePropertyAtts"},
    {UIUpdateCameraPathAttributesMsg::kID, CameraPathAttributes, "_root.UpdateCameraAtts"},
    {UIUpdateSpawnerNetworkAttributesMsg::kID, SpawnerNetwork, "_root.UpdateSpawnerNetworkAtts"},
    {UIUpdateVignetteList::kID, CallWith<UIUpdateVignetteList, &UIUpdateVignetteList::vignettes>,
     "_root.UpdateVignetteList"},
    {UISetCustomConfigDataMsg::kID, CustomConfig, "_root.SetCustomConfigData"},
    {UIUpdateNumLoadObjectsRemaining::kID, LoadCount, "_root.UpdateNumLoadObjectsRemaining"},
    {UISetTextureBrushSliders::kID, BrushSliders, "_root.SetTextureBrushSliders"},
    {UIMsg14059::kID, FavouriteColours, nullptr},
    {UIReleaseInputFocusMsg::kID, CallEmpty, "_root.ReleaseInputFocus"},
    {UIToggleDynamicUITabMsg::kID, CallEmpty, "_root.ToggleDynamicUITab"},
    {UIPopulateNPCEdit::kID, CallWith<UIPopulateNPCEdit, &UIPopulateNPCEdit::values>,
     "_root.populateNPCEdit"},
    {UISetSelectedIDFromGameMsg::kID, SelectedID, "_root.SetSelectedIDFromGame"},
    {UISetBrushAttributesMsg::kID, BrushAttributes, "_root.SetBrushAttribs"},
});
} // namespace

// The environment tab's text: every field followed by ":", colours as 0 to 255, the light's direction with
// two decimals, the distances whole, the sky dome, and the culling list last (each entry its group, char 31,
// the near and far distance with five decimals, char 31 between, char 29 after).
std::string EnvironmentTabText(const LevelMsg7141& environment)
{
    std::string text;
    // Closes a field with ":" even when its value is empty, so later fields keep their places.
    const auto add = [&text](const std::string& value) { text += value + ":"; };
    const auto colour = [&add](const NiColor& c)
    {
        for (float component : {c.r, c.g, c.b})
        {
            // A component of 0.2 becomes "51". Values aren't clamped, so a component above 1 gives
            // a number above 255.
            add(Fixed(component * 255.0, 0));
        }
    };
    const auto range = [&add](const EnvironmentRange& r)
    {
        for (float value : {r.fogNear, r.fogFar, r.postFogSolid, r.postFogFade, r.staticObjectCutoff,
                            r.dynamicObjectCutoff})
        {
            add(Fixed(value, 0));
        }
    };
    // The order of the calls from here on is the text's format: 32 fields in all, of which the two
    // ranges make up 12. The light's colour comes after the sky dome, apart from the other
    // colours.
    colour(environment.ambient);
    colour(environment.specular);
    colour(environment.upperHemi);
    for (float value :
         {environment.lightPosition.x, environment.lightPosition.y, environment.lightPosition.z})
    {
        add(Fixed(value, 2));
    }
    colour(environment.fogColor);
    range(environment.rangeMin);
    range(environment.rangeMax);
    add(WStringToString(environment.skyDomeName));
    colour(environment.lightColor);
    std::string culling;
    for (const CullingGroupCutoff& cutoff : environment.cullGroups)
    {
        // Group 3 with 10 and 50 gives "3", "10.00000" and "50.00000" with the unit separator
        // between them and the field separator after the last.
        culling += std::to_string(cutoff.groupID) + kUnit + Fixed(cutoff.cutoffMin, 5) + kUnit +
                   Fixed(cutoff.cutoffMax, 5) + kField;
    }
    // The whole list is a single field, so an empty list still leaves an empty last field.
    add(culling);
    return text;
}

// Sends an empty environment for the editor to fill in. The result of the send isn't checked, so
// with no answer the tab is set to the message's initial values.
void FillEnvironmentTab(const Front& front)
{
    LevelMsg7141 environment;
    front.SendToEditor(environment);
    front.Invoke("_root.InitEnvironmentTab", EnvironmentTabText(environment));
}

// Finds the row for the message's id and runs it. True means that a row took the message, not that
// the movie was called: a waypoint of type 2 returns true with no call made. False means the id
// isn't in the table and nothing was done.
bool RunUIUpdate(const Front& front, BaseMessage& message)
{
    const auto found = std::find_if(kUpdates.begin(), kUpdates.end(),
                                    [&](const UpdateRow& row) { return row.id == message.msgID; });
    if (found == kUpdates.end())
    {
        return false;
    }
    found->handler(front, message, found->function);
    return true;
}
} // namespace QuillmarkFront
