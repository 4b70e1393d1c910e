#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class NiObject;
class QMSceneManager;
class QMTerrainManager;
class TerrainChunk;

// A terrain brush of the editor's terrain tool: one of six (height field, tint, alpha, flair, scene, shadow),
// of which the tool keeps one current, feeds it input and updates it each frame while the tool is on. The
// virtual operations are in the order every brush overrides them.
class QMBrush
{
public:
    enum Mode : int32_t
    {
        kLift = 0,
        kLower = 1,
        kSmooth = 2,
        kPlateau = 3,
    };

    virtual ~QMBrush() = default;

    // The settings from the front end's attribute text.
    virtual void SetAttributes(const std::string& attributes) = 0;
    // Closes the stroke in progress as one undo step.
    virtual bool EndOperationSet() { return false; }
    virtual bool UndoOperationSet() = 0;
    virtual bool RedoOperationSet() = 0;
    virtual void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) = 0;
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void EmptyHook() {}
    virtual void Update() {}
    // Writes the settings as the front end's attribute text.
    virtual void GetAttributes(std::string& attributes) = 0;
    virtual float GetReticuleLift() { return 0.25f; }
    virtual void UpdatePosition() {}
    virtual bool Apply() { return false; }
    virtual void ApplyUnitOperation() = 0;
    virtual void ModifyMap(float x, float z, float amount) = 0;
    virtual void SetSize(float size) { m_size = size; }
    virtual void PlaceReticule() {}
    virtual void RecordOriginal(float /*x*/, float /*z*/, const float (&/*values*/)[4]) {}
    virtual bool SnapToGrid(float& /*x*/, float& /*z*/, float& /*offsetX*/, float& /*offsetZ*/)
    {
        return false;
    }
    virtual std::vector<std::pair<float, float>> GetPointsInChunk(const TerrainChunk& /*chunk*/, float /*x*/,
                                                                  float /*z*/, float /*radius*/,
                                                                  int32_t /*shape*/)
    {
        return {};
    }
    virtual float GetGridSpacing() { return 1.6f; }
    virtual float GetHeightFieldHeightAtBrushPos(float /*x*/, float /*z*/) { return 0.0f; }

    // What the terrain tool uses of every brush.
    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    QMTerrainManager* GetTerrainManager() const { return m_terrain; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    float GetSize() const { return m_size; }
    // Asks for the brush's reticule graphic; the loaded graphic comes back through SetBrushGraphic.
    virtual void LoadBrushGraphic() {}
    virtual void SetBrushGraphic(NiObject* /*graphic*/) {}
    // Loads the grey image that scales the brush, or drops it for the blank image's name.
    virtual void SetBrushImage(const std::string& /*fileName*/) {}
    // Shows the brush's settings in the front end's panel.
    virtual void UpdateUI() {}

protected:
    QMTerrainManager* m_terrain = nullptr;
    int32_t m_mode = kLift;
    float m_size = 10.0f;
};

// Makes the brush of a terrain function (0 to 5); the scene brush takes the scene manager.
using QMBrushFactory = std::function<std::unique_ptr<QMBrush>(int32_t function, QMSceneManager* scenes)>;

// A brush that does nothing but note each call, in order ("HandleInput 13 255", "OnActivate"): what the
// terrain tool makes until the painting brushes come, and what tests watch the tool through.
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
    void SetBrushGraphic(NiObject* graphic) override
    {
        Note(graphic != nullptr ? "SetBrushGraphic" : "SetBrushGraphic null");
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
