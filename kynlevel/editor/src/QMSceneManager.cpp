/*
 * Keeps the world editor's scenes, transitions and current selection. Text commands arrive through
 * iSendMessage, are split into fields and change these lists; messages then inform the level and
 * the transition editor, and UpdateUIList sends the state to the UI. Leaving a scene through
 * PickScene is what records its objects in the zone. TakeZoneLists fills the lists from a zone,
 * and FillZoneScenes and FillZoneTransitions write them back. Scene ids are 8 bits wide here but
 * 64 in a zone, so transitions with ids that do not fit are held aside and put back on writing.
 */
#include "kynlevel/editor/QMSceneManager.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetSceneObjectListMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7155.h"
#include "kynlevel/LevelMsg7160.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7065.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMUpdateSceneListMsg.h"
#include "kynlevel/QMUpdateTransitionUIMsg.h"
#include "kynlevel/ScenePalette.h"
#include "kynlevel/TerrainChunk.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMTransitionEditor.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace
{
constexpr char16_t kFieldSeparator = 31;
constexpr char16_t kGroupSeparator = 29;
constexpr int32_t kModeNoTool = 1;
constexpr int32_t kModeTerrain = 2;
constexpr int32_t kModeTransitions = 4;
// The terrain tool's scene painting function.
constexpr uint32_t kScenePaintFunction = 4;
constexpr float kErrorPriority = 1.0f;

// A separator at the end adds no empty field, but empty fields in between are kept, so that later
// ones hold their index. With | for the separator, s|5| gives two fields and t||x gives three. An
// empty text gives none.
std::vector<std::u16string> SplitFields(const std::u16string& text)
{
    std::vector<std::u16string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find(kFieldSeparator, start);
        if (end == std::u16string::npos)
        {
            if (start < text.size())
                fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// A field that was not sent reads as empty, so callers can ask for any index; ReadNumber then
// turns it into 0.
std::u16string Field(const std::vector<std::u16string>& fields, size_t index)
{
    return index < fields.size() ? fields[index] : std::u16string();
}

// Just the first letter of the first field counts, so s and sc name the same kind.
char16_t Kind(const std::vector<std::u16string>& fields)
{
    return fields.empty() || fields[0].empty() ? u'\0' : fields[0][0];
}

// A decimal integer from the start of the field; 0 without digits. A value past 32 bits stands at the
// highest, so that it names no scene or transition instead of wrapping onto one.
uint32_t ReadNumber(const std::u16string& field)
{
    uint64_t value = 0;
    for (char16_t c : field)
    {
        if (c < u'0' || c > u'9')
            break;
        // The cap is applied at each digit, so the product stays far below 64 bits however long
        // the field is, and once reached it holds. For example, 4294967301 ends as 4294967295, and
        // 42x ends as 42.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - u'0'), 0xFFFFFFFFull);
    }
    return static_cast<uint32_t>(value);
}

// Text that does not start with a number gives 0.
float ReadFloat(const std::u16string& field)
{
    const std::string narrow = WStringToString(field);
    return std::strtof(narrow.c_str(), nullptr);
}

// The separator ends every field, including the last, rather than standing between fields.
// SplitFields reads such a text without an extra empty field.
void Append(std::u16string& text, const std::u16string& field)
{
    text += field;
    text += kFieldSeparator;
}

void Append(std::u16string& text, const std::string& field)
{
    Append(text, StringToWString(field));
}

// The stream's default format drops trailing zeros and keeps six significant digits: 2.5 becomes
// 2.5, where std::to_string would give 2.500000.
std::string FloatText(float value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

void SendEditorMode(int32_t mode)
{
    QMSetEditorModeMsg message;
    message.mode = mode;
    SendTo(KYN_INTERFACE_LEVEL, message);
}

// The environment the running transitions end at, as a record the zone keeps with the scene.
void FillEnvironment(std::unique_ptr<LevelSetLightEnvDataMsg>& light,
                     std::unique_ptr<LevelSetSkyDomeMsg>& sky)
{
    LevelMsg7141 target;
    SendTo(KYN_INTERFACE_LEVEL, target);
    light = std::make_unique<LevelSetLightEnvDataMsg>();
    // The flags mark the values copied below as present, because the record describes a whole
    // environment rather than a change to one part of it.
    light->setAll = true;
    light->hasAmbient = light->hasLightColor = light->hasSpecular = light->hasUpperHemi = true;
    light->hasLightPosition = light->hasFogColor = light->hasSkyDomeName = light->hasRanges = true;
    light->replaceCullGroups = true;
    light->ambient = target.ambient;
    light->lightColor = target.lightColor;
    light->specular = target.specular;
    light->upperHemi = target.upperHemi;
    light->lightPosition = target.lightPosition;
    light->fogColor = target.fogColor;
    light->skyDomeName = target.skyDomeName;
    light->rangeMin = target.rangeMin;
    light->rangeMax = target.rangeMax;
    light->cullGroups = target.cullGroups;
    sky = std::make_unique<LevelSetSkyDomeMsg>();
    sky->skyDomeName = WStringToString(target.skyDomeName);
}

const char16_t* kSceneNotSavedText =
    u"One or more of the objects in the scene you just left failed to load.  To prevent losing the "
    u"objects that have not yet loaded, the scene has not been saved.  If you were switching between "
    u"scenes very quickly, this is normal and is nothing to worry about.\n\nIf you have been on the same "
    u"scene for a long time and still received this message, this means one or more of the objects is "
    u"probably broken somehow, and as a result it has interfered with the proper operation of QM.  You "
    u"should find the object responsible and correct it.\n\nFor your reference, here are the object "
    u"templates that failed to load:\n\n";
} // namespace

// Drops both lists, the held transitions, the collected object lists and the selection. The
// overlay and object display settings are kept.
void QMSceneManager::Shutdown()
{
    m_currentScene = kNoScene;
    m_currentTransition = kNoTransition;
    m_scenes.clear();
    m_transitions.clear();
    m_heldTransitions.clear();
    m_objectList.clear();
    m_particleList.clear();
    m_soundList.clear();
    m_highestSceneID = kNoScene;
    m_levelTerrain = nullptr;
}

// The setting is remembered even without a terrain, so UpdateUIList still reports it.
void QMSceneManager::SetSceneOverlay(bool on)
{
    m_overlay = on;
    if (m_levelTerrain != nullptr)
        m_levelTerrain->ShowSceneOverlay(on);
}

// Kinds 1 to 5 carry their arguments in the message's text. Kind 6 is a question, answered by
// writing into message.scene. The return value is false for every kind, handled or not.
bool QMSceneManager::iSendMessage(LevelMsg7152& message)
{
    switch (message.kind)
    {
    case 0:
        UpdateUIList();
        break;
    case 1:
        HandleCreate(message.text);
        break;
    case 2:
        HandleDelete(message.text);
        break;
    case 3:
        HandleUpdate(message.text);
        break;
    case 4:
        HandlePick(message.text);
        break;
    case 5:
        HandleDisplayOptions(message.text);
        break;
    case 6:
        GetSceneAtPoint(message.scene, message.point);
        break;
    default:
        break;
    }
    return false;
}

// Builds three groups: the selection, the display options, and one line for each scene and
// transition. The current scene goes first in the selection; the current transition is named only
// when there is no current scene. A transition is identified by its position in m_transitions, so
// the numbers the UI holds are outdated after a delete until this is sent again.
void QMSceneManager::UpdateUIList()
{
    std::u16string text;
    if (m_currentScene != kNoScene)
    {
        Append(text, u"sc");
        Append(text, std::to_string(m_currentScene));
    }
    else if (m_currentTransition != kNoTransition)
    {
        Append(text, u"tr");
        Append(text, std::to_string(m_currentTransition));
    }
    text += kGroupSeparator;
    Append(text, u"overlay");
    Append(text, m_overlay ? u"on" : u"off");
    Append(text, u"objects");
    Append(text, m_showObjects ? u"on" : u"off");
    text += kGroupSeparator;
    for (const auto& [id, scene] : m_scenes)
    {
        Append(text, u"sc");
        Append(text, std::to_string(id));
        Append(text, scene.name);
        Append(text, std::to_string(PackSceneColour(scene.id)));
        text += u'\n';
    }
    for (size_t index = 0; index < m_transitions.size(); ++index)
    {
        const QMTransition& transition = m_transitions[index];
        Append(text, u"tr");
        Append(text, std::to_string(index));
        Append(text, transition.name);
        Append(text, FloatText(transition.width));
        for (uint8_t scene : transition.pointScenes)
            Append(text, std::to_string(scene));
        text += u'\n';
    }
    text += u'\0';
    QMUpdateSceneListMsg list;
    list.text = std::move(text);
    SendTo(KYN_INTERFACE_UI, list);
}

uint8_t QMSceneManager::NextSceneID()
{
    // One above the highest handed out (after "delete all" the counter stands at 255, so the next is 0). The
    // counter is never lowered on a delete: once the next would be 255 or is taken, the lowest free id from 1
    // is reused, so ids stay unique, never reach 255 and never take the Global Scene's 0.
    const auto next = static_cast<uint8_t>(m_highestSceneID + 1);
    // With the counter at 7, scene 8 is next. If 8 is already taken, the scan below looks for the
    // lowest free id and leaves the counter at 7.
    if (next != kNoScene && m_scenes.count(next) == 0)
    {
        m_highestSceneID = next;
        return next;
    }
    for (uint8_t id = 1; id < kNoScene; ++id)
        if (m_scenes.count(id) == 0)
            return id;
    // Reached when ids 1 to 254 are all in use; HandleCreate then drops the request.
    return kNoScene;
}

void QMSceneManager::HandleCreate(const std::u16string& text)
{
    const char16_t kind = text.empty() ? u'\0' : text[0];
    if (kind == u's')
    {
        // A full list, like the lack of a free id below, ends the command without a refresh of the
        // UI.
        if (m_scenes.size() >= kMaxScenes)
            return;
        const uint8_t id = NextSceneID();
        if (id == kNoScene)
            return;
        // The entry has to exist before the zone is told: QMSE_AddActiveSceneToZoneList reads the
        // name through GetSceneName, which would otherwise insert an entry with an empty name.
        // PickScene comes last because it records the scene being left and then switches to the
        // new one.
        m_scenes[id] = SceneEntry{u"New Scene", id};
        QMSE_AddActiveSceneToZoneList(id);
        PickScene(id, false);
        SetZoneUnsavedIf(true);
        SetSceneUnsavedIf(true, id);
    }
    else if (kind == u'f')
    {
        CreateGlobalScene();
    }
    else if (kind == u't')
    {
        QMTransition transition;
        transition.name = u"New Transition";
        m_transitions.push_back(std::move(transition));
        // The index is taken after the insertion, so the transition editor and PickTransition both
        // get the position of a record that exists.
        const auto index = static_cast<uint32_t>(m_transitions.size() - 1);
        if (m_transitionEditor != nullptr)
            m_transitionEditor->OnTransitionAdded(index);
        PickTransition(index);
        SetZoneUnsavedIf(true);
    }
    UpdateUIList();
}

// Applies only to an empty list. It sets the id counter to 0, so the next scene created gets id 1.
void QMSceneManager::CreateGlobalScene()
{
    if (!m_scenes.empty())
        return;
    m_highestSceneID = kGlobalScene;
    m_currentScene = kGlobalScene;
    m_currentTransition = kNoTransition;
    m_scenes[kGlobalScene] = SceneEntry{u"Global Scene", kGlobalScene};
    PickScene(kGlobalScene, true);
}

// The number is read for every kind, though deleting everything does not use it. The UI is
// refreshed even when the command was refused or deleted nothing.
void QMSceneManager::HandleDelete(const std::u16string& text)
{
    const std::vector<std::u16string> fields = SplitFields(text);
    const uint32_t number = ReadNumber(Field(fields, 1));
    switch (Kind(fields))
    {
    case u's':
    {
        uint8_t id = 0;
        if (SceneIDOfCommand(number, "delete", id))
            DeleteScene(id);
        break;
    }
    case u't':
        DeleteTransition(number);
        break;
    case u'd':
        DeleteAll();
        break;
    default:
        break;
    }
    UpdateUIList();
}

// Removes the scene together with the transitions that start or end at it, then gives its painted
// terrain back to the Global Scene. The Global Scene itself cannot be deleted.
void QMSceneManager::DeleteScene(uint8_t id)
{
    if (id == kGlobalScene)
        return;
    QMSE_SceneDeleted(id);
    std::vector<uint32_t> doomed;
    for (size_t index = 0; index < m_transitions.size(); ++index)
    {
        const QMTransition& transition = m_transitions[index];
        if (transition.pointScenes.front() == id || transition.pointScenes.back() == id)
            doomed.push_back(static_cast<uint32_t>(index));
    }
    // The indexes were collected in rising order, and each deletion moves the later records down
    // by one, so the number already deleted is subtracted. For 1, 3 and 4 the calls are made with
    // 1, 2 and 2.
    for (size_t done = 0; done < doomed.size(); ++done)
        DeleteTransition(doomed[done] - static_cast<uint32_t>(done));
    m_scenes.erase(id);
    // Must be cleared before PickScene. Otherwise PickScene would treat the deleted scene as the
    // one being left, record it in the zone again and, through GetSceneName, put its entry back
    // into m_scenes.
    if (m_currentScene == id)
        m_currentScene = kNoScene;
    PickScene(kGlobalScene, false);
    UpdateUIList();

    if (m_levelTerrain != nullptr)
    {
        for (uint32_t index = 0; index < m_levelTerrain->GetChunkCount(); ++index)
        {
            TerrainChunk* chunk = m_levelTerrain->GetChunk(index);
            if (chunk == nullptr)
                continue;
            // The smaller of the two sizes bounds the replacement, so a scene map shorter than the
            // full square is not overrun. A map size of 64 gives at most 4096 cells. The
            // multiplication is done in size_t.
            const size_t cells =
                std::min(chunk->sceneMap.size(), size_t{chunk->colourMapSize} * chunk->colourMapSize);
            std::replace(chunk->sceneMap.begin(),
                         chunk->sceneMap.begin() + static_cast<std::ptrdiff_t>(cells), id, kGlobalScene);
        }
    }
    // Sent after the cells have changed, so that whoever redraws the overlay finds the new ids.
    LevelTerrainDirty dirty;
    dirty.sceneOverlayChanged = true;
    dirty.allChunks = true;
    SendTo(KYN_INTERFACE_LEVEL, dirty);
    SetTerrainUnsavedIf(true);
}

void QMSceneManager::DeleteTransition(uint32_t index)
{
    // The front's indexes are taken as valid; one outside the array is ignored.
    if (index >= m_transitions.size())
        return;
    m_transitions.erase(m_transitions.begin() + index);
    // The records above the deleted one move down a place, the current one with them.
    if (m_currentTransition == index)
        m_currentTransition = kNoTransition;
    else if (m_currentTransition != kNoTransition && m_currentTransition > index)
        --m_currentTransition;
    if (m_transitionEditor != nullptr)
        m_transitionEditor->OnTransitionDeleted(index);
    SetZoneUnsavedIf(true);
}

// The transition editor is told of each index while the records still stand, unlike in
// DeleteTransition, which erases first. The held transitions are not touched, so
// FillZoneTransitions still writes them.
void QMSceneManager::DeleteAll()
{
    if (m_transitionEditor != nullptr)
        for (uint32_t index = 0; index < m_transitions.size(); ++index)
            m_transitionEditor->OnTransitionDeleted(index);
    m_currentTransition = kNoTransition;
    m_currentScene = kNoScene;
    m_scenes.clear();
    m_transitions.clear();
    m_highestSceneID = kNoScene;
}

void QMSceneManager::HandleUpdate(const std::u16string& text)
{
    const std::vector<std::u16string> fields = SplitFields(text);
    const uint32_t number = ReadNumber(Field(fields, 1));
    const std::u16string name = Field(fields, 2);
    switch (Kind(fields))
    {
    case u's':
    {
        uint8_t id = 0;
        if (!SceneIDOfCommand(number, "update", id))
            return;
        // The lookup inserts an entry when the id is not in the list yet, so an update can also
        // add a scene. That is why the id is set as well as the name.
        SceneEntry& scene = m_scenes[id];
        scene.id = id;
        scene.name = name;
        SetSceneUnsavedIf(true, id);
        SetZoneUnsavedIf(true);
        break;
    }
    case u't':
    {
        QMTransition* transition = GetTransition(number);
        if (transition == nullptr)
            return;
        transition->name = name;
        const float width = ReadFloat(Field(fields, 3));
        // The transition editor hears about a changed width only; a new name alone is stored
        // without telling it.
        if (!(width == transition->width))
        {
            transition->width = width;
            if (m_transitionEditor != nullptr)
                m_transitionEditor->OnTransitionChanged(number);
        }
        SetZoneUnsavedIf(true);
        break;
    }
    default:
        break;
    }
}

void QMSceneManager::HandlePick(const std::u16string& text)
{
    const std::vector<std::u16string> fields = SplitFields(text);
    const uint32_t number = ReadNumber(Field(fields, 1));
    switch (Kind(fields))
    {
    case u's':
    {
        uint8_t id = 0;
        if (SceneIDOfCommand(number, "pick", id))
            PickScene(id, false);
        break;
    }
    case u't':
        PickTransition(number);
        break;
    case u'n':
        // The selection is cleared directly instead of through PickScene, so the objects of the
        // scene being left are not collected here.
        m_currentScene = kNoScene;
        m_currentTransition = kNoTransition;
        SendEditorMode(kModeNoTool);
        break;
    default:
        break;
    }
}

void QMSceneManager::HandleDisplayOptions(const std::u16string& text)
{
    const std::vector<std::u16string> fields = SplitFields(text);
    // Reads pairs of a name and a value, such as overlay, on, objects, off. A known name also
    // consumes the field after it, while an unknown one is passed over alone. Any value other than
    // on, or none at all, switches the option off.
    for (size_t at = 0; at < fields.size(); ++at)
    {
        const bool overlay = fields[at] == u"overlay";
        if (!overlay && fields[at] != u"objects")
            continue;
        const bool on = Field(fields, at + 1) == u"on";
        ++at;
        if (overlay)
            SetSceneOverlay(on);
        else
            m_showObjects = on;
    }
}

// Without a transition editor the caller's value in answer stays as it was. The Global Scene is
// reported as no scene.
void QMSceneManager::GetSceneAtPoint(uint8_t& answer, const NiPoint3& point) const
{
    if (m_transitionEditor != nullptr)
        answer = m_transitionEditor->GetSceneAt(point);
    if (answer == kGlobalScene)
        answer = kNoScene;
}

// Switches the current scene; picking the one already current does nothing. A silent pick leaves
// out the editor mode, the paint function and the message to the level, but the transition editor
// is still told.
void QMSceneManager::PickScene(uint8_t id, bool silent)
{
    if (id == m_currentScene)
        return;
    // Has to run before m_currentScene changes, because it collects and records the objects of the
    // scene that is current at that moment.
    PopulateSceneObjectLists();
    m_currentScene = id;
    m_currentTransition = kNoTransition;
    if (!silent)
    {
        SendEditorMode(kModeTerrain);
        QMMsg7065 function;
        function.value = kScenePaintFunction;
        SendTo(KYN_INTERFACE_LEVEL, function);
        QMSE_ScenePicked(id);
    }
    if (m_transitionEditor != nullptr)
        m_transitionEditor->OnScenePicked();
}

void QMSceneManager::PickTransition(uint32_t index)
{
    if (index >= m_transitions.size())
        return;
    // Going to the Global Scene first records the scene being left. If that switches scenes, it
    // also clears the current transition and sets the terrain mode, so wasNone is read afterwards
    // and the transition mode is sent last. Going from one transition to another with the Global
    // Scene already current sends no mode again.
    PickScene(kGlobalScene, false);
    const bool wasNone = m_currentTransition == kNoTransition;
    m_currentTransition = index;
    if (wasNone)
        SendEditorMode(kModeTransitions);
    if (m_transitionEditor != nullptr)
        m_transitionEditor->OnTransitionPicked(index);
    UpdateTransitionUIList(m_transitions[index]);
}

void QMSceneManager::UpdateTransitionUIList(const QMTransition& transition) const
{
    std::u16string text;
    // Only the two end scenes are shown, as two fields in order. An end at no scene or at the
    // Global Scene reads None.
    for (uint8_t scene : {transition.pointScenes.front(), transition.pointScenes.back()})
    {
        if (scene == kNoScene || scene == kGlobalScene)
            Append(text, u"None");
        else
            Append(text, std::to_string(scene));
    }
    QMUpdateTransitionUIMsg panel;
    panel.text = std::move(text);
    SendTo(KYN_INTERFACE_UI, panel);
}

// Gives null for an index past the end. The pointer goes into a vector, so it must not be kept
// across adding, deleting or loading transitions.
QMTransition* QMSceneManager::GetTransition(uint32_t index)
{
    return index < m_transitions.size() ? &m_transitions[index] : nullptr;
}

// Inserts an entry with an empty name when the id is unknown, so asking for a deleted scene's name
// brings the scene back into the list.
const std::u16string& QMSceneManager::GetSceneName(uint8_t id)
{
    SceneEntry& scene = m_scenes[id];
    scene.id = id;
    return scene.name;
}

// Records the scene being left, but only if the level confirms that its objects are loaded.
// Otherwise the zone keeps the record it had, and a box lists the templates still outstanding,
// since saving a partly loaded scene would lose the rest.
void QMSceneManager::PopulateSceneObjectLists()
{
    if (m_currentScene == kNoScene)
        return;
    LevelMsg7180 loaded;
    loaded.sceneID = m_currentScene;
    if (SendTo(KYN_INTERFACE_LEVEL, loaded))
    {
        if (m_objects != nullptr)
            m_objects->GetObjectManager().CollectLoadMessages(m_objectList, m_particleList, m_soundList,
                                                              m_currentScene);
        // Must follow the collection above, because the record is built from the object lists.
        QMSE_SaveScenePropertiesInZone(m_currentScene);
        return;
    }
    LevelGetSceneObjectListMsg missing;
    SendTo(KYN_INTERFACE_LEVEL, missing);
    std::u16string text = kSceneNotSavedText;
    for (const auto& [templateID, count] : missing.templateCounts)
    {
        // Large enough: with two 32-bit numbers of at most 11 characters each, the line comes to
        // 41 characters.
        char line[64];
        std::snprintf(line, sizeof line, "ZIM %d: %d instance(s)\n", templateID, count);
        text += StringToWString(line);
    }
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = u"Scene Not Saved";
    error->text = std::move(text);
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error),
                                                KYN_MSG_SITE);
}

// Sends the level one complete record of the scene: name, three object lists, light and sky. The
// lists must already belong to this scene, which holds when PopulateSceneObjectLists is the
// caller.
void QMSceneManager::QMSE_SaveScenePropertiesInZone(uint8_t id)
{
    LevelSetScenePropertiesMsg record;
    record.sceneID = id;
    record.sceneName = WStringToString(GetSceneName(id));
    record.objects = GetObjectList();
    record.particleObjects = GetParticleObjectList();
    record.soundObjects = GetSoundObjectList();
    FillEnvironment(record.lightEnvironment, record.skyDome);
    SendTo(KYN_INTERFACE_LEVEL, record);
}

// The Global Scene is not announced. For another id the scene's entry should already exist, since
// the name is read from it.
void QMSceneManager::QMSE_AddActiveSceneToZoneList(uint8_t id)
{
    if (id == kGlobalScene)
        return;
    LevelAddSceneToZoneMsg add;
    add.sceneID = id;
    add.sceneName = WStringToString(GetSceneName(id));
    add.newScene = true;
    add.reportLoaded = false;
    FillEnvironment(add.lightEnvironment, add.skyDome);
    SendTo(KYN_INTERFACE_LEVEL, add);
    SetZoneUnsavedIf(true);
    SetSceneUnsavedIf(true, id);
}

void QMSceneManager::QMSE_SceneDeleted(uint8_t id)
{
    LevelMsg7155 deleted;
    deleted.sceneID = id;
    SendTo(KYN_INTERFACE_LEVEL, deleted);
    SetZoneUnsavedIf(true);
}

void QMSceneManager::QMSE_ScenePicked(uint8_t id)
{
    LevelMsg7160 picked;
    picked.sceneID = id;
    SendTo(KYN_INTERFACE_LEVEL, picked);
}

void QMSceneManager::LoadScenes(const std::vector<std::pair<std::u16string, uint64_t>>& scenes)
{
    m_scenes.clear();
    std::vector<uint64_t> refused;
    for (const auto& [name, wide] : scenes)
    {
        // The id kNoScene means no scene and cannot name one, so it is refused along with
        // everything above it. The test is made on the 64-bit value, before the cast could turn
        // 256 into 0.
        if (wide >= kNoScene)
        {
            refused.push_back(wide);
            continue;
        }
        const auto id = static_cast<uint8_t>(wide);
        m_highestSceneID = static_cast<uint8_t>(id + 1);
        m_scenes[id] = SceneEntry{id == kGlobalScene ? std::u16string(u"Global Scene") : name, id};
        // With nothing selected the value is 255, so the lowest loaded id becomes current. A lower
        // id that was already selected stays.
        m_currentScene = std::min(m_currentScene, id);
    }
    if (!refused.empty())
        ShowRefusedIDs(refused);
    UpdateUIList();
}

// Unlike a scene, a transition may use 255, which stands for an end without a scene; 256 and above
// do not fit.
bool QMSceneManager::CanHoldTransition(const ZoneTransition& transition)
{
    return std::all_of(transition.sceneIDs.begin(), transition.sceneIDs.end(),
                       [](uint64_t id) { return id <= kNoScene; });
}

// Refuses numbers that a cast would bend onto another scene: 256 would become 0, the Global Scene.
// The highest value, where ReadNumber stops, is refused here too. On refusal id is left unchanged.
bool QMSceneManager::SceneIDOfCommand(uint32_t number, const char* command, uint8_t& id)
{
    if (number >= kNoScene)
    {
        GetKynLogger().LogF(3, u"Scene manager: refused to %hs scene %u, the editor's scene ids are 0 to 254",
                            command, number);
        return false;
    }
    id = static_cast<uint8_t>(number);
    return true;
}

void QMSceneManager::ShowRefusedIDs(const std::vector<uint64_t>& ids) const
{
    std::u16string list;
    for (const uint64_t id : ids)
        list += (list.empty() ? u"" : u", ") + StringToWString(std::to_string(id));
    GetKynLogger().LogF(3, u"Scene manager: the zone's scene ids %s are past the editor's 0 to 254",
                        list.c_str());
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = u"Scenes Not Editable";
    // The promise about transitions rests on m_heldTransitions, which FillZoneTransitions puts
    // back among the edited ones.
    error->text =
        u"This zone uses scene ids the world editor cannot hold (it edits scenes 0 to 254): " + list +
        u".\nThose scenes and the transitions that use them are not shown here, and saving the zone "
        u"leaves them as the file has them.";
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error),
                                                KYN_MSG_SITE);
}

