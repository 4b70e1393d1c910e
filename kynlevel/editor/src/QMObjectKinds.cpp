/*
 * Gives the placed objects of the level editor their own behaviour on top of QMBaseObject:
 * cannons, placeholders, player starts, error markers, particles, enemies and sounds. Settings
 * come in by name through InitFromConfigData, edits arrive through overrides such as
 * TranslateObject and SelectObject, and GetLoadObjectMessage writes the state back under names the
 * init methods read. Other subsystems are reached by messages, either sent for an answer on the
 * spot or posted with a priority and handed over. Edit overrides call the base first, because the
 * follow-up work reads m_record or the scene root. Enemies also share a heap cell with a pending
 * texture request, so either of the two may end first.
 */
#include "kynlevel/editor/QMObjectKinds.h"

#include "QMObjectText.h"
#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMMsg7088.h"
#include "kynlevelloaders/SceneRecordWriter.h"
#include "kynrender/RenderHideObjectEffectsMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderShowObjectEffectsMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/RenderUpdateEffectPositionsMsg.h"
#include "kynrender/RenderUpdateEffectRotationsMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISetEnemyInfo.h"
#include "kynui/UISetSoundInfoMsg.h"
#include "kynui/UIShowObjectSpecTab.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiZBufferProperty.h"
#include "platform/engine/ProceduralShapes.h"
#include "platform/system/SystemDesktop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Sends at once and by address: the message stays the caller's, and reply fields such as
// parse.point or newID.newID are read from it after the call. PostInterfaceMessage takes a
// unique_ptr instead, which is why posted messages are built on the heap.
bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// x, character 31, y, character 31, z, each as "%g" prints it.
std::u16string PointText(const NiPoint3& point)
{
    // "%g" keeps six significant digits, so 1234.5678 becomes 1234.57 and the longest float text
    // is about 12 characters. Three of them with two separators and the terminator fit easily in
    // 96.
    char text[96];
    // The percent sign ends each \x1f escape. A hex digit put straight after it would be read as
    // part of the escape and change the separator.
    std::snprintf(text, sizeof text, "%g\x1f%g\x1f%g", static_cast<double>(point.x),
                  static_cast<double>(point.y), static_cast<double>(point.z));
    return QMWidenText(text);
}

// The camera keys' point, or the default when the key is missing or its text does not parse.
NiPoint3 ParsedPoint(const KynNameValue* config, const char16_t* key, const NiPoint3& fallback)
{
    // A null config counts as a missing key, so callers may pass their config on unchecked.
    if (config == nullptr || !config->HasKey(key))
        return fallback;
    LevelParsePoint3Msg parse;
    parse.text = config->GetWString(key);
    // parse.point is used only when the level interface took the message and reported success.
    return Send(KYN_INTERFACE_LEVEL, parse) ? parse.point : fallback;
}

// Does nothing for a key that has no configured address.
void OpenHelpPageOf(const std::u16string& key)
{
    const std::u16string address = QMHelpPageAddress(key);
    if (!address.empty())
        SystemDesktop::OpenWebPage(address);
}
} // namespace

std::u16string QMHelpPageAddress(const std::u16string& key)
{
    GetCfgDataMsg message;
    // The key is entered before sending so that the receiver can see which setting is wanted; the
    // answer is read back under the same key.
    message.cfgData.SetWString(key, u"");
    if (!Send(KYN_INTERFACE_CONFIG, message))
        return std::u16string();
    return message.cfgData.GetWString(key);
}

// --- Spawned ---

void QMSpawnedObject::OnEditorShutdown()
{
    DeleteFromGameObjects();
}

// A saved object is written as a spawner: with m_record.templateID 1234 the message gets
// templateID kSpawnerTemplate and "spawntemplate" 1234. A copy keeps the templateID the base
// filled in, so it stands for the object itself and not for its spawner.
void QMSpawnedObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    QMBaseObject::GetLoadObjectMessage(message, forCopy);
    if (!forCopy)
    {
        message.templateID = kSpawnerTemplate;
        message.configData.SetInt32(u"spawntemplate", m_record.templateID);
    }
    message.configData.SetInt32(u"template", -1);
    // The snapshot is taken after "spawntemplate" and "template" are set, so CopySpawnerNodeConfig
    // gets both. Values a subclass adds later are not in it; QMEnemyObject therefore calls it a
    // second time.
    const KynNameValue copy = message.configData;
    CopySpawnerNodeConfig(copy);
}

// --- Cannon ---

QMCannonObject::QMCannonObject()
{
    m_record.kind = QMObjectKind::kCannon;
}

// Covers wrappers destroyed without OnDelete, as QMObjectManager::DeleteAll does. The check in
// DeleteMarkers makes a call after OnDelete harmless.
QMCannonObject::~QMCannonObject()
{
    DeleteMarkers();
}

