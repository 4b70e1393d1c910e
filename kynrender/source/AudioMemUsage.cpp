/*
 * Samples sound memory through the interface table: the pool size if nonzero, else memory used,
 * and 0 without an answer.
 */
#include "kynrender/AudioMemUsage.h"

#include "kynaudio/SoundMsg13009.h"
#include "kyninterface/KYNInterfaceTable.h"

float AudioMemUsage::TakeSample()
{
    SoundMsg13009 stats;
    m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stats, KYN_MSG_SITE);
    if (!stats.answer)
    {
        return 0.0f;
    }
    return ToSample(stats.memoryPoolSize != 0 ? stats.memoryPoolSize : stats.memoryUsed);
}
