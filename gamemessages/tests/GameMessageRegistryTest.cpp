/*
 * Checks the table that turns a message id or name into a new message, and the flags that describe
 * each message class. Lookups by id, by name and from a network payload go through one shared
 * registry; a creator found there builds a wrapper that carries the target id and the message
 * itself. Fixed totals tie the registry to the catalogue, since both must know the same 1142
 * classes with equal ids, names and flags. Adding or removing a class therefore means adjusting
 * the list of empty ids and the totals in these tests.
 */
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageCatalogue.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/TogglePlayerFwdToCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace
{
// Ids below 1210 that have no creator. These 68 and the 1142 filled slots add up to 1210. The set
// built from the list would come out smaller than 68 if an id were entered twice.
const int32_t kEmptyIds[] = {11,   45,   80,   81,   117,  127,  180,  182,  184,  189,  200,  222, 225, 313,
                             384,  398,  452,  538,  539,  691,  692,  712,  714,  720,  734,  735, 741, 829,
                             851,  890,  891,  892,  897,  900,  901,  902,  932,  938,  939,  942, 970, 971,
                             972,  973,  974,  975,  976,  977,  978,  979,  980,  981,  990,  991, 992, 1026,
                             1060, 1061, 1062, 1082, 1084, 1085, 1140, 1164, 1186, 1189, 1191, 1199};

// Casts each 16-bit unit to a char, so it is exact for ASCII only. One unit gives one character,
// which lets a test apply the length of the wide string to the narrow one.
std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

uint32_t FlagsOf(const GameMessageCreatorBase& creator)
{
    uint32_t flags = 0;
    return creator.GetFlags(flags);
}
} // namespace

TEST(GameMessageRegistry, SlotsByIdWithTheEmptyIds)
{
    const auto& registry = GameMessageRegistry::Instance();
    EXPECT_EQ(&registry, &GameMessageRegistry::Instance());
    ASSERT_EQ(registry.GetCreators().size(), 1210u);
    const std::set<int32_t> empty(std::begin(kEmptyIds), std::end(kEmptyIds));
    ASSERT_EQ(empty.size(), 68u);
    int filled = 0;
    for (int32_t id = 0; id < 1210; ++id)
    {
        const auto* creator = registry.FindCreatorByID(id);
        // Tests both directions at once: a listed id that has a creator fails, and so does an
        // unlisted id without one.
        EXPECT_EQ(creator == nullptr, empty.count(id) == 1) << id;
        if (creator)
        {
            ++filled;
            EXPECT_EQ(creator->GetID(), id);
            EXPECT_EQ(creator, registry.GetCreators()[id].get());
        }
    }
    EXPECT_EQ(filled, 1142);
    // One below and one past the valid range 0 to 1209 give null.
    EXPECT_EQ(registry.FindCreatorByID(-1), nullptr);
    EXPECT_EQ(registry.FindCreatorByID(1210), nullptr);
    EXPECT_EQ(std::string(registry.FindCreatorByID(1209)->Create(0)->GetGameMessage().getName()),
              "UpdateChatMode");
}

