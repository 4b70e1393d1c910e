#pragma once

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPixelData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class NiObject;
class QMSceneManager;
class QMTerrainManager;

// A terrain brush of the editor's terrain tool: one of six (height field, tint, alpha, flair, scene, shadow),
// of which the tool keeps one current, feeds it input and updates it each frame while the tool is on. The
// base holds what every brush shares: the settings and their panel text, the brush position and the shared
// reticule, the painting step with its weights, and the strokes kept for undo. The virtual operations are in
// the order every brush overrides them.
class QMBrush
{
public:
    enum Shape : int32_t
    {
        kCircle = 0,
        kSquare = 1,
    };
    enum Mode : int32_t
    {
        kLift = 0,
        kLower = 1,
        kSmooth = 2,
        kPlateau = 3,
    };

    static constexpr float kMinSize = 1.0f;
    static constexpr float kMaxSize = 150.0f;
    static constexpr float kMinStrength = 1.0f;
    static constexpr float kMaxStrength = 10.0f;
    // The undo stack drops its oldest set only once it holds more than this, so it keeps one more.
    static constexpr size_t kUndoDepth = 5;
    // The amounts are given per thirtieth of a second.
    static constexpr float kFrameUnit = 0.033333335f;
    static constexpr uint32_t kPainting = 1u;
    static constexpr uint8_t kLeftButton = 223;
    static constexpr int32_t kKeyMinus = 12;
    static constexpr int32_t kKeyEquals = 13;
    static constexpr int32_t kKeyY = 21;
    static constexpr int32_t kKeyLeftBracket = 26;
    static constexpr int32_t kKeyRightBracket = 27;
    static constexpr int32_t kKeySemicolon = 39;
    static constexpr int32_t kKeyApostrophe = 40;
    static constexpr int32_t kKeyZ = 44;
    static constexpr int32_t kKeyF4 = 62;
    static constexpr const char* kReticuleAsset = "QM_TERRAIN_BRUSH_CENTER";
    static constexpr const char* kReticuleName = "QM_BRUSH_C";

    // A point's value before a change, or the value staged for it: four floats whose meaning is the brush's.
    struct Operation
    {
        float x = 0.0f;
        float z = 0.0f;
        std::array<float, 4> values = {};
    };
    // Keyed by the exact grid position, x first: a point two chunks list is one key.
    using PointKey = std::pair<float, float>;
    using Operations = std::map<PointKey, Operation>;
    struct OperationSet
    {
        float extent = 0.0f;
        float originX = 0.0f;
        float originZ = 0.0f;
        Operations records;
    };
    using Points = std::vector<std::pair<float, float>>;

    QMBrush();
    virtual ~QMBrush();
    QMBrush(const QMBrush&) = delete;
    QMBrush& operator=(const QMBrush&) = delete;

