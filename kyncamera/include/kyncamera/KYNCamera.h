#pragma once

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "kyncamera/CameraEffect.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiMatrix3.h"

#include <functional>
#include <map>
#include <set>
#include <string>

class BaseMessage;
class CameraMsg3004;
class KYNInterfaceTable;

NiSmartPointer(KYNCamera);

// Base of every camera of the client: a render-kit camera node with the camera's own pose (position and three
// axes), a look-at point with a zoom distance, a field of view tied to the screen's aspect, input scales and
// the running camera effects. The node is what is rendered; the members are the camera's own pose, so effects
// bend only the node.
class KYNCamera : public NiCamera
{
public:
    // The field of view the configuration gives is meant for this aspect ratio.
    static constexpr float kReferenceAspect = 1.25f;
    static constexpr float kMinFieldOfView = 5.0f;
    static constexpr float kMaxFieldOfView = 170.0f;

    // Values every camera of the process shares.
    struct Shared
    {
        bool autoAspect = true;
        float configFieldOfView = 54.5f;
        float currentFieldOfView = 54.5f;
        float screenWidth = 0.0f;
        float screenHeight = 0.0f;
        bool firstDefaults = true;
        bool limitPitch = true;
    };
    static Shared& SharedValues();
    // Back to the values of program start (for tests and a restarted interface table).
    static void ResetSharedValues();

    KYNCamera(KYNInterfaceTable& table, std::u16string name);
    ~KYNCamera() override = 0;

    virtual void Reset();
    virtual void Shutdown() {}
    virtual void Run(float frameTime);
    virtual bool iSendMessage(BaseMessage* message);
    virtual void StartRendering() {}
    virtual void StopRendering() {}
    virtual void ResetFieldOfView();
    virtual void LoadDataFromDB(bool reload);
    virtual void _readDefaults();
    virtual void LookAt(const NiPoint3& eye, const NiPoint3& target);
    virtual void ApplyEffects(float dt, NiPoint3& outPosition, NiPoint3& outForward, NiPoint3& outRight,
                              NiPoint3& outUp, float& outFieldOfView);
    virtual void SaveBasePose();
    virtual void RestoreBasePose();
    virtual void ZoomBy(float input);
    virtual void SetZoom(float value, bool exact);
    virtual void SetLookAtPoint(const NiPoint3& point, bool keepPosition, bool flag2);
    // Cameras that follow a target take it (and their locks) here; the others refuse.
    virtual bool AttachToObject(KYNOBJID id, bool lockPosition, bool lockRotation);

    void SetFieldOfView(float f);
    void SetAspectRatio(float a);
    void SetAspectFromScreen();
    void SetBaseFieldOfView(float b);
    void UpdateFrustum();
    void SetNearPlane(float value);
    void SetFarPlane(float value);
    void SetSpeeds(float a, float b, float c);
    bool SetLookAt(const NiPoint3& point);
    void SetFrame(const NiPoint3& newForward, const NiPoint3& newRight, const NiPoint3& newUp);
    void GetFrame(NiPoint3& outForward, NiPoint3& outRight, NiPoint3& outUp) const;
    void SetFrameFromMatrix(const NiMatrix3& m);
    NiMatrix3 BuildRotation();
    void ApplyPoseToNode();
    void CopyFrom(KYNCamera& source);
    void AddEffect(const CameraEffectPtr& effect);
    void RemoveEffect(const std::u16string& effectName);
    void RemoveAllEffects();
    void AddEffectFromDescription(const CameraMsg3004& message);
    void SendCamToRenderer();
    void CreatePyramidToPt(const NiPoint3& eye, const NiPoint3& target, std::set<KYNOBJID>& resultSet);
    static float RateFactor(float dt, float rate);

    void MoveForward(float v);
    void MoveRight(float v);
    void MoveUp(float v);
    void MoveHorizontal(float v);
    void MoveVertical(float v);
    void Yaw(float v);
    void Pitch(float v);
    void Roll(float v);
    void OrbitHorizontal(float v);
    bool OrbitVertical(float v);

    const std::u16string& GetName() const { return name; }
    const NiPoint3& GetPosition() const { return position; }
    void SetPosition(const NiPoint3& p) { position = p; }
    const NiPoint3& GetForward() const { return forward; }
    const NiPoint3& GetRight() const { return right; }
    const NiPoint3& GetUp() const { return up; }
    const NiPoint3& GetLookAtPoint() const { return lookAtPoint; }
    float GetFieldOfView() const { return fieldOfView; }
    float GetBaseFieldOfView() const { return baseFieldOfView; }
    float GetConfiguredFieldOfView() const { return configuredFieldOfView; }
    void SetConfiguredFieldOfView(float f) { configuredFieldOfView = f; }
    float GetAspectRatio() const { return aspectRatio; }
    float GetZoom() const { return zoom; }
    float GetMinZoom() const { return minZoom; }
    float GetMaxZoom() const { return maxZoom; }
    float GetMoveScale() const { return moveScale; }
    float GetRotateScale() const { return rotateScale; }
    float GetMouseScalar() const { return mouseScalar; }
    bool HasEffects() const { return !effects.empty(); }
    const std::map<std::u16string, CameraEffectPtr>& GetEffects() const { return effects; }

protected:
    // The frame's pose: the effects bend the node, the members keep the camera's own pose.
    void RunPoseFlow(float frameTime);
    // Each row of the Camera table that names this camera, in table order, until visit answers false.
    void VisitCameraRows(bool reload, const std::function<bool(const TMapTableColumns* row)>& visit);
    // One refusal of a plane or field-of-view message, as a chat line; the message then answers false.
    bool Refuse(const char16_t* format, double value = 0.0);

    KYNInterfaceTable& table;
    std::map<std::u16string, CameraEffectPtr> effects;
    float fieldOfView;
    float baseFieldOfView;
    float configuredFieldOfView;
    float aspectRatio = kReferenceAspect;
    float mouseScalar = 0.00425f;
    float moveScale = 0.00425f;
    NiPoint3 basePosition;
    NiPoint3 baseForward;
    NiPoint3 baseRight;
    NiPoint3 baseUp;
    KYNOBJID targetId = 0;
    NiPoint3 targetPosition;
    NiPoint3 position;
    NiPoint3 up = NiPoint3(0.0f, 1.0f, 0.0f);
    NiPoint3 forward = NiPoint3(1.0f, 0.0f, 0.0f);
    NiPoint3 right = NiPoint3(0.0f, 0.0f, 1.0f);
    NiPoint3 lookAtPoint;
    float zoom = 20.0f;
    float minZoom = 1.0f;
    float maxZoom = 50.0f;
    float rotateScale = 1.0f;
    float zoomScale = 1.0f;
    std::u16string name;
    bool effectsSuspended = false;
};