// Gate for the marker work of this class: showing, deleting and saving are skipped when it is
// false, creating is skipped when it is true.
bool QMCannonObject::MarkersExist() const
{
    return m_markers.BothExist();
}

void QMCannonObject::DeleteMarkers()
{
    if (!MarkersExist())
        return;
    m_markers.DeleteBoth();
}

void QMCannonObject::OnDelete()
{
    DeleteMarkers();
}

void QMCannonObject::OnEditorShutdown()
{
    DeleteMarkers();
    QMBaseObject::OnEditorShutdown();
}

void QMCannonObject::SetPlaceHoldersVisible(bool show)
{
    if (!MarkersExist())
        return;
    m_markers.SetVisible(show);
}

// Needs m_record.position and m_record.objectID to be set already. A point without a usable key
// defaults to straight above the cannon: only y is raised, by kCameraRaise or kLookAtRaise.
void QMCannonObject::InitFromConfigData(const KynNameValue* config)
{
    const NiPoint3& at = m_record.position;
    const NiPoint3 camera =
        ParsedPoint(config, u"activity_camera_pos", NiPoint3(at.x, at.y + kCameraRaise, at.z));
    const NiPoint3 lookAt =
        ParsedPoint(config, u"activity_camera_lookat_pos", NiPoint3(at.x, at.y + kLookAtRaise, at.z));
    // A repeated call leaves existing markers where they stand, even if the config names other
    // points.
    if (MarkersExist())
        return;
    m_markers.CreateBoth(camera, lookAt, m_record.objectID);
}

void QMCannonObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    QMSpawnedObject::GetLoadObjectMessage(message, forCopy);
    // For a copy the two keys are not written here. A cannon initialised without them gets markers
    // above its own position instead of at the points of the cannon it was copied from.
    if (forCopy || !MarkersExist())
        return;
    NiPoint3 camera;
    NiPoint3 lookAt;
    m_markers.GetPositions(camera, lookAt);
    // Written as PointText formats them and under the names InitFromConfigData reads, so a saved
    // cannon gets its marker positions back on load.
    message.configData.SetWString(u"activity_camera_pos", PointText(camera));
    message.configData.SetWString(u"activity_camera_lookat_pos", PointText(lookAt));
}

// --- Placeholder ---

void QMPlaceHolderObject::TranslateObject(const NiPoint3& position, float unused)
{
    // The base call comes first because SendNotification reports what m_record holds; the other
    // way round the owner would be told the transform from before the move.
    QMBaseObject::TranslateObject(position, unused);
    SendNotification();
}

void QMPlaceHolderObject::RotateObject(float x, float y, float z)
{
    QMBaseObject::RotateObject(x, y, z);
    SendNotification();
}

void QMPlaceHolderObject::ScaleObject(float change)
{
    QMBaseObject::ScaleObject(change);
    SendNotification();
}

void QMPlaceHolderObject::InitFromConfigData(const KynNameValue* config)
{
    // Without a config the owner is left as it was, and a placeholder whose owner is 0 tells
    // nobody about its moves.
    if (config == nullptr)
        return;
    QMBaseObject::InitFromConfigData(config);
    m_owner = config->GetUInt64(u"owner");
}

// Tells the owning object where its placeholder now is. Position, rotation and scale go together
// whichever of them changed, so the owner need not remember earlier updates. The message is sent,
// not posted, so it is delivered before the edit call returns.
void QMPlaceHolderObject::SendNotification()
{
    if (m_owner == 0)
        return;
    GameMsgWrapper<QMPlaceholderUpdate> update(m_owner);
    update.msg.placeholderID = m_record.objectID;
    update.msg.pos = m_record.position;
    update.msg.rot = m_record.rotation;
    update.msg.scale = m_record.scale;
    Send(KYN_INTERFACE_GAMEOBJ, update);
}

// --- Player start ---

void QMPlayerStartObject::TranslateObject(const NiPoint3& position, float unused)
{
    QMBaseObject::TranslateObject(position, unused);
    UpdateSpawnPoint();
}

void QMPlayerStartObject::RotateObject(float x, float y, float z)
{
    QMBaseObject::RotateObject(x, y, z);
    UpdateSpawnPoint();
}

void QMPlayerStartObject::SetTransform(const NiTransform& transform)
{
    QMBaseObject::SetTransform(transform);
    UpdateSpawnPoint();
}

void QMPlayerStartObject::OnEditorShutdown()
{
    DeleteFromGameObjects();
}

// The position and rotation are copied into the message now, so its later handling sees the
// transform as of this call. Each edit step posts its own message: ten small moves make ten. Scale
// is not part of it.
void QMPlayerStartObject::UpdateSpawnPoint()
{
    auto spawn = std::make_unique<LevelSetPlayerSpawnPointMsg>();
    spawn->position = m_record.position;
    spawn->rotation = m_record.rotation;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(spawn), KYN_MSG_SITE);
}

