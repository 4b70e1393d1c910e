#pragma once

#include <cstdint>

class BitStream;
class KYNInterfaceTable;

// The mail client: shows the server's mail answers (the mailbox and the results of the create, delete and
// attachment requests) in the chat box.
class KynClientMailManager
{
public:
    // The answer kinds, the first field of every mail packet.
    enum Answer : uint32_t
    {
        MAIL_CREATE_RESULT = 1,
        MAIL_LIST = 4,
        MAIL_COLLECT_RESULT = 6,
        MAIL_DELETE_RESULT = 8,
    };
    // More than a mailbox holds; a longer list is refused as damaged.
    static constexpr uint32_t kMaxMails = 256;

    explicit KynClientMailManager(KYNInterfaceTable& table) : mTable(table) {}

    // The body after the packet header; false (the stream's read-error flag set) for a damaged one.
    bool HandlePacket(BitStream& body);

private:
    KYNInterfaceTable& mTable;
};
