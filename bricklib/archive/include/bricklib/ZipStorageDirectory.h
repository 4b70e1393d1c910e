#pragma once

#include "bricklib/Directory.h"
#include "bricklib/RefPointer.h"
#include "bricklib/ZipPackedMember.h"
#include "bricklib/ZipTreeNode.h"

namespace BRIK
{

class ZipStorageVolume;

// A directory of a mounted zip archive: one node of the archive's tree.
class ZipStorageDirectory : public Directory
{
public:
    ZipStorageDirectory(ZipStorageVolume* volume, ZipTreeNode* node, const String& name, Directory* parent);
    ~ZipStorageDirectory() override;

    RefPointer<Directory> OpenChildDirectory(const String& name) override;
    bool CreateChildDirectory(const String& name) override;
    RefPointer<File> OpenChildFile(const String& name, File::OpenMode mode, bool create, Size size) override;
    // Refused while any file below the child is open.
    bool DeleteChild(const String& name, bool force) override;
    bool GetChildAttributes(const String& name, Attributes& attributes) override;
    bool SetChildAttributes(const String& name, const Attributes& attributes) override;
    bool GetChildTimes(const String& name, Times& times) override;
    bool SetChildTimes(const String& name, const Times& times) override;
    bool IsEmpty() override;
    bool HasDirectoryPath(const Components& components) override;
    bool HasChildFile(const String& name) override;
    void ListChildren(const String& pattern, DescriptorSet& out) override;
    // The archive's own tree is walked; no snapshot is taken.
    void BeginEnumeration() override;
    RefPointer<File> OpenCurrentFile(File::OpenMode mode, Size size) override;
    // The current entry's name and, instead of opening it, its bytes as the archive holds them
    // (ZipStorageVolume::ReadPacked); an enumeration that keeps the lock unpacks them after it.
    String CurrentName();
    ZipPackedMember::Outcome ReadCurrentPacked(File::OpenMode mode, ZipPackedMember& packed);
    void NextEntry() override;
    bool AtEnd() override;
    bool IsEnumerating() override;
    void EndEnumeration() override;

    ZipStorageVolume* GetVolume() const { return m_volume.Get(); }
    ZipTreeNode* GetNode() const { return m_node.Get(); }

protected:
    bool DoSetAttributes(const Attributes& attributes) override;
    Attributes DoGetAttributes() const override;
    bool DoSetTimes(const Times& times) override;
    Times DoGetTimes() const override;

private:
    static Attributes NodeAttributes(const ZipTreeNode& node);

    RefPointer<ZipStorageVolume> m_volume;
    RefPointer<ZipTreeNode> m_node;
};

} // namespace BRIK
