#pragma once

#include "kyninterface/BaseMessage.h"

#include <string>

// Logs in at the authentication server; progress and failure come back to the UI as login feedback and
// errors.
class NetworkConnectAuthMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8000;
    NetworkConnectAuthMsg() : BaseMessage(kID) {}
    ~NetworkConnectAuthMsg() override { WipePassword(); }
    NetworkConnectAuthMsg(const NetworkConnectAuthMsg&) = delete;
    NetworkConnectAuthMsg& operator=(const NetworkConnectAuthMsg&) = delete;

    // The password is never part of the printed form.
    void toString(std::u16string& out) const override;
    // Overwrites the password's characters before the text lets them go.
    void WipePassword();

    std::u16string loginName;
    std::u16string password;
};
