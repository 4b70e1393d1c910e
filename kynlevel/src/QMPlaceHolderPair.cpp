/*
 * Manages two placeholder markers as a unit, creating them with different templates but the same
 * owner, and deleting, showing or querying them together. Each marker is checked on its own, so
 * one may be missing while the other is still handled.
 */
#include "kynlevel/QMPlaceHolderPair.h"

QMPlaceHolderPair::QMPlaceHolderPair(KYNInterfaceTable* table)
    : m_first(new QMPlaceHolderObjectHandle(table)), m_second(new QMPlaceHolderObjectHandle(table))
{
}

void QMPlaceHolderPair::CreateBoth(const NiPoint3& firstPosition, const NiPoint3& secondPosition,
                                   KYNOBJID ownerID)
{
    // The second marker is created first, so it also requests its object ID first.
    m_second->CreatePlaceHolderObject(secondPosition, kSecondTemplate, ownerID, NiQuaternion::IDENTITY, 0);
    m_first->CreatePlaceHolderObject(firstPosition, kFirstTemplate, ownerID, NiQuaternion::IDENTITY, 0);
}

void QMPlaceHolderPair::DeleteBoth()
{
    for (QMPlaceHolderObjectHandle* marker : {m_first.data(), m_second.data()})
    {
        if (marker->Exists())
        {
            marker->DeletePlaceHolder();
        }
    }
}

bool QMPlaceHolderPair::BothExist() const
{
    return m_second->Exists() && m_first->Exists();
}

void QMPlaceHolderPair::SetVisible(bool visible)
{
    for (QMPlaceHolderObjectHandle* marker : {m_first.data(), m_second.data()})
    {
        if (marker->Exists())
        {
            marker->SetVisible(visible);
        }
    }
}

// The output for a missing marker is left untouched, so callers should set both beforehand.
void QMPlaceHolderPair::GetPositions(NiPoint3& firstPosition, NiPoint3& secondPosition) const
{
    if (m_first->Exists())
    {
        firstPosition = m_first->GetPosition();
    }
    if (m_second->Exists())
    {
        secondPosition = m_second->GetPosition();
    }
}
