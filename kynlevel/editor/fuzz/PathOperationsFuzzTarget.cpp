// Reads fuzzed bytes, one character each, as the front's waypoint operation text (name and arguments split
// at character 29) and gives it to a path editor with two selected waypoints on a path of each kind: whatever
// the text, the camera values stay within their limits and no command list grows by more than one.
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/editor/QMPathEditor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QMMsg7210 operation;
    operation.text.assign(data, data + size);
    for (int32_t type : {0, 1, 3, 4, 6})
    {
        LevelPath path;
        path.SetType(type);
        path.AddWaypoint(NiPoint3(0.0f, 0.0f, 0.0f)).AddAction(u"a", u"1");
        path.AddWaypoint(NiPoint3(1.0f, 0.0f, 0.0f));
        QMPathEditor editor;
        editor.AddPath(&path);
        editor.SelectWaypoint(path.MakeWaypointRef(0));
        editor.SelectWaypoint(path.MakeWaypointRef(1));
        editor.iSendMessage(operation);
        for (const LevelPathWaypoint& waypoint : path.GetWaypoints())
        {
            float tension = 0.0f, continuity = 0.0f, bias = 0.0f;
            waypoint.GetTCB(tension, continuity, bias);
            for (float value : {tension, continuity, bias})
                if (!(value >= -1.0f && value <= 1.0f))
                    std::abort();
            if (type == LevelPath::PATH_TYPE_CAMERA && !(waypoint.GetSpeed() >= 0.0f))
                std::abort();
            if (waypoint.GetActions().size() > 2)
                std::abort();
        }
        editor.RemovePath(&path);
    }
    return 0;
}
