#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <string>
#include <vector>

// The files of the resource folder: every requested path is resolved under that folder only, and for a
// player whose locale is not "en_US" its locale variants are tried first. A variant puts "_" and the locale
// before the extension, then "_" and the language alone: "ui/login.gfx" for "de_DE" is tried as
// "ui/login_de_DE.gfx", then "ui/login_de.gfx", then as named. A ".gfx" or ".swf" movie is then tried as the
// script movie of its base name (".lua"), in the same order, since the movie layer plays script movies.
class ResMgrFileSource
{
public:
    static constexpr const char* kDefaultLocale = "en_US";

    explicit ResMgrFileSource(std::string resourceFolder = ".", std::string locale = kDefaultLocale);

    void SetLocale(const std::string& locale) { m_locale = locale; }
    const std::string& GetLocale() const { return m_locale; }

    // The path below the resource folder with "/" separators and no "." parts; an absolute path is taken as
    // the part of it below the folder. False (with a log line) for an empty path, an absolute path outside
    // the folder, a drive letter or a ".." part, which would leave the resource folder.
    bool NormalisePath(const std::string& path, std::string& relative) const;
    // The extension of the last part of the path with its dot, in lower case; empty when it has none.
    static std::string LowerExtension(const std::string& fileName);
    // The relative paths to try, in order.
    std::vector<std::string> Candidates(const std::string& relative) const;
    // The first candidate that exists as a regular file; false when none does or the path is refused.
    bool Resolve(const std::string& path, std::string& resolved) const;
    // The whole file of the first candidate that exists; null when none could be read.
    NiPointer<ResMgrFileData> Read(const std::string& path, std::string& resolved) const;
    // Replaces the file only once all of it is written; folders are made as needed.
    bool Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::string HostPath(const std::string& relative) const;

private:
    // The folder as an absolute path without a trailing "/", as named and as resolved.
    std::vector<std::string> AbsoluteFolder() const;

    std::string m_folder;
    std::string m_locale;
};
