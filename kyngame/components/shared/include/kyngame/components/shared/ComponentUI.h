#pragma once

#include <cstddef>
#include <utility>

class GFxValue;
class KYNInterfaceTable;
class UIDelegate;

// A named UI message with its argument members, sent to the UI interface at once.
void SendComponentUIMessage(KYNInterfaceTable& table, const char* name, GFxValue&& args);

// Adds (or removes) the listeners of the UI messages, one per name, at the UI interface.
void ChangeComponentUIHandlers(KYNInterfaceTable& table, const std::pair<const char*, UIDelegate>* handlers,
                               size_t count, bool add);
template <size_t N>
void ChangeComponentUIHandlers(KYNInterfaceTable& table,
                               const std::pair<const char*, UIDelegate> (&handlers)[N], bool add)
{
    ChangeComponentUIHandlers(table, handlers, N, add);
}
