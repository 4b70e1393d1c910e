// A movie script from the fuzzer's bytes: it is loaded, advanced, asked for its display list, handed events
// and a message, and read back; nothing it does may crash the program or leave its heap's cap.
#include "platform/movie/GFxMovieView.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    GFxMovieViewPtr view = new GFxMovieView(source, "fuzz", nullptr, 1u << 20);
    if (!view->IsValid())
        return 0;
    view->Advance(0.033f);
    view->HandleEvent({GFxEvent::MouseDown, 1.0f, 1.0f, 0});
    view->HitTest(1.0f, 1.0f, GFxMovieView::HitTest_ShapesNoInvisible);
    GFxValue args[2];
    args[0].SetString("fuzz");
    args[1].GetOrCreateMember("list").GetOrCreateElement(2).SetStringW(u"\u00e9");
    GFxValue result;
    view->Invoke("_root.sendMessage", &result, args, 2);
    view->GetVariable(&result, "x");
    view->GetDisplayList();
    return 0;
}
