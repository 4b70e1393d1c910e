/*
 * Drives a KynTestServerZonePlay from a test through serialized messages in both directions.
 * Client turns a message into bytes and passes them to play, whose answers reach the constructor's
 * callback and gather in sent. Take lists them and moves them to last, where Answer decodes one by
 * its index. A test therefore calls Client, then Take, then Answer.
 */
#pragma once

#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The zone's play of one player with every answer kept as it would travel: target, id and payload; the
// answers are read back as "who:message" lines, each target named as the fixture names it.
class ZonePlayHarness : public ::testing::Test
{
public:
    static constexpr KYNOBJID kPlayer = 0x1000000000000101ull;

    struct Sent
    {
        KYNOBJID target;
        int32_t id;
        std::vector<uint8_t> payload;
    };

    explicit ZonePlayHarness(std::map<KYNOBJID, std::string> names)
        : names(std::move(names)),
          play(
              [this](KYNOBJID target, const GameMessageBase& message)
              {
                  BitStream payload;
                  message.serialize(payload);
                  sent.push_back({target, message.messageID,
                                  std::vector<uint8_t>(payload.GetData(),
                                                       payload.GetData() + payload.GetNumberOfBytesUsed())});
              })
    {
        // The parameter hides the member and is already moved from, so this-> is needed; a
        // caller's own entry for kPlayer is overwritten.
        this->names[kPlayer] = "player";
        // Anything sent while loading is already in sent, so a test's first Take includes it.
        play.OnZoneLoaded(kPlayer);
    }

    template <typename Message> bool Client(KYNOBJID target, const Message& message)
    {
        BitStream payload;
        message.serialize(payload);
        BitStream in(payload.GetData(), payload.GetNumberOfBytesUsed(), false);
        return play.Handle(target, message.messageID, in);
    }

    // The answers since the last look, as "target:message" lines.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        for (const Sent& s : sent)
        {
            const auto named = names.find(s.target);
            lines.push_back((named != names.end() ? named->second : "other") + ":" + std::to_string(s.id));
        }
        // Replaces the previous batch even when nothing was sent, so Answer's indexes match the
        // lines just returned.
        last = std::move(sent);
        sent.clear();
        return lines;
    }

    // An index past the latest Take throws from at(); a failed decode is only recorded as a test
    // failure, and the message is still returned.
    template <typename Message> std::unique_ptr<Message> Answer(size_t index)
    {
        auto message = std::make_unique<Message>();
        BitStream in(last.at(index).payload.data(), static_cast<uint32_t>(last.at(index).payload.size()),
                     false);
        EXPECT_TRUE(message->unserialize(in));
        return message;
    }

    std::map<KYNOBJID, std::string> names;
    std::vector<Sent> sent;
    std::vector<Sent> last;
    // Declared last so that names, sent and last exist before play and outlive it.
    KynTestServerZonePlay play;
};
