// Hostile documents through both element trees.
#include "bricklib/XMLDOM.h"
#include "bricklib/XMLDOMAString.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    const auto* text = reinterpret_cast<const char*>(data);
    BRIK::RefPointer<BRIK::XMLDOMAString> narrow(new BRIK::XMLDOMAString());
    // The raw input has no terminating zero, so its length goes along with the pointer. The
    // queries below run only on a tree that parsed.
    if (narrow->Parse(text, static_cast<uint32_t>(size)))
    {
        BRIK::String joined;
        narrow->GetText(joined);
        narrow->FindChild(BRIK::AString("Bricks"));
    }
    BRIK::RefPointer<BRIK::XMLDOM> wide(new BRIK::XMLDOM());
    // Gets the same bytes whatever the first parse returned.
    wide->Parse(text, static_cast<uint32_t>(size));
    return 0;
}
