#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Object.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/String.h"

namespace BRIK
{

class BehaviorElement;

// A named record of text attributes that a game attaches to one element of a model.
class Behavior : public virtual Object
{
public:
    explicit Behavior(const String& name_) : name(name_) {}

    // Later pairs of one name win.
    void SetAttributes(const BasicArray<StorageScene2::Attribute>& pairs);
    // A shared empty text when the name is absent.
    const String& GetAttribute(const String& attributeName) const;
    bool HasAttribute(const String& attributeName) const { return attributes.count(attributeName) != 0; }
    void SetAttribute(const String& attributeName, const String& value) { attributes[attributeName] = value; }
    // Leaves the current owner (if any) for the element.
    void SetOwner(BehaviorElement* element);
    void Detach();
    // Appends the behaviour's record: its name and its attributes in key order.
    void SaveTo(BasicArray<StorageScene2::Behavior>& out) const;

    String name;
    // Not counted; the owner's list holds the behaviour.
    BehaviorElement* owner = nullptr;
    BasicMap<String, String> attributes;
};

} // namespace BRIK
