#include "kynlevel/KYNLevel.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"

bool KYNLevel::IsQMActive()
{
    // The level interface answers this one message from its flag alone, so any thread may ask.
    LevelIsQMActiveMsg editor;
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE);
}

QMManager* KYNLevel::GetQMManager()
{
    LevelGetQMManagerMsg ask;
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE) ? ask.editor
                                                                                                : nullptr;
}
