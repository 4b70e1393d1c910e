/*
 * Keeps a login's password out of the printed message and wipes it from memory on request.
 */
#include "kynnetclient/NetworkConnectAuthMsg.h"

#include <openssl/crypto.h>

void NetworkConnectAuthMsg::toString(std::u16string& out) const
{
    BaseMessage::toString(out);
    out += u"Args: loginName=" + loginName + u", password=(not shown)\n";
}

void NetworkConnectAuthMsg::WipePassword()
{
    if (!password.empty())
    {
        // The size is in bytes, two for each char16_t; clear() alone would leave the characters in
        // the buffer.
        OPENSSL_cleanse(password.data(), password.size() * sizeof(char16_t));
    }
    password.clear();
}
