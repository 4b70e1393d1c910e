// The movies' avatar image commands: lines of "create", "update" or "delete" and a command text, run against
// avatar images whose neighbours answer nothing, each parsed as it would be once its avatar is drawable.
#include "kynui/UIImageMannik.h"

#include "../kynUIGfx/fuzz/UIImageCommandLines.h"

#include "kynUIGfx/UIImageSet.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable table;
    UIImageSet images;
    images.RegisterKind("MannikSelf", [&table](const std::string& options)
                        { return std::make_unique<UIImageMannik>(table, options); });
    RunImageCommandLines(images, data, size,
                         [&images](std::string_view, const std::string& command)
                         {
                             if (UIImage* image = images.Find(UIImageSet::SplitCommand(command).name))
                             {
                                 image->ParseCommand();
                             }
                         });
    return 0;
}
