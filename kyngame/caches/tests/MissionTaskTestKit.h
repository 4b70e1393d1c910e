#pragma once

#include "client/KYNTranslator.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMissionTask.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One cell of a hand-made MissionTasks row: an int or a text column.
using MissionTaskCell = std::pair<const char16_t*, std::variant<int32_t, std::u16string>>;

// A MissionTasks row of the given cells; a column left out is missing.
inline TMapTableColumns MissionTaskRow(std::initializer_list<MissionTaskCell> cells)
{
    TMapTableColumns row;
    THashColumnValues& columns = row[u"MissionTasks"];
    for (const MissionTaskCell& cell : cells)
    {
        KynTypedValue& value = columns[cell.first];
        if (const auto* number = std::get_if<int32_t>(&cell.second))
        {
            value.SetInt32(*number);
        }
        else
        {
            value.SetWString(std::get<std::u16string>(cell.second));
        }
    }
    return row;
}

inline std::vector<float> Values(const MissionTaskValues& values)
{
    return {values.begin(), values.end()};
}

// A running game-object interface over the mission fixture's game data, with a mission to own the tasks a
// case builds: the probes that answer the tasks' game messages are objects of the world.
class MissionTaskWorldTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 0x1234;

    MissionTaskWorldTest()
    {
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", u"fixtures/missiontasks.xml");
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) { ADD_FAILURE() << "the mission task game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        translator.SetLocalizeDbStrings(false);
        log.Clear();
    }

    // Null factory: the tasks of the mission's rows.
    std::unique_ptr<KYNMission> MakeMission(int32_t missionID, const KYNMission::TaskFactory& tasks = nullptr)
    {
        return std::make_unique<KYNMission>(missionID, GameDataReader(), tasks, &table, nullptr, &translator);
    }

    // A mission without tasks, to own the tasks a case builds from its own rows.
    KYNMission& Owner(int32_t missionID = 101)
    {
        if (!owner)
        {
            owner = MakeMission(missionID, [](KYNMission&) { return KYNMission::Tasks(); });
        }
        return *owner;
    }

    // An object of a template in the world; answers GetZIM itself.
    KYNGameObject* Object(KYNOBJID id, ZIM templateID) { return Enter(Make(id, 0, templateID)); }

    // An object whose test component answers one game message with the script.
    template <typename Message>
    TestComponent& Answering(KYNOBJID id, std::function<void(Message&)> script, ZIM templateID = -1)
    {
        auto object = Make(id, 0, templateID);
        TestComponent& component = AddComponent(*object, "probe" + std::to_string(id));
        Message prototype;
        component.Listen(prototype);
        component.onHandle = [script = std::move(script)](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == Message::kID)
            {
                script(static_cast<Message&>(message));
            }
            return true;
        };
        Enter(std::move(object));
        return component;
    }

    // The lines logged at the level since the case began.
    static std::vector<std::u16string> Logged(int32_t level)
    {
        std::vector<std::u16string> lines;
        for (const auto& [lineLevel, text] : LogCapture::Get().lines)
        {
            if (lineLevel == level)
            {
                lines.push_back(text);
            }
        }
        return lines;
    }

    KYNTranslator translator{&table};
    std::unique_ptr<KYNMission> owner;
};
