#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/SetVisible.h"

void KYNModularBuildComponent::MakeVisible(KYNInterfaceTable* table, KYNOBJID objectID, bool visible)
{
    if (objectID == 0)
    {
        return;
    }
    GameMsgWrapper<SetVisible> set(objectID);
    set.msg.visible = visible;
    set.msg.fadeTime = 0.0f;
    SendToGameObjects(table, set);
}
