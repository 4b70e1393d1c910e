#pragma once

#include "kynresmgr2/ObjectComponentRegistry.h"

#include "gamemessages/GameIds.h"

#include <memory>
#include <string>

class KYNComponent;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// Component type 2 of the object loader: the render component of a plain model (".nif") or the skinned render
// component of an animation model (".kfm"), built from the creation request's values, and the request for the
// model; a model comes back to the object as NIFLoaded, an animation model as KFMLoaded with its actor.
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
    // Blocking volumes and objects switched off for drawing: they get no render component on purpose.
    static bool IsDrawingSwitchedOff(const ObjectComponentRegistry::Context& context,
                                     KYNInterfaceTable* table);
    // Hands the loaded model to the object that asked for it.
    static void OnModelLoaded(ResMgrRequestResourceMsg* request);
    // Makes the actor of the loaded animation model and hands it to the object (none when the file is missing
    // or no model).
    static void OnAnimationModelLoaded(ResMgrRequestResourceMsg* request);
    // Objects of the type "UserGeneratedNPCs" or with "__MG__" in their description.
    static bool IsUserGeneratedNPC(ZIM templateID, KYNInterfaceTable* table);
};
