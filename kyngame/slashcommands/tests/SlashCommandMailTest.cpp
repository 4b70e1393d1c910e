/*
 * Types mail commands into a test world and checks the packets that leave it, byte for byte, along
 * with the messages sent on the way. Golden and Create build the expected bytes, while MailWorld
 * stands in for the inventory and item data that a mailed item is looked up in. The packets list
 * belongs to the world and grows with each packet, so the byte tests clear it before a line or
 * type just one line. The tables give a line, an optional set-up and the events expected in order.
 */
#include "GameplayWorld.h"

#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/GetInventoryItemInSlot.h"
#include "gamemessages/GetItemInfo.h"
#include "gamemessages/SlashCommandFeedbackText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// A golden packet: the world-server mail header, then a zero body of that size with the bytes the case sets.
class Golden
{
public:
    // The seven header bytes come first, with 0x17 (23) as the packet id, and the resize appends
    // the body as zeros. Create's body of 984 bytes thus makes the "packet 991 id 23" expected
    // further down. Fields a case leaves alone stay zero.
    explicit Golden(size_t bodySize) : bytes{0x04, 0x00, 0x17, 0x00, 0x00, 0x00, 0x00}
    {
        bytes.resize(7 + bodySize);
    }
    // Offsets count from the start of the body, not of the packet; the 7 is added in the writers.
    // Each call returns the object so that fields can be chained.
    Golden& U32(size_t at, uint32_t value) { return Little(at, value, 4); }
    Golden& U64(size_t at, uint64_t value) { return Little(at, value, 8); }
    // Writes ASCII as 16-bit little-endian units by setting the low bytes and relying on the zeros
    // already there for the high ones. "bob" at 904 lands in packet bytes 911, 913 and 915. No
    // terminator is written and no bound is checked, so the text must fit in the body.
    Golden& Text(size_t at, const std::string& ascii)
    {
        for (size_t i = 0; i < ascii.size(); ++i)
        {
            bytes[7 + at + 2 * i] = static_cast<uint8_t>(ascii[i]);
        }
        return *this;
    }
    Bytes bytes;

private:
    // Lowest byte first, whatever the byte order of the machine. The amount 8589934592 is 2 to the
    // 33rd, so at 968 only the fifth byte, packet index 979, becomes 2.
    Golden& Little(size_t at, uint64_t value, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
        {
            bytes[7 + at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        return *this;
    }
};

// The create body: recipient at 904, subject at 4, text at 104, currency at 968, item at 976.
Bytes Create(const std::string& recipient, const std::string& subject, const std::string& text,
             uint64_t money, uint64_t item)
{
    // The chain works on a temporary that lives until the end of the statement, and the bytes are
    // copied out of it. The first four body bytes stay zero here, while the other requests write a
    // number there.
    return Golden(984)
        .Text(904, recipient)
        .Text(4, subject)
        .Text(104, text)
        .U64(968, money)
        .U64(976, item)
        .bytes;
}

// The issuer's inventory: slot 3 holds item 0x1122334455 of template 4100, which is unique when the case
// says so. Like a bag item in play, the item has no game object of its own that could name its template.
class MailWorld : public GameplayWorld
{
public:
    // Wider than 32 bits, so an id cut to 32 bits anywhere on the way to the packet would fail the
    // comparison.
    static constexpr KYNOBJID kItem = 0x1122334455;
    bool unique = false;

    // Takes back what a case's set-up changed, so a row that makes the item unique leaves later
    // rows alone.
    void ResetAnswers() override
    {
        unique = false;
        packets.clear();
    }

    MailWorld()
    {
        Record<SlashCommandFeedbackText>("feedback", [](const SlashCommandFeedbackText& feedback)
                                         { return WStringToUTF8(feedback.wsText); });
        // Slot 3 alone holds something; any other slot yields id 0, which the command reports as
        // an empty slot. The comma expression stores the id and then returns true, meaning the
        // query was answered.
        Record<GetInventoryItemInSlot>(
            "slot",
            [](const GetInventoryItemInSlot& in)
            { return std::to_string(in.slot) + " of type " + std::to_string(in.inventoryType); },
            [](GetInventoryItemInSlot& in) { return in.itemID = in.slot == 3 ? kItem : 0, true; });
        // The template is given out here and nowhere else in this world, so the later "item info
        // 4100" proves that the command took it from this record.
        Record<FindInventoryItem>(
            "record",
            [](const FindInventoryItem& find)
            { return std::to_string(find.itemID) + " in type " + std::to_string(find.invType); },
            [](FindInventoryItem& find)
            {
                if (find.itemID == kItem)
                {
                    find.item.id = kItem;
                    find.item.templateID = 4100;
                }
                return true;
            });
        // The flag is read when the query arrives, not when the answer is registered, so a case
        // can still change it after construction.
        Record<GetItemInfo>(
            "item info", [](const GetItemInfo& info) { return std::to_string(info.itemZIM); },
            [this](GetItemInfo& info) { return info.outIsUnique = unique, true; });
    }
};

using SlashCommandMailTest = MailWorld;
const std::string kAt = " @" + std::to_string(SlashWorld::kPlayer);
// The inventory's record of the slot's item looked up in that bag.
std::string InventoryRecord(int type)
{
    return "record " + std::to_string(MailWorld::kItem) + " in type " + std::to_string(type) + kAt;
}

// Each line must give exactly one packet, equal to the golden one in size and in each byte.
TEST_F(SlashCommandMailTest, RequestsHaveTheirGoldenBytes)
{
    struct Packet
    {
        std::u16string line;
        Bytes packet;
    };
    // This is 4886718345, the number typed in the /deletemail row; it needs more than 32 bits, so
    // the row also covers the upper half of the mail id.
    const uint64_t bigMail = 0x123456789ULL;
    // One blank ends the subject, and a second one belongs to the text, as " two blanks" shows. A
    // mail id that is no number, such as x, goes out as 0 and does not stop the request.
    for (const Packet& c : std::vector<Packet>{
             {u"/checkmail now", Golden(4).U32(0, 3).bytes},
             {u"/sendmail bob hello see you at the race",
              Create("bob", "hello", "see you at the race", 0, 0)},
             {u"/sendmail bob hello  two blanks", Create("bob", "hello", " two blanks", 0, 0)},
             {u"/mailmoney bob 250", Create("bob", "", "", 250, 0)},
             {u"/mailmoney bob 8589934592", Create("bob", "", "", 8589934592ULL, 0)},
             {u"/mailitem bob 3", Create("bob", "", "", 0, MailWorld::kItem)},
             {u"/deletemail 4886718345",
              Golden(24).U32(0, 7).U64(8, bigMail).U64(16, SlashWorld::kPlayer).bytes},
             {u"/takemailitems 12", Golden(24).U32(0, 5).U64(8, 12).U64(16, SlashWorld::kPlayer).bytes},
             {u"/takemailitems x", Golden(24).U32(0, 5).U64(16, SlashWorld::kPlayer).bytes},
         })
    {
        packets.clear();
        Type(c.line);
        // Stops the test unless there is one packet, because the next line indexes it.
        ASSERT_EQ(1u, packets.size()) << WStringToUTF8(c.line);
        EXPECT_EQ(c.packet, packets[0]) << WStringToUTF8(c.line);
    }
}

// The three inputs are longer than their fields, and each must lose its tail without touching the
// neighbouring field.
TEST_F(SlashCommandMailTest, TextsAreCutToTheirFields)
{
    const std::u16string longName(40, u'r');
    const std::u16string longSubject(60, u's');
    const std::u16string longText(450, u't');
    Type(u"/sendmail " + longName + u" " + longSubject + u" " + longText);
    ASSERT_EQ(1u, packets.size());
    // The lengths follow from the offsets in Create. The recipient has 968 - 904 = 64 bytes or 32
    // units, the subject 100 bytes or 50, the text 800 bytes or 400. One unit of each stays zero
    // as the end mark, leaving 31, 49 and 399 characters.
    EXPECT_EQ(Create(std::string(31, 'r'), std::string(49, 's'), std::string(399, 't'), 0, 0), packets[0]);
}

TEST_F(SlashCommandMailTest, TooFewArgumentsSendNothing)
{
    RunCases({
        {u"/sendmail bob hello", nullptr, Invalid("/sendmail")},
        {u"/mailitem bob", nullptr, Invalid("/mailitem")},
        {u"/mailmoney bob", nullptr, Invalid("/mailmoney")},
        {u"/deletemail", nullptr, Invalid("/deletemail")},
        {u"/takemailitems", nullptr, Invalid("/takemailitems")},
    });
    EXPECT_TRUE(packets.empty());
}

TEST_F(SlashCommandMailTest, MailItemFindsTheItemAndRefusesEmptySlotsAndUniqueItems)
{
    // The order matters: the slot gives the item id, the id gives the record, the record's
    // template gives the item info, and the packet follows last.
    const std::vector<std::string> checked = {"slot 3 of type 0" + kAt, InventoryRecord(0),
                                              "item info 4100" + kAt, "packet 991 id 23"};
    // Type words match in any letter case, and an unknown one falls back to type 0 after a
    // feedback line. An empty slot ends the chain after the first query. A unique item ends it
    // after the item info, so no packet appears in those rows.
    RunCases({
        {u"/mailitem bob 3", nullptr, checked},
        {u"/mailitem bob 3 normal", nullptr, checked},
        {u"/mailitem bob 3 Bricks",
         nullptr,
         {"slot 3 of type 2" + kAt, InventoryRecord(2), "item info 4100" + kAt, "packet 991 id 23"}},
        {u"/mailitem bob 3 MODELS",
         nullptr,
         {"slot 3 of type 5" + kAt, InventoryRecord(5), "item info 4100" + kAt, "packet 991 id 23"}},
        {u"/mailitem bob 3 module",
         nullptr,
         {"slot 3 of type 6" + kAt, InventoryRecord(6), "item info 4100" + kAt, "packet 991 id 23"}},
        {u"/mailitem bob 3 property",
         nullptr,
         {"slot 3 of type 8" + kAt, InventoryRecord(8), "item info 4100" + kAt, "packet 991 id 23"}},
        {u"/mailitem bob 3 chest", nullptr,
         Join({"feedback Sorry, don't recognize inventory type: (chest), using default inventory." + kAt},
              checked)},
        {u"/mailitem bob 7", nullptr, {"slot 7 of type 0" + kAt, "chat 0: No item found in slot 7"}},
        {u"/mailitem bob 3",
         [](GameplayWorld& w) { static_cast<MailWorld&>(w).unique = true; },
         {"slot 3 of type 0" + kAt, InventoryRecord(0), "item info 4100" + kAt,
          "chat 1: You cannot mail a unique item to another player."}},
        {u"/mailitem bob 3 models",
         [](GameplayWorld& w) { static_cast<MailWorld&>(w).unique = true; },
         {"slot 3 of type 5" + kAt, InventoryRecord(5), "item info 4100" + kAt,
          "chat 1: You cannot mail a unique item to another player."}},
    });
}
} // namespace
