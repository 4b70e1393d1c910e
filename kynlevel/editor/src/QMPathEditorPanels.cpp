// The path editor's attribute side: the front's waypoint and path panels, the travel time, the front's
// waypoint operations and the default size of new racing waypoints.
#include "kynlevel/editor/QMPathEditor.h"

#include "QMPathEditorParts.h"
#include "client/GetCfgDataMsg.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynui/UIMsg14050.h"
#include "kynui/UIUpdateCameraPathAttributesMsg.h"
#include "kynui/UIUpdateMovingPlatformPathAttributesMsg.h"
#include "kynui/UIUpdatePropertyPathAttributesMsg.h"
#include "kynui/UIUpdateSpawnerNetworkAttributesMsg.h"
#include "kynui/UIUpdateWaypointAttributesMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace
{
// Carries waypoint and path attributes between the editor and the front as delimited text.
// RunWaypointOperation splits an incoming text, finds the method for its first token in Operations
// and hands it the rest; that method parses the fields, writes them to the selection and marks the
// zone unsaved. In the other direction UpdateWaypointUI picks a panel by m_pathType and sends the
// first selected waypoint's values, while the path panels read m_current. The default racing plane
// size is held in two globals that are exchanged with the configuration.
constexpr char16_t kField = 29;
// Separates the columns within a row of the NPC action list, while kField separates whole fields
// in the other waypoint panels and in the operation text.
constexpr char16_t kColumn = 31;
constexpr const char16_t* kWidthKey = u"DEFAULT_RACING_PLANE_WIDTH";
constexpr const char16_t* kHeightKey = u"DEFAULT_RACING_PLANE_HEIGHT";

// Shared by every path editor of the process.
float g_racingWidth = 150.0f;
float g_racingHeight = 50.0f;

using QMPathEditorParts::Send;

// The stream's default form: up to six significant digits.
std::u16string Plain(float value)
{
    // 150.0f becomes "150" and 1234567.0f becomes "1.23457e+06", an exponent form that
    // LeadingNumber can read back.
    std::ostringstream out;
    out << value;
    return StringToWString(out.str());
}

std::u16string Fixed2(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return StringToWString(text);
}

std::u16string Bool(bool value)
{
    return value ? u"1" : u"0";
}

// The leading decimal digits with an optional sign; 0 without digits. Values past the int32 range are
// clamped to it, so that no conversion overflows.
int32_t LeadingInt(const std::u16string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    int64_t value = 0;
    // The limit is 2147483648, one past the largest int32, so that "-2147483648" still comes out
    // exactly; the final clamp cuts a positive value that large to 2147483647. Capping at each
    // digit keeps value * 10 well inside int64 however long the text is.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min(kLimit, value * 10 + (text[at] - u'0'));
    if (negative)
        value = -value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The leading decimal number (sign, digits, a fraction and an exponent); 0 without one. Words such as "nan"
// or "inf" and hexadecimal forms are no decimal numbers.
float LeadingNumber(const std::u16string& text)
{
    // Only characters that belong to a decimal number are collected for strtof, so its wider
    // grammar is out of reach: "0x10" stops at the x and gives 0.
    std::string number;
    size_t at = 0;
    auto digits = [&]
    {
        const size_t start = number.size();
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
            number += static_cast<char>(text[at]);
        return number.size() - start;
    };
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        number += static_cast<char>(text[at++]);
    size_t count = digits();
    if (at < text.size() && text[at] == u'.')
    {
        number += '.';
        ++at;
        count += digits();
    }
    // Digits on one side of the point are enough: ".5" gives 0.5 and "3." gives 3, while "-." has
    // none and gives 0.
    if (count == 0)
        return 0.0f;
    // The exponent is gathered apart and joined only when a digit follows. "1.5e3" gives 1500, but
    // "2e" and "2e+" drop the e and give 2.
    if (at + 1 < text.size() && (text[at] == u'e' || text[at] == u'E'))
    {
        std::string exponent = "e";
        size_t next = at + 1;
        if (text[next] == u'-' || text[next] == u'+')
            exponent += static_cast<char>(text[next++]);
        if (next < text.size() && text[next] >= u'0' && text[next] <= u'9')
        {
            number += exponent;
            at = next;
            digits();
        }
    }
    return std::strtof(number.c_str(), nullptr);
}

// Turns the literal word "empty" into an empty string, which is how a caller clears a platform
// text or sound. The match is exact, so "Empty" stays as text.
std::u16string EmptyWord(const std::u16string& text)
{
    return text == u"empty" ? std::u16string() : text;
}
} // namespace

// The table is filled on the first call and shared by all editors afterwards. A new operation
// needs an entry here and a method of the same signature.
std::map<std::u16string, QMPathEditor::Operation>& QMPathEditor::Operations()
{
    static std::map<std::u16string, Operation> operations;
    if (operations.empty())
        operations = {
            {u"actNew", &QMPathEditor::ActNew},           {u"actDelete", &QMPathEditor::ActDelete},
            {u"actSwap", &QMPathEditor::ActSwap},         {u"actUpdate", &QMPathEditor::ActUpdate},
            {u"updPlatform", &QMPathEditor::UpdPlatform}, {u"updRacing", &QMPathEditor::UpdRacing},
            {u"updCamera", &QMPathEditor::UpdCamera},     {u"updSpawner", &QMPathEditor::UpdSpawner}};
    return operations;
}

// Expects the operation's name and its arguments separated by kField. The name actSwap followed by
// 0 and 2 calls ActSwap with the tokens "0" and "2". The result is false if nothing is selected,
// the name is unknown or the operation refuses.
bool QMPathEditor::RunWaypointOperation(const std::u16string& text)
{
    if (m_selection.empty())
        return false;
    Arguments tokens;
    TokenizeWString(tokens, text, std::u16string(1, kField));
    if (tokens.empty())
        return false;
    // The name is copied because erasing the front token moves the others into its place. The
    // iterator passed on is taken after the erase, which invalidates earlier ones.
    const std::u16string name = tokens.front();
    tokens.erase(tokens.begin());
    const auto found = Operations().find(name);
    if (found == Operations().end())
        return false;
    return (this->*found->second)(tokens, tokens.begin());
}

// Works on the first selected waypoint only, as do the other act operations; the upd operations
// write to the whole selection. The panel is sent again so that the front sees the new row and its
// index.
bool QMPathEditor::ActNew(const Arguments&, Arguments::const_iterator)
{
    LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr)
        return false;
    waypoint->AddAction(std::u16string(), std::u16string());
    UpdateWaypointUI();
    SetZoneUnsavedIf(true);
    return true;
}

