#pragma once

#include "kynUIGfx/UIImage.h"

#include "gamemessages/GameIds.h"
#include "platform/movie/GFxImageResource.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class GRenderer;

// The images the program renders for movies, by name (case-sensitive; movies show them through "img://" and
// the name). A command text is the name, "/", the kind, "/", then the options; a kind is made by the builder
// registered under its name.
class UIImageSet
{
public:
    using ImageBuilder = std::function<std::unique_ptr<UIImage>(const std::string& options)>;

    // The three parts of a command, each separated by exactly one "/".
    struct CommandParts
    {
        std::string name;
        std::string kind;
        std::string options;
    };

    UIImageSet() = default;
    virtual ~UIImageSet() = default;
    UIImageSet(const UIImageSet&) = delete;
    UIImageSet& operator=(const UIImageSet&) = delete;

    void RegisterKind(const std::string& kind, ImageBuilder builder);

    // Nothing happens for a name that exists or a kind without a builder.
    void Create(const std::string& text);
    // New options for an existing image, which is parsed, registered and drawn again.
    void Update(const std::string& text);
    // The whole text is the name.
    void Delete(const std::string& name);
    void NotifyAppearanceChanged(KYNOBJID objectId, const std::string& text);
    void UpdateAll(float time, float frameTime);
    // The image of that name, or null without a log line when the set holds none.
    virtual GFxImageResourcePtr GetImageResource(const char* name, GRenderer* renderer);

    UIImage* Find(const std::string& name) const;
    size_t GetImageCount() const { return images.size(); }

    static CommandParts SplitCommand(std::string_view text);

private:
    std::map<std::string, std::unique_ptr<UIImage>> images;
    std::map<std::string, ImageBuilder> kinds;
};
