#pragma once

#include "kyngame/KYNTimerCallback.h"

#include <memory>

class KYNGameObjProxy;
class KYNScriptValue;

// A delayed call of a script value (normally a function), unnamed, optionally for an object: when the object
// is gone by then, or the script's state has been closed, nothing is called.
class KYNScriptTimerCallback : public KYNTimerCallback
{
public:
    KYNScriptTimerCallback(std::unique_ptr<KYNScriptValue> value, std::unique_ptr<KYNGameObjProxy> proxy);
    ~KYNScriptTimerCallback() override;

    int32_t timerCall() override;

private:
    std::unique_ptr<KYNScriptValue> mValue;
    std::unique_ptr<KYNGameObjProxy> mProxy;
};
