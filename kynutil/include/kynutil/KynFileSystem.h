#pragma once

#include "kynutil/FileList.h"

#include <string>
#include <vector>

// File system helpers on the program's Windows-style paths; each goes through KynHostPath to reach the host
// file.

bool FileExists(const std::u16string& path);
bool FileExistsNarrow(const std::string& path);
// out = path; true when it exists, else the first of prefixes + path that exists (no separator added).
bool FindFileInSearchPaths(const std::string& path, const std::vector<std::string>* prefixes,
                           std::string& out);
bool IsFileReadWrite(const std::u16string& path);
// True only when the read-write test fails for lack of permission (a missing file is not write-protected).
bool IsFileWriteProtected(const std::u16string& path);
// Creates every missing folder of the path (without its last component when dropLast is set); false when a
// component is a file or a folder could not be made.
bool CreateDirectoryTree(const std::u16string& path, bool dropLast);
// Moves a file to a new name, replacing a file of that name. Within one file system this is one rename;
// across file systems the file is copied beside the target, flushed to disk, renamed over it, and only then
// is the source removed, so a failure at any step leaves the source whole. False when the source is missing
// or any step fails.
bool MoveFileReplacing(const std::u16string& from, const std::u16string& to);
// The cross-file-system half of MoveFileReplacing on host paths, reached directly by tests on one disk.
bool MoveHostFileByCopy(const std::string& from, const std::string& to);
// Moves the files to the desktop's trash (the XDG trash folder); 0 on success, else an error code.
int MoveFilesToRecycleBin(const std::vector<std::u16string>& paths);
void CollectFilesInDirectory(FileList& list, const std::u16string& folder, const char16_t* extension,
                             bool recursive);
// True without an extension; otherwise the text after the name's last "." must equal it exactly.
bool HasExtension(const std::u16string& fileName, const char16_t* extension);
// True when the path's base name is baseName followed only by digits.
bool IsNumberedVariant(const std::u16string& baseName, const std::u16string& path);
// The files in groups of numbered names, walking the list in order: a file in the same folder as the current
// group whose base name is the group's first base name followed only by the digits 0-9 joins the group; any
// other file starts a new group whose first file it is.
std::vector<std::vector<std::u16string>> GroupNumberedFiles(const std::vector<std::u16string>& files);
bool CanOpenFile(const std::u16string& folder, const std::u16string& fileName);

std::u16string GetPathInCurrentDirectory(const std::u16string& relativePath);
std::u16string GetTempFilePath(const std::u16string& name);
// Shell folder ids of the local (0x1C) and roaming (0x1A) application data; empty for every other id.
std::u16string GetSpecialFolderPath(int folderId);