    // The settings from the front end's attribute text, fields split at ";".
    virtual void SetAttributes(const std::string& attributes) = 0;
    // Closes the stroke in progress as one undo step; false when it changed nothing.
    virtual bool EndOperationSet();
    virtual bool UndoOperationSet() = 0;
    virtual bool RedoOperationSet() = 0;
    virtual void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift);
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void EmptyHook() {}
    virtual void Update();
    // Writes the settings as the front end's attribute text.
    virtual void GetAttributes(std::string& attributes);
    virtual float GetReticuleLift() { return 0.25f; }
    virtual void UpdatePosition();
    virtual bool Apply();
    virtual void ApplyUnitOperation() = 0;
    virtual void ModifyMap(float x, float z, float amount) = 0;
    virtual void SetSize(float size);
    virtual void PlaceReticule();
    virtual void RecordOriginal(float x, float z, const std::array<float, 4>& values);
    // Moves the point onto the brush's grid (the height vertices unless a brush paints a texel map).
    virtual bool SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ);
    virtual void GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape,
                                  Points& points);
    virtual float GetGridSpacing() { return 1.6f; }
    virtual float GetHeightFieldHeightAtBrushPos(float x, float z);

    // Links the brush to its tool and reads the terrain bounds once.
    void SetTerrainManager(QMTerrainManager* terrain);
    QMTerrainManager* GetTerrainManager() const { return m_terrain; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetShape() const { return m_shape; }
    float GetSize() const { return m_size; }
    float GetStrength() const { return m_strength; }
    void SetStrength(float strength) { m_strength = strength; }
    float GetFalloff() const { return m_falloff; }
    void SetFalloff(float falloff, bool enabled)
    {
        m_falloff = falloff;
        m_falloffEnabled = enabled;
    }
    float GetRadius() const { return m_radius; }
    float GetPlateauHeight() const { return m_plateauHeight; }
    bool IsPainting() const { return (m_paintFlags & kPainting) != 0; }
    // The terrain hit under the mouse, as the pick gives it; a miss keeps the last point.
    void TakePick(bool hit, float x, float y, float z);
    float GetCentreX() const { return m_centreX; }
    float GetCentreZ() const { return m_centreZ; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }

    // Asks the resource manager for the reticule marker; the built node comes back through InitGraphic.
    virtual void LoadBrushGraphic();
    virtual void InitGraphic(NiObject* graphic);
    // Loads the grey image that scales the brush, or drops it for the blank image's name.
    virtual void SetBrushImage(const std::string& fileName);
    // The image's factor at a point of the brush rectangle: 1 without an image, black paints in full.
    float SampleBrushImage(float x, float z) const;
    bool HasBrushImage() const { return m_image != nullptr; }
    // Shows the brush's settings in the front end's panel.
    virtual void UpdateUI();

    // The weight of a point: strength / 10 × the falloff of the shape.
    float GetWeight(float distanceSquared, float x, float z) const;
    float GetCircleFalloff(float distanceSquared) const;
    float GetSquareFalloff(float x, float z) const;
    // Nine weights for the neighbours (dz, dx) of kKernelSteps, the point itself last, summing to 1.
    std::array<float, 9> GetSmoothKernel(float x, float z, float c);
    static constexpr std::array<std::pair<int32_t, int32_t>, 9> kKernelSteps = {
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {0, 0}}};

    // The process-wide reticule, shared by every brush; empty until its marker was built.
    static NiNode* GetReticule();
    static float GetReticuleX();
    static float GetReticuleZ();

protected:
    // The first two fields: shape ("s…" square) and size; the index of the third field.
    size_t ParseShapeAndSize(const std::vector<std::string>& fields);
    // The text split at ";".
    static std::vector<std::string> SplitAttributes(const std::string& attributes);
    // Fields read in order: a missing one keeps the value.
    static void ReadFloat(const std::vector<std::string>& fields, size_t at, float& value);
    static void ReadInt(const std::vector<std::string>& fields, size_t at, int32_t& value);
    static void ReadSwitch(const std::vector<std::string>& fields, size_t at, bool& value);
    void UpdateModifierMode();
    void UpdateReticule();
    // Stage a point's new value unless it is already staged in this Apply.
    void Stage(float x, float z, const std::array<float, 4>& values);
    // The common undo (true) and redo: each record of the newest set read back into a set of the other
    // stack and written; 7041 with the set's origin and extent and the brush's flags.
    bool ReplayOperationSet(bool undo);
    // The map value an operation record holds at a point, and its write back.
    virtual std::array<float, 4> ReadOperationValue(float /*x*/, float /*z*/) { return {}; }
    virtual void WriteOperationValue(const Operation& /*record*/) {}
    // 7041 to the level interface.
    struct DirtyFlags
    {
        bool heights = false;
        bool colour = false;
        bool blend = false;
        bool flair = false;
        bool scene = false;
        bool physics = false;
    };
    void SendTerrainDirty(float x, float z, float radius, const DirtyFlags& flags);
    virtual DirtyFlags GetUndoFlags() const { return {}; }
    float PickedX() const { return m_pickX; }
    float PickedY() const { return m_pickY; }
    float PickedZ() const { return m_pickZ; }
    bool HasHit() const { return m_hit; }
    void RecomputeRadius();
    // Moves the shared reticule to a point (its position the point, the node offset by the given amounts) at
    // the ground height plus the brush's lift, and shows it.
    void PlaceReticuleAt(float x, float z, float offsetX, float offsetZ);
    // Asks the tool's colour chooser; the answer is taken only while this brush lives and this request is its
    // newest, and a cancel takes nothing.
    void RequestColour(const std::array<uint8_t, 3>& start,
                       std::function<void(const std::array<uint8_t, 3>&)> take);

    QMTerrainManager* m_terrain = nullptr;
    int32_t m_shape = kCircle;
    float m_size = 10.0f;
    bool m_reticuleDirty = true;
    int32_t m_mode = kLift;
    float m_strength = 1.0f;
    float m_falloff = 0.0f;
    bool m_falloffEnabled = true;
    float m_plateauHeight = 20.0f;
    int32_t m_savedMode = -1;
    float m_pickX = 0.0f;
    float m_pickY = 0.0f;
    float m_pickZ = 0.0f;
    bool m_hit = false;
    float m_centreX = 0.0f;
    float m_centreZ = 0.0f;
    float m_reticuleOffsetX = 0.0f;
    float m_reticuleOffsetZ = 0.0f;
    float m_terrainMinX = 0.0f;
    float m_terrainMinZ = 0.0f;
    float m_terrainMaxX = 0.0f;
    float m_terrainMaxZ = 0.0f;
    float m_rectMinX = 0.0f;
    float m_rectMinZ = 0.0f;
    float m_rectMaxX = 0.0f;
    float m_rectMaxZ = 0.0f;
    float m_radius = 0.0f;
    float m_radiusSquared = 0.0f;
    uint32_t m_paintFlags = 0;
    NiPixelDataPtr m_image;
    Operations m_pending;
    OperationSet m_current;
    std::vector<OperationSet> m_undo;
    std::vector<OperationSet> m_redo;
    // Reused by every Apply, so that painting allocates nothing once they have grown.
    std::vector<uint32_t> m_chunkScratch;
    Points m_pointScratch;
    // The newest colour request's number, shared with the answers in flight.
    std::shared_ptr<uint32_t> m_colourRequest = std::make_shared<uint32_t>(0);
};

