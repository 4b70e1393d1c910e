#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // Writes model-file bytes to the path followed by ".qbxml" (through a temporary file, the old file kept
    // on failure); no bytes write nothing.
    static bool saveModelFile(const std::u16string& path, const std::vector<uint8_t>& bytes);
};
