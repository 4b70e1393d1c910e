#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameMessageBase;
class GameMessageCreatorBase;

// The rows of the message definition tables as the build compiled them: one per message class, in id order.
class GameMessageCatalogue
{
public:
    struct Row
    {
        int32_t id;
        const char* name;
        uint32_t flags;
    };

    static constexpr int32_t kSlotCount = 1210;

    static const Row* begin();
    static const Row* end();
    static size_t size();

    // Puts one new creator into the slot of each class's id; slots is sized kSlotCount.
    // Whether every list of the message fits the count it travels behind: a list behind an 8-bit count
    // holds at most 255 entries, and one more would go out as its count modulo 256.
    static bool CountsFit(const GameMessageBase& message);

    static void AddCreators(std::vector<std::unique_ptr<GameMessageCreatorBase>>& slots);
};
