#include "bricklib/BatchInsertPhysicsProgressCallback.h"

namespace BRIK
{

bool BatchInsertPhysicsProgressCallback::OnProgress(uint32_t done, uint32_t total)
{
    double share = total ? static_cast<double>(done) / static_cast<double>(total) * 33.0 : 33.0;
    if (share > 100.0)
        share = 100.0;
    // A count past the total would reach past the int range.
    const int32_t percent = static_cast<int32_t>(static_cast<float>(share));
    continues = observer->OnProgress(percent);
    return continues;
}

} // namespace BRIK