void QMSceneManager::LoadTransitions(const std::vector<QMTransition>& transitions)
{
    m_transitions.clear();
    for (const QMTransition& loaded : transitions)
    {
        QMTransition& transition = m_transitions.emplace_back(loaded);
        // A stored transition comes with its full set of points, so it counts as completely
        // placed.
        transition.placedPoints = QMTransition::kPointCount;
    }
    // The old index refers to a list that is gone. The transition editor likewise gets
    // kNoTransition instead of an index, as the whole list was replaced and not one record
    // deleted.
    m_currentTransition = kNoTransition;
    if (m_transitionEditor != nullptr)
        m_transitionEditor->OnTransitionDeleted(kNoTransition);
    UpdateUIList();
}

void QMSceneManager::TakeZoneLists(const Zone& zone)
{
    Zone::SceneList scenes;
    zone.ListScenes(scenes);
    // Each id too large for the editor is collected once, however many transitions use it. They
    // are then added as unnamed scenes, unless the zone lists them already, purely for LoadScenes
    // to refuse and report; they do not enter m_scenes.
    std::vector<uint64_t> refused;
    for (const ZoneTransition& stored : zone.GetTransitions())
        for (const uint64_t id : stored.sceneIDs)
            if (id > kNoScene && std::find(refused.begin(), refused.end(), id) == refused.end())
                refused.push_back(id);
    // The transitions' ids past 255 join the scenes' refused ones, so that one box names them all.
    for (const uint64_t id : refused)
        if (std::none_of(scenes.begin(), scenes.end(),
                         [id](const auto& scene) { return scene.second == id; }))
            scenes.emplace_back(u"", id);
    LoadScenes(scenes);
    m_heldTransitions.clear();
    std::vector<QMTransition> transitions;
    for (const ZoneTransition& stored : zone.GetTransitions())
    {
        if (!CanHoldTransition(stored))
        {
            // The two sizes add up to the position in the zone's list. With A, B and C stored and
            // B not fitting, B is held with place 1, as one transition was taken and none held
            // before it.
            m_heldTransitions.emplace_back(transitions.size() + m_heldTransitions.size(), stored);
            continue;
        }
        QMTransition& transition = transitions.emplace_back();
        transition.name = stored.name;
        transition.width = stored.width;
        transition.points = stored.points;
        // CanHoldTransition has already limited the ids to 255, so the casts lose nothing. Only
        // the two ends are taken over; ids in between are not read.
        transition.pointScenes.front() = static_cast<uint8_t>(stored.sceneIDs.front());
        transition.pointScenes.back() = static_cast<uint8_t>(stored.sceneIDs.back());
    }
    LoadTransitions(transitions);
}

