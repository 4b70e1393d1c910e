#include "kynnetclient/KynNetSettings.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynStringConvert.h"

KynNetSettings KynNetSettings::FromConfiguration(KYNInterfaceTable& table)
{
    KynNetSettings settings;
    GetCfgDataMsg request;
    request.cfgData.SetWString(u"AUTHSERVERIP", UTF8ToWString(settings.authServerHost));
    request.cfgData.SetUInt32(u"AUTHSERVERPORT", static_cast<uint32_t>(settings.authServerPort));
    request.cfgData.SetString(u"NET_CONNECTION_PASSWORD", settings.connectionPassword);
    request.cfgData.SetWString(u"AUTOLOGIN_CHARACTERNAME", u"");
    request.cfgData.SetUInt32(u"NET_TIMEOUT_MS", settings.timeoutMs);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    settings.authServerHost = WStringToUTF8(request.cfgData.GetWString(u"AUTHSERVERIP"));
    const uint32_t port = request.cfgData.GetUInt32(u"AUTHSERVERPORT");
    if (port > 0 && port <= 0xFFFF)
    {
        settings.authServerPort = static_cast<uint16_t>(port);
    }
    settings.connectionPassword = request.cfgData.GetString(u"NET_CONNECTION_PASSWORD");
    settings.autoLoginCharacterName = request.cfgData.GetWString(u"AUTOLOGIN_CHARACTERNAME");
    settings.timeoutMs = request.cfgData.GetUInt32(u"NET_TIMEOUT_MS");
    return settings;
}
