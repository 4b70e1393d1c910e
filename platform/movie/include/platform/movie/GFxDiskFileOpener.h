#pragma once

#include "platform/movie/GFxFileOpener.h"

// The kit's default file opener: files of the disk, by path as given.
class GFxDiskFileOpener : public GFxFileOpener
{
public:
    GFilePtr OpenFile(const char* url, int32_t flags = GFile::Open_Read | GFile::Open_Buffered,
                      int32_t mode = 0666) override;
};
