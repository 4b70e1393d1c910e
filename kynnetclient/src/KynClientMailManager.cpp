/*
 * Reads the mail server's answers and shows them as chat lines. The first number of a packet
 * selects the answer: a list brings whole mails, the other kinds a single result code.
 * HandlePacket returns false for a packet that it could not read or does not know.
 */
#include "kynnetclient/KynClientMailManager.h"

#include "gamemessages/BitStream.h"
#include "kyngame/KYNReplicaWString.h"
#include "kynnetclient/KynChatLine.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"

#include <string>
#include <vector>

namespace
{
// An id, and the sender, subject and text counts: the least a mail takes.
constexpr uint32_t kMinMailBytes = 8 + 3 * 4;

struct Mail
{
    int64_t id = 0;
    std::u16string sender;
    std::u16string subject;
    std::u16string text;
};
} // namespace

bool KynClientMailManager::HandlePacket(BitStream& body)
{
    uint32_t answer = 0;
    if (!body.Read(answer))
    {
        return false;
    }
    if (answer == MAIL_LIST)
    {
        uint32_t count = 0;
        // Bounds the count before the vector is sized by it: with 20 bytes as the least for a
        // mail, a list of 3 needs 60 unread bytes. The 64-bit product cannot overflow.
        if (!body.Read(count) || count > kMaxMails ||
            uint64_t(count) * kMinMailBytes > body.GetNumberOfUnreadBits() / 8)
        {
            GetKynLogger().LogF(3, u"Mailbox list of %u mails refused", count);
            body.SetReadError();
            return false;
        }
        // All mails are read before the first is shown, so a list that breaks off shows nothing.
        std::vector<Mail> mails(count);
        for (Mail& mail : mails)
        {
            if (!body.Read(mail.id) || !KYNReplicaWString::Read(body, mail.sender) ||
                !KYNReplicaWString::Read(body, mail.subject) || !KYNReplicaWString::Read(body, mail.text))
            {
                return false;
            }
        }
        KynChatLine::Show(mTable, KynFormat(u"Mailbox: %u mails", count));
        for (const Mail& mail : mails)
        {
            KynChatLine::Show(mTable, KynFormat(u"Mail %I64d from %s: %s - %s", mail.id, mail.sender.c_str(),
                                                mail.subject.c_str(), mail.text.c_str()));
        }
        return true;
    }
    // The code is read ahead of the switch, so even an unknown kind must carry one to reach its
    // log line.
    uint32_t code = 0;
    if (!body.Read(code))
    {
        return false;
    }
    switch (answer)
    {
    case MAIL_CREATE_RESULT:
        KynChatLine::Show(mTable, KynFormat(u"Mail send result: %u", code));
        return true;
    case MAIL_COLLECT_RESULT:
        KynChatLine::Show(mTable, KynFormat(u"Mail attachment result: %u", code));
        return true;
    case MAIL_DELETE_RESULT:
        KynChatLine::Show(mTable, KynFormat(u"Mail delete result: %u", code));
        return true;
    default:
        GetKynLogger().LogF(3, u"Mail answer of unknown kind %u", answer);
        return false;
    }
}