// Makes the brush of a terrain function (0 to 5); the scene brush takes the scene manager.
using QMBrushFactory = std::function<std::unique_ptr<QMBrush>(int32_t function, QMSceneManager* scenes)>;

// The painting brushes by function: height field, tint, alpha, flair, scenes, shadow.
std::unique_ptr<QMBrush> MakeTerrainBrush(int32_t function, QMSceneManager* scenes);

// A brush that does nothing but note each call, in order ("HandleInput 13 255", "OnActivate"): what tests
// watch the terrain tool through.
class QMRecordingBrush : public QMBrush
{
public:
    explicit QMRecordingBrush(int32_t function) : m_function(function) {}

    void SetAttributes(const std::string& attributes) override { Note("SetAttributes " + attributes); }
    bool EndOperationSet() override
    {
        Note("EndOperationSet");
        return true;
    }
    bool UndoOperationSet() override { return false; }
    bool RedoOperationSet() override { return false; }
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override
    {
        Note("HandleInput " + std::to_string(key) + " " + std::to_string(button) + (ctrl ? " ctrl" : "") +
             (alt ? " alt" : "") + (shift ? " shift" : ""));
    }
    void OnActivate() override { Note("OnActivate"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void Update() override { Note("Update"); }
    void GetAttributes(std::string& attributes) override
    {
        attributes = "brush" + std::to_string(m_function);
    }
    void ApplyUnitOperation() override {}
    void ModifyMap(float, float, float) override {}
    void LoadBrushGraphic() override { Note("LoadBrushGraphic"); }
    void InitGraphic(NiObject* graphic) override
    {
        Note(graphic != nullptr ? "InitGraphic" : "InitGraphic null");
    }
    void SetBrushImage(const std::string& fileName) override { Note("SetBrushImage " + fileName); }
    void UpdateUI() override { Note("UpdateUI"); }

    int32_t GetFunction() const { return m_function; }
    // Shared by every recording brush of a tool when set, so that a test reads one journal in order.
    std::vector<std::string>* journal = nullptr;
    std::vector<std::string> calls;

private:
    void Note(const std::string& call)
    {
        calls.push_back(call);
        if (journal != nullptr)
            journal->push_back(std::to_string(m_function) + " " + call);
    }

    int32_t m_function;
};
