#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NiRenderer;
class RenderManager;
class RenderSetEnvironmentDataMsg;
class RenderToTextureMsg;

// The render interface's draws into textures and image files: one scene node with a camera (10036), one of
// the render manager's off-screen kinds into pixel data, a file or a target (10048). Everything made for a
// message is released before it returns; the renderer's frame and target are left as they were found.
class OffscreenRenderer
{
public:
    // Read-back attempts before a render is dropped: a lost device fails them all.
    static constexpr int kReadBackAttempts = 3;

    static void RenderNodeToTexture(NiRenderer& renderer, RenderManager* manager,
                                    RenderSetEnvironmentDataMsg& message);
    static void RenderSceneToTexture(NiRenderer& renderer, RenderManager* manager,
                                     RenderToTextureMsg& message);

    // Copies rows of two images whose rows are padded differently: each row the smaller of the two widths.
    static void CopyRows(const uint8_t* source, size_t sourcePitch, uint8_t* destination,
                         size_t destinationPitch, size_t rows);
    // An image in one of the NiImageFile formats, written so that the file holds either the whole image or
    // its old content. False for an unknown format, a size that does not match the pixels, or a file that
    // cannot be written.
    static bool WriteImageFile(const std::string& path, int32_t format, unsigned int width,
                               unsigned int height, const std::vector<uint8_t>& rgba);
};
