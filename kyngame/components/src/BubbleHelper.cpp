/*
 * Turns bubble names into type numbers and makes helpers through one factory shared by the
 * process. Create returns null until SetFactory has installed one.
 */
#include "kyngame/BubbleHelper.h"

namespace
{
BubbleHelper::Factory& InstalledFactory()
{
    // Built on first use, so it exists whichever caller comes first.
    static BubbleHelper::Factory factory;
    return factory;
}
} // namespace

int32_t BubbleHelper::TypeOfName(const std::u16string& name)
{
    // The comparison is case-sensitive: "Energy" gives kTypeOther.
    if (name == u"energy")
    {
        return kTypeEnergy;
    }
    if (name == u"skunk")
    {
        return kTypeSkunk;
    }
    return kTypeOther;
}

void BubbleHelper::SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<BubbleHelper> BubbleHelper::Create(KYNOBJID ownerID, int32_t type, float creationTime,
                                                   bool specialAnims)
{
    const Factory& factory = InstalledFactory();
    if (!factory)
    {
        return nullptr;
    }
    return factory(ownerID, type, creationTime, specialAnims);
}
