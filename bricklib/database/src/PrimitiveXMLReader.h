#pragma once

#include "bricklib/PrimitiveParseContext.h"

#include <expat.h>

namespace BRIK
{

// The element handlers of the primitive file format: a state machine over the parser's events.
class PrimitiveXMLReader
{
public:
    // Bounds that keep hostile files from making huge arrays or wrapping sizes.
    static constexpr uint32_t kMaxBones = 255;
    static constexpr uint32_t kMaxPathPoints = 1024;
    static constexpr uint32_t kMaxLatticeSteps = 1024;
    static constexpr uint32_t kMaxFaces = 1024;

    static void Install(XML_Parser parser, PrimitiveParseContext& context);

private:
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* data, const XML_Char* name);
};

} // namespace BRIK
