#pragma once

#include "kynlevel/LevelFileChecks.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QMBaseObject;
class ResMgrLoadObjectMsg;

// One object of a vignette, placed relative to the vignette's origin.
struct QMVignetteObject
{
    int32_t templateID = -1;
    // 0 to 12: the placed-object kinds without the markers.
    int32_t kind = 1;
    NiPoint3 position;
    // w, x, y, z.
    std::array<float, 4> rotation = {1.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    KynNameValue configData;
    // The load message's vignette byte, carried from the capture to the placement; the file does not hold it.
    uint8_t carriedByte = 0;
};

struct QMVignette
{
    std::u16string name;
    std::vector<QMVignetteObject> objects;
};

// What the vignette manager does to files: tests hand in their own to make writes or moves fail.
struct QMVignetteFiles
{
    // Writes the text as the file's whole content, the old content kept on failure.
    bool (*write)(const std::u16string& path, const std::string& text);
    // Moves a file to a new name (MoveFileReplacing).
    bool (*move)(const std::u16string& from, const std::u16string& to);
    LevelFileChecks checks;

    // Through the safe file writer, MoveFileReplacing and the host's checks.
    static const QMVignetteFiles& HostFiles();
};

// The object editor's vignettes: named groups of placed objects, kept in memory by name (ordered by UTF-16
// code units) and each in a ".qmv" XML file of its own in the vignette folder. Every operation answers
// whether it did anything; a write that fails undoes the operation's change and posts one error box.
// Main thread only.
class QMVignetteManager
{
public:
    explicit QMVignetteManager(const QMVignetteFiles& files = QMVignetteFiles::HostFiles()) : m_files(files) {}

    // Forgets every vignette and reads every ".qmv" file (exact extension) below the folder, sub-folders
    // included, in the order found. Always true.
    bool LoadVignettes(const std::u16string& folder);
    bool HasVignette(const std::u16string& name) const { return m_vignettes.count(name) != 0; }
    void GetVignetteNames(std::vector<std::u16string>& names) const;
    const QMVignette* FindVignette(const std::u16string& name) const;

    // Captures the selection's objects (markers, objects without template and marker kinds left out) around
    // the origin and writes the file; false, storing nothing, for an empty or taken name, nothing to keep or
    // a failed write.
    bool CreateVignette(const std::u16string& name, const NiPoint3& origin,
                        const std::vector<QMBaseObject*>& selection);
    // Moves the file to the new name and writes it again with its new name; a failed write moves it back and
    // keeps the old name.
    bool RenameVignette(const std::u16string& oldName, const std::u16string& newName);
    // Forgets the vignette and hands its file to the level manager's trash; false when the file is missing
    // or write-protected.
    bool DeleteVignette(const std::u16string& name);
    // One load message per object under a new id, moved by the origin; rotations and scales stay.
    bool PlaceVignette(const std::u16string& name, const NiPoint3& origin,
                       std::vector<ResMgrLoadObjectMsg>& messages) const;
    // Not empty, not held, and no file at its path.
    bool IsValidNewVignetteName(const std::u16string& name) const;
    bool SaveVignette(const QMVignette& vignette) const;
    bool LoadVignetteFile(const std::u16string& path);
    std::u16string GetVignettePath(const std::u16string& name) const;
    const std::u16string& GetFolder() const { return m_folder; }

    // The file's text: declaration, comment, the "vignette" root and one "object" element per entry, printed
    // with four-blank indents and CRLF line ends.
    static std::string ToXmlText(const QMVignette& vignette);
    // The vignette a file's text holds; false for a text that does not parse or holds no object to keep.
    static bool FromXmlText(const char* text, QMVignette& vignette);

private:
    bool FileWritable(const std::u16string& path) const;
    void ReportWriteFailure(const std::u16string& title, const std::u16string& text) const;

    QMVignetteFiles m_files;
    std::u16string m_folder;
    std::map<std::u16string, QMVignette> m_vignettes;
};
