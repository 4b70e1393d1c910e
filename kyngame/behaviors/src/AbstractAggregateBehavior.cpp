/*
 * Casts child behaviors for a composite behavior and remembers those that took effect, so that
 * they can be undone later. CastBehaviorChildren goes through CastChild, which creates a child and
 * hands it to CastAndKeep, and uncast then works through the kept list from the back. uncast has
 * to run before destruction, because the destructor only logs and drops the children without
 * undoing their effects.
 */
#include "kyngame/AbstractAggregateBehavior.h"

#include "kyngame/SkillBehaviorUtils.h"
#include "kynutil/KynLogger.h"

#include <string_view>

AbstractAggregateBehavior::~AbstractAggregateBehavior()
{
    if (!mChildren.empty())
    {
        GetKynLogger().LogF(
            3, u"AbstractAggregateBehavior: uncast() wasn't called before destructor! (ID %d)", behaviorID);
        while (!mChildren.empty())
        {
            mChildren.pop_back();
        }
    }
}

void AbstractAggregateBehavior::uncast(BehaviorArgs*)
{
    // The list is taken first so that a child that reaches this aggregate again finds nothing to undo.
    std::vector<CastChildEntry> children = std::move(mChildren);
    mChildren.clear();
    while (!children.empty())
    {
        CastChildEntry& last = children.back();
        last.child->uncast(&last.args);
        children.pop_back();
    }
}

int32_t AbstractAggregateBehavior::CastChild(int32_t childBehaviorID, BehaviorArgs* args, BitStream* stream)
{
    return CastAndKeep(KYNBehavior::CreateBehavior(childBehaviorID), args, stream);
}

// Takes ownership of the child. One whose cast returns 0 is destroyed here and will not be uncast.
int32_t AbstractAggregateBehavior::CastAndKeep(std::unique_ptr<KYNBehavior> child, BehaviorArgs* args,
                                               BitStream* stream)
{
    if (child == nullptr)
    {
        return 0;
    }
    const int32_t result = child->cast(args, stream);
    if (result != 0)
    {
        // The args are copied after the cast, so uncast later sees them with any change the child
        // made.
        mChildren.push_back({std::move(child), *args});
    }
    return result;
}

int32_t AbstractAggregateBehavior::CastBehaviorChildren(const Parameters& parameters, BehaviorArgs* args,
                                                        BitStream* stream, const char16_t* childTrace)
{
    constexpr std::u16string_view kPrefix = u"behavior";
    int32_t total = 0;
    // The map's order of wide names is the order every client casts in.
    for (const auto& [name, value] : parameters)
    {
        // Names shorter than the prefix fail this comparison too, so they are skipped without a
        // length check.
        if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        {
            continue;
        }
        const int32_t child = ParameterToInt32(value);
        if (childTrace != nullptr)
        {
            SkillTrace(args, childTrace, child);
        }
        total += CastChild(child, args, stream);
    }
    return total;
}