bool QMPathEditor::ActDelete(const Arguments& arguments, Arguments::const_iterator first)
{
    LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr || arguments.end() - first < 1)
        return false;
    auto& actions = waypoint->GetActions();
    // A negative index wraps to a huge unsigned one, -1 to 4294967295, so the single comparison
    // with the size rejects both ends of the range.
    const auto index = static_cast<uint32_t>(LeadingInt(*first));
    if (index >= actions.size())
        return false;
    actions.erase(actions.begin() + index);
    // The rows behind the erased one move up, so the front needs the new numbering: once row 1 of
    // 0, 1, 2 is deleted, the old row 2 is addressed as 1.
    UpdateWaypointUI();
    SetZoneUnsavedIf(true);
    return true;
}

bool QMPathEditor::ActSwap(const Arguments& arguments, Arguments::const_iterator first)
{
    LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr || arguments.end() - first < 2)
        return false;
    auto& actions = waypoint->GetActions();
    const auto a = static_cast<uint32_t>(LeadingInt(first[0]));
    const auto b = static_cast<uint32_t>(LeadingInt(first[1]));
    if (a >= actions.size() || b >= actions.size() || a == b)
        return false;
    std::swap(actions[a], actions[b]);
    UpdateWaypointUI();
    SetZoneUnsavedIf(true);
    return true;
}

// Takes the index first and then the action's two new texts. The numbering does not change, and
// unlike the other act operations this one sends no panel back.
bool QMPathEditor::ActUpdate(const Arguments& arguments, Arguments::const_iterator first)
{
    LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr || arguments.end() - first < 3)
        return false;
    auto& actions = waypoint->GetActions();
    const auto index = static_cast<uint32_t>(LeadingInt(first[0]));
    if (index >= actions.size())
        return false;
    actions[index] = {first[1], first[2]};
    SetZoneUnsavedIf(true);
    return true;
}

