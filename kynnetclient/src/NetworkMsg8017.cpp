/*
 * Prints whether the message matches, while its text stays out of the output.
 */
#include "kynnetclient/NetworkMsg8017.h"

void NetworkMsg8017::toString(std::u16string& out) const
{
    BaseMessage::toString(out);
    out += matches ? u"Args: text=(not shown), matches=true\n" : u"Args: text=(not shown), matches=false\n";
}
