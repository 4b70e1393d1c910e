#pragma once

#include <cstdint>

// What a contact point between two bodies carries for as long as it exists: a user value (0 until somebody
// sets one) and flags, of which the disabled flag keeps the solver from answering the contact.
class hkpContactPointProperties
{
public:
    static constexpr uint8_t CONTACT_IS_DISABLED = 8;

    uint32_t getUserData() const { return m_userData; }
    void setUserData(uint32_t data) { m_userData = data; }
    bool isDisabled() const { return (m_flags & CONTACT_IS_DISABLED) != 0; }

    uint32_t m_userData = 0;
    uint8_t m_flags = 0;
};
