#include "kynrender/TrailEditor.h"

#include "kynrender/RenderUpdateTrailMsg.h"

TrailEditor& TrailEditor::GetState()
{
    static TrailEditor editor;
    return editor;
}

void TrailEditor::UpdateTrail(TrailEditor&, const RenderUpdateTrailMsg&) {}