void QMPlayerStartObject::OpenHelpPage()
{
    OpenHelpPageOf(u"QMHELPPLAYERSTART");
}

// --- Error ---

std::u16string QMErrorObject::ErrorText(int32_t errorType)
{
    // The position in the table is the error type, so the order must not change. The array has
    // kErrorTypes slots, and a slot without a text would be a null pointer from which no string
    // can be built: raising the count needs a new text here. The trailing spaces separate the text
    // from what InitFromConfigData appends.
    static const char16_t* const kTexts[kErrorTypes] = {
        u"KYNOBJID blank.  ",       u"NIF file missing.  ",      u"Template missing.  ",
        u"render_asset missing.  ", u"physics_asset missing.  ", u"Couldn't add to game objects.  "};
    // A type outside the table gives an empty text, and the label then starts at "ZIM: ".
    return errorType >= 0 && errorType < kErrorTypes ? kTexts[errorType] : u"";
}

void QMErrorObject::InitFromConfigData(const KynNameValue* config)
{
    QMBaseObject::InitFromConfigData(config);
    // Each key is optional and leaves its member as it was when missing. With a null config the
    // label is still built, from the values the members already hold.
    if (config != nullptr)
    {
        if (config->HasKey(u"error_type"))
            m_errorType = config->GetInt32(u"error_type");
        if (config->HasKey(u"objid"))
            m_shownObjectID = config->GetUInt64(u"objid");
        if (config->HasKey(u"objtype"))
            m_shownTemplate = config->GetInt32(u"objtype");
        if (config->HasKey(u"name"))
            m_name = config->GetWString(u"name");
    }
    // The template the failed object named, when the marker was told it.
    const int32_t shown = m_shownTemplate != -1 ? m_shownTemplate : m_record.templateID;
    // Type 1, template 500 and name "Lamp" give "NIF file missing.  ZIM: 500  Lamp". The text is
    // built once here and is what GetDisplayName returns, so a later change to the members does
    // not show until the next init.
    m_displayText = ErrorText(m_errorType) + u"ZIM: " + QMWidenText(std::to_string(shown));
    if (!m_name.empty())
        m_displayText += u"  " + m_name;
}

std::string QMErrorObject::GetDisplayName() const
{
    return QMNarrowText(m_displayText);
}

void QMErrorObject::OpenHelpPage()
{
    // A type outside the table has no page.
    if (m_errorType < 0 || m_errorType >= kErrorTypes)
        return;
    // Each type has its own key: type 3 looks up QMHELPERROR3.
    OpenHelpPageOf(u"QMHELPERROR" + QMWidenText(std::to_string(m_errorType)));
}

// --- Particle ---

void QMParticleObject::SetEffect(const std::u16string& name)
{
    // m_effectNames and m_effects grow together, one entry each per call. The full name is kept
    // here for saving, even when the copy sent to the renderer is cut further down.
    m_effectNames.push_back(name);
    RenderPlayParticleEffectMsg play;
    // Placed emitters run with the zone's own emitters; the render interface drops group 0.
    play.group = kPlacedParticleGroup;
    play.position = m_record.position;
    // The world rotation is used, so turns of parent nodes count too. Without a scene root the
    // message keeps its own initial rotation.
    if (m_record.sceneRoot)
        play.rotation = m_record.sceneRoot->GetWorldRotate();
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    Send(KYN_INTERFACE_GAMEOBJ, newID);
    // This ID is the only handle on the running effect: moving, turning, hiding and removing it
    // all go through m_effects.
    m_effects.push_back(newID.newID);
    play.effectId = newID.newID;
    // The field keeps its terminator: a longer name is cut rather than run past the field.
    size_t length = name.size();
    if (length >= kEffectPathField)
    {
        GetKynLogger().LogF(3, u"Particle effect name of %u characters cut to %u",
                            static_cast<uint32_t>(length), static_cast<uint32_t>(kEffectPathField - 1));
        length = kEffectPathField - 1;
    }
    // The field holds one byte per character, the low byte of each UTF-16 unit: 0x0041 and 0x0141
    // both end up as 0x41.
    for (size_t unit = 0; unit < length; ++unit)
        play.effectName[unit] = static_cast<char>(name[unit] & 0xFF);
    play.effectName[length] = '\0';
    // Sent rather than posted, so the play request reaches the render interface before any update
    // posted for the same ID afterwards.
    Send(KYN_INTERFACE_RENDER, play);
}

