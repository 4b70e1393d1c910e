/*
 * Swaps the options menu for the respawn dialog when the timer calls, by sending the UI two
 * messages with a visible flag: the menu is hidden first, then the dialog shown.
 */
#include "kyngame/components/character/RespawnTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "kynui/UISendMessage.h"

namespace
{
void Toggle(KYNInterfaceTable& table, const char* name, bool visible)
{
    UISendMessage toggle;
    toggle.name.SetString(name);
    toggle.args.GetOrCreateMember("visible").SetBoolean(visible);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &toggle, KYN_MSG_SITE);
}
} // namespace

int32_t RespawnTimer::timerCall()
{
    KYNInterfaceTable& table = TableOrProcess(mTable);
    Toggle(table, "ToggleOptionsMenu", false);
    Toggle(table, "ToggleRespawnDialog", true);
    return 1;
}
