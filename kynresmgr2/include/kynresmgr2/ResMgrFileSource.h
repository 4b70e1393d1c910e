#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <string>
#include <vector>

// The files of the resource folder: every requested path is resolved under that folder (or, named absolutely,
// under the user's own folder) only, and for a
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

    // The user's own folder (a UTF-8 host path), where the world editor saves the zones it edits: a path
    // naming a file below it absolutely is read from there, since a zone saved there must load again. Empty:
    // none.
    void SetUserFolder(std::string folder) { m_userFolder = std::move(folder); }

    // The path below the resource folder with "/" separators and no "." parts; an absolute path is taken as
    // the part of it below the folder, and one below the user's folder stays absolute (IsUserFile). False
    // (with a log line) for an empty path, an absolute path outside both folders, a drive letter or a ".."
    // part, which would leave them.
    bool NormalisePath(const std::string& path, std::string& relative) const;
    // Whether a normalised path names a file of the user's folder rather than of the resource folder.
    static bool IsUserFile(const std::string& relative) { return !relative.empty() && relative[0] == '/'; }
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
    std::vector<std::string> AbsoluteFolder() const
    {
        return AbsoluteForms(m_folder.empty() ? "." : m_folder);
    }
    static std::vector<std::string> AbsoluteForms(const std::string& folder);

    std::string m_folder;
    std::string m_userFolder;
    std::string m_locale;
};
