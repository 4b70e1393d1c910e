/*
 * Formats a message's id as one text line, appended to out.
 */
#include "kyninterface/BaseMessage.h"

#include "kynutil/KynFormat.h"

void BaseMessage::toString(std::u16string& out) const
{
    out += KynFormat(u"MSGID:%u\n", msgID);
}
