#pragma once

#include <vector>

class NiGeometry;

// The geometry a cull found visible, in the order it was found; keeps its storage between frames.
class NiVisibleArray
{
public:
    explicit NiVisibleArray(unsigned int uiInitialSize = 1024) { m_kItems.reserve(uiInitialSize); }
    void Add(NiGeometry& kGeometry) { m_kItems.push_back(&kGeometry); }
    void RemoveAll() { m_kItems.clear(); }
    unsigned int GetCount() const { return static_cast<unsigned int>(m_kItems.size()); }
    NiGeometry& GetAt(unsigned int ui) const { return *m_kItems[ui]; }
    void SetAllocatedSize(unsigned int ui) { m_kItems.reserve(ui); }

private:
    std::vector<NiGeometry*> m_kItems;
};