// A name finds a creator only if it matches exactly, including case and trailing spaces, and only
// if the class publishes it. SetLocalPosition, ExhibitVote and UpdateChatMode have creators under
// the ids 6, 616 and 1209 but publish no name, so looking them up by name gives null.
TEST(GameMessageRegistry, NamesAreExactAndOnlyForConvertingClasses)
{
    const auto& registry = GameMessageRegistry::Instance();
    EXPECT_EQ(registry.GetNamedCount(), 887u);
    const struct
    {
        const char* name;
        int32_t id; // -1: no creator under that name
    } cases[] = {
        {"GetPosition", 0},
        {"getposition", -1},
        {"GetPosition ", -1},
        {"SetLocalPosition", -1},
        {"Teleport", 15},
        {"GetZIM", 212},
        {"PortalSetKYNOBJIDXXX", 498},
        {"FindProperty", 591},
        {"ExhibitVote", -1},
        {"UpdateChatMode", -1},
        {"", -1},
    };
    for (const auto& c : cases)
    {
        const auto* creator = registry.FindCreatorByName(c.name);
        if (c.id < 0)
        {
            EXPECT_EQ(creator, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(creator, nullptr) << c.name;
        EXPECT_EQ(creator->GetID(), c.id) << c.name;
    }
    // Splits the named creators at id 590: 485 up to there, which leaves 887 - 485 = 402 above. If
    // one class gains a name and another loses it across that border, the total stays the same but
    // this number changes.
    int low = 0;
    for (const auto& creator : registry.GetCreators())
        if (creator && creator->GetName() && creator->GetID() <= 590)
            ++low;
    EXPECT_EQ(low, 485);
}

// The published name serves the lookup by name and can be null, while the message's own name is
// there in either case: Teleport has both, ExhibitVote just the second. A created message must
// repeat the id and flags of its creator.
TEST(GameMessageRegistry, CreatorsReportTheirClassFacts)
{
    const auto& registry = GameMessageRegistry::Instance();
    const struct
    {
        int32_t id;
        const char* published; // null: the creator publishes no name
        const char* messageName;
        uint32_t flags;
    } cases[] = {
        {15, "Teleport", "Teleport", 0x7E44},    {6, nullptr, "SetLocalPosition", 0x0140},
        {259, nullptr, "RemoveFriendByName", 0}, {591, "FindProperty", "FindProperty", 0x6100},
        {616, nullptr, "ExhibitVote", 0x0702},   {1209, nullptr, "UpdateChatMode", 0x0641},
    };
    for (const auto& c : cases)
    {
        const auto* creator = registry.FindCreatorByID(c.id);
        ASSERT_NE(creator, nullptr) << c.id;
        EXPECT_EQ(FlagsOf(*creator), c.flags) << c.id;
        if (c.published)
        {
            EXPECT_STREQ(creator->GetName(), c.published);
        }
        else
        {
            EXPECT_EQ(creator->GetName(), nullptr) << c.id;
        }
        auto wrapper = creator->Create(5);
        // The argument of Create becomes the target id. The header id is 5003 for each of these
        // classes, so messageID is what tells them apart.
        EXPECT_EQ(wrapper->msgID, 5003u);
        EXPECT_EQ(wrapper->targetID, 5u);
        EXPECT_STREQ(wrapper->GetGameMessage().getName(), c.messageName);
        EXPECT_EQ(wrapper->GetGameMessage().messageID, c.id);
        EXPECT_EQ(wrapper->GetGameMessage().flags, c.flags);
    }
}

TEST(GameMessageRegistry, EveryCreatedMessageMatchesItsCatalogueRow)
{
    const auto& registry = GameMessageRegistry::Instance();
    // There are as many rows as filled slots, and another test shows that row ids strictly
    // increase. Finding a creator for each row therefore also proves that no creator lacks a row.
    ASSERT_EQ(GameMessageCatalogue::size(), 1142u);
    for (const auto& row : GameMessageCatalogue())
    {
        const auto* creator = registry.FindCreatorByID(row.id);
        ASSERT_NE(creator, nullptr) << row.id;
        auto wrapper = creator->Create(0);
        const GameMessageBase& m = wrapper->GetGameMessage();
        EXPECT_EQ(m.messageID, row.id);
        EXPECT_EQ(m.flags, row.flags) << row.name;
        EXPECT_EQ(FlagsOf(*creator), row.flags);
        EXPECT_STREQ(m.getName(), row.name);
        EXPECT_EQ(m.rerouteID, 0u);
        EXPECT_EQ(m.ignoreID, 0u);
        // A creator publishes a name exactly when its flags contain at least one bit of the
        // conversion mask, so a change to those flags also changes what can be found by name.
        EXPECT_EQ(creator->GetName() != nullptr, (row.flags & GameMessageBase::kConversionMask) != 0)
            << row.name;
        std::u16string printed;
        m.toString(printed);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. A class without fields passes this check and the next, because the opening
        // brace is followed by a space and the closing one is preceded by its own.
        EXPECT_EQ(Narrow(printed).rfind(std::string(row.name) + "{ ", 0), 0u) << row.name;
        EXPECT_EQ(Narrow(printed).substr(printed.size() - 2), " }") << row.name;
    }
}

TEST(GameMessageCatalogue, FlagInvariantsHoldForEveryRow)
{
    int kinds[6] = {};
    int multiplicity[3] = {};
    int bit8 = 0;
    std::set<std::string> folded;
    int32_t previous = -1;
    for (const auto& row : GameMessageCatalogue())
    {
        EXPECT_GT(row.id, previous) << "rows in increasing id order";
        previous = row.id;
        // The low six bits hold a kind from 0 to 5 and the next two a value from 0 to 2.
        // Teleport's 0x7E44 gives kind 4, and 0x7E44 >> 6 is 0x1F9, whose low two bits are 1.
        const uint32_t kind = row.flags & 0x3F;
        ASSERT_LE(kind, 5u) << row.name;
        ++kinds[kind];
        const uint32_t many = (row.flags >> 6) & 3;
        ASSERT_LE(many, 2u) << row.name;
        ++multiplicity[many];
        if (many == 2)
        {
            EXPECT_EQ(kind, 0u) << row.name;
        }
        // The bits 0x200 and 0x400 are set together, and only with a nonzero kind. ExhibitVote's
        // 0x0702 has kind 2 and both bits; FindProperty's 0x6100 has kind 0 and neither.
        EXPECT_EQ((row.flags & 0x200) != 0, kind != 0) << row.name;
        EXPECT_EQ((row.flags & 0x200) != 0, (row.flags & 0x400) != 0) << row.name;
        EXPECT_EQ(row.flags & ~0x7FFFu, 0u) << row.name;
        bit8 += (row.flags & 0x100) != 0;
        std::string lower(row.name);
        // The lambda takes an unsigned char because tolower is undefined for negative values other
        // than EOF, which a plain char could produce.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(folded.insert(lower).second) << "names differ even without regard to case: " << row.name;
        for (const char* p = row.name; *p; ++p)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*p))) << row.name;
    }
    // The six kinds add up to all 1142 rows, as do the three multiplicities. The nonzero kinds
    // make 131 + 112 + 21 + 90 + 32 = 386, the same number as the classes with a wire form counted
    // in the network test.
    EXPECT_EQ(kinds[0], 756);
    EXPECT_EQ(kinds[1], 131);
    EXPECT_EQ(kinds[2], 112);
    EXPECT_EQ(kinds[3], 21);
    EXPECT_EQ(kinds[4], 90);
    EXPECT_EQ(kinds[5], 32);
    EXPECT_EQ(multiplicity[0], 423);
    EXPECT_EQ(multiplicity[1], 711);
    EXPECT_EQ(multiplicity[2], 8);
    EXPECT_EQ(bit8, 908);
}

