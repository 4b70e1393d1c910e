#include "kynruzadezoreru/BBBManager.h"

#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"

#include "gamemessages/B3InterfaceAction.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float kRemovalPriority = 1.0f;

using Listener = void (BBBManager::*)(const GFxValue&);
using Service = void (BBBManager::*)(const GFxValue&, GFxValue&);

// The build-mode screens' callbacks, in the order they are registered and removed.
struct Callback
{
    const char* name;
    Listener listener;
    Service service;
};
const Callback kCallbacks[] = {
    {"B3ActionBarButtonClick", &BBBManager::OnActionBarButtonClick, nullptr},
    {"B3GroupsBarButtonClick", &BBBManager::OnGroupsBarButtonClick, nullptr},
    {"B3SetBuildingMode", &BBBManager::OnSetBuildingMode, nullptr},
    {"B3Close", &BBBManager::OnClose, nullptr},
    {"B3SaveMetaData", &BBBManager::OnSaveMetaData, nullptr},
    {"B3ToggleGridVisible", &BBBManager::OnToggleGridVisible, nullptr},
    {"B3AmbientLightChange", &BBBManager::OnAmbientLightChange, nullptr},
    {"B3GridSizeChange", &BBBManager::OnGridSizeChange, nullptr},
    {"B3ColorPicked", &BBBManager::OnColorPicked, nullptr},
    {"B3GetRGBForBRIKColorID", nullptr, &BBBManager::OnGetRGBForBRIKColorID},
    {"B3GetCurrentColorID", nullptr, &BBBManager::OnGetCurrentColorID},
};

// A member as the screens send it: a missing member or one that is no number reads 0, a number is cut
// toward zero and held within the int32 range.
int32_t Integer(const GFxValue& args, const char* name)
{
    const GFxValue* member = args.FindMember(name);
    if (member == nullptr || member->GetType() != GFxValue::VT_Number)
    {
        return 0;
    }
    const double value = std::trunc(member->GetNumber());
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

bool Boolean(const GFxValue& args, const char* name)
{
    const GFxValue* member = args.FindMember(name);
    return member != nullptr && member->GetBool();
}

enum GroupsBarButton : int32_t
{
    kGroup = 0,
    kUngroup = 1,
    kEnterGroup = 2,
    kLeaveGroup = 3,
};
} // namespace

// After a leave, the removals it posted may still wait in the UI's queue (a scene load there ends the UI's
// drain for a frame): sent now, the registrations would be refused as held already and then removed. They
// are posted behind those removals instead, at their priority, which the UI serves in posting order.
void BBBManager::ActivateUICommunications()
{
    for (const Callback& callback : kCallbacks)
    {
        std::unique_ptr<BaseMessage> add;
        if (callback.listener != nullptr)
        {
            add = std::make_unique<UIAddMessageHandlerMsg>(callback.name,
                                                           UIDelegate(this, callback.listener, mLife));
        }
        else
        {
            add = std::make_unique<UIRegisterServiceHandler>(callback.name,
                                                             UIDelegate(this, callback.service, mLife));
        }
        if (mUIRemovalsPosted)
        {
            mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kRemovalPriority, std::move(add), KYN_MSG_SITE);
        }
        else
        {
            mTable.SendInterfaceMessage(KYN_INTERFACE_UI, add.get(), KYN_MSG_SITE);
        }
    }
}

// Posted: "B3Close" leaves build mode from inside a UI callback, while the UI walks its handler tables.
void BBBManager::DeactivateUICommunications()
{
    for (const Callback& callback : kCallbacks)
    {
        std::unique_ptr<BaseMessage> removal;
        if (callback.listener != nullptr)
        {
            removal = std::make_unique<UIRemoveMessageHandlerMsg>(callback.name,
                                                                  UIDelegate(this, callback.listener, mLife));
        }
        else
        {
            removal = std::make_unique<UIUnregisterServiceHandler>(callback.name,
                                                                   UIDelegate(this, callback.service, mLife));
        }
        mTable.PostInterfaceMessage(KYN_INTERFACE_UI, kRemovalPriority, std::move(removal), KYN_MSG_SITE);
    }
    mUIRemovalsPosted = true;
}

