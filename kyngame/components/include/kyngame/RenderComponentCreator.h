#pragma once

#include <memory>
#include <string>

class KYNComponent;
class KYNInterfaceTable;
class ObjectComponentRegistry;
class ResMgrRequestResourceMsg;

// Component type 2 of the object loader: the render component of a plain model, built from the creation
// request's values, and the request for its model; the model comes back to the object as NIFLoaded.
class RenderComponentCreator
{
public:
    static constexpr int32_t kComponentType = 2;

    // Null table: the process's.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table = nullptr);
    // The model the object's row or configuration names; empty when there is none.
    static std::string ModelName(const std::u16string& renderAsset, const std::u16string& nifName);
    // Hands the loaded model to the object that asked for it.
    static void OnModelLoaded(ResMgrRequestResourceMsg* request);
};
