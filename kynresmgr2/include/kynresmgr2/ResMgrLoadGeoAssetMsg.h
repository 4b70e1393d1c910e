#pragma once

#include "kyninterface/BaseMessage.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiObject.h"

#include <cstdint>
#include <string>

// Builds generated geometry of a load kind at once, hangs it under the receiving node (a new node without
// one) and hands that node to its destination: 0 the render interface's fixed-function path, 2 the world
// editor's terrain brushes (posted to the level as 7079), 3 and 4 its object and transition editors (posted
// as 7062). The sender sets the destination and the load kind; the rest has defaults.
class ResMgrLoadGeoAssetMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11008;
    ResMgrLoadGeoAssetMsg() : BaseMessage(kID) {}

    // A wire sphere of the radius, 8 segments by 8 rings, every vertex in the colour.
    static constexpr int32_t kLoadWireSphere = 7;
    // A flat square marker of side radius, facing up, in the colour, its node named as the geometry.
    static constexpr int32_t kLoadMarker = 10;
    // A copy of the source node's geometry, placed at the receiving node and tinted with the colour.
    static constexpr int32_t kLoadTintedCopy = 4;
    static constexpr int32_t kDestinationFixedFunction = 0;
    static constexpr int32_t kDestinationTerrainBrush = 2;
    // QMMsg7062 to the level, for the object editor (3) or the transition editor (4).
    static constexpr int32_t kDestinationObjectEditor = 3;
    static constexpr int32_t kDestinationTransitionEditor = 4;

    int32_t destination = -1;
    int32_t loadKind = -1;
    // Passed on to the level only for the world editor's destinations.
    int64_t value1 = 0;
    int64_t value2 = 0;
    std::string geometryName;
    NiObjectPtr source;
    float loadValue = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    float radius = 1.0f;
    // Set to the new node when none was given.
    NiNodePtr receivingNode;
};
