// An activity's replicated user list as the server sends it, read twice by an activity without an owner that
// takes any number of users, then its users asked for their values.
#include "kyngame/components/activities/KYNBasicActivityComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNBasicActivityComponent activity(7);
    activity.SetMaxUsers(-1);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    activity.ReadReplicatedUsers(stream);
    activity.ReadReplicatedUsers(stream);
    float value = 0.0f;
    for (const auto& user : activity.GetUsers())
    {
        activity.GetUserValue(user.first, 9, value);
    }
    return 0;
}
