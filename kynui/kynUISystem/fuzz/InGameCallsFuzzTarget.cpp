// The calls a movie of the in-game scene makes: AMF3 arrays, one after the other, each the method name and
// its arguments as the movie layer hands them over, run against a HUD scene whose neighbours answer nothing.
#include "kynUISystem/KVUIHeadUpDisplay.h"
#include "kynUISystem/KVUISupervisor.h"

#include "client/KYNQuitRequest.h"
#include "gamemessages/AMF3Reader.h"
#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "platform/movie/GFxMovieView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kMaxCalls = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable table;
    KVUISupervisor supervisor(table);
    KVUIHeadUpDisplay hud(supervisor, "ingame");
    GFxMovieViewPtr movie = new GFxMovieView("movie = {width = 8, height = 8}", "fuzz", nullptr, 1 << 20);
    const NiPointer<KVUIScene::KVUIExternalInterface> calls =
        new KVUIScene::KVUIExternalInterface(hud, nullptr);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    AMF3Reader reader(stream);
    for (int i = 0; i < kMaxCalls && stream.GetNumberOfUnreadBits() >= 8; ++i)
    {
        GFxValue call;
        reader.ReadValue(call);
        if (reader.IsRefused() || call.GetType() != GFxValue::VT_Array || call.GetSize() == 0)
        {
            break;
        }
        const GFxValue* method = call.GetElement(0);
        std::vector<GFxValue> args;
        for (uint32_t j = 1; j < call.GetSize(); ++j)
        {
            args.push_back(*call.GetElement(j));
        }
        calls->Callback(*movie, method->GetType() == GFxValue::VT_String ? method->GetString() : nullptr,
                        args.empty() ? nullptr : args.data(), static_cast<unsigned int>(args.size()));
    }
    int code = 0;
    TakeClientQuit(code);
    return 0;
}
