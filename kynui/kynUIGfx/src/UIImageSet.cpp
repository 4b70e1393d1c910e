/*
 * Owns the UI images and routes command texts, ticks and movie requests to them by name. Create
 * needs the kind's builder to be registered beforehand, while Update and Delete work on images
 * already in the set.
 */
#include "kynUIGfx/UIImageSet.h"

// Only the first two slashes split, so "Face/Portrait/Img:Dynamic/ImageWidth:64" keeps
// "Img:Dynamic/ImageWidth:64" whole as options. Parts that are missing stay empty.
UIImageSet::CommandParts UIImageSet::SplitCommand(std::string_view text)
{
    CommandParts parts;
    const size_t first = text.find('/');
    parts.name = std::string(text.substr(0, first));
    if (first == std::string_view::npos)
    {
        return parts;
    }
    const size_t second = text.find('/', first + 1);
    parts.kind = std::string(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                     : second - first - 1));
    if (second != std::string_view::npos)
    {
        parts.options = std::string(text.substr(second + 1));
    }
    return parts;
}

void UIImageSet::RegisterKind(const std::string& kind, ImageBuilder builder)
{
    // Registering a kind again replaces its builder for later images; existing ones stay as they
    // are.
    kinds[kind] = std::move(builder);
}

void UIImageSet::Create(const std::string& text)
{
    CommandParts parts = SplitCommand(text);
    if (images.count(parts.name) != 0)
    {
        return;
    }
    const auto kind = kinds.find(parts.kind);
    // An empty builder is caught here, since calling one would throw.
    if (kind == kinds.end() || !kind->second)
    {
        return;
    }
    // A builder may return null; nothing is stored then and the name stays free.
    if (std::unique_ptr<UIImage> image = kind->second(parts.options))
    {
        images.emplace(std::move(parts.name), std::move(image));
    }
}

void UIImageSet::Update(const std::string& text)
{
    CommandParts parts = SplitCommand(text);
    const auto found = images.find(parts.name);
    if (found == images.end())
    {
        return;
    }
    UIImage& image = *found->second;
    image.command = std::move(parts.options);
    // The marks are set before UpdateResources runs, so that it finds the new options still to be
    // parsed. The kind in the text is ignored.
    image.needsRender = true;
    image.needsParse = true;
    image.registered = false;
    image.UpdateResources();
}

// Destroys the image, so pointers got from Find dangle afterwards.
void UIImageSet::Delete(const std::string& name)
{
    images.erase(name);
}

void UIImageSet::NotifyAppearanceChanged(KYNOBJID objectId, const std::string& text)
{
    // An image must not delete itself from the set in this call, as that would break the loop.
    for (auto& [name, image] : images)
    {
        image->OnAppearanceChanged(objectId, text);
    }
}

void UIImageSet::UpdateAll(float, float frameTime)
{
    for (auto& [name, image] : images)
    {
        image->UpdateImage(frameTime);
    }
}

GFxImageResourcePtr UIImageSet::GetImageResource(const char* name, GRenderer* renderer)
{
    // The null test comes first because a string cannot be built from a null pointer.
    UIImage* image = name != nullptr ? Find(name) : nullptr;
    return image != nullptr ? image->GetImageResource(renderer) : nullptr;
}

UIImage* UIImageSet::Find(const std::string& name) const
{
    const auto found = images.find(name);
    return found != images.end() ? found->second.get() : nullptr;
}
