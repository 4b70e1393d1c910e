#pragma once

#include "database/KYNDBSource.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Skill trees made by a case rather than read from a fixture file: the behaviours by id with their template,
// effect and parameters, and the effect types of each effect id.
struct SkillTreeData
{
    struct Behavior
    {
        int32_t templateID = 0;
        int32_t effectID = 0;
        std::u16string effectHandle;
        std::vector<std::pair<std::u16string, float>> parameters;
    };

    std::map<int32_t, Behavior> behaviors;
    std::multimap<int32_t, std::u16string> effectTypes;
};

// The game database as far as skills read it, over a case's trees: BehaviorTemplate, BehaviorParameter and
// BehaviorEffect; every other table is empty.
class SkillTreeTables : public KYNDBSource
{
public:
    explicit SkillTreeTables(std::shared_ptr<const SkillTreeData> data) : mData(std::move(data)) {}

    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables, const std::vector<KynNamedValue>&,
                  const char16_t*, int64_t) override
    {
        if (tables.empty())
        {
            return 0;
        }
        const std::u16string& name = tables.begin()->first;
        int32_t rows = 0;
        const auto add = [&](const std::u16string& keyColumn, int32_t key)
        {
            auto row = std::make_shared<TMapTableColumns>();
            THashColumnValues& columns = (*row)[name];
            result.emplace(KynNamedValue(keyColumn, key), row);
            ++rows;
            return &columns;
        };
        if (name == u"BehaviorEffect")
        {
            for (const auto& [effectID, type] : mData->effectTypes)
            {
                THashColumnValues& columns = *add(u"effectID", effectID);
                columns[u"effectID"].SetInt32(effectID);
                columns[u"effectType"].SetWString(type);
            }
            return rows;
        }
        for (const auto& [id, behavior] : mData->behaviors)
        {
            if (name == u"BehaviorTemplate")
            {
                THashColumnValues& columns = *add(u"behaviorID", id);
                columns[u"behaviorID"].SetInt32(id);
                columns[u"templateID"].SetInt32(behavior.templateID);
                columns[u"effectID"].SetInt32(behavior.effectID);
                columns[u"effectHandle"].SetWString(behavior.effectHandle);
            }
            else if (name == u"BehaviorParameter")
            {
                for (const auto& [parameter, value] : behavior.parameters)
                {
                    THashColumnValues& columns = *add(u"behaviorID", id);
                    columns[u"behaviorID"].SetInt32(id);
                    columns[u"parameterID"].SetWString(parameter);
                    columns[u"value"].SetFloat(value);
                }
            }
        }
        return rows;
    }
    bool IsReady() override { return true; }

    // Makes the process's game-data cache over the trees in place of the one the settings named (interface 0
    // of the table answers the settings, which are set to ask for a database); a cache that does not open
    // calls the failure.
    static void CreateDataCache(KYNInterfaceTable& table, KynNameValue& settings,
                                std::shared_ptr<const SkillTreeData> data, std::function<void(int)> failure)
    {
        settings.SetBool(u"USEDB", true);
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.databaseFactory = [data](const KYNDBConnectSettings&)
        { return std::make_unique<SkillTreeTables>(data); };
        environment.exitProcess = std::move(failure);
        GetKYNDataCacheService().CreateDataCache(environment);
    }

private:
    std::shared_ptr<const SkillTreeData> mData;
};