// Requires flag, speed and wait time. The two texts are read only when there are five or more
// fields; with three or four, both are set to empty on each selected waypoint, replacing what it
// held.
bool QMPathEditor::UpdPlatform(const Arguments& arguments, Arguments::const_iterator first)
{
    const auto count = arguments.end() - first;
    if (count < 3)
        return false;
    const bool flag = LeadingInt(first[0]) != 0;
    const float speed = LeadingNumber(first[1]);
    const float wait = LeadingNumber(first[2]);
    std::u16string departure;
    std::u16string arrival;
    if (count >= 5)
    {
        departure = EmptyWord(first[3]);
        arrival = EmptyWord(first[4]);
    }
    for (const LevelPathWaypointRef& ref : m_selection)
    {
        LevelPathWaypoint* waypoint = WaypointOf(ref);
        if (waypoint == nullptr)
            continue;
        waypoint->SetPlatformFlag(flag ? 1 : 0);
        // On a camera path the speed is the waypoint's time, which the camera panel keeps at zero or above.
        const bool camera = Editable(ref)->GetType() == LevelPath::PATH_TYPE_CAMERA;
        // A speed of -2 becomes 0 on a camera path and stays -2 on the others. The type is asked
        // of the path behind each reference, not taken from m_pathType.
        waypoint->SetSpeed(camera ? std::max(0.0f, speed) : speed);
        waypoint->SetWaitTime(wait);
        waypoint->SetPlatformText1(departure);
        waypoint->SetPlatformText2(arrival);
    }
    // This comes after the loop so that the time sent reflects the new values.
    if (IsCurrentPathSelected())
        UpdatePathTime();
    SetZoneUnsavedIf(true);
    return true;
}

// Takes width, height and two flags, all four required. The sizes are stored as parsed, without a
// lower bound. The waypoint index that leads the racing panel's text is not part of the arguments:
// 150, 50, 1, 0 is a complete set.
bool QMPathEditor::UpdRacing(const Arguments& arguments, Arguments::const_iterator first)
{
    if (arguments.end() - first < 4)
        return false;
    const float width = LeadingNumber(first[0]);
    const float height = LeadingNumber(first[1]);
    const bool flag1 = LeadingInt(first[2]) != 0;
    const bool flag2 = LeadingInt(first[3]) != 0;
    for (const LevelPathWaypointRef& ref : m_selection)
    {
        LevelPathWaypoint* waypoint = WaypointOf(ref);
        if (waypoint == nullptr)
            continue;
        waypoint->SetPlaneWidth(width);
        waypoint->SetPlaneHeight(height);
        waypoint->SetResetPoint(flag1);
        waypoint->SetRacingFlag2(flag2);
    }
    SetZoneUnsavedIf(true);
    return true;
}

// Takes time, tension, continuity and bias. The time is stored through SetSpeed, the same value
// that UpdateCameraWaypointAtts reads back with GetSpeed.
bool QMPathEditor::UpdCamera(const Arguments& arguments, Arguments::const_iterator first)
{
    if (arguments.end() - first < 4)
        return false;
    const float time = std::max(0.0f, LeadingNumber(first[0]));
    const float tension = LeadingNumber(first[1]);
    const float continuity = LeadingNumber(first[2]);
    const float bias = LeadingNumber(first[3]);
    for (const LevelPathWaypointRef& ref : m_selection)
    {
        LevelPathWaypoint* waypoint = WaypointOf(ref);
        if (waypoint == nullptr)
            continue;
        waypoint->SetSpeed(time);
        waypoint->SetTCB(tension, continuity, bias);
        Editable(ref)->UpdatePathLine();
    }
    if (IsCurrentPathSelected())
        UpdatePathTime();
    SetZoneUnsavedIf(true);
    return true;
}

// Each argument is one setting written as name;value, so a single call can change several.
// "radius;12" is split into "radius" and "12". An argument without a second part is skipped while
// the rest still apply, and parts after the second are ignored.
bool QMPathEditor::UpdSpawner(const Arguments& arguments, Arguments::const_iterator first)
{
    if (arguments.end() - first < 1)
        return false;
    for (auto at = first; at != arguments.end(); ++at)
    {
        std::vector<std::u16string> parts;
        TokenizeWString(parts, *at, u";");
        if (parts.size() < 2)
            continue;
        for (const LevelPathWaypointRef& ref : m_selection)
            if (LevelPathWaypoint* waypoint = WaypointOf(ref))
                waypoint->GetSpawnerSettings().SetFromText(parts[0], parts[1]);
    }
    SetZoneUnsavedIf(true);
    return true;
}

