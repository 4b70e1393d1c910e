// Runs fuzzed bytes as the movies' image commands: lines of "create", "update" or "delete" and a command
// text.
#include "UIImageCommandLines.h"

#include "kynUIGfx/UIImageSet.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
class PlainImage : public UIImage
{
public:
    explicit PlainImage(const std::string& options) : UIImage(384, 384, options) {}
    void OnAppearanceChanged(KYNOBJID, const std::string&) override { needsRender = true; }
    void UpdateResources() override {}
    void UpdateImage(float) override
    {
        if (needsParse)
        {
            ParseCommand();
            needsParse = false;
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UIImageSet images;
    images.RegisterKind("MannikSelf",
                        [](const std::string& options) { return std::make_unique<PlainImage>(options); });
    RunImageCommandLines(images, data, size,
                         [&images](std::string_view verb, const std::string& command)
                         {
                             // What a create made is found by the name the split gives.
                             if (verb == "create")
                             {
                                 const UIImageSet::CommandParts parts = UIImageSet::SplitCommand(command);
                                 if (parts.kind == "MannikSelf" && images.Find(parts.name) == nullptr)
                                     std::abort();
                             }
                         });
    return 0;
}
