/*
 * Keeps a behavior's attributes and its link to the element that owns it. SetOwner and Detach
 * change the element's list together with the owner pointer, so the two agree.
 */
#include "bricklib/Behavior.h"

#include "bricklib/BehaviorElement.h"

namespace BRIK
{

void Behavior::SetAttributes(const BasicArray<StorageScene2::Attribute>& pairs)
{
    // Merges into what is there: keys missing from pairs keep their values, and of a repeated key
    // the last value wins.
    for (const StorageScene2::Attribute& pair : pairs)
        attributes[pair.key] = pair.value;
}

const String& Behavior::GetAttribute(const String& attributeName) const
{
    // Static, because the returned reference must outlive the call.
    static const String empty;
    auto it = attributes.find(attributeName);
    return it == attributes.end() ? empty : it->second;
}

void Behavior::SaveTo(BasicArray<StorageScene2::Behavior>& out) const
{
    StorageScene2::Behavior& record = out.emplace_back();
    record.name = name;
    for (const auto& [key, value] : attributes)
        record.attributes.push_back(StorageScene2::Attribute{key, value});
}

void Behavior::SetOwner(BehaviorElement* element)
{
    if (owner)
        owner->RemoveBehavior(this);
    owner = element;
    if (owner)
        owner->AddBehavior(this);
}

void Behavior::Detach()
{
    if (owner)
        owner->RemoveBehavior(this);
    owner = nullptr;
}

} // namespace BRIK
