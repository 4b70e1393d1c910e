#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TimingStatistic.h"

namespace BRIK
{

bool Scene::IsAlwaysRigid(const PrimitiveElement& element) const
{
    const int32_t id = static_cast<int32_t>(element.primitive->designID);
    for (int32_t listed : alwaysRigidPrimitiveIds)
    {
        if (listed == 0)
            break;
        if (listed == id)
            return true;
    }
    return false;
}

void Scene::InsertPrimitiveElement(PrimitiveElement* element, const ConnectionResult& result)
{
    TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneInsert));
    if (!result.connections.empty())
    {
        element->transform = result.transformation;
        ConnectAll(result.connections);
    }
    // An element whose found connections all lay inside one primitive rigid element still needs a place.
    if (!element->primitiveRigidElement)
        CreateStructureFor(element, result.transformation);
    primitiveElements.push_back(RefPointer<PrimitiveElement>(element));
    AddBehaviors(element);
    if (Part* part = element->part)
    {
        AddBehaviors(part);
        if (Brick* brick = part->brick)
            AddBehaviors(brick);
    }
}

void Scene::ConnectAll(const BasicArray<PrimitiveConnectionInfo>& connectionInfos)
{
    BasicArray<PrimitiveConnection*> joints;
    RigidWorkList work;
    TouchedList touched;
    for (const PrimitiveConnectionInfo& info : connectionInfos)
    {
        PrimitiveElement* a = info.elementA;
        PrimitiveElement* b = info.elementB;
        PrimitiveRigidElement* p = a->primitiveRigidElement;
        PrimitiveRigidElement* q = b->primitiveRigidElement;
        PrimitiveConnection* connection = nullptr;
        const bool changed = a->ConnectTo(info, b, connection);
        if (info.fieldA->GetFamily() == ConnectionFieldFamily::Planar &&
            (IsAlwaysRigid(*a) || IsAlwaysRigid(*b)) && connection->lockMode != PrimitiveConnection::kLocked)
        {
            connection->lockMode = PrimitiveConnection::kLocked;
            connection->jointType = PrimitiveConnection::kRigid;
            connection->infoRecords.clear();
        }
        if (p == q)
            continue;
        if (connection->IsRigid())
        {
            if (!p)
                q->AddPrimitiveElement(a);
            else if (q)
                PrimitiveRigidElement::Merge(p, q, touched, work);
            else
                p->AddPrimitiveElement(b);
        }
        else if (changed && joints.Find(connection) == joints.end())
            joints.push_back(connection);
    }
    ConnectPrimitiveConnections(joints, work, touched);
}

} // namespace BRIK
