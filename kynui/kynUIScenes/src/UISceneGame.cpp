/*
 * Gives the scenes short ways to call their Flash movie, build its argument values, query and
 * message the game, and read the movie's text arguments. Movie calls go through UISceneFlash, so a
 * scene without a Flash movie turns them into a false result. Queries send a message synchronously
 * and read the answer from its fields.
 */
#include "kynUIScenes/UISceneGame.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kynui/UIMsg14004.h"
#include "kynutil/KynStringConvert.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

// Gives null for a null scene as well as for one of another type, so callers test just the result.
KVUIScaleformScene* UISceneFlash(KVUISceneBase* scene)
{
    return dynamic_cast<KVUIScaleformScene*>(scene);
}

bool UISceneInvoke(KVUISceneBase* scene, const char* function, std::initializer_list<GFxValue> args)
{
    KVUIScaleformScene* flash = UISceneFlash(scene);
    if (flash == nullptr)
    {
        return false;
    }
    const std::vector<GFxValue> values(args);
    // An empty list is passed as a null pointer with count 0.
    return flash->InvokeFlashArgs(function, values.empty() ? nullptr : values.data(),
                                  static_cast<unsigned int>(values.size()));
}

bool UISceneInvokeString(KVUISceneBase* scene, const char* function, const char* text)
{
    KVUIScaleformScene* flash = UISceneFlash(scene);
    return flash != nullptr && flash->InvokeFlashString(function, text).has_value();
}

GFxValue UISceneNumber(double value)
{
    GFxValue number;
    number.SetNumber(value);
    return number;
}

GFxValue UISceneBool(bool value)
{
    GFxValue flag;
    flag.SetBoolean(value);
    return flag;
}

GFxValue UISceneText(const std::u16string& text)
{
    return GFxValue::FromStringW(text.c_str());
}

KYNOBJID UISceneLocalCharacter(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// The answer, if the message has one, is left in the wrapper's msg, so the caller must keep the
// wrapper until it has read it.
bool SendUISceneGameMessage(KYNInterfaceTable& table, GameMsgWrapperBase& wrapper)
{
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

KYNOBJID UISceneControlledObject(KYNInterfaceTable& table)
{
    KYNMsg5006 controlled;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    return controlled.controlledID;
}

void SwitchUISceneInputOff(KVUIManager* manager, int32_t sceneId)
{
    constexpr int32_t kOff = 0;
    constexpr float kSettingsPriority = 1.0f;
    auto change = std::make_unique<UIMsg14004>();
    change->sceneID = sceneId;
    change->receivesInput = kOff;
    // Posted, so the change is queued with the message's ownership instead of being made inside
    // the scene's start.
    UISceneTable(manager).PostInterfaceMessage(KYN_INTERFACE_UI, kSettingsPriority, std::move(change),
                                               KYN_MSG_SITE);
}

std::u16string UISceneArgumentText(const char* text)
{
    return text != nullptr ? UTF8ToWString(text) : std::u16string();
}

int32_t UISceneArgumentInt(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    errno = 0;
    // Reads leading digits and ignores what follows: "12px" gives 12 and "abc" gives 0. Numbers
    // too big even for long long come back as its limits, so the clamps below catch them too:
    // "3000000000" gives 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}
