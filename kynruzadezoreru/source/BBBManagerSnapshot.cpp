/*
 * Draws the physics scene's debug points, lines and triangles as engine geometry for a game
 * master, and starts the QV/PXM tester. A snapshot empties or creates mDebugNode, fills it from
 * the scene's debug view and posts it to the renderer. The node is kept between calls, so each new
 * snapshot replaces the last one instead of adding to it. The helpers copy the view's arrays into
 * batches small enough for 16-bit counts and attach each batch as a child of the node.
 */
#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/BBBQVPXMTester.h"

#include "bricklib/QVSceneDebugInfo.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiParticles.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Vertex counts and indices of a geometry are 16-bit: a larger drawing is split over several geometries.
constexpr int32_t kMaxVertices = 65535;
// Two vertices a line: 32767 lines use 65534 vertices, and one more line would pass the limit.
constexpr int32_t kMaxLinesPerGeometry = kMaxVertices / 2;
// Three vertices a triangle: 21845 triangles use exactly 65535, and the highest index, 65534,
// still fits 16 bits.
constexpr int32_t kMaxTrianglesPerGeometry = kMaxVertices / 3;
constexpr float kRenderPriority = 1.0f;
constexpr int32_t kDebugShader = 11;
// Drawn with the build space's render group, like the bricks it shows.
constexpr int32_t kDebugRenderGroup = 2;

NiPoint3 ToPoint(const BRIK::Vector3& v)
{
    return NiPoint3(v.x, v.y, v.z);
}

NiColorA ToColour(const BRIK::Color& c)
{
    return NiColorA(c.red, c.green, c.blue, c.alpha);
}

void AttachPoints(NiNode& node, const BRIK::PhysicsSceneDebugInfo::Point* points, int32_t count)
{
    // For 70000 points this makes two geometries, one of 65535 and one of 4465. A count of zero
    // attaches nothing.
    for (int32_t first = 0; first < count; first += kMaxVertices)
    {
        const int32_t n = std::min(kMaxVertices, count - first);
        std::vector<NiPoint3> positions(static_cast<size_t>(n));
        std::vector<NiColorA> colours(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
        {
            positions[static_cast<size_t>(i)] = ToPoint(points[first + i].position);
            colours[static_cast<size_t>(i)] = ToColour(points[first + i].color);
        }
        auto* data =
            new NiParticlesData(static_cast<unsigned short>(n), positions.data(), colours.data(), nullptr);
        node.AttachChild(new NiParticles(data));
    }
}

// Each line is a pair of vertices joined to each other and not to the next line.
void AttachLines(NiNode& node, const BRIK::PhysicsSceneDebugInfo::Line* lines, int32_t count)
{
    for (int32_t first = 0; first < count; first += kMaxLinesPerGeometry)
    {
        const int32_t n = std::min(kMaxLinesPerGeometry, count - first);
        std::vector<NiPoint3> positions;
        std::vector<NiColorA> colours;
        // A plain bool array, because std::vector<bool> packs its bits and has no bool pointer to
        // hand over.
        std::unique_ptr<bool[]> joined(new bool[static_cast<size_t>(2 * n)]);
        for (int32_t i = 0; i < n; ++i)
        {
            const auto& line = lines[first + i];
            positions.push_back(ToPoint(line.start));
            positions.push_back(ToPoint(line.end));
            colours.insert(colours.end(), 2, ToColour(line.color));
            // A flag tells whether its vertex is joined to the following one. Two lines give true,
            // false, true, false, which draws 0-1 and 2-3 but not 1-2.
            joined[static_cast<size_t>(2 * i)] = true;
            joined[static_cast<size_t>(2 * i + 1)] = false;
        }
        node.AttachChild(new NiLines(static_cast<unsigned short>(positions.size()), positions.data(),
                                     colours.data(), nullptr, 0, joined.get()));
    }
}

void AttachTriangles(NiNode& node, const BRIK::PhysicsSceneDebugInfo::Triangle* triangles, int32_t count)
{
    for (int32_t first = 0; first < count; first += kMaxTrianglesPerGeometry)
    {
        const int32_t n = std::min(kMaxTrianglesPerGeometry, count - first);
        std::vector<NiPoint3> positions;
        std::vector<NiColorA> colours;
        std::vector<unsigned short> indices;
        for (int32_t i = 0; i < n; ++i)
        {
            const auto& triangle = triangles[first + i];
            for (const BRIK::Vector3& corner : triangle.vertices)
            {
                // Taken before the corner is added, so the size is the index that corner is about
                // to get. Corners are not shared between triangles, which lets each keep its own
                // colour: the third triangle of a batch uses 6, 7 and 8.
                indices.push_back(static_cast<unsigned short>(positions.size()));
                positions.push_back(ToPoint(corner));
                colours.push_back(ToColour(triangle.color));
            }
        }
        auto* data =
            new NiTriShapeData(static_cast<unsigned short>(positions.size()), positions.data(), nullptr,
                               colours.data(), nullptr, 0, static_cast<unsigned short>(n), indices.data());
        node.AttachChild(new NiTriShape(data));
    }
}
} // namespace

