/*
 * Turns a failed object load into a message with the error kind, ids, placement and any config,
 * and posts it to the level interface.
 */
#include "kynresmgr2/ObjectLoadError.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7178.h"

namespace
{
constexpr float kFailedLoadPriority = 0.1f;
} // namespace

void ReportObjectLoadError(KYNInterfaceTable& table, ObjectLoadError error, const FailedObject& object)
{
    auto failed = std::make_unique<LevelMsg7178>();
    failed->errorKind = static_cast<int32_t>(error);
    failed->templateID = object.templateID;
    failed->objectID = object.objectID;
    failed->position = object.position;
    failed->rotation = object.rotation;
    failed->scale = object.scale;
    // Config is optional: without it, text and config keep the message's defaults. The config is
    // copied, so the caller's need not outlive this call.
    if (object.configData != nullptr)
    {
        failed->errorText = object.configData->GetWString(u"name");
        failed->configData = *object.configData;
    }
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kFailedLoadPriority, std::move(failed), KYN_MSG_SITE);
}
