#pragma once

#include "bricklib/KiffChunk.h"
#include "bricklib/MonolithTreeDirectory.h"
#include "bricklib/RefPointer.h"

#include <memory>

namespace BRIK
{

// A chunked archive's whole directory tree, read from and rewritten to its tree chunk in one piece.
class MonolithTree
{
public:
    // The tree is read and written in one buffer; larger stored trees are refused.
    static constexpr uint64_t kMaxSize = 64u << 20;

    MonolithTree(KiffChunk* chunk, bool littleEndian);
    virtual ~MonolithTree();
    MonolithTree(const MonolithTree&) = delete;
    MonolithTree& operator=(const MonolithTree&) = delete;

    bool Load();
    // Rewrites the tree chunk in the byte order the archive's info flag names, as one edit of the archive;
    // an entry that is leaving is left out, so that its removal and the new tree reach the file together.
    bool Save(const MonolithTreeEntry* leaving = nullptr);
    const MonolithTreeEntry* GetLeaving() const { return m_leaving; }

    MonolithTreeDirectory* GetRoot() const { return m_root.get(); }

private:
    std::unique_ptr<MonolithTreeDirectory> m_root;
    bool m_littleEndian;
    RefPointer<KiffChunk> m_chunk;
    const MonolithTreeEntry* m_leaving = nullptr;
};

} // namespace BRIK
