#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"

#include <algorithm>
#include <vector>

// The roots a recorded render interface's fixed-function path holds after the posts so far, as the render
// manager takes them: a submit adds its node (taking one entry of it out first when asked to), a removal takes
// one entry out. A root submitted twice is there twice.
inline std::vector<NiNode*> FixedFunctionRoots(const RecordingInterface& render)
{
    std::vector<NiNode*> drawn;
    auto takeOut = [&drawn](NiNode* node)
    {
        const auto found = std::find(drawn.begin(), drawn.end(), node);
        if (found != drawn.end())
        {
            drawn.erase(found);
        }
    };
    for (const RecordingInterface::Post& post : render.posts)
    {
        if (post.message->msgID == RenderSubmitObjectToFFMsg::kID)
        {
            const auto& submit = static_cast<const RenderSubmitObjectToFFMsg&>(*post.message);
            if (submit.removeFirst)
            {
                takeOut(submit.node);
            }
            if (submit.node != nullptr)
            {
                drawn.push_back(submit.node);
            }
        }
        else if (post.message->msgID == RenderRemoveObjectMsg::kID)
        {
            takeOut(static_cast<const RenderRemoveObjectMsg&>(*post.message).node);
        }
    }
    return drawn;
}
