/*
 * Asks the UI for its memory usage and converts the answer, which must be filled in during the
 * send.
 */
#include "kynrender/UIMemUsage.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIGetMemoryUsage.h"

float UIMemUsage::TakeSample()
{
    UIGetMemoryUsage usage;
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &usage, KYN_MSG_SITE);
    return ToSample(usage.answer);
}
