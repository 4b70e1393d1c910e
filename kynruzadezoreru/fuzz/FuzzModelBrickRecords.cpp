// Hostile model files read by the build mode's model reader (2011) over the brick library's fixture archive:
// every brick's parts, bones, materials and annotation texts as the reader walks them.
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "FixtureArchiveResources.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr size_t kMaxInput = 1 << 16;

// One interface per input, its database opened by the read and let go of with the interface, so the brick
// library is taken down before the process exits and none of its threads' hooks outlive it.
struct Reader
{
    Reader() : bbb(&table)
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&bbb);
        bbb.Startup();
        bbb.Run(16, 0.016f);
    }
    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    KYNBBBInterface bbb;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
    {
        return 0;
    }
    Reader reader;
    BBBMsg2011 read;
    read.bytes.assign(reinterpret_cast<const char*>(data), size);
    reader.table.SendInterfaceMessage(KYN_INTERFACE_BBB, &read, KYN_MSG_SITE);
    if (read.found == read.records.empty())
    {
        std::abort();
    }
    for (const ModelBrickRecord& record : read.records)
    {
        for (const ModelBrickAnnotation& annotation : record.annotations)
        {
            // A direction is unit length or zero.
            const float length = annotation.direction.Length();
            if (std::isfinite(length) && length != 0.0f && std::fabs(length - 1.0f) > 1e-3f)
            {
                std::abort();
            }
        }
    }
    return 0;
}
