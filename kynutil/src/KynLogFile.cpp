#include "kynutil/KynLogFile.h"

#include "kynutil/KynHostPath.h"

#include <algorithm>

KynLogFile::~KynLogFile()
{
    Close();
}

bool KynLogFile::Close()
{
    if (!mStream.is_open())
        return true;
    mStream.flush();
    mStream.close();
    mStream.clear();
    if (mStream.is_open())
        return false;
    mIsOpen = false;
    return true;
}

bool KynLogFile::Open(const std::u16string& path)
{
    if (!Close())
        return false;
    mStream.open(KynHostPath::Resolve(path), std::ios::out | std::ios::app);
    mIsOpen = mStream.is_open();
    if (!mIsOpen)
        mStream.clear();
    return mIsOpen;
}

bool KynLogFile::GetFileName(char16_t* buffer, size_t capacity) const
{
    if (buffer == nullptr || capacity <= mPath.size())
        return false;
    std::copy(mPath.begin(), mPath.end(), buffer);
    buffer[mPath.size()] = 0;
    return true;
}
