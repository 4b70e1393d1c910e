#pragma once

#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "platform/engine/NiPointer.h"

class KYNInterfaceTable;

// Two placeholder markers that belong to one editor object, such as a camera position and the point it
// looks at. The pair owns the handles, not the placeholder objects: destroying it leaves the objects in the
// world, DeleteBoth removes them. Each operation touches only a marker whose object still exists, so a pair
// half emptied by the editor (one marker deleted by hand) keeps the other.
class QMPlaceHolderPair
{
public:
    static constexpr ZIM kFirstTemplate = 2181;
    static constexpr ZIM kSecondTemplate = 2182;

    // Null table: the process's.
    explicit QMPlaceHolderPair(KYNInterfaceTable* table = nullptr);

    // The second marker is created first, so that the first one's placeholder comes last in the world's
    // order; both belong to the owner, unrotated and without transform flags.
    void CreateBoth(const NiPoint3& firstPosition, const NiPoint3& secondPosition, KYNOBJID ownerID);
    void DeleteBoth();
    bool BothExist() const;
    void SetVisible(bool visible);
    // An output whose marker has no object keeps its value.
    void GetPositions(NiPoint3& firstPosition, NiPoint3& secondPosition) const;

    QMPlaceHolderObjectHandle& First() { return *m_first; }
    QMPlaceHolderObjectHandle& Second() { return *m_second; }

private:
    NiPointer<QMPlaceHolderObjectHandle> m_first;
    NiPointer<QMPlaceHolderObjectHandle> m_second;
};
