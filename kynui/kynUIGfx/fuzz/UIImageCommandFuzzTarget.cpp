// Runs fuzzed bytes as the movies' image commands: lines of "create", "update" or "delete" and a command
// text.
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
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t space = line.find(' ');
        const std::string_view verb = line.substr(0, space);
        const std::string command(space == std::string_view::npos ? std::string_view()
                                                                  : line.substr(space + 1));
        if (verb == "create")
            images.Create(command);
        else if (verb == "update")
            images.Update(command);
        else if (verb == "delete")
            images.Delete(command);
        images.NotifyAppearanceChanged(1, command);
        images.UpdateAll(0.0f, 0.016f);
        // What a create made is found by the name the split gives.
        if (verb == "create")
        {
            const UIImageSet::CommandParts parts = UIImageSet::SplitCommand(command);
            if (parts.kind == "MannikSelf" && images.Find(parts.name) == nullptr)
                std::abort();
        }
    }
    return 0;
}
