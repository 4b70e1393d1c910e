#pragma once

#include "EditorTestSupport.h"

#include "../../tests/RecordingEditor.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/SetCursorMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/editor/QMPathEditor.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline constexpr uint8_t kLeftButton = 223;

// A path editor in editor mode over paths of the case's own: the level lists them by type and finds them
// by name, the screen shows a world point at the pixel (x, z), the cursor sits where the case puts it and
// the game objects hand out ids from 500.
class PathEditorWorld
{
public:
    PathEditorWorld()
    {
        world.level.Answer<LevelIsQMActiveMsg>([](LevelIsQMActiveMsg&) { return true; });
        world.level.Answer<LevelGetQMManagerMsg>(
            [this](LevelGetQMManagerMsg& ask)
            {
                ask.editor = &qm;
                return true;
            });
        qm.project = [](const NiPoint3& point, int32_t& x, int32_t& y)
        {
            x = static_cast<int32_t>(std::lround(point.x));
            y = static_cast<int32_t>(std::lround(point.z));
            return true;
        };
        world.input.Answer<InputMsg6010>(
            [this](InputMsg6010& cursor)
            {
                cursor.x = mouseX;
                cursor.y = mouseY;
                return true;
            });
        world.input.Answer<SetCursorMsg>(
            [this](SetCursorMsg& set)
            {
                cursor = set.cursor;
                return true;
            });
        world.level.Answer<LevelMsg7196>(
            [this](LevelMsg7196& ask)
            {
                if (!levelLists)
                    return false;
                ask.paths.clear();
                for (const auto& path : paths)
                    if (path->GetType() == ask.pathType)
                        ask.paths.push_back(path.get());
                return true;
            });
        world.level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& find)
            {
                find.path = nullptr;
                for (const auto& path : paths)
                    if (path->GetName() == find.name)
                        find.path = path.get();
                return find.path != nullptr;
            });
        world.gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& ask)
            {
                ask.newID = nextID++;
                return true;
            });
    }

    LevelPath& AddPath(const std::u16string& name, int32_t type, const std::vector<NiPoint3>& points,
                       uint32_t behavior = LevelPath::PATH_BEHAVIOR_LOOP)
    {
        auto path = std::make_unique<LevelPath>();
        path->SetName(name);
        path->SetType(type);
        path->SetBehavior(behavior);
        for (const NiPoint3& point : points)
            path->AddWaypoint(point);
        paths.push_back(std::move(path));
        return *paths.back();
    }
    // Path mode on, with the paths of the type listed.
    void Show(QMPathEditor& editor, int32_t type)
    {
        editor.IsActive(true);
        QMMsg7201 choose;
        choose.value = type;
        editor.iSendMessage(choose);
    }
    void MouseAt(int32_t x, int32_t y)
    {
        mouseX = x;
        mouseY = y;
    }
    size_t ZoneMarks() const { return world.Lines("send 8 7046").size(); }
    // Answers every message of the type sent to the neighbour and keeps what take reads from it.
    template <typename Message, typename Value, typename Take>
    static void Keep(JournalInterface& peer, std::vector<Value>& kept, Take take)
    {
        peer.Answer<Message>(
            [&kept, take](Message& message)
            {
                kept.push_back(take(message));
                return true;
            });
    }

    EditorWorld world;
    RecordingEditor qm;
    std::vector<std::unique_ptr<LevelPath>> paths;
    int32_t mouseX = -1000;
    int32_t mouseY = -1000;
    int32_t cursor = -100;
    bool levelLists = true;
    KYNOBJID nextID = 500;
};