TEST(GameMsgWrapper, HeaderTargetAndEmbeddedMessage)
{
    GameMsgWrapper<PlayFXEffect> wrapper(42);
    EXPECT_EQ(wrapper.msgID, 5003u);
    EXPECT_EQ(wrapper.sourceLine, 125);
    EXPECT_STREQ(wrapper.sourceFunction, "BaseMessage::BaseMessage");
    EXPECT_EQ(wrapper.targetID, 42u);
    EXPECT_EQ(wrapper.msg.messageID, PlayFXEffect::kID);
    EXPECT_EQ(wrapper.msg.flags, PlayFXEffect::kFlags);
    EXPECT_EQ(&wrapper.GetGameMessage(), &wrapper.msg);

    // The wrapper prints its message and nothing of its own header, so the text equals that of a
    // bare message with default fields.
    std::u16string wrapped;
    wrapper.toString(wrapped);
    std::u16string bare;
    PlayFXEffect().toString(bare);
    EXPECT_EQ(wrapped, bare);
    EXPECT_EQ(wrapped.find(u"MSGID:"), std::u16string::npos);

    GameMsgWrapper<TogglePlayerFwdToCamera> empty(0);
    std::u16string text;
    empty.toString(text);
    EXPECT_EQ(Narrow(text), "TogglePlayerFwdToCamera{  }");
}

