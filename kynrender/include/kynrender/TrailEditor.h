#pragma once

class RenderUpdateTrailMsg;

// The trail editor's process-wide state, which the trail editing tool changes through RenderUpdateTrailMsg.
// Trails are not drawn yet, so there is no edited trail to apply the values to.
class TrailEditor
{
public:
    static TrailEditor& GetState();
    // Applies the message's values to the edited trail of the editor's state.
    static void UpdateTrail(TrailEditor& editor, const RenderUpdateTrailMsg& message);
};
