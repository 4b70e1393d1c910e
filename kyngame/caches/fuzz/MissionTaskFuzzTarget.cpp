// A task built from a MissionTasks row of the game data, then fed the server's task updates and a saved
// progress list: whatever the row and the values, the task neither crashes nor hands the UI a fraction that
// is not a number.
#include "client/KYNTranslator.h"
#include "kyngame/CacheText.h"
#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMissionTask.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// The row's text cells, one per line of the input after the type byte: "target", "targetValue" (read as
// numbers), "targetGroup" and "taskParam1"; the bytes after a zero byte are the floats of the update list.
TMapTableColumns ReadRow(const uint8_t*& data, size_t& size)
{
    TMapTableColumns row;
    THashColumnValues& columns = row[u"MissionTasks"];
    const char16_t* names[] = {u"target", u"targetValue", u"targetGroup", u"taskParam1"};
    for (const char16_t* name : names)
    {
        std::u16string text;
        while (size > 0 && *data != '\n' && *data != 0)
        {
            text.push_back(static_cast<char16_t>(*data));
            ++data;
            --size;
        }
        if (size > 0 && *data == '\n')
        {
            ++data;
            --size;
        }
        if (name == names[0] || name == names[1])
        {
            columns[name].SetInt32(WideTextToInt32(text));
        }
        else
        {
            columns[name].SetWString(text);
        }
    }
    return row;
}

// The UI must get a number it can draw.
void CheckUIData(const MissionTask& task)
{
    MissionTaskUIData ui;
    if (std::isnan(task.GetUIData(ui).fraction))
    {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const int32_t type = data[0] % MissionTask::kTypeCount;
    ++data;
    --size;
    const TMapTableColumns row = ReadRow(data, size);
    KYNInterfaceTable table;
    KYNTranslator translator(&table);
    KYNMission mission(
        1, GameDataReader(), [](KYNMission&) { return KYNMission::Tasks(); }, &table, nullptr, &translator);
    const auto task = MissionTask::FindType(type)->make(mission, &row, type);
    MissionTaskValues values;
    for (; size >= sizeof(float); data += sizeof(float), size -= sizeof(float))
    {
        float value = 0.0f;
        std::memcpy(&value, data, sizeof(value));
        values.push_back(value);
    }
    MissionTaskValues saved = values;
    while (!values.empty())
    {
        const size_t before = values.size();
        task->Replay(values);
        CheckUIData(*task);
        // A task that takes nothing leaves the rest for the next task.
        if (values.size() == before)
        {
            values.pop_front();
        }
    }
    task->ReadProgress(saved);
    MissionTaskValues written;
    task->WriteProgress(written);
    task->ReadProgress(written);
    task->Reset();
    CheckUIData(*task);
    return 0;
}