// Starts the effect at once at the place in m_record, so identity and placement must be set before
// this is called, as QMObjectManager::AddObject does.
void QMParticleObject::InitFromConfigData(const KynNameValue* config)
{
    if (config == nullptr || !config->HasKey(u"name"))
        return;
    const std::u16string names = config->GetWString(u"name");
    // Just the first name of the list is played: "a;b;" gives "a". Without a semicolon find
    // returns npos and substr takes the whole text. A list that begins with a semicolon gives an
    // empty name, and nothing is started.
    const std::u16string first = names.substr(0, names.find(u';'));
    if (!first.empty())
        SetEffect(first);
}

void QMParticleObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    QMBaseObject::GetLoadObjectMessage(message, forCopy);
    std::u16string names;
    // Each name is followed by a semicolon, the last one too, so a single "a" is saved as "a;",
    // which InitFromConfigData splits back into "a".
    for (const std::u16string& name : m_effectNames)
        names += name + u";";
    message.configData.SetWString(u"name", names);
}

// For messages that need nothing but the effect ID. Posting hands the message over, so a new one
// is built for each effect; one message could not be posted twice.
template <typename Message> void QMParticleObject::PostToEffects(float priority)
{
    for (KYNOBJID effect : m_effects)
    {
        auto message = std::make_unique<Message>();
        message->effectId = effect;
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message),
                                                    KYN_MSG_SITE);
    }
}

void QMParticleObject::UpdateEffectPositions()
{
    // World, not local, position: an emitter below a moved parent has to follow it.
    const NiPoint3 at = m_record.sceneRoot ? m_record.sceneRoot->GetWorldTranslate() : m_record.position;
    for (KYNOBJID effect : m_effects)
    {
        auto move = std::make_unique<RenderUpdateEffectPositionsMsg>();
        move->effectId = effect;
        move->position = at;
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.3f, std::move(move),
                                                    KYN_MSG_SITE);
    }
}

void QMParticleObject::UpdateEffectRotations()
{
    // The recorded rotation is just the fallback. With a scene root its world matrix is turned
    // into the quaternion, so parent rotation is included.
    NiQuaternion rotation = m_record.rotation;
    if (m_record.sceneRoot)
        rotation.FromRotation(m_record.sceneRoot->GetWorldRotate());
    for (KYNOBJID effect : m_effects)
    {
        auto turn = std::make_unique<RenderUpdateEffectRotationsMsg>();
        turn->effectId = effect;
        turn->w = rotation.m_fW;
        turn->x = rotation.m_fX;
        turn->y = rotation.m_fY;
        turn->z = rotation.m_fZ;
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.3f, std::move(turn),
                                                    KYN_MSG_SITE);
    }
}

void QMParticleObject::TranslateObject(const NiPoint3& position, float unused)
{
    QMBaseObject::TranslateObject(position, unused);
    UpdateEffectPositions();
}

void QMParticleObject::RotateObject(float x, float y, float z)
{
    QMBaseObject::RotateObject(x, y, z);
    UpdateEffectRotations();
}

void QMParticleObject::ResetRotation()
{
    QMBaseObject::ResetRotation();
    UpdateEffectRotations();
}

void QMParticleObject::SetTransform(const NiTransform& transform)
{
    QMBaseObject::SetTransform(transform);
    UpdateEffectPositions();
    UpdateEffectRotations();
}

// The effects run in the render interface under their own IDs, so deleting the game object alone
// would not address them; each one needs its own removal message.
void QMParticleObject::OnDelete()
{
    for (KYNOBJID effect : m_effects)
    {
        auto remove = std::make_unique<RenderRemoveEffectMsg>();
        remove->effectId = effect;
        remove->immediate = true;
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.35f, std::move(remove),
                                                    KYN_MSG_SITE);
    }
}

// Posts the effect removals before the game object is given up.
void QMParticleObject::DeleteFromGameObjects()
{
    OnDelete();
    QMBaseObject::DeleteFromGameObjects();
}

void QMParticleObject::OnEditorShutdown()
{
    // The qualified call bypasses this class's own DeleteFromGameObjects, so no effect removals
    // are posted at shutdown. An unqualified call would post them.
    QMBaseObject::DeleteFromGameObjects();
}

void QMParticleObject::OnShow()
{
    PostToEffects<RenderShowObjectEffectsMsg>(0.3f);
}

void QMParticleObject::OnHide()
{
    PostToEffects<RenderHideObjectEffectsMsg>(0.3f);
}

void QMParticleObject::HideRenderNodes()
{
    if (IsVisible())
        SetRenderNodesCulled(false);
}

void QMParticleObject::ShowRenderNodes()
{
    if (IsVisible())
        SetRenderNodesCulled(true);
}