TEST(GameMsgWrapper, HeapWrappersAreIndependentAndDeleteThroughTheBase)
{
    const auto* creator = GameMessageRegistry::Instance().FindCreatorByID(PlayFXEffect::kID);
    auto first = creator->Create(1);
    auto second = creator->Create(0);
    // The cast is valid because the creator was looked up by this class's id. A thousand
    // characters do not fit inside the string object, so they sit in a separate heap block, and
    // deleting through BaseMessage releases that block only by way of a virtual destructor.
    static_cast<PlayFXEffect&>(first->GetGameMessage()).name = std::string(1000, 'x');
    EXPECT_NE(&first->GetGameMessage(), &second->GetGameMessage());
    std::unique_ptr<BaseMessage> asBase = std::move(first);
    asBase.reset();
    EXPECT_EQ(static_cast<PlayFXEffect&>(second->GetGameMessage()).name, "");
    EXPECT_EQ(second->targetID, 0u);
}

TEST(GameMessageRegistry, NetworkMessagesThatDoNotReadAreNotHandedOut)
{
    const auto& registry = GameMessageRegistry::Instance();
    PlayFXEffect sent;
    sent.name = "spark";
    BitStream full;
    sent.serialize(full);

    // PlayFXEffect consists of whole bytes, so a stream built from its byte count ends exactly
    // where the message does, without padding bits.
    BitStream whole(full.GetData(), full.GetNumberOfBytesUsed(), false);
    auto received = registry.CreateFromNetwork(PlayFXEffect::kID, 12, whole);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->targetID, 12u);
    EXPECT_EQ(received->GetGameMessage().flags, PlayFXEffect::kFlags | GameMessageBase::kFromNetwork);
    EXPECT_EQ(static_cast<PlayFXEffect&>(received->GetGameMessage()).name, "spark");

    // effectID and the two string counts alone take 4 + 4 + 4 = 12 bytes, so 10 cannot reach the
    // text of name. The caller gets null instead of a half-filled message, and the error stays on
    // the stream.
    BitStream cut(full.GetData(), 10, false);
    EXPECT_EQ(registry.CreateFromNetwork(PlayFXEffect::kID, 12, cut), nullptr);
    EXPECT_TRUE(cut.GetReadError());
    BitStream any(full.GetData(), 4, false);
    EXPECT_EQ(registry.CreateFromNetwork(11, 12, any), nullptr) << "no class for id 11";

    // Classes without a wire form never come from the network, whatever the payload: their base reading
    // would answer true for an empty one.
    int wire = 0;
    // Covers the empty slots too, where HasWireForm has to answer false without a creator to ask.
    for (int32_t id = 0; id < GameMessageRegistry::kSlotCount; ++id)
    {
        const GameMessageCreatorBase* creator = registry.FindCreatorByID(id);
        const bool reads = creator != nullptr && (FlagsOf(*creator) & GameMessageBase::kHasUnserialize) != 0;
        EXPECT_EQ(registry.HasWireForm(id), reads) << id;
        wire += reads;
        if (creator != nullptr && !reads)
        {
            BitStream empty;
            EXPECT_EQ(registry.CreateFromNetwork(id, 12, empty), nullptr) << id;
        }
    }
    EXPECT_EQ(wire, 386);
    EXPECT_FALSE(registry.HasWireForm(144)) << "MoveToDeleteQueue lives in the client only";
    EXPECT_FALSE(registry.HasWireForm(-1));
    EXPECT_FALSE(registry.HasWireForm(GameMessageRegistry::kSlotCount));
}
