#pragma once

#include "kynresmgr2/ObjectComponentRegistry.h"

#include <memory>
#include <string>

class KYNComponent;
class KYNInterfaceTable;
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
    // The model of the object's render component, plain or skinned; empty when the object gets none (switched
    // off for drawing, a blocking volume, or no model named).
    static std::string RenderModel(const ObjectComponentRegistry::Context& context, KYNInterfaceTable* table);
    // Hands the loaded model to the object that asked for it.
    static void OnModelLoaded(ResMgrRequestResourceMsg* request);
};
