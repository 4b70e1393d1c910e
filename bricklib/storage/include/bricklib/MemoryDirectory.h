#pragma once

#include "bricklib/Directory.h"
#include "bricklib/MemoryDirectoryNode.h"

namespace BRIK
{

// A directory object of the memory volume over one directory node.
class MemoryDirectory : public Directory
{
public:
    // Named after the node, or the fallback name when there is none yet.
    MemoryDirectory(Directory* parent, MemoryDirectoryNode* node, const String& fallbackName);

    RefPointer<Directory> OpenChildDirectory(const String& name) override;
    bool CreateChildDirectory(const String& name) override;
    RefPointer<File> OpenChildFile(const String& name, File::OpenMode mode, bool create, Size size) override;
    // Refused for an entry with open handles, or not deletable without force; a directory goes with its
    // subtree, stopping at the first entry that cannot go.
    bool DeleteChild(const String& name, bool force) override;
    bool RenameChild(const String& oldName, const String& newName) override;
    bool GetChildAttributes(const String& name, Attributes& attributes) override;
    bool SetChildAttributes(const String& name, const Attributes& attributes) override;
    bool GetChildTimes(const String& name, Times& times) override;
    bool SetChildTimes(const String& name, const Times& times) override;
    bool IsEmpty() override;
    bool HasDirectoryPath(const Components& components) override;
    bool HasChildFile(const String& name) override;
    void ListChildren(const String& pattern, DescriptorSet& out) override;

    MemoryDirectoryNode* GetNode() const { return m_node.Get(); }

protected:
    bool DoSetAttributes(const Attributes& attributes) override;
    Attributes DoGetAttributes() const override;
    bool DoSetTimes(const Times& times) override;
    Times DoGetTimes() const override;
    void SetNode(MemoryDirectoryNode* node) { m_node = node; }

private:
    static bool DeleteNode(MemoryDirectoryNode* node, bool force);

    // Counted, so that a directory object outliving its deleted entry never points at freed memory.
    RefPointer<MemoryDirectoryNode> m_node;
};

} // namespace BRIK