// The result tells whether the staff question was answered, not whether anything was drawn: it can
// be true for a player who is no game master, or when the scene has no debug view.
bool BBBManager::snapshotDebugInfo()
{
    GameMsgWrapper<GetGMLevel> staff(LocalCharacter());
    // Posts answer nothing: the staff question is the last message with an answer.
    const bool answered = mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &staff, KYN_MSG_SITE);
    if (!staff.msg.bIsGM)
    {
        return answered;
    }
    if (mDebugNode != nullptr)
    {
        auto removal = std::make_unique<RenderRemoveObjectMsg>();
        removal->node = mDebugNode;
        // The removal is posted ahead of the add message below, so the renderer is told to drop
        // the old drawing before it gets the node again.
        mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(removal), KYN_MSG_SITE);
        // Walks the slots of the child array. Detaching by index leaves the slot empty and does
        // not move later children up, so going forward reaches them all.
        for (unsigned int child = 0; child < mDebugNode->GetArrayCount(); ++child)
        {
            mDebugNode->DetachChildAt(child);
        }
    }
    else
    {
        mDebugNode = new NiNode();
        // The properties sit on the node and not on its children, so they are set up once and
        // outlast the emptying above.
        auto* alpha = new NiAlphaProperty();
        alpha->SetAlphaBlending(true);
        // Ordinary transparency: an alpha of 0.25 shows a quarter of the debug colour over three
        // quarters of what lies behind.
        alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
        alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
        mDebugNode->AttachProperty(alpha);
        auto* vertexColours = new NiVertexColorProperty();
        // The vertex colours act as emission, so the drawing keeps its colours without any light
        // on it.
        vertexColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        vertexColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
        mDebugNode->AttachProperty(vertexColours);
    }

    BRIK::QVScene* scene = mConnectivity.GetScene();
    BRIK::QVSceneDebugInfo* view = scene != nullptr ? scene->GetDebugInfo() : nullptr;
    // By now an earlier drawing has been removed, so without a view nothing is shown and the node
    // waits empty for the next call.
    if (view == nullptr)
    {
        return answered;
    }
    // The view comes without a reference of its own.
    view->AddRef();
    // The handle takes over the reference added above and gives it back at the end; without that
    // AddRef it would release one that belongs to someone else.
    QVHandle<BRIK::QVSceneDebugInfo> info(view);
    if (info->GetNumberOfPoints() > 0)
    {
        AttachPoints(*mDebugNode, info->GetPoints(), info->GetNumberOfPoints());
    }
    if (info->GetNumberOfLines() > 0)
    {
        AttachLines(*mDebugNode, info->GetLines(), info->GetNumberOfLines());
    }
    if (info->GetNumberOfTriangles() > 0)
    {
        AttachTriangles(*mDebugNode, info->GetTriangles(), info->GetNumberOfTriangles());
    }
    // Needed after attaching, so that the new geometries pick up the node's blending and colour
    // properties; the update then works out their world transforms and bounds.
    mDebugNode->UpdateProperties();
    mDebugNode->Update(0.0f);

    auto add = std::make_unique<RenderAddObjectMsg>();
    add->shaderType = kDebugShader;
    add->node = mDebugNode;
    add->keep = false;
    add->renderEnvironment = kDebugRenderGroup;
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(add), KYN_MSG_SITE);
    return answered;
}

void BBBManager::TestQV_PXM(KYNInterfaceTable& table)
{
    // The tester is a temporary that gets only the table and lives for this one run.
    BBBQVPXMTester(table).Run();
}
