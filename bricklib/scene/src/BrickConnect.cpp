/*
 * Creates the objects of the brick model and shares physics geometries among them. The Create
 * methods hand out new objects that nobody counts yet, and the Like variants read their arguments
 * from an existing object. CopyBrick builds on those variants to rebuild a brick with its parts
 * and elements, noting each source and copy in the maps. Box and sphere geometries are made on
 * first request and then kept in caches until the destructor.
 */
#include "bricklib/BrickConnect.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/ConnectionKindTables.h"
#include "bricklib/CopyMaps.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/Scene.h"

namespace BRIK
{

namespace
{

// A geometry made by the physics comes with one reference, which the holder takes over.
template <class T> RefPointer<T> Adopt(T* made)
{
    // The pointer takes a reference of its own, so the one from creation is given back at once;
    // kept, it would stop the geometry from ever being freed.
    RefPointer<T> held(made);
    if (made)
        made->Release();
    return held;
}

// The tolerant cache lookup: the first key not less than the wanted one hits unless it is greater.
template <class Map, class Key, class Make>
typename Map::mapped_type Lookup(Map& cache, const Key& key, Make make)
{
    auto it = cache.lower_bound(key);
    // lower_bound already rules out that the found key is less than the wanted one, so this single
    // comparison decides whether the map's order sees the two as equal.
    if (it != cache.end() && !cache.key_comp()(key, it->first))
        return it->second;
    // A null result is cached as well, so a failed creation is not tried again for that key.
    typename Map::mapped_type made = make();
    cache.emplace_hint(it, key, made);
    return made;
}

} // namespace

BrickConnect::BrickConnect(BrickPhysics* physics_) : physics(physics_)
{
    FillPlanarKindTables();
    if (physics)
    {
        standardBoxA = Adopt(physics->CreateBoxGeometry(Vector3(kKnobBoxA[0], kKnobBoxA[1], kKnobBoxA[2])));
        standardBoxB = Adopt(physics->CreateBoxGeometry(Vector3(kKnobBoxB[0], kKnobBoxB[1], kKnobBoxB[2])));
    }
}

BrickConnect::~BrickConnect()
{
    // The caches hold raw pointers that carry the reference from creation, so each one has to be
    // released by hand. Entries can be null where creation failed or there was no physics.
    for (auto& [extents, box] : boxCache)
        if (box)
            box->Release();
    for (auto& [radius, sphere] : sphereCache)
        if (sphere)
            sphere->Release();
    boxCache.clear();
    sphereCache.clear();
    // The geometries go before the physics object that made them.
    standardBoxB = nullptr;
    standardBoxA = nullptr;
    physics = nullptr;
}

Scene* BrickConnect::CreateScene(PhysicsScene& scenePhysics)
{
    return Make<Scene>(this, physics.Get(), &scenePhysics);
}

Brick* BrickConnect::CreateBrick(uint32_t designID)
{
    return Make<Brick>(designID);
}

Part* BrickConnect::CreatePart(Primitive* definition)
{
    return Make<Part>(definition);
}

PrimitiveElement* BrickConnect::CreatePrimitiveElement(Primitive* primitive, uint32_t index,
                                                       const Matrix3D& transform)
{
    return Make<PrimitiveElement>(primitive, index, transform, physics.Get(), this);
}

BrickGroup* BrickConnect::CreateBrickGroup(Scene* scene)
{
    return Make<BrickGroup>(scene);
}

Brick* BrickConnect::CreateBrickLike(Brick* brick)
{
    return CreateBrick(brick->designID);
}

Part* BrickConnect::CreatePartLike(Part* part)
{
    return CreatePart(part->definition.Get());
}

PrimitiveElement* BrickConnect::CreatePrimitiveElementLike(PrimitiveElement* element)
{
    return CreatePrimitiveElement(element->primitive.Get(), element->index, element->transform);
}

Scene* BrickConnect::CreateScene(void* world)
{
    if (!physics)
        return nullptr;
    RefPointer<PhysicsScene> scenePhysics = Adopt(physics->CreateScene(world));
    if (!scenePhysics)
        return nullptr;
    return CreateScene(*scenePhysics);
}

// The pointer is borrowed: the cache keeps the reference and gives it back in the destructor, so a
// caller that needs the box longer must count it itself. The result is null when there is no
// physics.
PhysicsGeometryBox* BrickConnect::GetBoxGeometry(const Vector3& extents)
{
    return Lookup(boxCache, extents,
                  [this, &extents] { return physics ? physics->CreateBoxGeometry(extents) : nullptr; });
}

PhysicsGeometrySphere* BrickConnect::GetSphereGeometry(float radius)
{
    return Lookup(sphereCache, radius,
                  [this, radius] { return physics ? physics->CreateSphereGeometry(radius) : nullptr; });
}

// Copies item numbers, parts, elements, materials and decorations. Connections and groups are not
// copied here; the maps let a caller find the copy that belongs to each source object.
Brick* BrickConnect::CopyBrick(Brick* source, CopyMaps& maps)
{
    Brick* brick = CreateBrickLike(source);
    if (!brick)
        return nullptr;
    brick->itemNumbers = source->itemNumbers;
    for (const RefPointer<Part>& sourcePart : source->parts)
    {
        Part* part = CreatePartLike(sourcePart.Get());
        // A part that cannot be created is left out with all its elements and gets no map entry,
        // so a lookup by source part can miss.
        if (!part)
            continue;
        part->SetBrick(brick);
        for (const RefPointer<PrimitiveElement>& sourceElement : sourcePart->primitiveElements)
        {
            if (!sourceElement)
                continue;
            PrimitiveElement* element = CreatePrimitiveElementLike(sourceElement.Get());
            if (!element)
                continue;
            element->SetPart(part);
            maps.primitiveElements[sourceElement.Get()] = element;
        }
        part->SetMaterials(sourcePart->materials);
        part->SetDecorations(sourcePart->decorations);
        maps.parts[sourcePart.Get()] = part;
    }
    // Nothing counts the brick itself here: the caller takes the first reference, as with every created
    // object.
    maps.bricks[source] = brick;
    return brick;
}

} // namespace BRIK