// With an empty selection, or a path type without a waypoint panel such as property paths, nothing
// is sent.
void QMPathEditor::UpdateWaypointUI()
{
    if (m_selection.empty())
        return;
    switch (m_pathType)
    {
    case LevelPath::PATH_TYPE_NPC:
        UpdateNPCWaypointAtts();
        return;
    case LevelPath::PATH_TYPE_MOVING_PLATFORM:
        UpdatePlatformWaypointAtts();
        return;
    case LevelPath::PATH_TYPE_CAMERA:
        UpdateCameraWaypointAtts();
        return;
    case LevelPath::PATH_TYPE_SPAWNER_NETWORK:
        UpdateSpawnerWayPointAttrs();
        return;
    case LevelPath::PATH_TYPE_RACING:
        UpdateRacingWaypointAtts();
        return;
    default:
        return;
    }
}

void QMPathEditor::SendWaypointPanel(const std::u16string& text)
{
    UIUpdateWaypointAttributesMsg panel;
    panel.pathType = m_pathType;
    panel.attributes = text;
    Send(KYN_INTERFACE_UI, panel);
}

// Each row holds index, name and value, each closed by kColumn, and ends with a line break. The
// index is the position in GetActions, the number that ActDelete, ActSwap and ActUpdate expect. A
// waypoint without actions still sends a panel, with empty text.
void QMPathEditor::UpdateNPCWaypointAtts()
{
    const LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr)
        return;
    std::u16string text;
    int32_t index = 0;
    for (const LevelPathWaypoint::Action& action : waypoint->GetActions())
    {
        text += StringToWString(std::to_string(index++));
        text += kColumn;
        text += action.name;
        text += kColumn;
        text += action.value;
        text += kColumn;
        text += u'\n';
    }
    SendWaypointPanel(text);
}

// The fields go out in the order in which UpdPlatform reads them, each followed by kField, the
// last one included. An empty text is sent as such and not as the word "empty".
void QMPathEditor::UpdatePlatformWaypointAtts()
{
    const LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr)
        return;
    std::u16string text;
    for (const std::u16string& field :
         {Bool(waypoint->GetPlatformFlag() != 0), Plain(waypoint->GetSpeed()), Plain(waypoint->GetWaitTime()),
          waypoint->GetPlatformText1(), waypoint->GetPlatformText2()})
        text += field + kField;
    SendWaypointPanel(text);
}

void QMPathEditor::UpdateCameraWaypointAtts()
{
    const LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr)
        return;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    waypoint->GetTCB(tension, continuity, bias);
    std::u16string text;
    for (float value : {waypoint->GetSpeed(), tension, continuity, bias})
        text += Fixed2(value) + kField;
    SendWaypointPanel(text);
}

// Here kField stands only between the settings and not after the last, unlike in the platform,
// camera and racing panels.
void QMPathEditor::UpdateSpawnerWayPointAttrs()
{
    const LevelPathWaypoint* waypoint = WaypointOf(GetFirstSelectedWaypoint());
    if (waypoint == nullptr)
        return;
    const KynNameValue& settings = waypoint->GetSpawnerSettings();
    SendWaypointPanel(settings.GetValueText(u"radius", false) + kField +
                      settings.GetValueText(u"weight", false) + kField +
                      settings.GetValueText(u"spawner_max_per_node", false));
}

// The waypoint's index comes first; the four fields after it are in the order UpdRacing takes
// them.
void QMPathEditor::UpdateRacingWaypointAtts()
{
    const LevelPathWaypointRef first = GetFirstSelectedWaypoint();
    const LevelPathWaypoint* waypoint = WaypointOf(first);
    if (waypoint == nullptr)
        return;
    std::u16string text;
    for (const std::u16string& field : {StringToWString(std::to_string(first.index)),
                                        Plain(waypoint->GetPlaneWidth()), Plain(waypoint->GetPlaneHeight()),
                                        Bool(waypoint->GetResetPoint()), Bool(waypoint->GetRacingFlag2())})
        text += field + kField;
    SendWaypointPanel(text);
}

void QMPathEditor::UpdatePathTime()
{
    if (m_current == nullptr)
        return;
    UIMsg14050 time;
    time.pathTime = m_current->GetPathTime();
    Send(KYN_INTERFACE_UI, time);
}

void QMPathEditor::UpdateMovingPlatformPathAtts()
{
    if (m_current == nullptr || m_pathType != LevelPath::PATH_TYPE_MOVING_PLATFORM)
        return;
    UIUpdateMovingPlatformPathAttributesMsg panel;
    panel.attributes = m_current->GetPlatformSound();
    Send(KYN_INTERFACE_UI, panel);
}

