#pragma once

#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNDeleteAllGameObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stream fields as bit text, the way the bit stream lays them out: each byte most significant bit first,
// the bytes of a wider value lowest first.
inline std::string FieldBits(uint64_t value, int bytes)
{
    std::string bits;
    for (int byte = 0; byte < bytes; ++byte)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            bits += ((value >> (byte * 8 + bit)) & 1) != 0 ? '1' : '0';
        }
    }
    return bits;
}
inline std::string U8(uint64_t value)
{
    return FieldBits(value, 1);
}
inline std::string U16(uint64_t value)
{
    return FieldBits(value, 2);
}
inline std::string U32(uint64_t value)
{
    return FieldBits(value, 4);
}
inline std::string U64(uint64_t value)
{
    return FieldBits(value, 8);
}

// The bits written into a stream, as text.
inline std::string BitsOf(const BitStream& stream)
{
    std::string bits;
    for (uint32_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
    {
        bits += ((stream.GetData()[i / 8] >> (7 - i % 8)) & 1) != 0 ? '1' : '0';
    }
    return bits;
}

// Points of float geometry agree to a thousandth.
inline void ExpectNear(const NiPoint3& actual, const NiPoint3& expected, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << label;
}

// A stream of the bit text's bits (the last byte padded with zero bits), ready to be read.
inline std::unique_ptr<BitStream> StreamOfBits(const std::string& bits)
{
    auto stream = std::make_unique<BitStream>();
    for (const char bit : bits)
    {
        stream->Write(bit == '1');
    }
    return stream;
}

// The skill world in both roles: a tree is cast in world A as the casting client casts (CastSkill: the
// originator is the caster, isCaster and writeStream set), and the whole bytes, as StartSkill carries them,
// are replayed in world B, a fresh world of the same scenario, as an echo replays them (EchoStartSkill:
// neither set).
class SkillStreamWorld : public SkillWorldTest
{
protected:
    struct Role
    {
        int32_t result = 0;
        std::vector<std::string> sent;
        // Deciding: the bits written; replaying: the read position afterwards and the bits left unread.
        std::string bits;
        uint32_t readOffset = 0;
        std::string unread;
        bool readError = false;
    };

    // The world of the scenario again, as a second client sees it.
    void Replace(const std::string& scenario)
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        probes.clear();
        statusEffects.clear();
        skills.clear();
        Place(scenario);
    }

    Role Decide(int32_t behaviorID, KYNOBJID caster, KYNOBJID target, bool serializeOnly = false)
    {
        heard.clear();
        BehaviorArgs args;
        args.casterID = caster;
        args.originatorID = caster;
        args.targetID = target;
        args.isCaster = true;
        args.writeStream = true;
        args.serializeOnly = serializeOnly;
        args.skillHandle = 1;
        written = std::make_unique<BitStream>();
        Role role;
        std::unique_ptr<KYNBehavior> tree = KYNBehavior::CreateBehavior(behaviorID);
        EXPECT_NE(tree, nullptr) << behaviorID;
        if (tree == nullptr)
        {
            return role;
        }
        role.result = tree->cast(&args, written.get());
        tree->uncast(&args);
        written->AlignWriteToByteBoundary();
        role.sent = Sent();
        role.bits = BitsOf(*written);
        return role;
    }

    Role Replay(int32_t behaviorID, KYNOBJID caster, KYNOBJID target, const BitStream& bytes)
    {
        BitStream copy(bytes.GetData(), bytes.GetNumberOfBytesUsed(), true);
        return ReplayStream(behaviorID, caster, target, copy);
    }

    Role ReplayStream(int32_t behaviorID, KYNOBJID caster, KYNOBJID target, BitStream& stream)
    {
        heard.clear();
        BehaviorArgs args;
        args.casterID = caster;
        args.originatorID = caster;
        args.targetID = target;
        args.skillHandle = 1;
        Role role;
        std::unique_ptr<KYNBehavior> tree = KYNBehavior::CreateBehavior(behaviorID);
        EXPECT_NE(tree, nullptr) << behaviorID;
        if (tree == nullptr)
        {
            return role;
        }
        role.result = tree->cast(&args, &stream);
        tree->uncast(&args);
        role.sent = Sent();
        role.readOffset = stream.GetReadOffset();
        const std::string all = BitsOf(stream);
        role.unread = role.readOffset < all.size() ? all.substr(role.readOffset) : "";
        role.readError = stream.GetReadError();
        return role;
    }

    // Casts in world A and replays in world B; both must cast the same children on the same targets and
    // send the same, and the replay must read every written bit but the zero padding.
    void ExpectBothRolesAgree(const std::string& scenario, int32_t behaviorID, KYNOBJID caster,
                              KYNOBJID target, const std::string& label)
    {
        Replace(scenario);
        const Role decided = Decide(behaviorID, caster, target);
        const std::unique_ptr<BitStream> bytes = std::move(written);
        Replace(scenario);
        const Role replayed = Replay(behaviorID, caster, target, *bytes);
        EXPECT_EQ(Normalised(replayed.sent), Normalised(decided.sent)) << label;
        EXPECT_EQ(replayed.unread.find('1'), std::string::npos) << label << ": " << replayed.unread;
        EXPECT_LE(decided.bits.size() - replayed.readOffset, 7u) << label;
        EXPECT_FALSE(replayed.readError) << label;
    }

    // Only the casting client claims a hit on a non-character as its own.
    static std::vector<std::string> Normalised(std::vector<std::string> lines)
    {
        for (std::string& line : lines)
        {
            const std::string claimed = "bClientHit=true";
            if (const size_t at = line.find(claimed); at != std::string::npos)
            {
                line.replace(at, claimed.size(), "bClientHit=false");
            }
        }
        return lines;
    }

    std::unique_ptr<BitStream> written;
};
