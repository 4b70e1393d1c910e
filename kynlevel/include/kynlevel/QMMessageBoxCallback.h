#pragma once

#include <string>

// Called by the UI with the label of the button the user chose in a world editor message box.
using QMMessageBoxCallback = void (*)(void* context, const std::u16string& label);
