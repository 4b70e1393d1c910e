#include "kyngame/components/building/ModelNames.h"

#include "kynutil/KynFormat.h"

#include <array>

namespace ModelNames
{
std::u16string GetUserModelBasePath(uint64_t modelID)
{
    return KynFormat(u"BrickModels\\UserMade\\%03u\\%020I64u", static_cast<uint32_t>(modelID % 1000),
                     modelID);
}

std::u16string GetModelCategoryName(int32_t category)
{
    switch (category)
    {
    case 1:
        return u"sculpture";
    case 2:
        return u"machine";
    case 3:
        return u"vehicle";
    case 4:
        return u"creature";
    case 5:
        return u"ambient";
    default:
        return u"misc";
    }
}

std::u16string GetBuildKindName(int32_t buildKind)
{
    // Kinds index the list directly; kind 0 has no name of its own, and the kinds 5 to 7 that are accepted
    // lie past the list's end.
    static const std::array<const char16_t*, 5> kNames = {u"free build", u"pet build", u"rocket build",
                                                          u"car build", u"exoskeleton build"};
    if (buildKind < 1 || buildKind >= static_cast<int32_t>(kNames.size()))
    {
        return u"unknown build";
    }
    return kNames[static_cast<size_t>(buildKind)];
}
} // namespace ModelNames
