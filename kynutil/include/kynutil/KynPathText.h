#pragma once

#include <string>

// Text rules for the program's Windows-style paths (backslash separators, drive letters); these only rewrite
// text and never touch the file system. Built paths are at most 259 characters, as the program's data holds.

inline constexpr size_t kMaxPathChars = 259;

// "/" becomes "\", one pair of backslashes becomes one (a slash next to a backslash is not merged), and with
// lowerCase set ASCII letters are lowered; the result is cut to kMaxPathChars.
std::string NormalizePath(const std::string& path, bool lowerCase);
std::u16string NormalizePathWide(const std::u16string& path, bool lowerCase);
std::u16string ConvertToBackslashes(const std::u16string& path);
// Each of " \ / * : | < > becomes "_" (the question mark stays).
std::u16string SanitizeFileName(const std::u16string& text);
std::u16string StripPath(const std::u16string& path, bool stripDirectory, bool stripExtension);
std::string StripPathNarrow(const std::string& path, bool stripDirectory, bool stripExtension);
std::u16string GetDirectoryPart(const std::u16string& path);
std::string GetDirectoryPartNarrow(const std::string& path);
// The characters after the last "\" up to the first "." after it; empty without either.
std::u16string GetBaseName(const std::u16string& path);
// Joins with exactly one separator between the parts; an empty (or separator-only) part leaves the other
// alone.
std::u16string JoinWithSeparator(const std::u16string& first, const std::u16string& second,
                                 char16_t separator);
// Turns a level or trigger path into its "\maps..." tail; false and untouched for any other path.
bool MakeMapsRelativePath(std::u16string& path);
std::u16string StripDirectoryLevels(const std::u16string& path, int levels);
// The text after the first "client\res\", or the whole path.
std::string StripResourcePrefix(const std::string& path);
