#pragma once

#include "platform/movie/GFxFileOpener.h"

class KYNInterfaceTable;

// The kit's file opener: every file a movie needs is read whole through the resource manager, so it comes
// from the resource folder in the player's locale variant when one exists.
class kynGFxFileOpener : public GFxFileOpener
{
public:
    explicit kynGFxFileOpener(KYNInterfaceTable& table) : m_table(table) {}

    // Only the URL is used; a file that cannot be read or is empty gives null and a warning.
    GFilePtr OpenFile(const char* url, int32_t flags, int32_t mode) override;

private:
    KYNInterfaceTable& m_table;
};
