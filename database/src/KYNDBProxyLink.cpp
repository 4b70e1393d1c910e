/*
 * Shares one database proxy connection among the managers that register with it. The first
 * AddManager reads the settings and may build the connection, and the RemoveManager that brings
 * the count to zero takes it down. mLock guards the count, port and connection pointer, while
 * mQueryLock lets one query run at a time and holds off destruction until it ends. Query takes
 * mQueryLock first and mLock inside it.
 */
#include "database/KYNDBProxyLink.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"

KYNDBProxyLink& KYNDBProxyLink::Get()
{
    static KYNDBProxyLink link;
    return link;
}

bool KYNDBProxyLink::AddManager(KYNInterfaceTable& table, bool useProxy, const std::string& host,
                                const ConnectionFactory& factory)
{
    std::lock_guard<std::mutex> lock(mLock);
    bool made = false;
    if (mManagers == 0)
    {
        GetCfgDataMsg settings;
        settings.cfgData.SetInt32(u"PROXYPORT", kDefaultPort);
        settings.cfgData.SetString(u"NET_CONNECTION_PASSWORD", "");
        table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
        mPort = settings.cfgData.GetInt32(u"PROXYPORT");
        if (useProxy && !mConnection)
        {
            // The factory gets the password when it builds the connection; Connect later receives
            // just the host and port.
            const std::string password = settings.cfgData.GetString(u"NET_CONNECTION_PASSWORD");
            if (password.empty())
                GetKynLogger().Log(u"No connection password is set for the database proxy "
                                   u"(NET_CONNECTION_PASSWORD); connecting without one.",
                                   3);
            std::unique_ptr<KYNDBProxyConnection> connection = factory ? factory(password) : nullptr;
            if (connection)
            {
                mConnection = std::move(connection);
                // A link that could not connect stays: each query tries to reconnect.
                mConnection->Connect(host, mPort);
                // True means that this call built the connection, even when Connect could not
                // reach the host.
                made = true;
            }
            else
                GetKynLogger().Log(u"No database proxy client can be made.", 3);
        }
    }
    ++mManagers;
    return made;
}

void KYNDBProxyLink::RemoveManager()
{
    // The pointer is moved out under mLock but destroyed after that lock is released. Waiting for
    // mQueryLock while still holding mLock would deadlock with a Query that holds mQueryLock and
    // wants mLock.
    std::unique_ptr<KYNDBProxyConnection> last;
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (mManagers > 0)
            --mManagers;
        if (mManagers == 0)
            last = std::move(mConnection);
    }
    // Destroyed once no query can still be running on it.
    std::lock_guard<std::mutex> query(mQueryLock);
    last.reset();
}

bool KYNDBProxyLink::HasLink()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mConnection != nullptr;
}

int32_t KYNDBProxyLink::Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                              int32_t kind)
{
    std::lock_guard<std::mutex> query(mQueryLock);
    KYNDBProxyConnection* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // The raw pointer stays usable after mLock is released, because RemoveManager needs
        // mQueryLock, held here, before it destroys the object.
        connection = mConnection.get();
    }
    if (!connection)
        return KYNDBProxyConnection::kFailed;
    return connection->Query(text, params, result, kind);
}

int32_t KYNDBProxyLink::GetPort()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mPort;
}

int32_t KYNDBProxyLink::GetManagerCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mManagers;
}
