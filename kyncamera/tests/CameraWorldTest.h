/*
 * Extends the camera fixture with a scripted world, so that gameplay cameras can be tested against
 * a player, a ground and tuning values. Physics and game-object questions go to the fake world,
 * while table lookups are answered from the fixture's own maps. Answers are worked out when asked,
 * so a case can change world, row or flags after construction and the next question sees it.
 */
#pragma once

#include "CameraTestKit.h"

#include "kyncamera/testing/FakeCameraWorld.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"

#include <map>

// A camera's neighbours answering from a fake world: the player (or vehicle) at the origin facing +z with
// eyes 2 above its feet, a flat ground at 0, and the Camera row a case gives under the camera's name.
class CameraWorldTest : public CameraTest
{
protected:
    static constexpr float kEyeHeight = 2.0f;

    explicit CameraWorldTest(std::u16string name) : cameraName(std::move(name))
    {
        for (uint32_t id : {9005u, 9012u, 9013u, 9015u, 9018u})
        {
            physics.scripted[id] = [this](BaseMessage& message) { return world.AnswerPhysics(message); };
        }
        (*eyeRow)[u"WorldConfig"][u"character_eye_height"].SetFloat(kEyeHeight);
        gameobj.Answer<KYNMsg5001>(
            [this](KYNMsg5001& ask)
            {
                // Only WorldConfig is known here; any other table gets a null row and the answer
                // false. The pointer stays owned by eyeRow.
                ask.row = ask.tableName == u"WorldConfig" ? eyeRow.get() : nullptr;
                return ask.row != nullptr;
            });
        gameobj.Answer<KYNMsg5004>(
            [this](KYNMsg5004& ask)
            {
                ask.localCharacterID = world.player;
                return true;
            });
        gameobj.Answer<KYNMsg5006>(
            [this](KYNMsg5006& ask)
            {
                ask.controlledID = world.player;
                return true;
            });
        // This takes the same slot that AnswerGame assigns, so a case that calls AnswerGame
        // replaces this whole handler, including the Camera row and the fake world's answers.
        gameobj.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            if (auto* rows = dynamic_cast<GetDataCacheObjects*>(&wrapper.GetGameMessage()))
            {
                // With both maps empty the request still succeeds but returns no objects, which is
                // how a case leaves out the Camera row.
                if (!row.empty() || !flags.empty())
                {
                    // Built anew for each request, so later edits to row or flags do not alter
                    // columns already handed out.
                    auto columns = std::make_shared<TMapTableColumns>();
                    (*columns)[u"Camera"][u"camera_name"].SetWString(cameraName);
                    for (const auto& [column, value] : row)
                    {
                        (*columns)[u"Camera"][column].SetFloat(value);
                    }
                    for (const auto& [column, value] : flags)
                    {
                        (*columns)[u"Camera"][column].SetBool(value);
                    }
                    rows->objects.emplace(KynNamedValue(), columns);
                }
                return true;
            }
            return world.AnswerGame(wrapper);
        };
    }

    std::u16string cameraName;
    FakeCameraWorld world;
    std::shared_ptr<TMapTableColumns> eyeRow = std::make_shared<TMapTableColumns>();
    std::map<std::u16string, float> row;
    std::map<std::u16string, bool> flags;
};
