#pragma once

#include <cstdint>

class GFxValue;

// Saves the model being built to the world server as a blueprint, and takes the silent autosaves.
class B3Saver
{
public:
    void resetAutosave() {}
    // Takes an autosave when one is due.
    void autosaveCheck(uint32_t) {}
    void autosave() {}
    void cancelPendingSave() {}
    // The UI's save of the model with the blueprint's name and description from the argument object.
    void saveBlueprint(const GFxValue&) {}
};