// Passes on just the scenes listed here, so ids refused on loading are not among the names given
// to the zone.
void QMSceneManager::FillZoneScenes(Zone& zone) const
{
    std::vector<std::pair<uint8_t, std::u16string>> names;
    for (const auto& [id, scene] : m_scenes)
        names.emplace_back(scene.id, scene.name);
    zone.RenameScenes(names);
}

void QMSceneManager::FillZoneTransitions(Zone& zone) const
{
    std::vector<ZoneTransition> stored;
    for (const QMTransition& transition : m_transitions)
    {
        ZoneTransition& record = stored.emplace_back();
        record.name = transition.name;
        record.width = transition.width;
        record.points = transition.points;
        // The fill covers all entries and the first is then overwritten, so the order matters.
        // Ends 3 and 7 are stored as 3 followed by 7 in every other place.
        record.sceneIDs.fill(transition.pointScenes.back());
        record.sceneIDs.front() = transition.pointScenes.front();
    }
    // Held records were collected in rising order of place, so inserting them in that order
    // restores the positions: A and C with B held at 1 become A, B, C. If so many transitions were
    // deleted that the place lies past the end, the record is appended.
    for (const auto& [place, held] : m_heldTransitions)
        stored.insert(stored.begin() + static_cast<std::ptrdiff_t>(std::min(place, stored.size())), held);
    zone.SetTransitions(std::move(stored));
}
