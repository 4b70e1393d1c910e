#pragma once

#include "platform/physics/hkpCharacterProxy.h"

// The layer's character proxy: the kit's, made and released as the layer's own.
class PeCharacterProxy : public hkpCharacterProxy
{
public:
    explicit PeCharacterProxy(const hkpCharacterProxyCinfo& info) : hkpCharacterProxy(info) {}

protected:
    ~PeCharacterProxy() override = default;
};
