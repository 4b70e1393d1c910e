#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <optional>
#include <string>

namespace BRIK
{
class QVBehavior;
}
class B3Part;

// The program's twin of a library behaviour: its name, its text attributes and vectors stored as text (three
// numbers of 6 significant digits with single spaces, the same in every locale), and the part it is bound to.
class B3Behavior : public NiRefObject
{
public:
    // Adds a reference to the behaviour.
    explicit B3Behavior(BRIK::QVBehavior* behavior);
    ~B3Behavior() override;
    B3Behavior(const B3Behavior&) = delete;
    B3Behavior& operator=(const B3Behavior&) = delete;

    std::u16string getName() const;
    // Null unbinds the behaviour.
    void bindPart(B3Part* part);
    // The text of an attribute; none when the behaviour has no such attribute.
    std::optional<std::u16string> getAttribute(const char16_t* name) const;
    bool hasAttribute(const char16_t* name) const { return getAttribute(name).has_value(); }
    void setAttribute(const char16_t* name, const std::u16string& text);
    void setVector(const char16_t* name, const NiPoint3& vector);
    // False when the attribute is missing or does not read as three numbers.
    bool getVector(const char16_t* name, NiPoint3& vector) const;
    // As the vectors, made unit length before writing and after reading.
    void setDirection(const char16_t* name, const NiPoint3& direction);
    bool getDirection(const char16_t* name, NiPoint3& direction) const;

    // The text form of a vector, and its reading (false unless three numbers stand at its start).
    static std::u16string VectorText(const NiPoint3& vector);
    static bool ReadVector(const std::u16string& text, NiPoint3& vector);

private:
    BRIK::QVBehavior* mBehavior;
};

using B3BehaviorPtr = NiPointer<B3Behavior>;
