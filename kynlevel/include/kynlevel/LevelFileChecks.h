#pragma once

#include <string>

// The two file questions a zone or scene asks before it warns about a write-protected file. Tests hand in
// their own answers, since a test run as root finds every file writable whatever its mode bits say.
struct LevelFileChecks
{
    bool (*exists)(const std::u16string& path);
    bool (*writeProtected)(const std::u16string& path);

    // FileExists and IsFileWriteProtected, both through KynHostPath.
    static const LevelFileChecks& HostFiles();
};

// The path prefixed with the current directory unless it starts at a root ("\", "/" or a drive letter).
std::u16string MakeLevelPathAbsolute(const std::u16string& path);
