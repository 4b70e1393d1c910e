#pragma once

#include "kynlevel/QMPlaceHolderPair.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPointer.h"

#include <array>
#include <string>

// The placed-object kinds that are not saved simply as themselves. Only what a kind overrides is here;
// everything else is the wrapper's own behaviour.

// Kind 5: an object the game creates through a spawner, saved as the spawner that names it.
class QMSpawnedObject : public QMBaseObject
{
public:
    QMSpawnedObject() { m_record.kind = QMObjectKind::kSpawned; }
    void OnEditorShutdown() override;
    void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy) override;
};

// Kind 6: a spawned object with two movable camera markers, the camera position (template 2181) and the
// point it looks at (template 2182).
class QMCannonObject : public QMSpawnedObject
{
public:
    static constexpr ZIM kCameraTemplate = QMPlaceHolderPair::kFirstTemplate;
    static constexpr ZIM kLookAtTemplate = QMPlaceHolderPair::kSecondTemplate;
    static constexpr float kCameraRaise = 10.0f;
    static constexpr float kLookAtRaise = 20.0f;

    QMCannonObject();
    ~QMCannonObject() override;
    void ApplyObjectEdit(const BaseMessage&) override {}
    void OnDelete() override;
    void SetPlaceHoldersVisible(bool show) override;
    void InitFromConfigData(const KynNameValue* config) override;
    void OnEditorShutdown() override;
    void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy) override;

    bool MarkersExist() const;
    QMPlaceHolderObjectHandle& CameraMarker() { return m_markers.First(); }
    QMPlaceHolderObjectHandle& LookAtMarker() { return m_markers.Second(); }

private:
    void DeleteMarkers();

    // First the camera position, second the point it looks at.
    QMPlaceHolderPair m_markers;
};

class ResMgrRequestResourceMsg;

// Kind 2: an enemy spawner, which shows its wander, aggro and tether radii as flat rings while selected. The
// rings' texture arrives through a resource request whose cell outlives the object, so that a completion
// after the object's deletion finds the cell empty and touches nothing.
class QMEnemyObject : public QMSpawnedObject
{
public:
    static constexpr const char* kRadiusTexture = "ui/qm/DebugRadius.dds";
    static constexpr float kIndicatorSize = 1.28125f;
    static constexpr float kSmallestSavedRadius = 2.0f;

    QMEnemyObject();
    ~QMEnemyObject() override;
    void TranslateObject(const NiPoint3& position, float unused = 0.0f) override;
    void SelectObject(bool selected) override;
    void ApplyObjectEdit(const BaseMessage& edit) override;
    void InitFromConfigData(const KynNameValue* config) override;
    void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy) override;
    void ShowObjectSpecTab() override;

    void SetWanderRadius(float radius);
    void SetAggroRadius(float radius);
    void SetTetherRadius(float radius);
    float GetWanderRadius() const { return m_radii[kWander]; }
    float GetAggroRadius() const { return m_radii[kAggro]; }
    float GetTetherRadius() const { return m_radii[kTether]; }
    bool HasIndicators() const { return m_indicators[kWander] != nullptr; }
    float GetIndicatorScale(int32_t which) const;
    int32_t GetRequestID() const { return m_requestID; }
    static void OnRadiusTextureLoaded(ResMgrRequestResourceMsg* request);
    // Request cells of every enemy not yet freed: those of enemies still waiting for the texture and those
    // a completion still has to free.
    static int32_t GetRequestCellCount();

    enum Radius
    {
        kWander = 0,
        kAggro = 1,
        kTether = 2,
    };

private:
    struct RequestCell
    {
        QMEnemyObject* object = nullptr;
    };
    static void FreeCell(RequestCell* cell);
    void Rescale(int32_t which);
    void PlaceIndicators();

    std::u16string m_name;
    std::u16string m_script;
    std::array<float, 3> m_radii = {1.0f, 1.0f, 1.0f};
    uint32_t m_currency = 0;
    std::array<NiNodePtr, 3> m_indicators;
    int32_t m_requestID = -1;
    RequestCell* m_cell = nullptr;
};

// Kind 13: a marker standing for a point of another object (its owner), which it tells of every change.
class QMPlaceHolderObject : public QMBaseObject
{
public:
    QMPlaceHolderObject() { m_record.kind = QMObjectKind::kPlaceHolder; }
    void TranslateObject(const NiPoint3& position, float unused = 0.0f) override;
    void RotateObject(float x, float y, float z) override;
    void ScaleObject(float change) override;
    void InitFromConfigData(const KynNameValue* config) override;
    void SendNotification();
    KYNOBJID GetOwner() const { return m_owner; }

private:
    KYNOBJID m_owner = 0;
};

