#pragma once

#include <cstdint>

// The caster's imagination as a cast pays for it.
class KYNSkillCaster
{
public:
    static constexpr uint32_t kKeepLocal = 0x8000;

    virtual ~KYNSkillCaster() = default;
    virtual int32_t GetImagination(uint64_t casterID) = 0;
    // flags carry kKeepLocal: the client's own imagination does not change, the server takes the cost.
    virtual void ModifyImagination(uint64_t casterID, int32_t amount, uint32_t flags) = 0;
    virtual void SkillFailure(uint64_t casterID, int32_t skillenum) = 0;
};