void QMPathEditor::UpdatePropertyPathAtts()
{
    if (m_current == nullptr || m_pathType != LevelPath::PATH_TYPE_PROPERTY)
        return;
    const LevelPath& path = *m_current;
    UIUpdatePropertyPathAttributesMsg panel;
    // Most message fields have neutral names, so these assignments define their meaning: value1 is
    // the minimum price, value2 the rent duration, value3 the property type, value4 the clone
    // limit, value5 the reputation per vote and value6 the maximum build height. The size code
    // travels in flag, narrowed to eight bits.
    panel.value1 = static_cast<uint32_t>(path.GetPropertyMinimumPrice());
    panel.value2 = static_cast<uint32_t>(path.GetPropertyRentDuration());
    panel.mapID = path.GetPropertyVendorZone().mapID;
    panel.instanceID = path.GetPropertyVendorZone().instanceID;
    panel.cloneID = static_cast<int32_t>(path.GetPropertyVendorZone().cloneID);
    panel.flag = static_cast<uint8_t>(path.GetPropertySizeCode());
    panel.value3 = path.GetPropertyType();
    panel.text1 = path.GetPropertyName();
    panel.text2 = path.GetPropertyDescription();
    panel.value4 = path.GetPropertyCloneLimit();
    panel.value5 = path.GetPropertyReputationPerVote();
    panel.rentalDurationUnit = path.GetPropertyDurationType();
    panel.achievementLevel = path.GetPropertyAchievementRequired();
    panel.positionX = path.GetPropertyZonePosition().x;
    panel.positionY = path.GetPropertyZonePosition().y;
    panel.positionZ = path.GetPropertyZonePosition().z;
    panel.value6 = path.GetPropertyMaxBuildHeight();
    Send(KYN_INTERFACE_UI, panel);
}

void QMPathEditor::UpdateCameraPathAtts()
{
    if (m_current == nullptr || m_pathType != LevelPath::PATH_TYPE_CAMERA)
        return;
    UIUpdateCameraPathAttributesMsg panel;
    panel.attributes = m_current->GetNextCameraPath();
    Send(KYN_INTERFACE_UI, panel);
}

// Requires only a current path and does not consult m_pathType. value1 to value4 carry the spawn
// template, respawn time, maximum to spawn and number to maintain, in that order.
void QMPathEditor::UpdateSpawnerNetworkAtts()
{
    if (m_current == nullptr)
        return;
    UIUpdateSpawnerNetworkAttributesMsg panel;
    panel.value1 = m_current->GetSpawnTemplate();
    panel.value2 = m_current->GetRespawnTime();
    panel.value3 = m_current->GetMaxToSpawn();
    panel.value4 = m_current->GetNumberToMaintain();
    panel.flag = m_current->GetSpawnerActiveOnLoad();
    Send(KYN_INTERFACE_UI, panel);
}

void QMPathEditor::SetMovingPlatformSound(const std::u16string& sound)
{
    if (m_current == nullptr)
        return;
    m_current->SetPlatformSound(EmptyWord(sound));
    SetZoneUnsavedIf(true);
}

float QMPathEditor::GetDefaultRacingWidth()
{
    return g_racingWidth;
}

float QMPathEditor::GetDefaultRacingHeight()
{
    return g_racingHeight;
}

void QMPathEditor::GetRacingAttsFromConfig()
{
    // The request carries the sizes in use, and the answer is read from the same message. A key
    // that no handler writes therefore keeps its value, 150 by 50 at the start.
    GetCfgDataMsg ask;
    ask.cfgData.SetFloat(kWidthKey, g_racingWidth);
    ask.cfgData.SetFloat(kHeightKey, g_racingHeight);
    Send(KYN_INTERFACE_CONFIG, ask);
    g_racingWidth = ask.cfgData.GetFloat(kWidthKey);
    g_racingHeight = ask.cfgData.GetFloat(kHeightKey);
}

void QMPathEditor::SetRacingAtts(float width, float height)
{
    // The globals are set without waiting for the configuration, so the getters return the new
    // size even if the message is not handled.
    g_racingWidth = width;
    g_racingHeight = height;
    SetCfgDataMsg store;
    store.create = true;
    store.cfgData.SetFloat(kWidthKey, width);
    store.cfgData.SetFloat(kHeightKey, height);
    Send(KYN_INTERFACE_CONFIG, store);
}
