// The saved mission progress of the character's configuration data, as the server hands it over, read by the
// local player's mission book: the input is the configuration's text form (key=code:value, one per line or
// comma). Whatever the keys, versions, indices and values, the book loads without crashing and writes back a
// progress that it reads again to the same missions.
#include "client/KYNTranslator.h"
#include "gamemessages/GetConfigData.h"
#include "kyngame/components/activities/KYNMissionComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
std::vector<int32_t> IDs(const KYNMissionComponent::Missions& missions)
{
    std::vector<int32_t> ids;
    for (const auto& entry : missions)
    {
        ids.push_back(entry.first);
    }
    return ids;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
    {
        return 0;
    }
    std::u16string text(data, data + size);
    KynNameValue saved;
    saved.ParseText(text.c_str());
    // No game data: every mission is built from its defaults, without tasks.
    KYNInterfaceTable table;
    KYNTranslator translator(&table);
    const auto noTasks = [](KYNMission&) { return KYNMission::Tasks(); };
    KYNMissionComponent book(&table, &translator, noTasks);
    book.LoadConfigData(saved);
    GetConfigData save;
    book.msgGetConfigData(save);
    // The object writes the version beside the book's keys.
    save.configData.SetUInt32(u"V", 2u);
    KYNMissionComponent again(&table, &translator, noTasks);
    again.LoadConfigData(save.configData);
    if (IDs(again.GetActiveMissions()) != IDs(book.GetActiveMissions()) ||
        IDs(again.GetCompletedMissions()) != IDs(book.GetCompletedMissions()) ||
        again.GetTypeStates() != book.GetTypeStates())
    {
        __builtin_trap();
    }
    return 0;
}
