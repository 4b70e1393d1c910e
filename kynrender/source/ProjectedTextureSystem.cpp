#include "kynrender/ProjectedTextureSystem.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiShaderLibrary.h"

namespace
{
float Dot(const NiPoint3& a, const NiPoint3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

ProjectedTextureSystem::Matrix Multiply(const ProjectedTextureSystem::Matrix& a,
                                        const ProjectedTextureSystem::Matrix& b)
{
    ProjectedTextureSystem::Matrix product{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[row * 4 + k] * b[k * 4 + column];
            }
            product[row * 4 + column] = sum;
        }
    }
    return product;
}
} // namespace

ProjectedTextureSystem::Matrix ProjectedTextureSystem::ComputeViewProjection(const NiCamera& camera)
{
    const NiPoint3 p = camera.GetWorldLocation();
    const NiPoint3 d = camera.GetWorldDirection();
    const NiPoint3 u = camera.GetWorldUpVector();
    const NiPoint3 r = camera.GetWorldRightVector();
    const Matrix view = {r.x, u.x, d.x, 0.0f, r.y,        u.y,        d.y,        0.0f,
                         r.z, u.z, d.z, 0.0f, -Dot(r, p), -Dot(u, p), -Dot(d, p), 1.0f};

    const NiFrustum& f = camera.GetViewFrustum();
    const float width = f.m_fRight - f.m_fLeft;
    const float height = f.m_fTop - f.m_fBottom;
    const float depth = f.m_fFar - f.m_fNear;
    Matrix projection{};
    projection[0] = -2.0f / width;
    projection[5] = 2.0f / height;
    if (f.m_bOrtho)
    {
        projection[10] = 1.0f / depth;
        projection[12] = (f.m_fRight + f.m_fLeft) / width;
        projection[13] = -(f.m_fTop + f.m_fBottom) / height;
        projection[14] = -f.m_fNear / depth;
        projection[15] = 1.0f;
    }
    else
    {
        projection[8] = (f.m_fRight + f.m_fLeft) / width;
        projection[9] = -(f.m_fTop + f.m_fBottom) / height;
        projection[10] = f.m_fFar / depth;
        projection[11] = 1.0f;
        projection[14] = -f.m_fNear * f.m_fFar / depth;
    }
    return Multiply(view, projection);
}

void ProjectedTextureSystem::SetViewProjection(NiShaderLibrary& library, const NiCamera* camera, bool light)
{
    if (camera == nullptr)
    {
        return;
    }
    const Matrix matrix = ComputeViewProjection(*camera);
    library.SetGlobalConstant(light ? "gm_lightViewProj" : "gm_texViewProj", 16, matrix.data());
}