// The message callbacks act only while build mode is active: their removal arrives a UI cycle after the
// exit, and a late save or edit must not reach the emptied scene.
void BBBManager::OnActionBarButtonClick(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    const int32_t action = Integer(args, "action");
    if (action >= B3Tool::kSelect && action <= B3Tool::kBehavior)
    {
        switchTool(GetTool(action));
    }
}

void BBBManager::OnGroupsBarButtonClick(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    const bool oneGroup = mSelection.size() == 1 && (*mSelection.begin())->IsGroup();
    switch (Integer(args, "button_id"))
    {
    case kGroup:
        if (mSelection.size() >= 2)
        {
            groupSelection();
        }
        break;
    case kUngroup:
        if (oneGroup)
        {
            ungroupSelection();
        }
        break;
    case kEnterGroup:
        if (oneGroup)
        {
            enterGroup();
        }
        break;
    case kLeaveGroup:
        if (mCurrentGroup != nullptr)
        {
            leaveGroup();
        }
        break;
    default:
        break;
    }
}

void BBBManager::OnSetBuildingMode(const GFxValue& args)
{
    if (mActive)
    {
        mBuildingMode = Integer(args, "mode");
    }
}

void BBBManager::OnClose(const GFxValue&)
{
    if (mActive)
    {
        Deactivate(0);
    }
}

void BBBManager::OnSaveMetaData(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    TellCharacter(static_cast<int32_t>(B3InterfaceActionType::B3_SAVED));
    saveBlueprint(args);
}

void BBBManager::OnToggleGridVisible(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    const bool visible = Boolean(args, "visibleValue");
    if (mGridVisible && !visible)
    {
        mGridVisible = false;
        for (int32_t part = 1; part < 6; ++part)
        {
            mVisualGrid->Hide(part);
        }
        mVisualGrid->Hide(0);
    }
    else if (!mGridVisible && visible)
    {
        mGridVisible = true;
        updateVisualGrid();
    }
}

void BBBManager::OnAmbientLightChange(const GFxValue& args)
{
    if (mActive)
    {
        B3AmbientLightChange(args);
    }
}

void BBBManager::OnGridSizeChange(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    const int32_t z = Integer(args, "Z_sld");
    const int32_t y = Integer(args, "Y_sld");
    const int32_t x = Integer(args, "X_sld");
    resizeVisualGrid(x, y, z);
}

void BBBManager::OnColorPicked(const GFxValue& args)
{
    if (!mActive)
    {
        return;
    }
    mCurrentColorID = Integer(args, "colorID");
    returnClickStickContent();
    if (!mSelection.empty())
    {
        GetTool(B3Tool::kPaint)->applyToSelection();
    }
}

// The two services answer whether build mode is active or not.
void BBBManager::OnGetRGBForBRIKColorID(const GFxValue& args, GFxValue& answer)
{
    BBBGetRGBForBRIKColorIDMsg colour;
    colour.brickColorID = Integer(args, "colorID");
    const bool success = mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &colour, KYN_MSG_SITE);
    answer.GetOrCreateMember("success").SetBoolean(success);
    answer.GetOrCreateMember("red").SetNumber(colour.red);
    answer.GetOrCreateMember("green").SetNumber(colour.green);
    answer.GetOrCreateMember("blue").SetNumber(colour.blue);
    answer.GetOrCreateMember("alpha").SetNumber(colour.alpha);
}

void BBBManager::OnGetCurrentColorID(const GFxValue&, GFxValue& answer)
{
    answer.GetOrCreateMember("colorID").SetNumber(mCurrentColorID);
}
