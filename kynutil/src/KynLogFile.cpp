#include "kynutil/KynLogFile.h"

#include "kynutil/KynHostPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

KynLogFile::~KynLogFile()
{
    Close();
}

bool KynLogFile::Close()
{
    if (mFile < 0)
        return true;
    const bool written = WriteOut();
    const bool closed = ::close(mFile) == 0;
    mFile = -1;
    return written && closed;
}

bool KynLogFile::Open(const std::u16string& path)
{
    Close();
    mFile = ::open(KynHostPath::Resolve(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return mFile >= 0;
}

bool KynLogFile::WriteOut()
{
    if (mFile < 0)
    {
        mPending.clear();
        return false;
    }
    size_t written = 0;
    while (written < mPending.size())
    {
        const ssize_t count = ::write(mFile, mPending.data() + written, mPending.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += static_cast<size_t>(count);
    }
    const bool whole = written == mPending.size();
    if (!whole)
    {
        // The part of a line that reached the file goes again, so that the lines written once there is room
        // do not run on from a cut one.
        const size_t lineEnd = mPending.rfind('\n', written == 0 ? 0 : written - 1);
        const size_t kept = lineEnd == std::string::npos || written == 0 ? 0 : lineEnd + 1;
        const off_t end = ::lseek(mFile, 0, SEEK_END);
        if (kept < written && end >= static_cast<off_t>(written - kept))
            (void)::ftruncate(mFile, end - static_cast<off_t>(written - kept));
    }
    mPending.clear();
    return whole;
}

bool KynLogFile::GetFileName(char16_t* buffer, size_t capacity) const
{
    if (buffer == nullptr || capacity <= mPath.size())
        return false;
    std::copy(mPath.begin(), mPath.end(), buffer);
    buffer[mPath.size()] = 0;
    return true;
}
