#pragma once

#include "platform/movie/GFile.h"

// The loader's file-opener state: every file the kit reads (movies, imported movies, images) is asked of it.
class GFxFileOpener : public NiRefObject
{
public:
    // The file, or null when it cannot be opened (the kit then treats it as missing).
    virtual GFilePtr OpenFile(const char* url, int32_t flags = GFile::Open_Read | GFile::Open_Buffered,
                              int32_t mode = 0666) = 0;
};
using GFxFileOpenerPtr = NiPointer<GFxFileOpener>;
