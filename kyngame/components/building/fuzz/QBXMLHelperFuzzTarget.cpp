// A model file's bytes as the model brick helper takes them from the resource manager: read into bricks by
// the build mode's model reader, weighed, spawned from the back and reported, with no other interface there
// to answer.
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
    {
        return 0;
    }
    KYNInterfaceTable table;
    KYNBBBInterface build(&table);
    table.RegisterInterface(&build);
    {
        KynQBXMLHelper helper(&table);
        helper.SetUseModelLayout(true);
        helper.InitializeQBXMLData(helper.EditBrickList(), std::vector<uint8_t>(data, data + size), true);
        helper.SpawnFractionForBuild(1.0f, 0, true, true);
        GFxValue report;
        helper.msgGetObjectReportInfo(report);
        helper.Despawn(false);
    }
    table.UnregisterInterface(&build);
    KynQBXMLHelper::ClearCaches();
    return 0;
}