// The name is the part after the last backslash: "fx\fire" shows as "fire (particles)". A name
// without a backslash, even one with forward slashes, shows as "Unknown". More than one effect
// still shows only the first.
std::string QMParticleObject::GetDisplayName() const
{
    if (m_effectNames.empty())
        return "Unknown";
    const std::u16string& first = m_effectNames.front();
    const size_t slash = first.rfind(u'\\');
    if (slash == std::u16string::npos)
        return "Unknown";
    return QMNarrowText(first.substr(slash + 1)) + " (particles)";
}

bool QMParticleObject::SaveParticle(FILE* file, const ResMgrLoadObjectMsg& message)
{
    return SceneRecordWriter::WriteParticle(file, message);
}

// --- Enemy ---

namespace
{
// These three tables and m_indicators and m_radii share one index: 0 wander, 1 aggro, 2 tether.
// Reordering one means reordering all of them. The heights differ, so no two markers have their
// centre at the same height.
constexpr float kIndicatorRaise[3] = {0.4f, 0.6f, 0.2f};
const char* const kIndicatorNames[3] = {"WanderRadius", "AggroRadius", "TetherRadius"};
const NiColorA kIndicatorColours[3] = {NiColorA(0, 1, 0, 1), NiColorA(1, 0, 0, 1), NiColorA(1, 1, 0, 1)};

void PostRender(float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message),
                                                KYN_MSG_SITE);
}

// Number of request cells allocated and not yet freed. It should return to its earlier value once
// enemies are gone and their requests are settled; a lasting surplus means a cell was lost between
// destructor and completion.
std::atomic<int32_t> g_requestCells{0};
} // namespace

// Cells must be freed through here and not by a plain delete, or the count no longer matches.
void QMEnemyObject::FreeCell(RequestCell* cell)
{
    delete cell;
    --g_requestCells;
}

int32_t QMEnemyObject::GetRequestCellCount()
{
    return g_requestCells.load();
}

QMEnemyObject::QMEnemyObject()
{
    m_record.kind = QMObjectKind::kEnemy;
    // The request gets this cell as its context instead of the object, since the object may be
    // destroyed before the texture arrives. The destructor can then clear the pointer in the cell,
    // and the completion still has valid memory to look at.
    m_cell = new RequestCell{this};
    ++g_requestCells;
    ResMgrRequestResourceMsg request;
    request.fileName = kRadiusTexture;
    request.completion = &QMEnemyObject::OnRadiusTextureLoaded;
    request.completionContext = m_cell;
    if (Send(KYN_INTERFACE_RESMGR, request))
    {
        // Needed only for cancelling. If the completion already ran inside Send, m_cell is null by
        // now and the destructor returns before it looks at this ID.
        m_requestID = request.requestID;
        return;
    }
    // Nobody took the request: it never completes, so the cell is still the object's own.
    FreeCell(m_cell);
    m_cell = nullptr;
}

QMEnemyObject::~QMEnemyObject()
{
    // A null cell means the request was refused or has completed, so there is nothing to cancel or
    // free.
    if (m_cell == nullptr)
        return;
    ResMgrCancelRequestMsg cancel;
    cancel.requestID = m_requestID;
    // A cancelled request is dropped with its completion, so the cell is freed here; when the cancel is
    // not taken the completion may still run, finds no object in the cell and frees it.
    if (m_requestID != -1 && Send(KYN_INTERFACE_RESMGR, cancel))
        FreeCell(m_cell);
    else
        m_cell->object = nullptr;
}

// Runs when the radius texture request ends and takes over the cell. A cell is freed in just one
// of three places: in the constructor when the request was refused, in the destructor when the
// cancel was taken, or here.
void QMEnemyObject::OnRadiusTextureLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
        return;
    auto* cell = static_cast<RequestCell*>(request->completionContext);
    // Cleared before anything else, so a second call with the same request stops at the check
    // above instead of using a freed cell.
    request->completionContext = nullptr;
    // Read before the cell is freed; null means the enemy was destroyed while the texture was
    // still loading.
    QMEnemyObject* object = cell->object;
    FreeCell(cell);
    if (object == nullptr)
        return;
    // Tells the destructor that nothing is pending any more. Left set, it would point at the cell
    // just freed.
    object->m_cell = nullptr;
    object->m_requestID = -1;
    // The markers need the texture, so they do not exist before this point. Until then the other
    // methods find null entries in m_indicators and skip them.
    for (int32_t which = 0; which < 3; ++which)
        object->m_indicators[static_cast<size_t>(which)] = CreateMarkerGeometry(
            kIndicatorSize, kIndicatorColours[which], kIndicatorNames[which], true, request->texture.data());
    // Catches up on what happened during loading: selection and radii set earlier had no markers
    // to act on, so they are applied again from the stored values.
    object->SelectObject(object->m_selected);
    object->SetWanderRadius(object->m_radii[kWander]);
    object->SetAggroRadius(object->m_radii[kAggro]);
    object->SetTetherRadius(object->m_radii[kTether]);
}

