#pragma once

#include "platform/movie/GFxMovieView.h"

#include <string>

class GFxLoader;

// A loaded script movie: its source and the size and speed it gives; every instance runs in a state of its
// own.
class GFxMovieDef : public NiRefObject
{
public:
    GFxMovieDef(std::string source, std::string name, GFxMovieInfo info)
        : m_source(std::move(source)), m_name(std::move(name)), m_info(info)
    {
    }

    const GFxMovieInfo& GetMovieInfo() const { return m_info; }
    const std::string& GetFileURL() const { return m_name; }
    const std::string& GetSource() const { return m_source; }

private:
    friend class GFxLoader;

    std::string m_source;
    std::string m_name;
    GFxMovieInfo m_info;
    // The instance the loader ran to learn the size and speed: handed out as the first instance instead of
    // running the script once more, null once taken.
    mutable GFxMovieViewPtr m_firstInstance;
};
using GFxMovieDefPtr = NiPointer<GFxMovieDef>;
