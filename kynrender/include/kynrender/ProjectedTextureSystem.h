#pragma once

#include <array>

class NiCamera;
class NiShaderLibrary;

// Textures projected onto the world through a camera frustum, and the dynamic shadow map that follows the
// view: the render manager owns the one instance.
class ProjectedTextureSystem
{
public:
    // Row-vector matrices as the effects read them: a point p is projected as p x M.
    using Matrix = std::array<float, 16>;

    // The camera's view times its projection, 16 floats row by row: the view has the world right, up and
    // direction as its columns, the projection maps the frustum's x to -1..1 reversed (the camera's right
    // axis is its z), y to -1..1 and the depth to 0..1.
    static Matrix ComputeViewProjection(const NiCamera& camera);
    // Into "gm_lightViewProj" for the light camera, else "gm_texViewProj"; nothing without a camera.
    static void SetViewProjection(NiShaderLibrary& library, const NiCamera* camera, bool light);
};