// The scale is the radius without its sign, as Rescale sets it; 0 means the marker has not been
// created yet.
float QMEnemyObject::GetIndicatorScale(int32_t which) const
{
    const NiNodePtr& indicator = m_indicators[static_cast<size_t>(which)];
    return indicator ? indicator->GetScale() : 0.0f;
}

void QMEnemyObject::Rescale(int32_t which)
{
    const NiNodePtr& indicator = m_indicators[static_cast<size_t>(which)];
    if (!indicator)
        return;
    // A negative radius is drawn by its size: -5 gives scale 5. The stored radius keeps its sign.
    indicator->SetScale(std::fabs(m_radii[static_cast<size_t>(which)]));
    // Update recomputes the world transform; the new scale would not take effect in the scene
    // without it.
    indicator->Update(0.0f);
}

void QMEnemyObject::SetWanderRadius(float radius)
{
    // The tether radius is the upper limit: with a tether of 20, asking for 30 stores 20 and
    // asking for 12 stores 12.
    m_radii[kWander] = std::min(radius, m_radii[kTether]);
    Rescale(kWander);
    UpdateObjectInfoUI();
}

void QMEnemyObject::SetAggroRadius(float radius)
{
    m_radii[kAggro] = std::min(radius, m_radii[kTether]);
    Rescale(kAggro);
    UpdateObjectInfoUI();
}

// Lowering the tether pulls the other two in with it, so that neither exceeds it. With wander 15
// and aggro 10, a tether of 12 leaves wander 12, aggro 10 and tether 12. Raising it changes
// neither of them.
void QMEnemyObject::SetTetherRadius(float radius)
{
    m_radii[kAggro] = std::min(m_radii[kAggro], radius);
    m_radii[kWander] = std::min(m_radii[kWander], radius);
    m_radii[kTether] = radius;
    Rescale(kTether);
    UpdateObjectInfoUI();
}

// The markers do not hang below the object's scene root, so they do not follow it by themselves
// and have to be placed again after each move.
void QMEnemyObject::PlaceIndicators()
{
    for (int32_t which = 0; which < 3; ++which)
    {
        const NiNodePtr& indicator = m_indicators[static_cast<size_t>(which)];
        if (!indicator)
            continue;
        indicator->SetTranslate(m_record.position + NiPoint3(0.0f, kIndicatorRaise[which], 0.0f));
        indicator->Update(0.0f);
    }
}

// Selecting hands the markers to the renderer, deselecting takes them out again. The nodes stay in
// m_indicators meanwhile, so the next selection uses the same ones.
void QMEnemyObject::SelectObject(bool selected)
{
    QMBaseObject::SelectObject(selected);
    for (const NiNodePtr& indicator : m_indicators)
    {
        if (!indicator)
            continue;
        if (selected)
        {
            auto submit = std::make_unique<RenderSubmitObjectToFFMsg>();
            submit->submitKind = 2;
            submit->node = indicator;
            PostRender(1.0f, std::move(submit));
        }
        else
        {
            auto remove = std::make_unique<RenderRemoveObjectMsg>();
            remove->node = indicator;
            PostRender(1.0f, std::move(remove));
            indicator->Update(0.0f);
        }
    }
    // Markers may have been created after the last move, so they are placed on selection as well
    // as in TranslateObject.
    if (selected)
        PlaceIndicators();
}

void QMEnemyObject::TranslateObject(const NiPoint3& position, float unused)
{
    QMBaseObject::TranslateObject(position, unused);
    PlaceIndicators();
    UpdateObjectInfoUI();
}

void QMEnemyObject::ApplyObjectEdit(const BaseMessage& message)
{
    // Read before the base call: a message that does not hold an object edit changes nothing, in
    // this class or in the base.
    QMObjectEdit edit;
    if (!QMObjectEdit::Read(message, edit))
        return;
    QMBaseObject::ApplyObjectEdit(message);
    m_name = edit.name;
    m_script = edit.script;
    SetWanderRadius(edit.wanderRadius);
    SetAggroRadius(edit.aggroRadius);
    SetTetherRadius(edit.tetherRadius);
    m_currency = edit.currency;
}

