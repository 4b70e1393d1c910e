#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class hkpPhysicsContext;

// Stand-in of the kit's visual-debugger server. There is no viewer for the kit's protocol here, so it opens
// no socket: it records where it would serve (always the loopback address), the clients it is told of, the
// camera, the geometry colours and the texts, for the client's own tools and tests to read.
class hkVisualDebugger : public hkReferencedObject
{
public:
    struct Camera
    {
        hkVector4 from;
        hkVector4 to;
        hkVector4 up;
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        float fieldOfView = 0.0f;
        std::string name;
    };
    struct Text
    {
        std::string text;
        hkVector4 position;
        uint32_t color = 0;
        int32_t id = 0;
        int32_t tag = 0;
    };
    // A line, star (at a, of size) or arrow (from a along b) drawn by the kit's debug display.
    struct Drawing
    {
        enum Kind
        {
            LINE,
            STAR,
            ARROW
        };
        Kind kind = LINE;
        hkVector4 a;
        hkVector4 b;
        float size = 0.0f;
        uint32_t color = 0;
        int32_t id = 0;
        int32_t tag = 0;
    };
    // The texts and drawings kept: the latest ones, so a debugger left on does not grow without end.
    static constexpr size_t kKeptTexts = 256;
    static constexpr const char* kServeAddress = "127.0.0.1";

    // Holds a reference to each context.
    explicit hkVisualDebugger(const std::vector<hkpPhysicsContext*>& contexts);

    void serve(int32_t port);
    bool isServing() const { return m_port != 0; }
    int32_t getPort() const { return m_port; }
    const char* getServeAddress() const { return kServeAddress; }

    int32_t getNumClients() const { return m_clients; }
    // A viewer connecting or leaving; there is no socket, so the owner of a connection reports it.
    void setNumClients(int32_t clients) { m_clients = clients; }

    void step(float deltaTime);
    uint64_t getStepCount() const { return m_steps; }

    void updateCamera(const Camera& camera) { m_camera = camera; }
    const Camera& getCamera() const { return m_camera; }
    void setGeometryColor(uint32_t color, uint64_t geometryId, int32_t tag);
    // 0 when the geometry has no colour.
    uint32_t getGeometryColor(uint64_t geometryId) const;
    void displayText(const Text& text);
    const std::deque<Text>& getTexts() const { return m_texts; }
    void displayLine(const hkVector4& start, const hkVector4& end, uint32_t color, int32_t id, int32_t tag);
    void displayStar(const hkVector4& position, float size, uint32_t color, int32_t id, int32_t tag);
    void displayArrow(const hkVector4& from, const hkVector4& direction, uint32_t color, int32_t id,
                      int32_t tag);
    const std::deque<Drawing>& getDrawings() const { return m_drawings; }

    const std::vector<hkpPhysicsContext*>& getContexts() const { return m_contexts; }

protected:
    ~hkVisualDebugger() override;

private:
    std::vector<hkpPhysicsContext*> m_contexts;
    int32_t m_port = 0;
    int32_t m_clients = 0;
    uint64_t m_steps = 0;
    Camera m_camera;
    std::map<uint64_t, uint32_t> m_colors;
    std::deque<Text> m_texts;
    std::deque<Drawing> m_drawings;
};