// Kind 15: the scene's player spawn point.
class QMPlayerStartObject : public QMBaseObject
{
public:
    QMPlayerStartObject() { m_record.kind = QMObjectKind::kPlayerStart; }
    void TranslateObject(const NiPoint3& position, float unused = 0.0f) override;
    void RotateObject(float x, float y, float z) override;
    void SetTransform(const NiTransform& transform) override;
    void OnEditorShutdown() override;
    std::string GetDisplayName() const override { return "Player start"; }
    bool HasHelpPage() const override { return true; }
    void OpenHelpPage() override;
    void UpdateSpawnPoint();
};

// Kind 14: marks an object that failed to load, with the reason.
class QMErrorObject : public QMBaseObject
{
public:
    static constexpr int32_t kErrorTypes = 6;

    QMErrorObject() { m_record.kind = QMObjectKind::kError; }
    void InitFromConfigData(const KynNameValue* config) override;
    std::string GetDisplayName() const override;
    bool HasHelpPage() const override { return true; }
    void OpenHelpPage() override;

    // The text of an error type; empty outside 0 to 5.
    static std::u16string ErrorText(int32_t errorType);
    const std::u16string& GetDisplayText() const { return m_displayText; }

private:
    std::u16string m_displayText;
    std::u16string m_name;
    int32_t m_shownTemplate = -1;
    uint64_t m_shownObjectID = 0;
    int32_t m_errorType = -1;
};

// Kind 12: an emitter that plays named particle effects where it stands.
class QMParticleObject : public QMBaseObject
{
public:
    // The render message's effect path field, with its terminator.
    static constexpr size_t kEffectPathField = 260;
    // The particle group of scene emitters, which the editor's placed emitters share.
    static constexpr int32_t kPlacedParticleGroup = 1;

    QMParticleObject() { m_record.kind = QMObjectKind::kParticle; }
    void TranslateObject(const NiPoint3& position, float unused = 0.0f) override;
    void RotateObject(float x, float y, float z) override;
    void ResetRotation() override;
    void SetTransform(const NiTransform& transform) override;
    void DeleteFromGameObjects() override;
    void OnDelete() override;
    void OnHide() override;
    void OnShow() override;
    void InitFromConfigData(const KynNameValue* config) override;
    void OnEditorShutdown() override;
    std::string GetDisplayName() const override;
    void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy) override;
    void HideRenderNodes() override;
    void ShowRenderNodes() override;

    // Plays the effect under a new local id; a name too long for the render message is cut (logged).
    void SetEffect(const std::u16string& name);
    void UpdateEffectPositions();
    void UpdateEffectRotations();
    const std::vector<KYNOBJID>& GetEffectInstances() const { return m_effects; }
    // Appends the particle record of the message; false when it did not reach the file whole.
    static bool SaveParticle(FILE* file, const ResMgrLoadObjectMsg& message);

private:
    template <typename Message> void PostToEffects(float priority);

    std::vector<std::u16string> m_effectNames;
    std::vector<KYNOBJID> m_effects;
};

class QMMsg7088;

// Kind 11: an ambient sound, whose near and far falloff show as two translucent spheres while it is
// selected.
class QMSoundObject : public QMBaseObject
{
public:
    enum Marker
    {
        kNear = 0,
        kFar = 1,
    };
    static constexpr const char* kMarkerName = "QM Sound Radius Marker";

    QMSoundObject() { m_record.kind = QMObjectKind::kSound; }
    void TranslateObject(const NiPoint3& position, float unused = 0.0f) override;
    void SelectObject(bool selected) override;
    void OnDelete() override;
    void OnHide() override;
    void OnShow() override;
    void InitFromConfigData(const KynNameValue* config) override;
    void OnEditorShutdown() override;
    std::string GetDisplayName() const override;
    void GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy) override;
    void ShowObjectSpecTab() override;

    void SetupFalloffIndicator(Marker slot, const NiColorA& colour);
    void RemoveIndicator(Marker slot);
    // A falloff that is not ordered and positive leaves the stored one.
    void SetFalloff(const QMMsg7088& falloff);
    bool HasValidFalloff() const { return m_near >= 0.0f && m_far > 0.0f; }
    float GetFalloffNear() const { return m_near; }
    float GetFalloffFar() const { return m_far; }
    const NiNodePtr& GetMarker(Marker slot) const { return m_markers[slot]; }
    // Appends the sound record of the message; false when it did not reach the file whole.
    static bool SaveSound(FILE* file, const ResMgrLoadObjectMsg& message);

private:
    void PlaceMarkers();
    void ShowMarkers(bool show);
    void ScaleMarkers();

    std::u16string m_soundName;
    float m_near = -1.0f;
    float m_far = -1.0f;
    std::array<NiNodePtr, 2> m_markers;
};

// The help-page setting of the player start ("QMHELPPLAYERSTART") or of an error type ("QMHELPERROR0" to
// "QMHELPERROR5"); empty when unset. An empty address opens nothing.
std::u16string QMHelpPageAddress(const std::u16string& key);