void QMEnemyObject::InitFromConfigData(const KynNameValue* config)
{
    // Declared outside the block below because config may point into it until the end of the
    // method.
    GameMsgWrapper<GetConfigData> asked(m_record.objectID);
    if (config == nullptr)
    {
        // With no config given, the settings are asked from the game object itself. If nobody
        // answers, the method stops here: radii, name and physics stay as they are and the base is
        // not initialised.
        if (!Send(KYN_INTERFACE_GAMEOBJ, asked))
            return;
        config = &asked.msg.configData;
    }
    if (config->HasKey(u"wanderRadius"))
        m_radii[kWander] = config->GetFloat(u"wanderRadius");
    if (config->HasKey(u"aggroRadius"))
        m_radii[kAggro] = config->GetFloat(u"aggroRadius");
    if (config->HasKey(u"tetherRadius"))
        m_radii[kTether] = config->GetFloat(u"tetherRadius");
    if (config->HasKey(u"name"))
        m_name = config->GetWString(u"name");
    // The markers may still be waiting for their texture. The radii are stored either way, and
    // OnRadiusTextureLoaded applies them when it creates the markers.
    if (m_indicators[kWander] && m_indicators[kAggro] && m_indicators[kTether])
        for (int32_t which = 0; which < 3; ++which)
            Rescale(which);
    GameMsgWrapper<SetPhysicsActiveState> still(m_record.objectID);
    still.msg.isActive = false;
    Send(KYN_INTERFACE_GAMEOBJ, still);
    // Called last, with the config found above, so the base never gets the null that this method
    // accepts.
    QMBaseObject::InitFromConfigData(config);
}

void QMEnemyObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    QMSpawnedObject::GetLoadObjectMessage(message, forCopy);
    KynNameValue& config = message.configData;
    config.SetInt32(u"template", -1);
    config.SetWString(u"name", m_name);
    config.SetUInt32(u"currency", m_currency);
    // The saved value has a lower limit: a radius of 0 is written as kSmallestSavedRadius. The
    // radius held by the object is not changed.
    config.SetFloat(u"wanderRadius", std::max(m_radii[kWander], kSmallestSavedRadius));
    config.SetFloat(u"aggroRadius", std::max(m_radii[kAggro], kSmallestSavedRadius));
    config.SetFloat(u"tetherRadius", std::max(m_radii[kTether], kSmallestSavedRadius));
    if (!m_script.empty())
        config.SetWString(u"script", m_script);
    // QMSpawnedObject already did this, but before the name, currency, radii and script were
    // added; the second call passes the complete settings.
    const KynNameValue copy = config;
    CopySpawnerNodeConfig(copy);
}

void QMEnemyObject::ShowObjectSpecTab()
{
    if (QMObjectUISuppressed())
        return;
    auto tab = std::make_unique<UIShowObjectSpecTab>();
    tab->tab = "Enemy";
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(tab), KYN_MSG_SITE);
    auto info = std::make_unique<UISetEnemyInfo>();
    info->name = GetDisplayName();
    // The order of the values differs from the radius index: tether, wander, aggro.
    info->value1 = m_radii[kTether];
    info->value2 = m_radii[kWander];
    info->value3 = m_radii[kAggro];
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(info), KYN_MSG_SITE);
}

// --- Sound ---

void QMSoundObject::InitFromConfigData(const KynNameValue* config)
{
    if (config != nullptr)
    {
        if (config->HasKey(u"soundFalloffNear"))
            m_near = config->GetFloat(u"soundFalloffNear");
        if (config->HasKey(u"soundFalloffFar"))
            m_far = config->GetFloat(u"soundFalloffFar");
        if (config->HasKey(u"soundName"))
            m_soundName = config->GetWString(u"soundName");
    }
    // Runs without a config too, so both spheres exist after any init. They start hidden and are
    // placed, and sized if the falloff is valid, when the sound is selected.
    SetupFalloffIndicator(kNear, NiColorA(0.0f, 0.5f, 1.0f, 0.3f));
    SetupFalloffIndicator(kFar, NiColorA(1.0f, 0.3f, 0.4f, 0.3f));
}

void QMSoundObject::SetupFalloffIndicator(Marker slot, const NiColorA& colour)
{
    // Takes an earlier sphere in this slot out of the renderer first; a repeated init would
    // otherwise leave it there with nothing pointing to it.
    RemoveIndicator(slot);
    NiNodePtr marker = new NiNode();
    marker->SetName(kMarkerName);
    // The radius is 1 so that ScaleMarkers can use the falloff distance directly as the scale: a
    // distance of 50 makes a sphere of radius 50.
    marker->AttachChild(ProceduralShapes::BuildSolidSphere(1.0f, 16, 16, colour, kMarkerName));
    marker->SetAppCulled(true);
    // The spheres are translucent and may lie inside each other. With the depth test on, solid
    // things in front still cover them; with depth writing off, they do not keep what lies inside
    // or behind them from being drawn.
    NiZBufferProperty* depth = new NiZBufferProperty();
    depth->SetZBufferTest(true);
    depth->SetZBufferWrite(false);
    marker->AttachProperty(depth);
    // Passes the newly attached property down to the sphere geometry; attaching it to the parent
    // node alone does not affect drawing.
    marker->UpdateProperties();
    marker->Update(0.0f);
    m_markers[slot] = marker;
    auto submit = std::make_unique<RenderSubmitObjectToFFMsg>();
    submit->submitKind = 2;
    submit->node = marker;
    PostRender(1.0f, std::move(submit));
}

