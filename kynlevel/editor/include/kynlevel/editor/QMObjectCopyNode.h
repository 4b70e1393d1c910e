#pragma once

#include "kynlevel/LevelPath.h"
#include "kynlevel/editor/QMUndo.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "platform/engine/NiPoint3.h"

#include <memory>

class QMBaseObject;

// One copied placed object as a paste makes it again: its load message (configuration and transform), a copy
// of its trigger and a copy of the path it is attached to (the copy's name is empty when there is none).
class QMObjectCopyNode
{
public:
    // Asks the game object for its configuration, takes its load message as a copy would and, where it has
    // them, copies of its attached path (hidden in the editor's view) and of its trigger.
    explicit QMObjectCopyNode(QMBaseObject& object);

    // The stored message under a new id, moved so that the copies keep their layout around the origin's copy
    // now at target. The attached path is made once when the zone has no path of its name, its start
    // waypoint under the new object; a path of that name is used as it is.
    void Instantiate(const NiPoint3& target, const NiPoint3& origin, ResMgrLoadObjectMsg& message,
                     QMTriggerCopy& trigger) const;

    const ResMgrLoadObjectMsg& GetLoadObjectMessage() const { return m_message; }
    const LevelPath& GetPathCopy() const { return m_path; }

private:
    ResMgrLoadObjectMsg m_message;
    QMTriggerCopy m_trigger;
    LevelPath m_path;
};
using QMObjectCopyNodePtr = std::shared_ptr<QMObjectCopyNode>;
