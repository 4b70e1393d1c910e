#pragma once

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyninterface/BaseMessage.h"
#include "platform/engine/NiTriShape.h"

#include <cstdint>
#include <memory>
#include <span>

// What the render benchmarks build their scenes of.
namespace BenchScenes
{
// Twenty kinds of the table without textures of their own: opaque, alpha-tested and blended ones.
constexpr int32_t kKinds[20] = {2, 3, 8, 10, 11, 13, 32, 33, 34, 35, 36, 37, 38, 39, 55, 56, 57, 58, 59, 68};

// A unit square facing -x at the place.
inline NiTriShapePtr MakePiece(float x, float y, float z)
{
    const NiPoint3 verts[4] = {{0, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}};
    const NiPoint3 normals[4] = {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}};
    const unsigned short tris[6] = {0, 2, 1, 0, 3, 2};
    NiTriShapePtr piece = new NiTriShape(new NiTriShapeData(4, verts, normals, nullptr, nullptr, 0, 2, tris));
    piece->SetTranslate(x, y, z);
    return piece;
}

// The game objects' answer to the render manager's "mapShaders" query: the kinds in the given order.
inline bool AnswerDrawingOrder(BaseMessage& message, std::span<const int32_t> kinds)
{
    if (message.msgID != GameMsgWrapperBase::kMessageID)
        return false;
    GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
    if (game.messageID != GetDataCacheObjects::kID)
        return false;
    auto& query = static_cast<GetDataCacheObjects&>(game);
    int32_t id = 0;
    for (int32_t kind : kinds)
    {
        auto row = std::make_shared<TMapTableColumns>();
        THashColumnValues& cells = (*row)[query.type];
        cells[u"gameValue"].SetInt32(kind);
        cells[u"priority"].SetInt32(kind);
        cells[u"label"].SetWString(u"bench");
        query.objects.emplace(KynNamedValue(u"id", ++id), row);
    }
    return true;
}
} // namespace BenchScenes
