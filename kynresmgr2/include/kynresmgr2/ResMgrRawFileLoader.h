#pragma once

#include "kynresmgr2/ResMgrLoader.h"

// The loader of every file no other loader claims: the request gets the file's bytes as read.
class ResMgrRawFileLoader : public ResMgrLoader
{
public:
    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
};
