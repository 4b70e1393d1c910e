#pragma once

class GFxValue;
class KYNInterfaceTable;

// A named UI message with its argument members, sent to the UI interface at once.
void SendComponentUIMessage(KYNInterfaceTable& table, const char* name, GFxValue&& args);
