/*
 * Gives physics tests scripted neighbours in the process-wide interface table, so physics code can
 * send its usual messages without the real systems. A test fills the public maps before running
 * the code, and afterwards reads the recorded ids and queries. The table receives plain pointers
 * to the neighbours, so their lifetime is tied to its resets.
 */
#pragma once

#include "client/GetCfgDataMsg.h"
#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5047.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"

#include <map>
#include <string>
#include <vector>

// A neighbour interface for the physics tests: answers configuration queries (interface 0), game-data queries
// (interface 5) from its own rows, and notes every message id it receives.
class PhysicsTestNeighbour : public KYNMainInterface
{
public:
    explicit PhysicsTestNeighbour(int32_t id) : m_id(id) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // Recorded before the id is examined, so messages answered with false are counted too.
        received.push_back(message->msgID);
        if (message->msgID == GetCfgDataMsg::kID)
        {
            auto& request = static_cast<GetCfgDataMsg&>(*message);
            // Every configured value is written into each request, whichever keys the sender
            // wanted.
            for (const auto& [key, value] : floats)
                request.cfgData.SetFloat(key, value);
            for (const auto& [key, value] : bools)
                request.cfgData.SetBool(key, value);
            return true;
        }
        if (message->msgID == KYNMsg5001::kID)
        {
            auto& query = static_cast<KYNMsg5001&>(*message);
            // A query on table T by column K is noted as "T/K/r" with reload set and "T/K/-"
            // without; the key itself is not recorded.
            queries.push_back(query.tableName + u"/" + query.keyColumn + u"/" +
                              std::u16string(1, query.reload ? u'r' : u'-'));
            const auto found = rows.find({query.tableName, query.key});
            // A missing row gives null but still answers true. The pointer refers into the map,
            // where adding other rows does not move it.
            query.row = found == rows.end() ? nullptr : &found->second;
            return true;
        }
        return false;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    size_t Count(uint32_t id) const
    {
        size_t n = 0;
        for (uint32_t got : received)
            n += got == id ? 1 : 0;
        return n;
    }
    // A row of one table under a key (-1 is the first-row request).
    TMapTableColumns& Row(const std::u16string& table, int32_t key) { return rows[{table, key}]; }
    void SetFloat(const std::u16string& table, int32_t key, const std::u16string& column, float value)
    {
        // Creates the row, table and column entries on first use, so calls can build up a row one
        // column at a time.
        Row(table, key)[table][column].SetFloat(value);
    }
    void SetText(const std::u16string& table, int32_t key, const std::u16string& column,
                 const std::u16string& value)
    {
        Row(table, key)[table][column].SetWString(value);
    }

    std::vector<uint32_t> received;
    std::vector<std::u16string> queries;
    std::map<std::u16string, float> floats;
    std::map<std::u16string, bool> bools;
    std::map<std::pair<std::u16string, int32_t>, TMapTableColumns> rows;

private:
    int32_t m_id;
};

// Installs the three neighbours the physics layer talks to in the process-wide table, and clears it after.
struct PhysicsNeighbours
{
    PhysicsNeighbours()
    {
        // Drops whatever an earlier test left, so the table holds just these three until the test
        // adds more.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&config);
        GetKYNInterfaceTable().RegisterInterface(&resources);
        GetKYNInterfaceTable().RegisterInterface(&objects);
    }
    // Runs before the members are destroyed, so the table is emptied while its pointers are still
    // valid.
    ~PhysicsNeighbours() { GetKYNInterfaceTable().Reset(); }

    PhysicsTestNeighbour config{KYN_INTERFACE_CONFIG};
    PhysicsTestNeighbour resources{KYN_INTERFACE_RESMGR};
    PhysicsTestNeighbour objects{KYN_INTERFACE_GAMEOBJ};
};
