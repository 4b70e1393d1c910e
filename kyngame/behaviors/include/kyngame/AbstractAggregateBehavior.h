#pragma once

#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"

#include <memory>
#include <vector>

// Base of the behaviours that cast children and undo them with themselves: each child is kept with the
// args as they stood right after its cast.
class AbstractAggregateBehavior : public KYNBehavior
{
public:
    using KYNBehavior::KYNBehavior;
    ~AbstractAggregateBehavior() override;

    // Last child first, each with its own stored args; the list is empty afterwards.
    void uncast(BehaviorArgs* args) override;

    // Creates, casts and keeps one child; answers its result (0 without a child).
    int32_t CastChild(int32_t childBehaviorID, BehaviorArgs* args, BitStream* stream);

protected:
    // Casts, in name order, the child of every parameter whose name begins with "behavior" (traced with the
    // format when given); answers the sum of their results.
    int32_t CastBehaviorChildren(const Parameters& parameters, BehaviorArgs* args, BitStream* stream,
                                 const char16_t* childTrace);
    // Casts a made child and keeps it when it succeeded.
    int32_t CastAndKeep(std::unique_ptr<KYNBehavior> child, BehaviorArgs* args, BitStream* stream);

private:
    struct CastChildEntry
    {
        std::unique_ptr<KYNBehavior> child;
        BehaviorArgs args;
    };
    std::vector<CastChildEntry> mChildren;
};