void QMSoundObject::RemoveIndicator(Marker slot)
{
    if (!m_markers[slot])
        return;
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    // The message takes the node before the slot is cleared below; in the other order there would
    // be nothing left to name in the removal.
    remove->node = m_markers[slot];
    PostRender(1.0f, std::move(remove));
    m_markers[slot] = nullptr;
}

// Moves hidden spheres as well, so they are in the right place when shown again.
void QMSoundObject::PlaceMarkers()
{
    const NiPoint3 at = m_record.sceneRoot ? m_record.sceneRoot->GetTranslate() : m_record.position;
    for (const NiNodePtr& marker : m_markers)
    {
        if (!marker)
            continue;
        marker->SetTranslate(at);
        marker->Update(0.0f);
    }
}

// Hides by culling; unlike the enemy markers, the spheres stay with the renderer from setup until
// RemoveIndicator.
void QMSoundObject::ShowMarkers(bool show)
{
    for (const NiNodePtr& marker : m_markers)
        if (marker)
            marker->SetAppCulled(!show);
}

void QMSoundObject::ScaleMarkers()
{
    // Relies on the slot order, near first and far second.
    const float scales[2] = {std::fabs(m_near), std::fabs(m_far)};
    for (size_t slot = 0; slot < m_markers.size(); ++slot)
    {
        if (!m_markers[slot])
            continue;
        m_markers[slot]->SetScale(scales[slot]);
        m_markers[slot]->Update(0.0f);
    }
}

void QMSoundObject::SelectObject(bool selected)
{
    QMBaseObject::SelectObject(selected);
    ShowMarkers(selected);
    if (!selected)
        return;
    PlaceMarkers();
    // Without a valid falloff the spheres keep the scale they had.
    if (HasValidFalloff())
        ScaleMarkers();
}

void QMSoundObject::TranslateObject(const NiPoint3& position, float unused)
{
    QMBaseObject::TranslateObject(position, unused);
    PlaceMarkers();
}

void QMSoundObject::OnHide()
{
    // The spheres of an unselected sound are already hidden, and OnShow must not bring them up, so
    // both look at the selection first.
    if (m_selected)
        ShowMarkers(false);
}

void QMSoundObject::OnShow()
{
    if (m_selected)
        ShowMarkers(true);
}

void QMSoundObject::OnDelete()
{
    DeleteFromGameObjects();
    RemoveIndicator(kNear);
    RemoveIndicator(kFar);
}

void QMSoundObject::OnEditorShutdown()
{
    OnDelete();
}

// Switching falloff off sets both distances to -1. Otherwise the pair is taken as a whole or not
// at all: 0 and 10 is accepted, as is 5 and 5, while near 10 with far 5, a negative near, or 0 and
// 0 leaves the earlier distances in place.
void QMSoundObject::SetFalloff(const QMMsg7088& falloff)
{
    if (!falloff.falloff)
    {
        m_near = m_far = -1.0f;
        return;
    }
    if (falloff.farDistance >= falloff.nearDistance && falloff.nearDistance >= 0.0f &&
        falloff.farDistance > 0.0f)
    {
        m_near = falloff.nearDistance;
        m_far = falloff.farDistance;
        ScaleMarkers();
    }
}

std::string QMSoundObject::GetDisplayName() const
{
    return QMNarrowText(m_soundName) + " (sound)";
}

void QMSoundObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    QMBaseObject::GetLoadObjectMessage(message, forCopy);
    KynNameValue& config = message.configData;
    config.SetWString(u"soundName", m_soundName);
    if (HasValidFalloff())
    {
        config.SetFloat(u"soundFalloffNear", m_near);
        config.SetFloat(u"soundFalloffFar", m_far);
    }
    else
    {
        // Removed rather than just not written, so distances the base call may have put into the
        // config do not survive when the falloff is not valid.
        config.Remove(u"soundFalloffNear");
        config.Remove(u"soundFalloffFar");
    }
}

void QMSoundObject::ShowObjectSpecTab()
{
    if (QMObjectUISuppressed())
        return;
    auto tab = std::make_unique<UIShowObjectSpecTab>();
    tab->tab = "Sound";
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(tab), KYN_MSG_SITE);
    GetKYNInterfaceTable().PostInterfaceMessage(
        KYN_INTERFACE_UI, 0.1f, CreateUISetSoundInfoMsg(HasValidFalloff(), m_near, m_far), KYN_MSG_SITE);
}

bool QMSoundObject::SaveSound(FILE* file, const ResMgrLoadObjectMsg& message)
{
    return SceneRecordWriter::WriteSound(file, message);
}
