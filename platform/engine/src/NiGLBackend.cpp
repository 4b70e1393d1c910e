#include "platform/engine/NiGLBackend.h"

#include "platform/engine/NiBooleanExtraData.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiDrawOrder.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiFloatsExtraData.h"
#include "platform/engine/NiLight.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiParticles.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriShape.h"
#include "platform/window/SDLGLPresenter.h"

#include "NiGLFrameRecord.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace
{
constexpr int MAX_LIGHTS = 4;
// A program's world matrix is a vertex input of four columns from this location on, so that a row of draws of
// one mesh can go to GL as one instanced draw (see NiGLBackend::Impl::Batch).
constexpr GLuint WORLD_ATTRIBUTE = 4;
const char* const WORLD_UNIFORM_LINE = "uniform mat4 uWorld;";
const char* const WORLD_ATTRIBUTE_LINES = "in mat4 aInstanceWorld;\n#define uWorld aInstanceWorld";
// Meshes up to this many vertices wait to be drawn with the draws after them that are the same but for their
// world placement; larger ones are drawn at once.
constexpr unsigned int MAX_BATCH_VERTICES = 1024;
constexpr size_t MAX_BATCH_INSTANCES = 4096;
constexpr size_t MAX_OPEN_BATCHES = 16;
constexpr int BUFFER_COUNT = 6;
constexpr int INSTANCE_BUFFER = 5;
// Presented frames that may still be drawing when the next one starts, as a swap chain of two back buffers
// allows; a frame that takes longer than the limit to draw is not waited for any further.
constexpr size_t MAX_FRAMES_IN_FLIGHT = 2;
// The texture units and vertex inputs the backend uses: units 0 to 8 (base, shader maps, dark and detail
// maps), inputs 0 to 3 and the four columns of the instanced world matrix.
constexpr size_t TEXTURE_UNITS = 9;
constexpr size_t ATTRIBUTES = 8;
constexpr GLuint64 FRAME_WAIT_LIMIT_NS = 2000000000u;
// Holding a window frame back to compare it with the last one costs the record and, since each held frame
// sets every value it draws with, GL calls a drawn frame would not need. After this many held frames in a row
// that were drawn all the same (the picture moves), frames go to GL as they come; every so many frames sent so,
// two frames are held again, the second to be compared with the first, so that a picture that stood still
// is found and kept again.
constexpr unsigned int DRAWN_HELD_FRAMES_BEFORE_SENDING = 8;
constexpr unsigned int SENT_FRAMES_BETWEEN_LOOKS = 30;

// The uniforms by which a program follows a draw's fixed state: an effect pass's program is built for the
// values a draw gives them, as constants, so that the shader compiler drops the paths the draw does not take
// (a texture lookup without a texture, the alpha test and its discard, fog, lights that are not there). A
// shader map's flag is set only for a program that declares the map's sampler, so it is folded only there.
struct StateConstant
{
    const char* m_pcName;
    unsigned int m_uiShift;
    unsigned int m_uiBits;
    const char* m_pcNeededLine;
};
const StateConstant STATE_CONSTANTS[] = {
    {"uHasTexture", 0, 1, nullptr},
    {"uAlphaTest", 1, 1, nullptr},
    {"uAlphaFunc", 2, 3, nullptr},
    {"uFog", 5, 1, nullptr},
    {"uRangeFog", 6, 1, nullptr},
    {"uLightCount", 7, 3, nullptr},
    {"uHasShaderMap0", 10, 1, "uniform sampler2D uShaderMap0;"},
    {"uHasShaderMap1", 11, 1, "uniform sampler2D uShaderMap1;"},
    {"uHasShaderMap2", 12, 1, "uniform sampler2D uShaderMap2;"},
    {"uHasShaderMap3", 13, 1, "uniform sampler2D uShaderMap3;"},
    {"uHasShaderMap4", 14, 1, "uniform sampler2D uShaderMap4;"},
    {"uHasShaderMap5", 15, 1, "uniform sampler2D uShaderMap5;"}};
static_assert(NiRenderState::SHADER_MAP_COUNT == 6);

// The values of the state uniforms for a draw, packed by STATE_CONSTANTS.
unsigned int StateVariant(const NiRenderState& kState, int iLightCount)
{
    const unsigned int auiValues[] = {kState.m_pkBaseTexture != nullptr ? 1u : 0u,
                                      kState.m_bAlphaTest ? 1u : 0u,
                                      std::min<unsigned int>(kState.m_ucAlphaTestFunc, 7u),
                                      kState.m_bFog ? 1u : 0u,
                                      kState.m_bRangeFog ? 1u : 0u,
                                      static_cast<unsigned int>(std::clamp(iLightCount, 0, 7)),
                                      kState.m_apkShaderMaps[0] != nullptr ? 1u : 0u,
                                      kState.m_apkShaderMaps[1] != nullptr ? 1u : 0u,
                                      kState.m_apkShaderMaps[2] != nullptr ? 1u : 0u,
                                      kState.m_apkShaderMaps[3] != nullptr ? 1u : 0u,
                                      kState.m_apkShaderMaps[4] != nullptr ? 1u : 0u,
                                      kState.m_apkShaderMaps[5] != nullptr ? 1u : 0u};
    static_assert(std::size(auiValues) == std::size(STATE_CONSTANTS));
    unsigned int uiVariant = 0;
    for (size_t ui = 0; ui < std::size(STATE_CONSTANTS); ++ui)
    {
        uiVariant |= auiValues[ui] << STATE_CONSTANTS[ui].m_uiShift;
    }
    return uiVariant;
}

std::string StateUniformLine(const StateConstant& kConstant)
{
    return std::string("uniform int ") + kConstant.m_pcName + ";";
}

// Where the line stands on a line of its own in the source, or npos.
size_t FindLine(const std::string& kSource, const std::string& kLine)
{
    for (size_t uiAt = kSource.find(kLine); uiAt != std::string::npos; uiAt = kSource.find(kLine, uiAt + 1))
    {
        const size_t uiEnd = uiAt + kLine.size();
        if ((uiAt == 0 || kSource[uiAt - 1] == '\n') && (uiEnd == kSource.size() || kSource[uiEnd] == '\n'))
        {
            return uiAt;
        }
    }
    return std::string::npos;
}

// The bits of the variant that the source's state uniforms take.
unsigned int StateVariantMask(const std::string& kSource)
{
    unsigned int uiMask = 0;
    for (const StateConstant& kConstant : STATE_CONSTANTS)
    {
        if (FindLine(kSource, StateUniformLine(kConstant)) != std::string::npos &&
            (kConstant.m_pcNeededLine == nullptr || FindLine(kSource, kConstant.m_pcNeededLine) != std::string::npos))
        {
            uiMask |= ((1u << kConstant.m_uiBits) - 1u) << kConstant.m_uiShift;
        }
    }
    return uiMask;
}

// The source with the state uniforms of the mask (StateVariantMask) declared as the variant's constants.
std::string WithStateConstants(std::string kSource, unsigned int uiVariant, unsigned int uiMask)
{
    for (const StateConstant& kConstant : STATE_CONSTANTS)
    {
        const std::string kLine = StateUniformLine(kConstant);
        const size_t uiAt = FindLine(kSource, kLine);
        if (uiAt != std::string::npos && (uiMask >> kConstant.m_uiShift) & 1u)
        {
            const unsigned int uiValue = (uiVariant >> kConstant.m_uiShift) & ((1u << kConstant.m_uiBits) - 1u);
            kSource.replace(uiAt, kLine.size(),
                            std::string("const int ") + kConstant.m_pcName + " = " + std::to_string(uiValue) + ";");
        }
    }
    return kSource;
}

const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out float vDepth;
out float vRange;
void main()
{
    vec4 kEye = uView * uWorld * vec4(aPos, 1.0);
    vNormal = mat3(uWorld) * aNormal;
    vColor = aColor;
    vUV = aUV;
    vDepth = -kEye.z;
    vRange = length(kEye.xyz);
    gl_Position = uProj * kEye;
}
)";

const char* const FRAGMENT_SHADER = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in float vDepth;
in float vRange;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec4 uMaterial;
uniform int uAlphaTest;
uniform int uAlphaFunc;
uniform float uAlphaRef;
uniform int uLightCount;
uniform vec3 uAmbient;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uRangeFog;
out vec4 oColor;
bool Passes(float a)
{
    if (uAlphaFunc == 0) return true;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return false;
}
void main()
{
    vec4 kColor = vColor * uMaterial;
    if (uHasTexture != 0)
    {
        kColor *= texture(uTexture, vUV);
    }
    if (uLightCount > 0)
    {
        vec3 kN = normalize(vNormal);
        vec3 kLight = uAmbient;
        for (int i = 0; i < uLightCount; ++i)
        {
            kLight += uLightColor[i] * max(dot(kN, -uLightDir[i]), 0.0);
        }
        kColor.rgb *= kLight;
    }
    if (uAlphaTest != 0 && !Passes(floor(kColor.a * 255.0 + 0.5)))
    {
        discard;
    }
    if (uFog != 0)
    {
        float fDistance = uRangeFog != 0 ? vRange : vDepth;
        kColor.rgb = mix(kColor.rgb, uFogColor, clamp((fDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0));
    }
    oColor = kColor;
}
)";

const GLenum BLEND_FACTORS[] = {GL_ONE,
                                GL_ZERO,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_SRC_ALPHA_SATURATE};
// Depth and alpha functions: always, less, equal, less-equal, greater, not-equal, greater-equal, never.
const GLenum DEPTH_FUNCS[] = {GL_ALWAYS,  GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_NEVER};
// Stencil functions start with never.
const GLenum STENCIL_FUNCS[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum STENCIL_OPS[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};

template <class T> T Pick(const T* pkTable, size_t uiCount, unsigned int uiIndex, T kDefault)
{
    return uiIndex < uiCount ? pkTable[uiIndex] : kDefault;
}

void TransformToMatrix(const NiTransform& k, float m[16])
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            m[c * 4 + r] = k.m_Rotate.GetEntry(r, c) * k.m_fScale;
        }
        m[c * 4 + 3] = 0.0f;
    }
    m[12] = k.m_Translate.x;
    m[13] = k.m_Translate.y;
    m[14] = k.m_Translate.z;
    m[15] = 1.0f;
}

void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
    {
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}
} // namespace

struct NiGLBackend::Impl : NiGLFunctions
{

    SDL_Window* m_pkWindow = nullptr;
    SDL_GLContext m_pkContext = nullptr;
    // One fence per presented frame not known to be drawn, oldest first.
    std::deque<GLsync> m_kFrameFences;
    bool m_bOwnsWindow = false;
    bool m_bOwnsContext = false;
    bool m_bOwnsVideo = false;
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    std::string m_kDeviceName;
    unsigned int m_uiMaxTexture = 1;
    unsigned int m_uiMaxRenderTarget = 1;

    // A linked program and where its standard uniforms live (-1 where it does not use one).
    struct ProgramInfo
    {
        GLuint m_uiProgram = 0;
        GLint m_iWorld = -1, m_iView = -1, m_iProj = -1, m_iHasTexture = -1, m_iTexture = -1,
              m_iMaterial = -1, m_iAlphaTest = -1, m_iAlphaFunc = -1, m_iAlphaRef = -1, m_iLightCount = -1,
              m_iAmbient = -1, m_iLightDir = -1, m_iLightColor = -1, m_iFog = -1, m_iFogColor = -1,
              m_iFogStart = -1, m_iFogEnd = -1, m_iRangeFog = -1, m_iDarkMap = -1, m_iDetailMap = -1;
        // The world matrix comes in as the vertex input at WORLD_ATTRIBUTE rather than as uWorld.
        bool m_bWorldAttribute = false;
        GLint m_aiShaderMap[NiRenderState::SHADER_MAP_COUNT] = {-1, -1, -1, -1, -1, -1};
        GLint m_aiHasShaderMap[NiRenderState::SHADER_MAP_COUNT] = {-1, -1, -1, -1, -1, -1};
        std::vector<std::pair<GLint, std::string>> m_kNamedUniforms;
        // The attr_ values the program declares, with the value it declares for each: a geometry without
        // one is drawn with that value, never with what the last geometry left behind.
        struct DeclaredAttribute
        {
            GLint m_iLoc = -1;
            std::string m_kName;
            unsigned int m_uiCount = 0;
            float m_afDefault[4] = {};
        };
        std::vector<DeclaredAttribute> m_kAttributes;
        // The values last given to its uniforms, by location (a uniform keeps its value in the program
        // whatever program is in use since): where its 32-bit words start in m_kUniformWords and how many
        // there are, none while it was never given one.
        struct HeldUniform
        {
            uint32_t m_uiAt = 0;
            uint32_t m_uiWords = 0;
        };
        mutable std::vector<HeldUniform> m_kHeldUniforms;
        mutable std::vector<uint32_t> m_kUniformWords;
    };
    ProgramInfo m_kDefault;
    // Programs of effect passes; null programs mark passes that failed to build, so they are not retried.
    // By pass and the variant of its state constants (StateVariant).
    struct ProgramKey
    {
        const NiEffect::Pass* m_pkPass = nullptr;
        unsigned int m_uiVariant = 0;
        bool operator==(const ProgramKey&) const = default;
    };
    struct ProgramKeyHash
    {
        size_t operator()(const ProgramKey& k) const
        {
            return std::hash<const void*>()(k.m_pkPass) ^ (static_cast<size_t>(k.m_uiVariant) * 0x9e3779b97f4a7c15ull);
        }
    };
    std::unordered_map<ProgramKey, ProgramInfo, ProgramKeyHash> m_kEffectPrograms;
    // The variant bits each pass's programs use.
    std::unordered_map<const NiEffect::Pass*, unsigned int> m_kPassVariantMasks;
    unsigned int m_uiEffectGeneration = 0;
    GLuint m_uiVAO = 0;
    // Positions, normals, colours, texture coordinates, indices and the instances' world matrices.
    GLuint m_auiBuffers[BUFFER_COUNT] = {};
    size_t m_auiBufferBytes[BUFFER_COUNT] = {};
    bool m_bInstanceArrays = false;

    // The values a draw sets on its program besides the standard ones (the effect library's globals and the
    // geometry's attr_ values), in the order they are set.
    struct DrawUniforms
    {
        std::vector<GLint> m_kLocations;
        std::vector<unsigned int> m_kCounts;
        std::vector<float> m_kValues;

        void Clear()
        {
            m_kLocations.clear();
            m_kCounts.clear();
            m_kValues.clear();
        }
        void Add(GLint iLoc, const float* pf, unsigned int uiCount)
        {
            if (iLoc < 0 || pf == nullptr)
            {
                return;
            }
            m_kLocations.push_back(iLoc);
            m_kCounts.push_back(uiCount);
            m_kValues.insert(m_kValues.end(), pf, pf + uiCount);
        }
        bool operator==(const DrawUniforms&) const = default;
    };
    // The lights a draw is lit by, as the program receives them.
    struct DrawLights
    {
        GLint m_iCount = 0;
        float m_afAmbient[3] = {};
        float m_afDirs[MAX_LIGHTS * 3] = {};
        float m_afColors[MAX_LIGHTS * 3] = {};

        bool operator==(const DrawLights&) const = default;
    };
    // A mesh's vertices and triangles as a draw hands them to GL.
    struct DrawVertices
    {
        std::vector<NiPoint3> m_kPositions;
        std::vector<NiPoint3> m_kNormals;
        std::vector<NiColorA> m_kColors;
        std::vector<NiPoint2> m_kUVs;
        std::vector<unsigned short> m_kIndices;
    };
    // Draws of one small mesh with the same program, render state, textures, uniforms and lights that
    // differ only in their world matrices, which GL gets as one instanced draw. A batch waits until a draw
    // that cannot join it comes, or a clear, a new target or camera, a read or the frame's end. Opaque draws
    // that test and write depth (OrderFree) may be drawn in another order than they came, as depth decides
    // what they show; several of their batches stay open at once. Any other draw joins only the batch it
    // follows and is drawn in its place. The mesh is a copy, and the textures are uploaded when the batch
    // starts, so the draws are compared with, and drawn as, what they were when they came.
    struct Batch
    {
        bool m_bOrderFree = false;
        const ProgramInfo* m_pkProgram = nullptr;
        NiRenderState m_kState;
        unsigned int m_auiTextureRevisions[3 + NiRenderState::SHADER_MAP_COUNT] = {};
        bool m_bScissor = false;
        NiScissorRect m_kScissor;
        DrawUniforms m_kUniforms;
        DrawLights m_kLights;
        // Its normals, colours or texture coordinates empty where the mesh has none.
        DrawVertices m_kVertices;
        // Sixteen floats an instance.
        std::vector<float> m_kWorlds;
    };
    // The open batches are the first m_uiOpenBatches, in the order they started; the others keep their
    // storage for the next ones.
    std::vector<Batch> m_kBatches;
    size_t m_uiOpenBatches = 0;
    DeviceCounts m_kDeviceCounts;
    // While the batches are drawn, their textures are bound as they were uploaded when the batches started.
    bool m_bTexturesAsUploaded = false;
    bool m_bDrawBatching = true;
    // Scratch of the draw being looked at.
    DrawUniforms m_kDrawUniforms;

    struct DeviceTexture
    {
        GLuint m_uiTexture = 0;
        GLuint m_uiFramebuffer = 0;
        // The rendered texture's own depth and stencil, made the first time a group without the shared
        // buffer draws into it, and the one attached to its framebuffer now.
        GLuint m_uiDepthStencil = 0;
        GLuint m_uiAttachedDepth = 0;
        GLint m_iMinFilter = GL_LINEAR;
        // Its wrapping in s and t and its magnifying and minifying filters as last set (0: not set), held
        // while m_uiParametersHeldIn is the backend's m_uiHeldValuesEpoch.
        std::array<GLint, 4> m_aiParameters = {};
        uint64_t m_uiParametersHeldIn = 0;
        unsigned int m_uiRevision = 0;
        // The last frame (m_uiFrame) with a draw that read it.
        uint64_t m_uiSampledInFrame = 0;
        // Colour levels and, for a rendered texture, its depth and stencil.
        size_t m_uiBytes = 0;
    };
    std::unordered_map<const NiTexture*, DeviceTexture> m_kTextures;
    // The depth and stencil that groups sharing the default group's buffer draw with. GL cannot attach the
    // window's own buffer to a texture's framebuffer, so they share one of the back buffer's size.
    GLuint m_uiSharedDepth = 0;
    size_t m_uiSharedDepthBytes = 0;

    // The context's state as this backend last set it: a call that would set what is set already is left out
    // (unless m_bStateSkipping is off). Each value is a few 32-bit words; UNKNOWN_STATE in the first marks
    // one that must be set again (at the start of a frame, since the window's presenter shares the context,
    // and after device objects were deleted, which GL unbinds).
    enum HeldState : size_t
    {
        STATE_PROGRAM,
        STATE_BLEND,
        STATE_DEPTH_TEST,
        STATE_STENCIL_TEST,
        STATE_CULL_FACE,
        STATE_SCISSOR_TEST,
        STATE_BLEND_FUNC,
        STATE_DEPTH_FUNC,
        STATE_DEPTH_MASK,
        STATE_STENCIL_FUNC_FRONT,
        STATE_STENCIL_FUNC_BACK,
        STATE_STENCIL_OP_FRONT,
        STATE_STENCIL_OP_BACK,
        STATE_STENCIL_MASK,
        STATE_CULL_MODE,
        STATE_FRONT_FACE,
        STATE_POLYGON_MODE,
        STATE_COLOR_MASK,
        STATE_SCISSOR,
        STATE_VIEWPORT,
        STATE_FRAMEBUFFER,
        STATE_VERTEX_ARRAY,
        STATE_ARRAY_BUFFER,
        STATE_ELEMENT_BUFFER,
        STATE_ACTIVE_UNIT,
        STATE_CLEAR_COLOR,
        STATE_CLEAR_DEPTH,
        STATE_CLEAR_STENCIL,
        STATE_UNPACK_ALIGNMENT,
        // Then the texture of each unit, and for each vertex input its switch, its array's layout, its
        // instance divisor and its value while its array is off.
        STATE_UNIT_TEXTURE,
        STATE_ATTRIBUTE_ARRAY = STATE_UNIT_TEXTURE + TEXTURE_UNITS,
        STATE_ATTRIBUTE_LAYOUT = STATE_ATTRIBUTE_ARRAY + ATTRIBUTES,
        STATE_ATTRIBUTE_DIVISOR = STATE_ATTRIBUTE_LAYOUT + ATTRIBUTES,
        STATE_ATTRIBUTE_VALUE = STATE_ATTRIBUTE_DIVISOR + ATTRIBUTES,
        STATE_COUNT = STATE_ATTRIBUTE_VALUE + ATTRIBUTES,
    };
    static constexpr uint32_t UNKNOWN_STATE = 0xdeadbeefu;
    using StateWords = std::array<uint32_t, 4>;
    std::array<StateWords, STATE_COUNT> m_akHeldState;
    bool m_bStateSkipping = true;
    uint64_t m_uiStateChanges = 0;
    // The window frame's calls, held until its end so that a frame like the last one drawn is not drawn.
    NiGLFrameRecord m_kFrameRecord;
    bool m_bKeepUnchangedFrames = true;
    // Held window frames drawn in a row, up to DRAWN_HELD_FRAMES_BEFORE_SENDING, from which on frames go to GL
    // as they come; and those sent so since the last look at whether the picture stands still.
    unsigned int m_uiDrawnHeldFrames = 0;
    unsigned int m_uiSentFrames = 0;
    // Counts the frames begun, from 1.
    uint64_t m_uiFrame = 1;

    // Whether the state (up to four words) is to be set to the given words: true, noting them as held, unless
    // they are held already.
    bool StateChanges(size_t uiState, std::initializer_list<uint32_t> kWords)
    {
        StateWords kWanted = {};
        std::copy(kWords.begin(), kWords.end(), kWanted.begin());
        StateWords& kHeld = m_akHeldState[uiState];
        if (m_bStateSkipping && kHeld == kWanted)
        {
            return false;
        }
        kHeld = kWanted;
        ++m_uiStateChanges;
        return true;
    }
    void ForgetHeldState()
    {
        for (StateWords& kHeld : m_akHeldState)
        {
            kHeld.fill(UNKNOWN_STATE);
        }
    }
    // Forgets as well what the programs' uniforms and the textures' parameters were given, which GL keeps
    // from frame to frame: a frame then sets everything it draws with, and two frames that send the same
    // calls draw the same picture.
    void ForgetHeldValues()
    {
        auto Forget = [](const ProgramInfo& p)
        {
            p.m_kHeldUniforms.clear();
            p.m_kUniformWords.clear();
        };
        Forget(m_kDefault);
        for (const auto& [kKey, kInfo] : m_kEffectPrograms)
        {
            Forget(kInfo);
        }
        // Every texture's parameters at once: a walk over all of them on each frame begun grew with the
        // textures the client keeps, most of which the frame never binds.
        ++m_uiHeldValuesEpoch;
    }
    // Texture parameters count as held only when set since the last ForgetHeldValues.
    uint64_t m_uiHeldValuesEpoch = 1;
    // Whether the uniform of the program in use is to be set to the given words (as StateChanges).
    bool UniformChanges(const ProgramInfo& p, GLint iLoc, const void* pvWords, size_t uiWords);
    // The state calls, each made only when it changes what is held.
    void UseProgramOnce(GLuint uiProgram);
    void SetSwitch(size_t uiState, GLenum eCap, bool bOn);
    void SetBlendFunc(GLenum eSource, GLenum eDest, GLenum eSourceAlpha, GLenum eDestAlpha);
    void SetDepthFunc(GLenum eFunc);
    void SetDepthMask(bool bOn);
    // Of the faces asked for, those whose held stencil state (the front's, the back's just after it) the
    // words change, as GL names them (GL_NONE: neither); both faces count as one change.
    GLenum StencilFacesChanging(size_t uiFrontState, GLenum eFaces, std::initializer_list<uint32_t> kWords);
    void SetStencilFunc(GLenum eFaces, GLenum eFunc, GLint iRef, GLuint uiMask);
    void SetStencilOp(GLenum eFaces, GLenum eFail, GLenum eZFail, GLenum ePass);
    void SetStencilMask(GLuint uiMask);
    void SetCullMode(GLenum eMode);
    void SetFrontFace(GLenum eMode);
    void SetPolygonMode(GLenum eMode);
    void SetColorMask(bool bRed, bool bGreen, bool bBlue, bool bAlpha);
    void SetScissor(GLint iX, GLint iY, GLsizei iW, GLsizei iH);
    void BindFramebufferOnce(GLuint uiFramebuffer);
    void BindVertexArrayOnce(GLuint uiArray);
    void BindBufferOnce(GLenum eTarget, GLuint uiBuffer);
    void SetActiveUnit(GLuint uiUnit);
    // Binds the texture to the active unit.
    void BindTextureOnce(GLuint uiTexture);
    void SetClearValues(const NiColorA& kColor, float fDepth, GLint iStencil);
    void SetUnpackAlignment(GLint iAlignment);
    void SetAttributeArray(GLuint uiAttribute, bool bOn);
    // The layout of the attribute's array in the array buffer bound now.
    void SetAttributeLayout(GLuint uiAttribute, GLint iSize, GLsizei iStride, size_t uiOffset);
    void SetAttributeDivisor(GLuint uiAttribute, GLuint uiDivisor);
    void SetAttributeValue(GLuint uiAttribute, const float afValue[4]);
    // A texture parameter of the texture bound to the active unit (index into DeviceTexture::m_aiParameters).
    void SetTextureParameter(DeviceTexture& kTexture, size_t uiIndex, GLenum eName, GLint iValue);
    void SetUniform1i(const ProgramInfo& p, GLint iLoc, GLint iValue);
    void SetUniform1f(const ProgramInfo& p, GLint iLoc, float fValue);
    // A float, vector, 4x4 matrix or array of 16 two- or four-float vectors by its number of floats, or
    // uiArray vectors of three; other sizes are left unset.
    void SetUniformFloats(const ProgramInfo& p, GLint iLoc, const float* pf, unsigned int uiCount);
    void SetUniform3fv(const ProgramInfo& p, GLint iLoc, GLsizei iArray, const float* pf);

    const NiRenderTargetGroup* m_pkTarget = nullptr;
    unsigned int m_uiTargetWidth = 0;
    unsigned int m_uiTargetHeight = 0;
    // A rendered texture is drawn upside down (its first row the picture's top), so it is sampled, read back
    // and saved with (0, 0) at the top left as every loaded texture is; the back buffer is not.
    bool m_bTargetTopFirst = false;
    // The GL window y of a rectangle of the target given 0..1 with its bottom at 0.
    GLint RectY(const NiRect<float>& kRect) const
    {
        float fH = static_cast<float>(m_uiTargetHeight);
        return static_cast<GLint>((m_bTargetTopFirst ? 1.0f - kRect.m_top : kRect.m_bottom) * fH + 0.5f);
    }
    const NiCamera* m_pkCamera = nullptr;
    float m_afView[16];
    float m_afProj[16];
    // The viewport last set, in pixels of the target.
    std::array<GLint, 4> m_aiViewport = {};

    // Scratch arrays reused by every draw.
    std::vector<unsigned short> m_kIndices;
    std::vector<NiPoint3> m_kPositions;
    std::vector<NiColorA> m_kColors;
    std::vector<NiPoint2> m_kUVs;

    bool Load();
    bool BuildProgram();
    // Links the two shaders; a vertex shader that declares the uWorld uniform takes the world matrix as a vertex
    // input instead (bWorldAttribute), unless the fragment shader reads it too.
    GLuint BuildLinkedProgram(const char* pcVertex, const char* pcFragment, const std::string& kWhat,
                              bool* pbWorldAttribute = nullptr);
    void FindUniforms(ProgramInfo& k);
    void FindDeclaredAttributes(ProgramInfo& k);
    const ProgramInfo& ProgramFor(const NiDrawPacket& kPacket, int iLightCount);
    void GatherUniforms(const NiDrawPacket& kPacket, const ProgramInfo& p, DrawUniforms& kOut) const;
    DrawLights GatherLights(const NiGeometry& kGeom) const;
    void SetUniforms(const ProgramInfo& p, const DrawUniforms& kUniforms);
    void SetLights(const ProgramInfo& p, const DrawLights& kLights);
    // The geometry's triangles as indices into its vertices, in m_kIndices.
    void GatherTriangles(const NiTriBasedGeomData& kTris);
    // The state, uniforms and lights of a draw, set on its program.
    void ApplyDraw(const ProgramInfo& p, const NiRenderState& kState, bool bScissor, const NiScissorRect& kScissor,
                   const DrawUniforms& kUniforms, const DrawLights& kLights);
    bool Matches(const Batch& kBatch, const NiDrawPacket& kPacket, const ProgramInfo& p, const DrawLights& kLights);
    // The open batch the draw joins, or null.
    Batch* FindBatch(const NiDrawPacket& kPacket, const ProgramInfo& p, const DrawLights& kLights,
                     bool bOrderFree);
    // Whether a batch may start beside the open ones.
    bool CanOpenBatch(bool bOrderFree) const;
    // Whether a texture of an open batch has changed since the batch started.
    bool OpenBatchTexturesRevised() const;
    void StartBatch(const NiDrawPacket& kPacket, const ProgramInfo& p, const DrawLights& kLights,
                    const float afWorld[16], bool bOrderFree);
    // Draws the open batches, in the order they started.
    void FlushBatch();
    // The world matrix of a draw that is not batched.
    void SetWorld(const ProgramInfo& p, const float afWorld[16]);
    void SetInstanceArrays(bool bOn);
    void DestroyDeviceObjects();
    void SetViewport(const std::array<GLint, 4>& aiViewport)
    {
        m_aiViewport = aiViewport;
        if (StateChanges(STATE_VIEWPORT,
                         {static_cast<uint32_t>(aiViewport[0]), static_cast<uint32_t>(aiViewport[1]),
                          static_cast<uint32_t>(aiViewport[2]), static_cast<uint32_t>(aiViewport[3])}))
        {
            Viewport(aiViewport[0], aiViewport[1], aiViewport[2], aiViewport[3]);
        }
    }
    // Holds the caller back while more than MAX_FRAMES_IN_FLIGHT presented frames are still being drawn.
    void PaceFrames();
    // The texture uploaded as it is now, if it changed since it was uploaded; bSampled for a draw that reads
    // it (not one that draws into it).
    DeviceTexture* Prepare(const NiTexture* pkTexture, bool bSampled = true);
    bool BindTarget(const NiRenderTargetGroup* pkTarget);
    // Reads the bound framebuffer's pixels, handing them over top first.
    bool ReadRows(unsigned int uiW, unsigned int uiH, GLenum eFormat, size_t uiPixelBytes, bool bTopFirst,
                  std::vector<uint8_t>& kOut);
    void ApplyState(const NiRenderState& k, const ProgramInfo& p);
    // Wrapping and filtering of the texture bound to the active unit, by the texturing property's modes.
    void SetAddressing(DeviceTexture& kTexture, unsigned char ucClamp, unsigned char ucFilter);
    void UploadAndDraw(GLenum eMode, const NiPoint3* pkPos, const NiPoint3* pkNormals,
                       const NiColorA* pkColors, const NiPoint2* pkUV, unsigned int uiVertices,
                       const unsigned short* pusIndices, unsigned int uiIndices);
    void Upload(const NiPoint3* pkPos, const NiPoint3* pkNormals, const NiColorA* pkColors, const NiPoint2* pkUV,
                unsigned int uiVertices, const unsigned short* pusIndices, unsigned int uiIndices);
};

bool NiGLBackend::Impl::Load()
{
#define NI_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (name == nullptr)                                                                                     \
    {                                                                                                        \
        NiEngineLog("GL entry point gl%s missing", #name);                                                   \
        return false;                                                                                        \
    }
    NI_GL_FUNCTIONS(NI_GL_LOAD)
#undef NI_GL_LOAD
    const GLubyte* pucName = GetString(GL_RENDERER);
    m_kDeviceName = pucName ? reinterpret_cast<const char*>(pucName) : "";
    GLint iTexture = 0, iRenderbuffer = 0, aiViewport[2] = {};
    GetIntegerv(GL_MAX_TEXTURE_SIZE, &iTexture);
    GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &iRenderbuffer);
    GetIntegerv(GL_MAX_VIEWPORT_DIMS, aiViewport);
    m_uiMaxTexture = static_cast<unsigned int>(std::max(iTexture, 1));
    // A rendered texture is drawn with a depth and stencil renderbuffer of its size, through a viewport.
    m_uiMaxRenderTarget = static_cast<unsigned int>(
        std::max(1, std::min({iTexture, iRenderbuffer, aiViewport[0], aiViewport[1]})));
    ForgetHeldState();
    return BuildProgram();
}

GLuint NiGLBackend::Impl::BuildLinkedProgram(const char* pcVertex, const char* pcFragment,
                                             const std::string& kWhat, bool* pbWorldAttribute)
{
    std::string kVertex = pcVertex;
    bool bWorldAttribute = false;
    const size_t uiWorld = FindLine(kVertex, WORLD_UNIFORM_LINE);
    if (uiWorld != std::string::npos && std::strstr(pcFragment, "uWorld") == nullptr)
    {
        kVertex.replace(uiWorld, std::strlen(WORLD_UNIFORM_LINE), WORLD_ATTRIBUTE_LINES);
        bWorldAttribute = true;
    }
    pcVertex = kVertex.c_str();
    auto Compile = [this, &kWhat](GLenum eKind, const char* pcSource) -> GLuint
    {
        GLuint ui = CreateShader(eKind);
        ShaderSource(ui, 1, &pcSource, nullptr);
        CompileShader(ui);
        GLint iOk = 0;
        GetShaderiv(ui, GL_COMPILE_STATUS, &iOk);
        if (!iOk)
        {
            char acLog[1024] = {};
            GetShaderInfoLog(ui, sizeof(acLog), nullptr, acLog);
            NiEngineLog("GL shader of %s does not compile: %s", kWhat.c_str(), acLog);
            DeleteShader(ui);
            return 0;
        }
        return ui;
    };
    GLuint uiVS = Compile(GL_VERTEX_SHADER, pcVertex);
    GLuint uiFS = Compile(GL_FRAGMENT_SHADER, pcFragment);
    if (!uiVS || !uiFS)
    {
        if (uiVS)
        {
            DeleteShader(uiVS);
        }
        if (uiFS)
        {
            DeleteShader(uiFS);
        }
        return 0;
    }
    GLuint uiProgram = CreateProgram();
    AttachShader(uiProgram, uiVS);
    AttachShader(uiProgram, uiFS);
    // Effect programs name their inputs like the built-in one.
    BindAttribLocation(uiProgram, 0, "aPos");
    BindAttribLocation(uiProgram, 1, "aNormal");
    BindAttribLocation(uiProgram, 2, "aColor");
    BindAttribLocation(uiProgram, 3, "aUV");
    BindAttribLocation(uiProgram, WORLD_ATTRIBUTE, "aInstanceWorld");
    LinkProgram(uiProgram);
    DeleteShader(uiVS);
    DeleteShader(uiFS);
    GLint iOk = 0;
    GetProgramiv(uiProgram, GL_LINK_STATUS, &iOk);
    if (!iOk)
    {
        char acLog[1024] = {};
        GetProgramInfoLog(uiProgram, sizeof(acLog), nullptr, acLog);
        NiEngineLog("GL program of %s does not link: %s", kWhat.c_str(), acLog);
        DeleteProgram(uiProgram);
        return 0;
    }
    if (pbWorldAttribute)
    {
        *pbWorldAttribute = bWorldAttribute && GetAttribLocation(uiProgram, "aInstanceWorld") ==
                                                   static_cast<GLint>(WORLD_ATTRIBUTE);
    }
    return uiProgram;
}

void NiGLBackend::Impl::FindUniforms(ProgramInfo& k)
{
    GLuint ui = k.m_uiProgram;
    k.m_iWorld = GetUniformLocation(ui, "uWorld");
    k.m_iView = GetUniformLocation(ui, "uView");
    k.m_iProj = GetUniformLocation(ui, "uProj");
    k.m_iHasTexture = GetUniformLocation(ui, "uHasTexture");
    k.m_iTexture = GetUniformLocation(ui, "uTexture");
    k.m_iDarkMap = GetUniformLocation(ui, "uDarkMap");
    k.m_iDetailMap = GetUniformLocation(ui, "uDetailMap");
    k.m_iMaterial = GetUniformLocation(ui, "uMaterial");
    k.m_iAlphaTest = GetUniformLocation(ui, "uAlphaTest");
    k.m_iAlphaFunc = GetUniformLocation(ui, "uAlphaFunc");
    k.m_iAlphaRef = GetUniformLocation(ui, "uAlphaRef");
    k.m_iLightCount = GetUniformLocation(ui, "uLightCount");
    k.m_iAmbient = GetUniformLocation(ui, "uAmbient");
    k.m_iLightDir = GetUniformLocation(ui, "uLightDir");
    k.m_iLightColor = GetUniformLocation(ui, "uLightColor");
    k.m_iFog = GetUniformLocation(ui, "uFog");
    k.m_iFogColor = GetUniformLocation(ui, "uFogColor");
    k.m_iFogStart = GetUniformLocation(ui, "uFogStart");
    k.m_iFogEnd = GetUniformLocation(ui, "uFogEnd");
    k.m_iRangeFog = GetUniformLocation(ui, "uRangeFog");
    for (unsigned int uiMap = 0; uiMap < NiRenderState::SHADER_MAP_COUNT; ++uiMap)
    {
        const std::string kIndex = std::to_string(uiMap);
        k.m_aiShaderMap[uiMap] = GetUniformLocation(ui, ("uShaderMap" + kIndex).c_str());
        k.m_aiHasShaderMap[uiMap] = GetUniformLocation(ui, ("uHasShaderMap" + kIndex).c_str());
    }
}

bool NiGLBackend::Impl::BuildProgram()
{
    m_kDefault.m_uiProgram = BuildLinkedProgram(VERTEX_SHADER, FRAGMENT_SHADER, "the built-in program",
                                                &m_kDefault.m_bWorldAttribute);
    if (m_kDefault.m_uiProgram == 0)
    {
        return false;
    }
    FindUniforms(m_kDefault);
    GenVertexArrays(1, &m_uiVAO);
    GenBuffers(BUFFER_COUNT, m_auiBuffers);
    Identity(m_afView);
    Identity(m_afProj);
    return true;
}

const NiGLBackend::Impl::ProgramInfo& NiGLBackend::Impl::ProgramFor(const NiDrawPacket& kPacket, int iLightCount)
{
    const NiShaderLibrary* pkLibrary = kPacket.m_pkLibrary;
    if (kPacket.m_pkEffectPass == nullptr || pkLibrary == nullptr)
    {
        return m_kDefault;
    }
    if (pkLibrary->GetGeneration() != m_uiEffectGeneration)
    {
        // The waiting batch's program goes with the others.
        FlushBatch();
        for (auto& [pkPass, k] : m_kEffectPrograms)
        {
            if (k.m_uiProgram)
            {
                DeleteProgram(k.m_uiProgram);
            }
        }
        m_kEffectPrograms.clear();
        m_kPassVariantMasks.clear();
        m_uiEffectGeneration = pkLibrary->GetGeneration();
        ForgetHeldState();
    }
    const NiEffect::Program* pkVertex = nullptr;
    const NiEffect::Program* pkFragment = nullptr;
    auto itMask = m_kPassVariantMasks.find(kPacket.m_pkEffectPass);
    if (itMask == m_kPassVariantMasks.end())
    {
        pkVertex = pkLibrary->GetProgram(*kPacket.m_pkEffectPass, true);
        pkFragment = pkLibrary->GetProgram(*kPacket.m_pkEffectPass, false);
        // A uniform, and the sampler a shader map's flag needs, may stand in either stage.
        const unsigned int uiMask =
            pkVertex && pkFragment ? StateVariantMask(pkVertex->m_kSource + "\n" + pkFragment->m_kSource) : 0u;
        itMask = m_kPassVariantMasks.emplace(kPacket.m_pkEffectPass, uiMask).first;
    }
    const ProgramKey kKey{kPacket.m_pkEffectPass, StateVariant(kPacket.m_kState, iLightCount) & itMask->second};
    auto it = m_kEffectPrograms.find(kKey);
    if (it == m_kEffectPrograms.end())
    {
        FlushBatch();
        ProgramInfo kInfo;
        if (pkVertex == nullptr || pkFragment == nullptr)
        {
            pkVertex = pkLibrary->GetProgram(*kPacket.m_pkEffectPass, true);
            pkFragment = pkLibrary->GetProgram(*kPacket.m_pkEffectPass, false);
        }
        if (pkVertex && pkFragment)
        {
            const std::string kVertex = WithStateConstants(pkVertex->m_kSource, kKey.m_uiVariant, itMask->second);
            const std::string kFragment =
                WithStateConstants(pkFragment->m_kSource, kKey.m_uiVariant, itMask->second);
            kInfo.m_uiProgram = BuildLinkedProgram(kVertex.c_str(), kFragment.c_str(),
                                                   std::string("technique ") + kPacket.m_pcTechnique,
                                                   &kInfo.m_bWorldAttribute);
        }
        if (kInfo.m_uiProgram)
        {
            FindUniforms(kInfo);
            FindDeclaredAttributes(kInfo);
            for (const auto& [kName, kValues] : pkLibrary->GetGlobalConstants())
            {
                GLint iLoc = GetUniformLocation(kInfo.m_uiProgram, kName.c_str());
                if (iLoc >= 0)
                {
                    kInfo.m_kNamedUniforms.emplace_back(iLoc, kName);
                }
            }
        }
        it = m_kEffectPrograms.emplace(kKey, std::move(kInfo)).first;
    }
    return it->second.m_uiProgram ? it->second : m_kDefault;
}

void NiGLBackend::Impl::FindDeclaredAttributes(ProgramInfo& kInfo)
{
    GLint iUniforms = 0;
    GetProgramiv(kInfo.m_uiProgram, GL_ACTIVE_UNIFORMS, &iUniforms);
    for (GLint i = 0; i < iUniforms; ++i)
    {
        char acName[256] = {};
        GLsizei iLength = 0;
        GLint iSize = 0;
        GLenum eType = 0;
        GetActiveUniform(kInfo.m_uiProgram, static_cast<GLuint>(i), sizeof(acName), &iLength, &iSize, &eType,
                         acName);
        const std::string kName(acName, static_cast<size_t>(std::max<GLsizei>(iLength, 0)));
        if (kName.rfind("attr_", 0) != 0 || iSize != 1)
        {
            continue;
        }
        ProgramInfo::DeclaredAttribute kAttribute;
        kAttribute.m_uiCount = eType == GL_FLOAT        ? 1
                               : eType == GL_FLOAT_VEC2 ? 2
                               : eType == GL_FLOAT_VEC3 ? 3
                               : eType == GL_FLOAT_VEC4 ? 4
                                                        : 0;
        kAttribute.m_iLoc = GetUniformLocation(kInfo.m_uiProgram, kName.c_str());
        if (kAttribute.m_uiCount == 0 || kAttribute.m_iLoc < 0)
        {
            continue;
        }
        GetUniformfv(kInfo.m_uiProgram, kAttribute.m_iLoc, kAttribute.m_afDefault);
        kAttribute.m_kName = kName;
        kInfo.m_kAttributes.push_back(std::move(kAttribute));
    }
}

void NiGLBackend::Impl::PaceFrames()
{
    // A swap need not wait for anything: an offscreen surface's swap does nothing at all, and a driver that
    // draws later would let the caller queue frame after frame, to be waited for all at once by the first
    // read or upload that needs them drawn. The fence also sends the frame's commands off to be drawn.
    GLsync pkFence = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    Flush();
    if (pkFence != nullptr)
    {
        m_kFrameFences.push_back(pkFence);
    }
    while (m_kFrameFences.size() > MAX_FRAMES_IN_FLIGHT)
    {
        GLsync pkOldest = m_kFrameFences.front();
        m_kFrameFences.pop_front();
        if (ClientWaitSync(pkOldest, GL_SYNC_FLUSH_COMMANDS_BIT, FRAME_WAIT_LIMIT_NS) == GL_TIMEOUT_EXPIRED)
        {
            NiEngineLog("GL frame still not drawn after %u ms; going on",
                        static_cast<unsigned int>(FRAME_WAIT_LIMIT_NS / 1000000u));
        }
        DeleteSync(pkOldest);
    }
}

void NiGLBackend::Impl::DestroyDeviceObjects()
{
    for (GLsync pkFence : m_kFrameFences)
    {
        DeleteSync(pkFence);
    }
    m_kFrameFences.clear();
    for (auto& [pkTexture, k] : m_kTextures)
    {
        if (k.m_uiFramebuffer)
        {
            DeleteFramebuffers(1, &k.m_uiFramebuffer);
        }
        if (k.m_uiDepthStencil)
        {
            DeleteRenderbuffers(1, &k.m_uiDepthStencil);
        }
        DeleteTextures(1, &k.m_uiTexture);
    }
    m_kTextures.clear();
    DeleteRenderbuffers(1, &m_uiSharedDepth);
    m_uiSharedDepth = 0;
    m_uiSharedDepthBytes = 0;
    ForgetHeldState();
}

NiGLBackend::Impl::DeviceTexture* NiGLBackend::Impl::Prepare(const NiTexture* pkTexture, bool bSampled)
{
    if (pkTexture == nullptr)
    {
        return nullptr;
    }
    DeviceTexture& k = m_kTextures[pkTexture];
    const bool bSampledBefore = k.m_uiSampledInFrame == m_uiFrame;
    if (bSampled)
    {
        k.m_uiSampledInFrame = m_uiFrame;
    }
    if (k.m_uiTexture != 0 && (m_bTexturesAsUploaded || k.m_uiRevision == pkTexture->GetRevisionID()))
    {
        return &k;
    }
    if (bSampledBefore)
    {
        // A draw of this frame saw what it held before.
        m_kFrameRecord.Spoil();
    }
    if (k.m_uiTexture == 0)
    {
        GenTextures(1, &k.m_uiTexture);
    }
    BindTextureOnce(k.m_uiTexture);
    SetUnpackAlignment(1);
    k.m_uiRevision = pkTexture->GetRevisionID();
    GLint iMinFilter = GL_LINEAR;
    if (auto* pkSource = NiDynamicCast<NiSourceTexture>(pkTexture))
    {
        const NiPixelData& kPixels = *pkSource->GetSourcePixelData();
        k.m_uiBytes = 0;
        for (unsigned int uiLevel = 0; uiLevel < kPixels.GetNumMipmapLevels(); ++uiLevel)
        {
            k.m_uiBytes += static_cast<size_t>(kPixels.GetWidth(uiLevel)) * kPixels.GetHeight(uiLevel) * 4;
            TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(uiLevel), GL_RGBA8,
                       static_cast<GLsizei>(kPixels.GetWidth(uiLevel)),
                       static_cast<GLsizei>(kPixels.GetHeight(uiLevel)), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       kPixels.GetPixels(uiLevel));
        }
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                      static_cast<GLint>(kPixels.GetNumMipmapLevels() - 1));
        iMinFilter = kPixels.GetNumMipmapLevels() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    }
    else if (auto* pkDynamic = NiDynamicCast<NiDynamicTexture>(pkTexture))
    {
        TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(pkDynamic->GetWidth()),
                   static_cast<GLsizei>(pkDynamic->GetHeight()), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pkDynamic->GetPixels());
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        k.m_uiBytes = static_cast<size_t>(pkDynamic->GetWidth()) * pkDynamic->GetHeight() * 4;
    }
    else
    {
        // A rendered texture: storage for the colour and a framebuffer, whose depth and stencil the group
        // drawing into it attaches.
        auto* pkRendered = NiDynamicCast<NiRenderedTexture>(pkTexture);
        const NiRenderedTexture::PixelFormat eFormat =
            pkRendered ? pkRendered->GetPixelFormat() : NiRenderedTexture::FORMAT_RGBA8;
        const size_t uiPixels = static_cast<size_t>(pkTexture->GetWidth()) * pkTexture->GetHeight();
        const GLsizei iW = static_cast<GLsizei>(pkTexture->GetWidth());
        const GLsizei iH = static_cast<GLsizei>(pkTexture->GetHeight());
        switch (eFormat)
        {
        case NiRenderedTexture::FORMAT_RGBA16F:
            TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, iW, iH, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
            k.m_uiBytes = uiPixels * 8;
            break;
        case NiRenderedTexture::FORMAT_R32F:
            TexImage2D(GL_TEXTURE_2D, 0, GL_R32F, iW, iH, 0, GL_RED, GL_FLOAT, nullptr);
            k.m_uiBytes = uiPixels * 4;
            break;
        default:
            TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iW, iH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            k.m_uiBytes = uiPixels * 4;
            break;
        }
        // The own depth and stencil, where there is one, at 4 bytes a pixel.
        if (k.m_uiDepthStencil)
        {
            k.m_uiBytes += uiPixels * 4;
        }
        TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (k.m_uiFramebuffer == 0)
        {
            GenFramebuffers(1, &k.m_uiFramebuffer);
            BindFramebufferOnce(k.m_uiFramebuffer);
            FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.m_uiTexture, 0);
            BindTarget(m_pkTarget);
        }
    }
    k.m_iMinFilter = iMinFilter;
    SetTextureParameter(k, 3, GL_TEXTURE_MIN_FILTER, iMinFilter);
    SetTextureParameter(k, 2, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return &k;
}

bool NiGLBackend::Impl::BindTarget(const NiRenderTargetGroup* pkTarget)
{
    if (pkTarget == nullptr || pkTarget->IsBackBuffer())
    {
        BindFramebufferOnce(0);
        m_uiTargetWidth = m_uiWidth;
        m_uiTargetHeight = m_uiHeight;
        m_bTargetTopFirst = false;
        return true;
    }
    DeviceTexture* pk = Prepare(pkTarget->GetTexture(), false);
    if (pk == nullptr || pk->m_uiFramebuffer == 0)
    {
        return false;
    }
    if (pk->m_uiSampledInFrame == m_uiFrame)
    {
        // Drawn into after a draw of this frame read it: that draw saw an earlier frame's picture.
        m_kFrameRecord.Spoil();
    }
    BindFramebufferOnce(pk->m_uiFramebuffer);
    GLuint uiDepth = 0;
    if (pkTarget->SharesDefaultDepthStencil())
    {
        if (m_uiSharedDepth == 0)
        {
            GenRenderbuffers(1, &m_uiSharedDepth);
            BindRenderbuffer(GL_RENDERBUFFER, m_uiSharedDepth);
            RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(m_uiWidth),
                                static_cast<GLsizei>(m_uiHeight));
            m_uiSharedDepthBytes = static_cast<size_t>(m_uiWidth) * m_uiHeight * 4;
        }
        uiDepth = m_uiSharedDepth;
    }
    else
    {
        if (pk->m_uiDepthStencil == 0)
        {
            const NiTexture* pkTexture = pkTarget->GetTexture();
            GenRenderbuffers(1, &pk->m_uiDepthStencil);
            BindRenderbuffer(GL_RENDERBUFFER, pk->m_uiDepthStencil);
            RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8,
                                static_cast<GLsizei>(pkTexture->GetWidth()),
                                static_cast<GLsizei>(pkTexture->GetHeight()));
            pk->m_uiBytes += static_cast<size_t>(pkTexture->GetWidth()) * pkTexture->GetHeight() * 4;
        }
        uiDepth = pk->m_uiDepthStencil;
    }
    if (pk->m_uiAttachedDepth != uiDepth)
    {
        // A framebuffer may hold attachments of different sizes; it draws where they all overlap.
        FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, uiDepth);
        pk->m_uiAttachedDepth = uiDepth;
        if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            NiEngineLog("GL framebuffer for a %ux%u rendered texture is incomplete", pkTarget->GetWidth(),
                        pkTarget->GetHeight());
        }
    }
    m_uiTargetWidth = pkTarget->GetWidth();
    m_uiTargetHeight = pkTarget->GetHeight();
    m_bTargetTopFirst = true;
    return true;
}

bool NiGLBackend::Impl::UniformChanges(const ProgramInfo& p, GLint iLoc, const void* pvWords, size_t uiWords)
{
    if (!m_bStateSkipping)
    {
        ++m_uiStateChanges;
        return true;
    }
    // Locations are small numbers counted from 0; one far beyond is set each time rather than held.
    constexpr GLint MAX_HELD_LOCATION = 4096;
    if (iLoc < 0)
    {
        return false;
    }
    if (iLoc >= MAX_HELD_LOCATION)
    {
        ++m_uiStateChanges;
        return true;
    }
    if (static_cast<size_t>(iLoc) >= p.m_kHeldUniforms.size())
    {
        p.m_kHeldUniforms.resize(static_cast<size_t>(iLoc) + 1);
    }
    ProgramInfo::HeldUniform& kHeld = p.m_kHeldUniforms[static_cast<size_t>(iLoc)];
    if (kHeld.m_uiWords == uiWords &&
        std::memcmp(p.m_kUniformWords.data() + kHeld.m_uiAt, pvWords, uiWords * sizeof(uint32_t)) == 0)
    {
        return false;
    }
    if (kHeld.m_uiWords != uiWords)
    {
        kHeld.m_uiAt = static_cast<uint32_t>(p.m_kUniformWords.size());
        kHeld.m_uiWords = static_cast<uint32_t>(uiWords);
        p.m_kUniformWords.resize(p.m_kUniformWords.size() + uiWords);
    }
    std::memcpy(p.m_kUniformWords.data() + kHeld.m_uiAt, pvWords, uiWords * sizeof(uint32_t));
    ++m_uiStateChanges;
    return true;
}

namespace
{
uint32_t Word(float f)
{
    uint32_t ui = 0;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}
} // namespace

void NiGLBackend::Impl::UseProgramOnce(GLuint uiProgram)
{
    if (StateChanges(STATE_PROGRAM, {uiProgram}))
    {
        UseProgram(uiProgram);
    }
}

void NiGLBackend::Impl::SetSwitch(size_t uiState, GLenum eCap, bool bOn)
{
    if (StateChanges(uiState, {bOn ? 1u : 0u}))
    {
        if (bOn)
        {
            Enable(eCap);
        }
        else
        {
            Disable(eCap);
        }
    }
}

void NiGLBackend::Impl::SetBlendFunc(GLenum eSource, GLenum eDest, GLenum eSourceAlpha, GLenum eDestAlpha)
{
    if (!StateChanges(STATE_BLEND_FUNC, {eSource, eDest, eSourceAlpha, eDestAlpha}))
    {
        return;
    }
    if (eSource == eSourceAlpha && eDest == eDestAlpha)
    {
        BlendFunc(eSource, eDest);
    }
    else
    {
        BlendFuncSeparate(eSource, eDest, eSourceAlpha, eDestAlpha);
    }
}

void NiGLBackend::Impl::SetDepthFunc(GLenum eFunc)
{
    if (StateChanges(STATE_DEPTH_FUNC, {eFunc}))
    {
        DepthFunc(eFunc);
    }
}

void NiGLBackend::Impl::SetDepthMask(bool bOn)
{
    if (StateChanges(STATE_DEPTH_MASK, {bOn ? 1u : 0u}))
    {
        DepthMask(bOn ? GL_TRUE : GL_FALSE);
    }
}

GLenum NiGLBackend::Impl::StencilFacesChanging(size_t uiFrontState, GLenum eFaces,
                                               std::initializer_list<uint32_t> kWords)
{
    const bool bFront = eFaces != GL_BACK && StateChanges(uiFrontState, kWords);
    const bool bBack = eFaces != GL_FRONT && StateChanges(uiFrontState + 1, kWords);
    if (bFront && bBack)
    {
        // Both faces go in one call, one change.
        --m_uiStateChanges;
        return GL_FRONT_AND_BACK;
    }
    return bFront ? GL_FRONT : bBack ? GL_BACK : GL_NONE;
}

void NiGLBackend::Impl::SetStencilFunc(GLenum eFaces, GLenum eFunc, GLint iRef, GLuint uiMask)
{
    const GLenum eChanging =
        StencilFacesChanging(STATE_STENCIL_FUNC_FRONT, eFaces, {eFunc, static_cast<uint32_t>(iRef), uiMask});
    if (eChanging != GL_NONE)
    {
        StencilFuncSeparate(eChanging, eFunc, iRef, uiMask);
    }
}

void NiGLBackend::Impl::SetStencilOp(GLenum eFaces, GLenum eFail, GLenum eZFail, GLenum ePass)
{
    const GLenum eChanging = StencilFacesChanging(STATE_STENCIL_OP_FRONT, eFaces, {eFail, eZFail, ePass});
    if (eChanging != GL_NONE)
    {
        StencilOpSeparate(eChanging, eFail, eZFail, ePass);
    }
}

void NiGLBackend::Impl::SetStencilMask(GLuint uiMask)
{
    if (StateChanges(STATE_STENCIL_MASK, {uiMask}))
    {
        StencilMask(uiMask);
    }
}

void NiGLBackend::Impl::SetCullMode(GLenum eMode)
{
    if (StateChanges(STATE_CULL_MODE, {eMode}))
    {
        CullFace(eMode);
    }
}

void NiGLBackend::Impl::SetFrontFace(GLenum eMode)
{
    if (StateChanges(STATE_FRONT_FACE, {eMode}))
    {
        FrontFace(eMode);
    }
}

void NiGLBackend::Impl::SetPolygonMode(GLenum eMode)
{
    if (StateChanges(STATE_POLYGON_MODE, {eMode}))
    {
        PolygonMode(GL_FRONT_AND_BACK, eMode);
    }
}

void NiGLBackend::Impl::SetColorMask(bool bRed, bool bGreen, bool bBlue, bool bAlpha)
{
    if (StateChanges(STATE_COLOR_MASK, {bRed ? 1u : 0u, bGreen ? 1u : 0u, bBlue ? 1u : 0u, bAlpha ? 1u : 0u}))
    {
        ColorMask(bRed ? GL_TRUE : GL_FALSE, bGreen ? GL_TRUE : GL_FALSE, bBlue ? GL_TRUE : GL_FALSE,
                  bAlpha ? GL_TRUE : GL_FALSE);
    }
}

void NiGLBackend::Impl::SetScissor(GLint iX, GLint iY, GLsizei iW, GLsizei iH)
{
    if (StateChanges(STATE_SCISSOR, {static_cast<uint32_t>(iX), static_cast<uint32_t>(iY),
                                     static_cast<uint32_t>(iW), static_cast<uint32_t>(iH)}))
    {
        Scissor(iX, iY, iW, iH);
    }
}

void NiGLBackend::Impl::BindFramebufferOnce(GLuint uiFramebuffer)
{
    if (StateChanges(STATE_FRAMEBUFFER, {uiFramebuffer}))
    {
        BindFramebuffer(GL_FRAMEBUFFER, uiFramebuffer);
    }
}

void NiGLBackend::Impl::BindVertexArrayOnce(GLuint uiArray)
{
    if (StateChanges(STATE_VERTEX_ARRAY, {uiArray}))
    {
        BindVertexArray(uiArray);
    }
}

void NiGLBackend::Impl::BindBufferOnce(GLenum eTarget, GLuint uiBuffer)
{
    if (StateChanges(eTarget == GL_ELEMENT_ARRAY_BUFFER ? STATE_ELEMENT_BUFFER : STATE_ARRAY_BUFFER,
                     {uiBuffer}))
    {
        BindBuffer(eTarget, uiBuffer);
    }
}

void NiGLBackend::Impl::SetActiveUnit(GLuint uiUnit)
{
    if (StateChanges(STATE_ACTIVE_UNIT, {uiUnit}))
    {
        ActiveTexture(GL_TEXTURE0 + uiUnit);
    }
}

void NiGLBackend::Impl::BindTextureOnce(GLuint uiTexture)
{
    // Before the first unit is chosen in a frame, the texture goes to unit 0, as the frames leave it.
    if (m_akHeldState[STATE_ACTIVE_UNIT][0] == UNKNOWN_STATE)
    {
        SetActiveUnit(0);
    }
    const uint32_t uiUnit = m_akHeldState[STATE_ACTIVE_UNIT][0];
    if (uiUnit >= TEXTURE_UNITS)
    {
        ++m_uiStateChanges;
        BindTexture(GL_TEXTURE_2D, uiTexture);
        return;
    }
    if (StateChanges(STATE_UNIT_TEXTURE + uiUnit, {uiTexture}))
    {
        BindTexture(GL_TEXTURE_2D, uiTexture);
    }
}

void NiGLBackend::Impl::SetClearValues(const NiColorA& kColor, float fDepth, GLint iStencil)
{
    if (StateChanges(STATE_CLEAR_COLOR, {Word(kColor.r), Word(kColor.g), Word(kColor.b), Word(kColor.a)}))
    {
        ClearColor(kColor.r, kColor.g, kColor.b, kColor.a);
    }
    if (StateChanges(STATE_CLEAR_DEPTH, {Word(fDepth)}))
    {
        ClearDepth(fDepth);
    }
    if (StateChanges(STATE_CLEAR_STENCIL, {static_cast<uint32_t>(iStencil)}))
    {
        ClearStencil(iStencil);
    }
}

void NiGLBackend::Impl::SetUnpackAlignment(GLint iAlignment)
{
    if (StateChanges(STATE_UNPACK_ALIGNMENT, {static_cast<uint32_t>(iAlignment)}))
    {
        PixelStorei(GL_UNPACK_ALIGNMENT, iAlignment);
    }
}

void NiGLBackend::Impl::SetAttributeArray(GLuint uiAttribute, bool bOn)
{
    if (StateChanges(STATE_ATTRIBUTE_ARRAY + uiAttribute, {bOn ? 1u : 0u}))
    {
        if (bOn)
        {
            EnableVertexAttribArray(uiAttribute);
        }
        else
        {
            DisableVertexAttribArray(uiAttribute);
        }
    }
}

void NiGLBackend::Impl::SetAttributeLayout(GLuint uiAttribute, GLint iSize, GLsizei iStride, size_t uiOffset)
{
    // The array buffer is part of the layout: the attribute reads the buffer bound when it was set.
    if (StateChanges(STATE_ATTRIBUTE_LAYOUT + uiAttribute,
                     {m_akHeldState[STATE_ARRAY_BUFFER][0], static_cast<uint32_t>(iSize),
                      static_cast<uint32_t>(iStride), static_cast<uint32_t>(uiOffset)}))
    {
        VertexAttribPointer(uiAttribute, iSize, GL_FLOAT, GL_FALSE, iStride,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(uiOffset)));
    }
}

void NiGLBackend::Impl::SetAttributeDivisor(GLuint uiAttribute, GLuint uiDivisor)
{
    if (StateChanges(STATE_ATTRIBUTE_DIVISOR + uiAttribute, {uiDivisor}))
    {
        VertexAttribDivisor(uiAttribute, uiDivisor);
    }
}

void NiGLBackend::Impl::SetAttributeValue(GLuint uiAttribute, const float afValue[4])
{
    if (StateChanges(STATE_ATTRIBUTE_VALUE + uiAttribute,
                     {Word(afValue[0]), Word(afValue[1]), Word(afValue[2]), Word(afValue[3])}))
    {
        VertexAttrib4fv(uiAttribute, afValue);
    }
}

void NiGLBackend::Impl::SetTextureParameter(DeviceTexture& kTexture, size_t uiIndex, GLenum eName,
                                            GLint iValue)
{
    if (kTexture.m_uiParametersHeldIn != m_uiHeldValuesEpoch)
    {
        kTexture.m_aiParameters.fill(0);
        kTexture.m_uiParametersHeldIn = m_uiHeldValuesEpoch;
    }
    if (m_bStateSkipping && kTexture.m_aiParameters[uiIndex] == iValue)
    {
        return;
    }
    kTexture.m_aiParameters[uiIndex] = iValue;
    ++m_uiStateChanges;
    TexParameteri(GL_TEXTURE_2D, eName, iValue);
}

void NiGLBackend::Impl::SetUniform1i(const ProgramInfo& p, GLint iLoc, GLint iValue)
{
    if (UniformChanges(p, iLoc, &iValue, 1))
    {
        Uniform1i(iLoc, iValue);
    }
}

void NiGLBackend::Impl::SetUniform1f(const ProgramInfo& p, GLint iLoc, float fValue)
{
    if (UniformChanges(p, iLoc, &fValue, 1))
    {
        Uniform1f(iLoc, fValue);
    }
}

void NiGLBackend::Impl::SetUniform3fv(const ProgramInfo& p, GLint iLoc, GLsizei iArray, const float* pf)
{
    if (UniformChanges(p, iLoc, pf, static_cast<size_t>(iArray) * 3))
    {
        Uniform3fv(iLoc, iArray, pf);
    }
}

void NiGLBackend::Impl::SetUniformFloats(const ProgramInfo& p, GLint iLoc, const float* pf,
                                         unsigned int uiCount)
{
    constexpr unsigned int SIZES[] = {1, 2, 3, 4, 16, 32, 64};
    if (iLoc < 0 || pf == nullptr ||
        std::find(std::begin(SIZES), std::end(SIZES), uiCount) == std::end(SIZES) ||
        !UniformChanges(p, iLoc, pf, uiCount))
    {
        return;
    }
    switch (uiCount)
    {
    case 1:
        Uniform1fv(iLoc, 1, pf);
        break;
    case 2:
        Uniform2fv(iLoc, 1, pf);
        break;
    case 3:
        Uniform3fv(iLoc, 1, pf);
        break;
    case 4:
        Uniform4fv(iLoc, 1, pf);
        break;
    case 16:
        UniformMatrix4fv(iLoc, 1, GL_FALSE, pf);
        break;
    case 32:
        Uniform2fv(iLoc, 16, pf);
        break;
    default:
        Uniform4fv(iLoc, 16, pf);
        break;
    }
}

void NiGLBackend::Impl::SetAddressing(DeviceTexture& kTexture, unsigned char ucClamp, unsigned char ucFilter)
{
    const bool bWrapS =
        ucClamp == NiTexturingProperty::WRAP_S_CLAMP_T || ucClamp == NiTexturingProperty::WRAP_S_WRAP_T;
    const bool bWrapT =
        ucClamp == NiTexturingProperty::CLAMP_S_WRAP_T || ucClamp == NiTexturingProperty::WRAP_S_WRAP_T;
    SetTextureParameter(kTexture, 0, GL_TEXTURE_WRAP_S, bWrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    SetTextureParameter(kTexture, 1, GL_TEXTURE_WRAP_T, bWrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    const bool bNearest = ucFilter == NiTexturingProperty::FILTER_NEAREST;
    SetTextureParameter(kTexture, 2, GL_TEXTURE_MAG_FILTER, bNearest ? GL_NEAREST : GL_LINEAR);
    SetTextureParameter(kTexture, 3, GL_TEXTURE_MIN_FILTER, bNearest ? GL_NEAREST : kTexture.m_iMinFilter);
}

void NiGLBackend::Impl::ApplyState(const NiRenderState& k, const ProgramInfo& p)
{
    SetSwitch(STATE_BLEND, GL_BLEND, k.m_bAlphaBlend);
    if (k.m_bAlphaBlend)
    {
        const GLenum eSource =
            Pick(BLEND_FACTORS, std::size(BLEND_FACTORS), k.m_ucSrcBlend, static_cast<GLenum>(GL_SRC_ALPHA));
        const GLenum eDest = Pick(BLEND_FACTORS, std::size(BLEND_FACTORS), k.m_ucDestBlend,
                                  static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
        // Drawn over what is there, a target's alpha becomes the cover of both (source alpha plus what the
        // source leaves of the destination's), so that a texture drawn on a transparent target keeps the
        // alpha of its texels; the colour factors would square it.
        if (eSource == GL_SRC_ALPHA && eDest == GL_ONE_MINUS_SRC_ALPHA)
        {
            SetBlendFunc(eSource, eDest, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        else
        {
            SetBlendFunc(eSource, eDest, eSource, eDest);
        }
    }
    SetSwitch(STATE_DEPTH_TEST, GL_DEPTH_TEST, k.m_bZTest || k.m_bZWrite);
    if (k.m_bZTest || k.m_bZWrite)
    {
        SetDepthFunc(k.m_bZTest ? Pick(DEPTH_FUNCS, std::size(DEPTH_FUNCS), k.m_ucZFunc,
                                       static_cast<GLenum>(GL_LEQUAL))
                                : static_cast<GLenum>(GL_ALWAYS));
    }
    SetDepthMask(k.m_bZWrite);
    SetSwitch(STATE_STENCIL_TEST, GL_STENCIL_TEST, k.m_bStencil);
    if (k.m_bStencil)
    {
        GLenum eFaces = GL_FRONT_AND_BACK;
        if (k.m_ucStencilFaces != NiRenderState::STENCIL_FACES_BOTH)
        {
            // The side left out passes and keeps its value.
            bool bFront = k.m_ucStencilFaces == NiRenderState::STENCIL_FACES_FRONT;
            eFaces = bFront ? GL_FRONT : GL_BACK;
            SetStencilFunc(bFront ? GL_BACK : GL_FRONT, GL_ALWAYS, 0, 0xffu);
            SetStencilOp(bFront ? GL_BACK : GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
        }
        SetStencilFunc(
            eFaces,
            Pick(STENCIL_FUNCS, std::size(STENCIL_FUNCS), k.m_ucStencilFunc, static_cast<GLenum>(GL_ALWAYS)),
            static_cast<GLint>(k.m_uiStencilRef), k.m_uiStencilMask);
        SetStencilOp(
            eFaces,
            Pick(STENCIL_OPS, std::size(STENCIL_OPS), k.m_ucStencilFail, static_cast<GLenum>(GL_KEEP)),
            Pick(STENCIL_OPS, std::size(STENCIL_OPS), k.m_ucStencilZFail, static_cast<GLenum>(GL_KEEP)),
            Pick(STENCIL_OPS, std::size(STENCIL_OPS), k.m_ucStencilPass, static_cast<GLenum>(GL_KEEP)));
        SetStencilMask(0xffu);
    }
    // Counter-clockwise faces on screen are the front (mirrored in a rendered texture, which is drawn upside
    // down); the stencil property's draw mode says which faces are drawn.
    SetFrontFace(m_bTargetTopFirst ? GL_CW : GL_CCW);
    SetSwitch(STATE_CULL_FACE, GL_CULL_FACE, k.m_ucDrawMode != NiStencilProperty::DRAW_BOTH);
    if (k.m_ucDrawMode != NiStencilProperty::DRAW_BOTH)
    {
        SetCullMode(k.m_ucDrawMode == NiStencilProperty::DRAW_CW ? GL_FRONT : GL_BACK);
    }
    SetPolygonMode(k.m_bWireframe ? GL_LINE : GL_FILL);
    SetColorMask((k.m_ucColorWrite & NiRenderState::COLOR_WRITE_RED) != 0,
                 (k.m_ucColorWrite & NiRenderState::COLOR_WRITE_GREEN) != 0,
                 (k.m_ucColorWrite & NiRenderState::COLOR_WRITE_BLUE) != 0,
                 (k.m_ucColorWrite & NiRenderState::COLOR_WRITE_ALPHA) != 0);
    const float afMaterial[4] = {k.m_kMaterialColor.r, k.m_kMaterialColor.g, k.m_kMaterialColor.b,
                                 k.m_kMaterialColor.a};
    SetUniformFloats(p, p.m_iMaterial, afMaterial, 4);
    SetUniform1i(p, p.m_iAlphaTest, k.m_bAlphaTest ? 1 : 0);
    SetUniform1i(p, p.m_iAlphaFunc, k.m_ucAlphaTestFunc);
    SetUniform1f(p, p.m_iAlphaRef, static_cast<float>(k.m_ucAlphaTestRef));
    SetUniform1i(p, p.m_iFog, k.m_bFog ? 1 : 0);
    const float afFog[3] = {k.m_kFogColor.r, k.m_kFogColor.g, k.m_kFogColor.b};
    SetUniform3fv(p, p.m_iFogColor, 1, afFog);
    float fStart = k.m_fFogStart;
    float fEnd = k.m_fFogEnd;
    if (!k.m_bDeviceFog)
    {
        fStart = 0.0f;
        fEnd = (m_pkCamera ? m_pkCamera->GetViewFrustum().m_fFar : 1.0f) * k.m_fFogDepth;
    }
    // An empty range fogs everything past its start at once rather than dividing by zero.
    SetUniform1f(p, p.m_iFogStart, fStart);
    SetUniform1f(p, p.m_iFogEnd, std::max(fEnd, fStart + 1e-3f));
    SetUniform1i(p, p.m_iRangeFog, k.m_bRangeFog ? 1 : 0);

    DeviceTexture* pkTexture = Prepare(k.m_pkBaseTexture);
    SetActiveUnit(0);
    if (pkTexture)
    {
        BindTextureOnce(pkTexture->m_uiTexture);
        SetAddressing(*pkTexture, k.m_ucClampMode, k.m_ucFilterMode);
    }
    SetUniform1i(p, p.m_iTexture, 0);
    SetUniform1i(p, p.m_iHasTexture, pkTexture ? 1 : 0);

    // Shader maps 0 and 1 on units 1 and 4, maps 2 to 5 on units 5 to 8, for the programs that read them,
    // each with its map's addressing and filtering.
    const GLint aiShaderMapUnits[NiRenderState::SHADER_MAP_COUNT] = {1, 4, 5, 6, 7, 8};
    for (unsigned int ui = 0; ui < NiRenderState::SHADER_MAP_COUNT; ++ui)
    {
        if (p.m_aiShaderMap[ui] < 0)
        {
            continue;
        }
        const GLint iUnit = aiShaderMapUnits[ui];
        SetActiveUnit(static_cast<GLuint>(iUnit));
        DeviceTexture* pkShaderMap = Prepare(k.m_apkShaderMaps[ui]);
        BindTextureOnce(pkShaderMap ? pkShaderMap->m_uiTexture : 0);
        if (pkShaderMap)
        {
            SetAddressing(*pkShaderMap, k.m_aucShaderMapClamp[ui], k.m_aucShaderMapFilter[ui]);
        }
        SetUniform1i(p, p.m_aiShaderMap[ui], iUnit);
        SetUniform1i(p, p.m_aiHasShaderMap[ui], pkShaderMap ? 1 : 0);
    }
    // The dark and detail maps on units 2 and 3, for the programs that read them.
    const struct
    {
        const NiTexture* m_pkTexture;
        GLint m_iUniform;
        GLint m_iUnit;
    } akExtra[2] = {{k.m_pkDarkTexture, p.m_iDarkMap, 2}, {k.m_pkDetailTexture, p.m_iDetailMap, 3}};
    for (const auto& kExtra : akExtra)
    {
        if (kExtra.m_iUniform < 0)
        {
            continue;
        }
        // A texture made here is bound to the active unit: its own unit comes first.
        SetActiveUnit(static_cast<GLuint>(kExtra.m_iUnit));
        DeviceTexture* pkExtra = Prepare(kExtra.m_pkTexture);
        BindTextureOnce(pkExtra ? pkExtra->m_uiTexture : 0);
        if (pkExtra)
        {
            SetAddressing(*pkExtra, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_BILERP);
        }
        SetUniform1i(p, kExtra.m_iUniform, kExtra.m_iUnit);
    }
    SetActiveUnit(0);
}

void NiGLBackend::Impl::UploadAndDraw(GLenum eMode, const NiPoint3* pkPos, const NiPoint3* pkNormals,
                                      const NiColorA* pkColors, const NiPoint2* pkUV, unsigned int uiVertices,
                                      const unsigned short* pusIndices, unsigned int uiIndices)
{
    Upload(pkPos, pkNormals, pkColors, pkUV, uiVertices, pusIndices, uiIndices);
    DrawElements(eMode, static_cast<GLsizei>(uiIndices), GL_UNSIGNED_SHORT, nullptr);
    ++m_kDeviceCounts.m_uiDrawCalls;
    m_kDeviceCounts.m_uiVertices += uiVertices;
}

void NiGLBackend::Impl::Upload(const NiPoint3* pkPos, const NiPoint3* pkNormals, const NiColorA* pkColors,
                               const NiPoint2* pkUV, unsigned int uiVertices, const unsigned short* pusIndices,
                               unsigned int uiIndices)
{
    BindVertexArrayOnce(m_uiVAO);
    auto Stream = [this](GLuint uiAttrib, GLuint uiBuffer, const void* pvData, size_t uiBytes, GLint iSize)
    {
        m_auiBufferBytes[uiAttrib] = uiBytes;
        BindBufferOnce(GL_ARRAY_BUFFER, uiBuffer);
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), pvData, GL_STREAM_DRAW);
        SetAttributeLayout(uiAttrib, iSize, 0, 0);
        SetAttributeArray(uiAttrib, true);
    };
    // What a vertex input without an array reads.
    const float afNoNormal[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const float afNoColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float afNoUV[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    Stream(0, m_auiBuffers[0], pkPos, uiVertices * sizeof(NiPoint3), 3);
    if (pkNormals)
    {
        Stream(1, m_auiBuffers[1], pkNormals, uiVertices * sizeof(NiPoint3), 3);
    }
    else
    {
        SetAttributeArray(1, false);
        SetAttributeValue(1, afNoNormal);
    }
    if (pkColors)
    {
        Stream(2, m_auiBuffers[2], pkColors, uiVertices * sizeof(NiColorA), 4);
    }
    else
    {
        SetAttributeArray(2, false);
        SetAttributeValue(2, afNoColor);
    }
    if (pkUV)
    {
        Stream(3, m_auiBuffers[3], pkUV, uiVertices * sizeof(NiPoint2), 2);
    }
    else
    {
        SetAttributeArray(3, false);
        SetAttributeValue(3, afNoUV);
    }
    BindBufferOnce(GL_ELEMENT_ARRAY_BUFFER, m_auiBuffers[4]);
    m_auiBufferBytes[4] = uiIndices * sizeof(unsigned short);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices * sizeof(unsigned short)),
               pusIndices, GL_STREAM_DRAW);
}

namespace
{
// Bit for bit, so that a NaN never makes two draws look alike and the same values always do.
template <class T> static bool SameArray(const std::vector<T>& kBatch, const T* pkDraw, size_t uiCount)
{
    return kBatch.size() == uiCount && (uiCount == 0 || std::memcmp(kBatch.data(), pkDraw, uiCount * sizeof(T)) == 0);
}

// A batch keeps an array the mesh does not have as an empty one (its meshes have vertices).
template <class T> static bool SameArrayOrAbsent(const std::vector<T>& kBatch, const T* pkDraw, size_t uiCount)
{
    return pkDraw ? SameArray(kBatch, pkDraw, uiCount) : kBatch.empty();
}

template <class T> static const T* DataOrNull(const std::vector<T>& k)
{
    return k.empty() ? nullptr : k.data();
}

template <class T> static void CopyArray(std::vector<T>& kBatch, const T* pkDraw, size_t uiCount)
{
    kBatch.assign(pkDraw, pkDraw ? pkDraw + uiCount : pkDraw);
}

// The arrays of a draw's mesh as they go to GL: the colours only where the state draws them, each array null
// where the mesh has none.
struct DrawnMesh
{
    explicit DrawnMesh(const NiDrawPacket& kPacket)
    {
        const NiGeometry& kGeom = *kPacket.m_pkGeometry;
        const NiGeometryData& kData = *kGeom.GetModelData();
        m_uiVertices = kData.GetVertexCount();
        m_pkPositions = kGeom.GetRenderVertices();
        m_pkNormals = kGeom.GetRenderNormals();
        m_pkColors = kPacket.m_kState.m_bVertexColors ? kData.GetColors() : nullptr;
        m_pkUVs = kData.GetTextures();
    }

    unsigned int m_uiVertices;
    const NiPoint3* m_pkPositions;
    const NiPoint3* m_pkNormals;
    const NiColorA* m_pkColors;
    const NiPoint2* m_pkUVs;
};

unsigned int RevisionOf(const NiTexture* pkTexture)
{
    return pkTexture ? pkTexture->GetRevisionID() : 0u;
}

void TextureRevisions(const NiRenderState& kState, unsigned int auiOut[3 + NiRenderState::SHADER_MAP_COUNT])
{
    auiOut[0] = RevisionOf(kState.m_pkBaseTexture);
    auiOut[1] = RevisionOf(kState.m_pkDarkTexture);
    auiOut[2] = RevisionOf(kState.m_pkDetailTexture);
    for (unsigned int ui = 0; ui < NiRenderState::SHADER_MAP_COUNT; ++ui)
    {
        auiOut[3 + ui] = RevisionOf(kState.m_apkShaderMaps[ui]);
    }
}
} // namespace

void NiGLBackend::Impl::GatherUniforms(const NiDrawPacket& kPacket, const ProgramInfo& p, DrawUniforms& kOut) const
{
    kOut.Clear();
    const NiGeometry& kGeom = *kPacket.m_pkGeometry;
    // Global constants of the effect library, then the geometry's own attributes (attr_ extra data).
    for (const auto& [iLoc, kName] : p.m_kNamedUniforms)
    {
        unsigned int uiCount = 0;
        const float* pf = kPacket.m_pkLibrary->GetGlobalConstant(kName, uiCount);
        kOut.Add(iLoc, pf, uiCount);
    }
    if (&p == &m_kDefault)
    {
        return;
    }
    for (const auto& kAttribute : p.m_kAttributes)
    {
        if (kGeom.GetExtraData(kAttribute.m_kName) == nullptr)
        {
            kOut.Add(kAttribute.m_iLoc, kAttribute.m_afDefault, kAttribute.m_uiCount);
        }
    }
    for (unsigned int ui = 0; ui < kGeom.GetExtraDataSize(); ++ui)
    {
        const NiExtraData* pkData = kGeom.GetExtraDataAt(ui);
        if (pkData->GetName().rfind("attr_", 0) != 0)
        {
            continue;
        }
        GLint iLoc = GetUniformLocation(p.m_uiProgram, pkData->GetName().c_str());
        if (auto* pkFloat = NiDynamicCast<NiFloatExtraData>(pkData))
        {
            float f = pkFloat->GetValue();
            kOut.Add(iLoc, &f, 1);
        }
        else if (auto* pkFloats = NiDynamicCast<NiFloatsExtraData>(pkData))
        {
            kOut.Add(iLoc, pkFloats->GetArray(), pkFloats->GetArraySize());
        }
        else if (auto* pkColor = NiDynamicCast<NiColorExtraData>(pkData))
        {
            const float af[4] = {pkColor->GetValue().r, pkColor->GetValue().g, pkColor->GetValue().b,
                                 pkColor->GetValue().a};
            kOut.Add(iLoc, af, 4);
        }
        else if (auto* pkBool = NiDynamicCast<NiBooleanExtraData>(pkData))
        {
            const float f = pkBool->GetValue() ? 1.0f : 0.0f;
            kOut.Add(iLoc, &f, 1);
        }
    }
}

NiGLBackend::Impl::DrawLights NiGLBackend::Impl::GatherLights(const NiGeometry& kGeom) const
{
    // Lights reach only geometry drawn with a camera; screen-space drawing is unlit.
    DrawLights kLights;
    if (m_pkCamera == nullptr)
    {
        return kLights;
    }
    int iLights = 0;
    for (const NiDynamicEffectPtr& sp : kGeom.GetEffectState())
    {
        auto* pkLight = NiDynamicCast<NiLight>(sp.data());
        if (pkLight == nullptr || !pkLight->GetSwitch())
        {
            continue;
        }
        NiColor kAmb = pkLight->GetAmbientColor() * pkLight->GetDimmer();
        kLights.m_afAmbient[0] += kAmb.r;
        kLights.m_afAmbient[1] += kAmb.g;
        kLights.m_afAmbient[2] += kAmb.b;
        auto* pkDir = NiDynamicCast<NiDirectionalLight>(pkLight);
        if (pkDir && iLights < MAX_LIGHTS)
        {
            NiPoint3 kDir = pkDir->GetWorldDirection();
            NiColor kDiff = pkLight->GetDiffuseColor() * pkLight->GetDimmer();
            kLights.m_afDirs[iLights * 3 + 0] = kDir.x;
            kLights.m_afDirs[iLights * 3 + 1] = kDir.y;
            kLights.m_afDirs[iLights * 3 + 2] = kDir.z;
            kLights.m_afColors[iLights * 3 + 0] = kDiff.r;
            kLights.m_afColors[iLights * 3 + 1] = kDiff.g;
            kLights.m_afColors[iLights * 3 + 2] = kDiff.b;
            ++iLights;
        }
    }
    const bool bAnyLight = !kGeom.GetEffectState().empty();
    kLights.m_iCount = bAnyLight ? std::max(iLights, 1) : 0;
    if (bAnyLight && iLights == 0)
    {
        // Only ambient light: one black directional keeps the lighting path with no diffuse term.
        kLights.m_afColors[0] = kLights.m_afColors[1] = kLights.m_afColors[2] = 0.0f;
        kLights.m_afDirs[2] = 1.0f;
    }
    return kLights;
}

void NiGLBackend::Impl::SetUniforms(const ProgramInfo& p, const DrawUniforms& kUniforms)
{
    const float* pf = kUniforms.m_kValues.data();
    for (size_t ui = 0; ui < kUniforms.m_kLocations.size(); ++ui)
    {
        SetUniformFloats(p, kUniforms.m_kLocations[ui], pf, kUniforms.m_kCounts[ui]);
        pf += kUniforms.m_kCounts[ui];
    }
}

void NiGLBackend::Impl::SetLights(const ProgramInfo& p, const DrawLights& kLights)
{
    SetUniform1i(p, p.m_iLightCount, kLights.m_iCount);
    SetUniform3fv(p, p.m_iAmbient, 1, kLights.m_afAmbient);
    SetUniform3fv(p, p.m_iLightDir, MAX_LIGHTS, kLights.m_afDirs);
    SetUniform3fv(p, p.m_iLightColor, MAX_LIGHTS, kLights.m_afColors);
}

void NiGLBackend::Impl::GatherTriangles(const NiTriBasedGeomData& kTris)
{
    m_kIndices.clear();
    unsigned short usTriangles = kTris.GetActiveTriangleCount();
    auto* pkShape = NiDynamicCast<NiTriShapeData>(&kTris);
    if (pkShape && pkShape->GetTriList())
    {
        m_kIndices.assign(pkShape->GetTriList(), pkShape->GetTriList() + usTriangles * 3u);
        return;
    }
    for (unsigned short us = 0; us < usTriangles; ++us)
    {
        unsigned short a, b, c;
        if (kTris.GetTriangleIndices(us, a, b, c))
        {
            m_kIndices.insert(m_kIndices.end(), {a, b, c});
        }
    }
}

void NiGLBackend::Impl::ApplyDraw(const ProgramInfo& p, const NiRenderState& kState, bool bScissor,
                                  const NiScissorRect& kScissor, const DrawUniforms& kUniforms,
                                  const DrawLights& kLights)
{
    UseProgramOnce(p.m_uiProgram);
    ApplyState(kState, p);
    if (bScissor)
    {
        // Pixels from the top left; the back buffer's GL rows count from its bottom.
        const unsigned int uiBottom = std::min(kScissor.m_uiBottom, m_uiTargetHeight);
        const unsigned int uiTop = std::min(kScissor.m_uiTop, uiBottom);
        const unsigned int uiRight = std::min(kScissor.m_uiRight, m_uiTargetWidth);
        const unsigned int uiLeft = std::min(kScissor.m_uiLeft, uiRight);
        const GLint iY = static_cast<GLint>(m_bTargetTopFirst ? uiTop : m_uiTargetHeight - uiBottom);
        SetSwitch(STATE_SCISSOR_TEST, GL_SCISSOR_TEST, true);
        SetScissor(static_cast<GLint>(uiLeft), iY, static_cast<GLsizei>(uiRight - uiLeft),
                   static_cast<GLsizei>(uiBottom - uiTop));
    }
    else
    {
        SetSwitch(STATE_SCISSOR_TEST, GL_SCISSOR_TEST, false);
    }
    SetUniformFloats(p, p.m_iView, m_afView, 16);
    float afProj[16];
    std::memcpy(afProj, m_afProj, sizeof(afProj));
    if (m_bTargetTopFirst)
    {
        // Clip y the other way round: the picture's top lands in the texture's first row.
        afProj[1] = -afProj[1];
        afProj[5] = -afProj[5];
        afProj[9] = -afProj[9];
        afProj[13] = -afProj[13];
    }
    SetUniformFloats(p, p.m_iProj, afProj, 16);
    SetUniforms(p, kUniforms);
    SetLights(p, kLights);
}

bool NiGLBackend::Impl::Matches(const Batch& b, const NiDrawPacket& kPacket, const ProgramInfo& p,
                                const DrawLights& kLights)
{
    if (b.m_pkProgram != &p || b.m_kWorlds.size() >= MAX_BATCH_INSTANCES * 16 ||
        b.m_bScissor != kPacket.m_bScissor || (b.m_bScissor && !(b.m_kScissor == kPacket.m_kScissor)) ||
        !(b.m_kState == kPacket.m_kState) || !(b.m_kLights == kLights) || !(b.m_kUniforms == m_kDrawUniforms))
    {
        return false;
    }
    unsigned int auiRevisions[3 + NiRenderState::SHADER_MAP_COUNT];
    TextureRevisions(kPacket.m_kState, auiRevisions);
    if (std::memcmp(auiRevisions, b.m_auiTextureRevisions, sizeof(auiRevisions)) != 0)
    {
        return false;
    }
    const DrawnMesh kMesh(kPacket);
    const DrawVertices& v = b.m_kVertices;
    if (!SameArray(v.m_kPositions, kMesh.m_pkPositions, kMesh.m_uiVertices) ||
        !SameArrayOrAbsent(v.m_kNormals, kMesh.m_pkNormals, kMesh.m_uiVertices) ||
        !SameArrayOrAbsent(v.m_kColors, kMesh.m_pkColors, kMesh.m_uiVertices) ||
        !SameArrayOrAbsent(v.m_kUVs, kMesh.m_pkUVs, kMesh.m_uiVertices))
    {
        return false;
    }
    // The triangles last: a tri list is compared where it lies, strips are unrolled.
    const NiGeometryData& kData = *kPacket.m_pkGeometry->GetModelData();
    const auto& kTris = static_cast<const NiTriBasedGeomData&>(kData);
    auto* pkShape = NiDynamicCast<NiTriShapeData>(&kData);
    if (pkShape && pkShape->GetTriList())
    {
        return SameArray(b.m_kVertices.m_kIndices, pkShape->GetTriList(), kTris.GetActiveTriangleCount() * 3u);
    }
    GatherTriangles(kTris);
    return b.m_kVertices.m_kIndices == m_kIndices;
}

NiGLBackend::Impl::Batch* NiGLBackend::Impl::FindBatch(const NiDrawPacket& kPacket, const ProgramInfo& p,
                                                       const DrawLights& kLights, bool bOrderFree)
{
    if (m_uiOpenBatches == 0)
    {
        return nullptr;
    }
    // A draw whose order matters joins only the batch it follows, and that only when the batch is the
    // one open: drawn in its place it comes after every draw before it.
    if (!bOrderFree || !m_kBatches[0].m_bOrderFree)
    {
        Batch& kLast = m_kBatches[m_uiOpenBatches - 1];
        return m_uiOpenBatches == 1 && Matches(kLast, kPacket, p, kLights) ? &kLast : nullptr;
    }
    for (size_t ui = m_uiOpenBatches; ui-- > 0;)
    {
        if (Matches(m_kBatches[ui], kPacket, p, kLights))
        {
            return &m_kBatches[ui];
        }
    }
    return nullptr;
}

bool NiGLBackend::Impl::CanOpenBatch(bool bOrderFree) const
{
    return m_uiOpenBatches == 0 ||
           (bOrderFree && m_kBatches[0].m_bOrderFree && m_uiOpenBatches < MAX_OPEN_BATCHES);
}

bool NiGLBackend::Impl::OpenBatchTexturesRevised() const
{
    unsigned int auiRevisions[3 + NiRenderState::SHADER_MAP_COUNT];
    for (size_t ui = 0; ui < m_uiOpenBatches; ++ui)
    {
        TextureRevisions(m_kBatches[ui].m_kState, auiRevisions);
        if (std::memcmp(auiRevisions, m_kBatches[ui].m_auiTextureRevisions, sizeof(auiRevisions)) != 0)
        {
            return true;
        }
    }
    return false;
}

void NiGLBackend::Impl::StartBatch(const NiDrawPacket& kPacket, const ProgramInfo& p, const DrawLights& kLights,
                                   const float afWorld[16], bool bOrderFree)
{
    if (m_uiOpenBatches == m_kBatches.size())
    {
        m_kBatches.emplace_back();
    }
    Batch& b = m_kBatches[m_uiOpenBatches++];
    const DrawnMesh kMesh(kPacket);
    const unsigned int uiVertices = kMesh.m_uiVertices;
    b.m_bOrderFree = bOrderFree;
    b.m_pkProgram = &p;
    b.m_kState = kPacket.m_kState;
    TextureRevisions(kPacket.m_kState, b.m_auiTextureRevisions);
    b.m_bScissor = kPacket.m_bScissor;
    b.m_kScissor = kPacket.m_kScissor;
    std::swap(b.m_kUniforms, m_kDrawUniforms);
    b.m_kLights = kLights;
    CopyArray(b.m_kVertices.m_kPositions, kMesh.m_pkPositions, uiVertices);
    CopyArray(b.m_kVertices.m_kNormals, kMesh.m_pkNormals, uiVertices);
    CopyArray(b.m_kVertices.m_kColors, kMesh.m_pkColors, uiVertices);
    CopyArray(b.m_kVertices.m_kUVs, kMesh.m_pkUVs, uiVertices);
    GatherTriangles(static_cast<const NiTriBasedGeomData&>(*kPacket.m_pkGeometry->GetModelData()));
    b.m_kVertices.m_kIndices = m_kIndices;
    b.m_kWorlds.assign(afWorld, afWorld + 16);
    // The textures as they are now, which the batch is drawn with.
    const NiRenderState& kState = kPacket.m_kState;
    Prepare(kState.m_pkBaseTexture);
    for (unsigned int ui = 0; ui < NiRenderState::SHADER_MAP_COUNT; ++ui)
    {
        if (p.m_aiShaderMap[ui] >= 0)
        {
            Prepare(kState.m_apkShaderMaps[ui]);
        }
    }
    if (p.m_iDarkMap >= 0)
    {
        Prepare(kState.m_pkDarkTexture);
    }
    if (p.m_iDetailMap >= 0)
    {
        Prepare(kState.m_pkDetailTexture);
    }
}

void NiGLBackend::Impl::SetInstanceArrays(bool bOn)
{
    if (m_bInstanceArrays == bOn)
    {
        return;
    }
    BindVertexArrayOnce(m_uiVAO);
    for (GLuint ui = 0; ui < 4; ++ui)
    {
        SetAttributeArray(WORLD_ATTRIBUTE + ui, bOn);
    }
    m_bInstanceArrays = bOn;
}

void NiGLBackend::Impl::SetWorld(const ProgramInfo& p, const float afWorld[16])
{
    if (!p.m_bWorldAttribute)
    {
        SetUniformFloats(p, p.m_iWorld, afWorld, 16);
        return;
    }
    SetInstanceArrays(false);
    for (GLuint ui = 0; ui < 4; ++ui)
    {
        SetAttributeValue(WORLD_ATTRIBUTE + ui, afWorld + ui * 4);
    }
}

void NiGLBackend::Impl::FlushBatch()
{
    if (m_uiOpenBatches == 0)
    {
        return;
    }
    // The batches belong to this backend's context, whatever another backend made current since.
    if (SDL_GL_GetCurrentContext() != m_pkContext)
    {
        SDL_GL_MakeCurrent(m_pkWindow, m_pkContext);
    }
    m_bTexturesAsUploaded = true;
    for (size_t uiBatch = 0; uiBatch < m_uiOpenBatches; ++uiBatch)
    {
        const Batch& b = m_kBatches[uiBatch];
        ApplyDraw(*b.m_pkProgram, b.m_kState, b.m_bScissor, b.m_kScissor, b.m_kUniforms, b.m_kLights);
        const DrawVertices& v = b.m_kVertices;
        const auto uiVertices = static_cast<unsigned int>(v.m_kPositions.size());
        const auto uiIndices = static_cast<unsigned int>(v.m_kIndices.size());
        Upload(v.m_kPositions.data(), DataOrNull(v.m_kNormals), DataOrNull(v.m_kColors), DataOrNull(v.m_kUVs),
               uiVertices, v.m_kIndices.data(), uiIndices);
        const size_t uiInstances = b.m_kWorlds.size() / 16;
        ++m_kDeviceCounts.m_uiDrawCalls;
        m_kDeviceCounts.m_uiVertices += static_cast<uint64_t>(uiVertices) * uiInstances;
        if (uiInstances == 1)
        {
            SetWorld(*b.m_pkProgram, b.m_kWorlds.data());
            DrawElements(GL_TRIANGLES, static_cast<GLsizei>(uiIndices), GL_UNSIGNED_SHORT, nullptr);
            continue;
        }
        const size_t uiBytes = b.m_kWorlds.size() * sizeof(float);
        m_auiBufferBytes[INSTANCE_BUFFER] = std::max(m_auiBufferBytes[INSTANCE_BUFFER], uiBytes);
        BindBufferOnce(GL_ARRAY_BUFFER, m_auiBuffers[INSTANCE_BUFFER]);
        BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiBytes), b.m_kWorlds.data(), GL_STREAM_DRAW);
        for (GLuint ui = 0; ui < 4; ++ui)
        {
            SetAttributeLayout(WORLD_ATTRIBUTE + ui, 4, 16 * sizeof(float), ui * 4 * sizeof(float));
            SetAttributeDivisor(WORLD_ATTRIBUTE + ui, 1);
        }
        SetInstanceArrays(true);
        DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(uiIndices), GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(uiInstances));
    }
    m_bTexturesAsUploaded = false;
    m_uiOpenBatches = 0;
}

NiGLBackend::NiGLBackend(std::unique_ptr<Impl> pkImpl) : m_pkImpl(std::move(pkImpl)) {}

NiGLBackend::~NiGLBackend()
{
    Impl& k = *m_pkImpl;
    k.m_kFrameRecord.Finish();
    if (k.m_pkContext)
    {
        SDL_GL_MakeCurrent(k.m_pkWindow, k.m_pkContext);
        k.DestroyDeviceObjects();
        if (k.m_kDefault.m_uiProgram)
        {
            k.DeleteProgram(k.m_kDefault.m_uiProgram);
        }
        for (auto& [pkPass, kInfo] : k.m_kEffectPrograms)
        {
            if (kInfo.m_uiProgram)
            {
                k.DeleteProgram(kInfo.m_uiProgram);
            }
        }
        if (k.m_uiVAO)
        {
            k.DeleteVertexArrays(1, &k.m_uiVAO);
            k.DeleteBuffers(BUFFER_COUNT, k.m_auiBuffers);
        }
    }
    if (k.m_bOwnsContext && k.m_pkContext)
    {
        SDL_GL_DeleteContext(k.m_pkContext);
    }
    if (k.m_bOwnsWindow && k.m_pkWindow)
    {
        SDL_DestroyWindow(k.m_pkWindow);
    }
    if (k.m_bOwnsVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<NiGLBackend> NiGLBackend::CreateForWindow(void* pvWindow, void* pvContext)
{
    auto pkImpl = std::make_unique<Impl>();
    pkImpl->m_pkWindow = static_cast<SDL_Window*>(pvWindow);
    if (pkImpl->m_pkWindow == nullptr)
    {
        NiEngineLog("Unable to create renderer: no window");
        return nullptr;
    }
    pkImpl->m_pkContext = static_cast<SDL_GLContext>(pvContext);
    if (pkImpl->m_pkContext == nullptr)
    {
        SDLGLPresenter::RequestContextAttributes();
        pkImpl->m_pkContext = SDL_GL_CreateContext(pkImpl->m_pkWindow);
        if (pkImpl->m_pkContext == nullptr)
        {
            NiEngineLog("Unable to create renderer: %s", SDL_GetError());
            return nullptr;
        }
        pkImpl->m_bOwnsContext = true;
    }
    if (SDL_GL_MakeCurrent(pkImpl->m_pkWindow, pkImpl->m_pkContext) != 0)
    {
        NiEngineLog("Unable to create renderer: %s", SDL_GetError());
        if (pkImpl->m_bOwnsContext)
        {
            SDL_GL_DeleteContext(pkImpl->m_pkContext);
        }
        return nullptr;
    }
    int iW = 0, iH = 0;
    SDL_GL_GetDrawableSize(pkImpl->m_pkWindow, &iW, &iH);
    pkImpl->m_uiWidth = static_cast<unsigned int>(std::max(1, iW));
    pkImpl->m_uiHeight = static_cast<unsigned int>(std::max(1, iH));
    if (!pkImpl->Load())
    {
        if (pkImpl->m_bOwnsContext)
        {
            SDL_GL_DeleteContext(pkImpl->m_pkContext);
        }
        return nullptr;
    }
    return std::unique_ptr<NiGLBackend>(new NiGLBackend(std::move(pkImpl)));
}

std::unique_ptr<NiGLBackend> NiGLBackend::CreateOffscreen(unsigned int uiWidth, unsigned int uiHeight)
{
    bool bOwnsVideo = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        // Without a display, the dummy driver has no GL; the offscreen driver renders through EGL and Mesa.
        const char* pcDriver = std::getenv("SDL_VIDEODRIVER");
        if (pcDriver == nullptr || std::strcmp(pcDriver, "dummy") == 0)
        {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            NiEngineLog("Unable to create renderer: %s", SDL_GetError());
            return nullptr;
        }
        bOwnsVideo = true;
    }
    SDLGLPresenter::RequestContextAttributes();
    SDL_Window* pkWindow = SDL_CreateWindow(
        "engine", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(std::max(1u, uiWidth)),
        static_cast<int>(std::max(1u, uiHeight)), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (pkWindow == nullptr)
    {
        NiEngineLog("Unable to create renderer: %s", SDL_GetError());
        if (bOwnsVideo)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return nullptr;
    }
    std::unique_ptr<NiGLBackend> pkBackend = CreateForWindow(pkWindow, nullptr);
    if (!pkBackend)
    {
        SDL_DestroyWindow(pkWindow);
        if (bOwnsVideo)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return nullptr;
    }
    pkBackend->m_pkImpl->m_bOwnsWindow = true;
    pkBackend->m_pkImpl->m_bOwnsVideo = bOwnsVideo;
    SDL_GL_SetSwapInterval(0);
    return pkBackend;
}

unsigned int NiGLBackend::GetMaxTextureSize() const
{
    return m_pkImpl->m_uiMaxTexture;
}

unsigned int NiGLBackend::GetMaxRenderTargetSize() const
{
    return m_pkImpl->m_uiMaxRenderTarget;
}

const char* NiGLBackend::GetDeviceName() const
{
    return m_pkImpl->m_kDeviceName.c_str();
}

unsigned int NiGLBackend::GetBackBufferWidth() const
{
    return m_pkImpl->m_uiWidth;
}

unsigned int NiGLBackend::GetBackBufferHeight() const
{
    return m_pkImpl->m_uiHeight;
}

bool NiGLBackend::BeginFrame()
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (SDL_GL_MakeCurrent(k.m_pkWindow, k.m_pkContext) != 0)
    {
        NiEngineLog("GL context lost: %s", SDL_GetError());
        return false;
    }
    ++k.m_uiFrame;
    if (k.m_bKeepUnchangedFrames && k.m_uiDrawnHeldFrames < DRAWN_HELD_FRAMES_BEFORE_SENDING)
    {
        k.ForgetHeldValues();
        k.m_kFrameRecord.Begin(k);
    }
    else if (k.m_bKeepUnchangedFrames)
    {
        // Sent as it comes: the window will show this frame, not the last one held.
        k.m_kFrameRecord.Forget();
        if (++k.m_uiSentFrames >= SENT_FRAMES_BETWEEN_LOOKS)
        {
            k.m_uiSentFrames = 0;
            k.m_uiDrawnHeldFrames = DRAWN_HELD_FRAMES_BEFORE_SENDING - 2;
        }
    }
    // The window's presenter draws in the same context between frames.
    k.ForgetHeldState();
    k.UseProgramOnce(k.m_kDefault.m_uiProgram);
    return true;
}

bool NiGLBackend::EndFrame()
{
    m_pkImpl->FlushBatch();
    m_pkImpl->BindTarget(nullptr);
    m_pkImpl->m_pkTarget = nullptr;
    return true;
}

bool NiGLBackend::DisplayFrame()
{
    Impl& k = *m_pkImpl;
    k.FlushBatch();
    const bool bHeld = k.m_kFrameRecord.IsRecording();
    if (!k.m_kFrameRecord.End())
    {
        // The window shows this frame's picture already.
        k.m_uiDrawnHeldFrames = 0;
        return true;
    }
    if (bHeld)
    {
        // Only a frame begun short of the count is held.
        ++k.m_uiDrawnHeldFrames;
    }
    SDL_GL_SwapWindow(k.m_pkWindow);
    k.PaceFrames();
    return true;
}

size_t NiGLBackend::GetFramesInFlight() const
{
    return m_pkImpl->m_kFrameFences.size();
}

bool NiGLBackend::SetRenderTarget(const NiRenderTargetGroup* pkTarget)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (!k.BindTarget(pkTarget))
    {
        NiEngineLog("GL render target could not be bound");
        return false;
    }
    k.m_pkTarget = pkTarget;
    k.SetViewport({0, 0, static_cast<GLint>(k.m_uiTargetWidth), static_cast<GLint>(k.m_uiTargetHeight)});
    return true;
}

void NiGLBackend::Clear(unsigned int uiClearMode, const NiColorA& kColor, float fDepth,
                        unsigned int uiStencil, const NiRect<float>* pkRect)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    GLbitfield uiBits = 0;
    if (uiClearMode & NiRenderer::CLEAR_BACKBUFFER)
    {
        uiBits |= GL_COLOR_BUFFER_BIT;
    }
    if (uiClearMode & NiRenderer::CLEAR_ZBUFFER)
    {
        uiBits |= GL_DEPTH_BUFFER_BIT;
    }
    if (uiClearMode & NiRenderer::CLEAR_STENCIL)
    {
        uiBits |= GL_STENCIL_BUFFER_BIT;
    }
    if (uiBits == 0)
    {
        return;
    }
    if (pkRect)
    {
        float fW = static_cast<float>(k.m_uiTargetWidth), fH = static_cast<float>(k.m_uiTargetHeight);
        k.SetSwitch(Impl::STATE_SCISSOR_TEST, GL_SCISSOR_TEST, true);
        k.SetScissor(static_cast<GLint>(pkRect->m_left * fW + 0.5f), k.RectY(*pkRect),
                     static_cast<GLsizei>((pkRect->m_right - pkRect->m_left) * fW + 0.5f),
                     static_cast<GLsizei>((pkRect->m_top - pkRect->m_bottom) * fH + 0.5f));
    }
    else
    {
        // A draw's scissor rectangle does not limit a clear.
        k.SetSwitch(Impl::STATE_SCISSOR_TEST, GL_SCISSOR_TEST, false);
    }
    k.SetColorMask(true, true, true, true);
    k.SetDepthMask(true);
    k.SetStencilMask(0xffu);
    k.SetClearValues(kColor, fDepth, static_cast<GLint>(uiStencil));
    k.Clear(uiBits);
    k.SetSwitch(Impl::STATE_SCISSOR_TEST, GL_SCISSOR_TEST, false);
}

void NiGLBackend::SetCamera(const NiCamera* pkCamera, const NiRect<float>& kViewport)
{
    Impl& k = *m_pkImpl;
    const float fW = static_cast<float>(k.m_uiTargetWidth), fH = static_cast<float>(k.m_uiTargetHeight);
    const std::array<GLint, 4> aiViewport = {
        static_cast<GLint>(kViewport.m_left * fW + 0.5f), k.RectY(kViewport),
        static_cast<GLint>((kViewport.m_right - kViewport.m_left) * fW + 0.5f),
        static_cast<GLint>((kViewport.m_top - kViewport.m_bottom) * fH + 0.5f)};
    float afView[16], afProj[16];
    if (pkCamera)
    {
        pkCamera->GetViewMatrix(afView);
        pkCamera->GetProjectionMatrix(afProj);
    }
    else
    {
        // Screen space: x 0..1 to the right, y 0..1 down the screen, z kept in front.
        Identity(afView);
        Identity(afProj);
        afProj[0] = 2.0f;
        afProj[5] = -2.0f;
        afProj[10] = -1.0f;
        afProj[12] = -1.0f;
        afProj[13] = 1.0f;
    }
    // The same camera seen the same way again (every visible array sets it): the draws waiting to go to GL
    // together may go on waiting.
    if (pkCamera == k.m_pkCamera && aiViewport == k.m_aiViewport &&
        std::memcmp(afView, k.m_afView, sizeof(afView)) == 0 && std::memcmp(afProj, k.m_afProj, sizeof(afProj)) == 0)
    {
        return;
    }
    k.FlushBatch();
    k.m_pkCamera = pkCamera;
    k.SetViewport(aiViewport);
    std::memcpy(k.m_afView, afView, sizeof(afView));
    std::memcpy(k.m_afProj, afProj, sizeof(afProj));
}

void NiGLBackend::Draw(const NiDrawPacket& kPacket)
{
    Impl& k = *m_pkImpl;
    const NiGeometry& kGeom = *kPacket.m_pkGeometry;
    const NiGeometryData* pkData = kGeom.GetModelData();
    if (pkData == nullptr || pkData->GetVertexCount() == 0)
    {
        return;
    }
    const Impl::DrawLights kLights = k.GatherLights(kGeom);
    const Impl::ProgramInfo& p = k.ProgramFor(kPacket, kLights.m_iCount);
    float afWorld[16];
    TransformToMatrix(kGeom.GetWorldTransform(), afWorld);
    k.GatherUniforms(kPacket, p, k.m_kDrawUniforms);
    const bool bBatched = k.m_bDrawBatching && p.m_bWorldAttribute &&
                          kGeom.GetPrimitiveType() == NiGeometry::PRIMITIVE_TRIANGLES &&
                          pkData->GetVertexCount() <= MAX_BATCH_VERTICES;
    if (bBatched)
    {
        const bool bOrderFree = NiIsOrderFree(kPacket.m_kState);
        if (Impl::Batch* pkBatch = k.FindBatch(kPacket, p, kLights, bOrderFree))
        {
            pkBatch->m_kWorlds.insert(pkBatch->m_kWorlds.end(), afWorld, afWorld + 16);
            return;
        }
        if (!k.CanOpenBatch(bOrderFree) || k.OpenBatchTexturesRevised())
        {
            k.FlushBatch();
        }
        k.StartBatch(kPacket, p, kLights, afWorld, bOrderFree);
        return;
    }
    k.FlushBatch();
    k.ApplyDraw(p, kPacket.m_kState, kPacket.m_bScissor, kPacket.m_kScissor, k.m_kDrawUniforms, kLights);
    k.SetWorld(p, afWorld);

    const DrawnMesh kMesh(kPacket);
    const NiColorA* pkColors = kMesh.m_pkColors;
    unsigned int uiVertices = kMesh.m_uiVertices;
    k.m_kIndices.clear();
    switch (kGeom.GetPrimitiveType())
    {
    case NiGeometry::PRIMITIVE_TRIANGLES:
    {
        k.GatherTriangles(*static_cast<const NiTriBasedGeomData*>(pkData));
        k.UploadAndDraw(GL_TRIANGLES, kMesh.m_pkPositions, kMesh.m_pkNormals, pkColors, kMesh.m_pkUVs, uiVertices,
                        k.m_kIndices.data(), static_cast<unsigned int>(k.m_kIndices.size()));
        break;
    }
    case NiGeometry::PRIMITIVE_LINES:
    {
        auto* pkLines = static_cast<const NiLinesData*>(pkData);
        for (unsigned short us = 0; us + 1u < uiVertices; ++us)
        {
            if (pkLines->GetFlag(us))
            {
                k.m_kIndices.insert(k.m_kIndices.end(), {us, static_cast<unsigned short>(us + 1)});
            }
        }
        k.UploadAndDraw(GL_LINES, kGeom.GetRenderVertices(), nullptr, pkColors, nullptr, uiVertices,
                        k.m_kIndices.data(), static_cast<unsigned int>(k.m_kIndices.size()));
        break;
    }
    case NiGeometry::PRIMITIVE_POINTS:
    {
        // Each particle becomes a square facing the camera, in the particles' model space.
        auto* pkParticles = static_cast<const NiParticlesData*>(pkData);
        unsigned int uiActive = std::min<unsigned int>(pkData->GetActiveVertexCount(), 0xffffu / 4u);
        NiPoint3 kRight = NiPoint3::UNIT_X, kUp = NiPoint3::UNIT_Y;
        if (k.m_pkCamera)
        {
            NiMatrix3 kToModel = kGeom.GetWorldRotate().Transpose();
            kRight = kToModel * k.m_pkCamera->GetWorldRightVector();
            kUp = kToModel * k.m_pkCamera->GetWorldUpVector();
        }
        k.m_kPositions.resize(uiActive * 4);
        k.m_kColors.resize(uiActive * 4);
        k.m_kUVs.resize(uiActive * 4);
        const NiPoint3* pkCentres = pkData->GetVertices();
        for (unsigned int ui = 0; ui < uiActive; ++ui)
        {
            float fHalf = pkParticles->GetRadii()[ui] * pkParticles->GetSizes()[ui];
            NiPoint3 kR = kRight * fHalf, kU = kUp * fHalf;
            const NiPoint3 akCorners[4] = {pkCentres[ui] - kR - kU, pkCentres[ui] + kR - kU,
                                           pkCentres[ui] + kR + kU, pkCentres[ui] - kR + kU};
            const NiPoint2 akUV[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int c = 0; c < 4; ++c)
            {
                k.m_kPositions[ui * 4 + c] = akCorners[c];
                k.m_kColors[ui * 4 + c] = pkColors ? pkColors[ui] : NiColorA::WHITE;
                k.m_kUVs[ui * 4 + c] = akUV[c];
            }
            auto usBase = static_cast<unsigned short>(ui * 4);
            k.m_kIndices.insert(k.m_kIndices.end(), {usBase, static_cast<unsigned short>(usBase + 1),
                                                     static_cast<unsigned short>(usBase + 2), usBase,
                                                     static_cast<unsigned short>(usBase + 2),
                                                     static_cast<unsigned short>(usBase + 3)});
        }
        k.UploadAndDraw(GL_TRIANGLES, k.m_kPositions.data(), nullptr, k.m_kColors.data(), k.m_kUVs.data(),
                        uiActive * 4, k.m_kIndices.data(), static_cast<unsigned int>(k.m_kIndices.size()));
        break;
    }
    }
}

bool NiGLBackend::Impl::ReadRows(unsigned int uiW, unsigned int uiH, GLenum eFormat, size_t uiPixelBytes,
                                 bool bTopFirst, std::vector<uint8_t>& kOut)
{
    std::vector<uint8_t> kRows(static_cast<size_t>(uiW) * uiH * uiPixelBytes);
    PixelStorei(GL_PACK_ALIGNMENT, 1);
    ReadPixels(0, 0, static_cast<GLsizei>(uiW), static_cast<GLsizei>(uiH), eFormat, GL_UNSIGNED_BYTE,
               kRows.data());
    // Callers get rows top first; the back buffer's run bottom up.
    if (bTopFirst)
    {
        kOut = std::move(kRows);
    }
    else
    {
        kOut.resize(kRows.size());
        size_t uiRow = static_cast<size_t>(uiW) * uiPixelBytes;
        for (unsigned int y = 0; y < uiH; ++y)
        {
            std::memcpy(&kOut[y * uiRow], &kRows[(uiH - 1 - y) * uiRow], uiRow);
        }
    }
    return GetError() == GL_NO_ERROR;
}

bool NiGLBackend::ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (!k.BindTarget(pkTarget))
    {
        return false;
    }
    bool bOk = k.ReadRows(k.m_uiTargetWidth, k.m_uiTargetHeight, GL_RGBA, 4, k.m_bTargetTopFirst, kRGBA);
    k.BindTarget(k.m_pkTarget);
    return bOk;
}

bool NiGLBackend::ReadFrontBuffer(std::vector<uint8_t>& kRGBA)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    k.BindFramebufferOnce(0);
    k.ReadBuffer(GL_FRONT);
    bool bOk = k.ReadRows(k.m_uiWidth, k.m_uiHeight, GL_RGBA, 4, false, kRGBA);
    k.ReadBuffer(GL_BACK);
    k.BindTarget(k.m_pkTarget);
    return bOk;
}

bool NiGLBackend::ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (!k.BindTarget(pkTarget))
    {
        return false;
    }
    bool bOk =
        k.ReadRows(k.m_uiTargetWidth, k.m_uiTargetHeight, GL_STENCIL_INDEX, 1, k.m_bTargetTopFirst, kStencil);
    k.BindTarget(k.m_pkTarget);
    return bOk;
}

void NiGLBackend::GetDisplayModes(std::vector<NiDisplayMode>& kModes) const
{
    GetAdapterDisplayModes(kModes);
}

bool NiGLBackend::Recreate(unsigned int uiWidth, unsigned int uiHeight)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (SDL_GL_MakeCurrent(k.m_pkWindow, k.m_pkContext) != 0)
    {
        return false;
    }
    k.DestroyDeviceObjects();
    k.m_kFrameRecord.Forget();
    if (k.m_bOwnsWindow)
    {
        SDL_SetWindowSize(k.m_pkWindow, static_cast<int>(uiWidth), static_cast<int>(uiHeight));
    }
    int iW = 0, iH = 0;
    SDL_GL_GetDrawableSize(k.m_pkWindow, &iW, &iH);
    k.m_uiWidth = static_cast<unsigned int>(std::max(1, iW));
    k.m_uiHeight = static_cast<unsigned int>(std::max(1, iH));
    k.m_pkTarget = nullptr;
    return true;
}

NiRenderBackend::DeviceCounts NiGLBackend::GetDeviceCounts() const
{
    return m_pkImpl->m_kDeviceCounts;
}

size_t NiGLBackend::GetResourceBytes() const
{
    // What waits to be drawn is counted once it holds its buffers.
    m_pkImpl->FlushBatch();
    const Impl& k = *m_pkImpl;
    size_t uiBytes = 0;
    for (const auto& [pkTexture, kDevice] : k.m_kTextures)
    {
        uiBytes += kDevice.m_uiBytes;
    }
    for (size_t uiBuffer : k.m_auiBufferBytes)
    {
        uiBytes += uiBuffer;
    }
    return uiBytes + k.m_uiSharedDepthBytes;
}

void NiGLBackend::ReleaseAllResources()
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    if (SDL_GL_MakeCurrent(k.m_pkWindow, k.m_pkContext) != 0)
    {
        return;
    }
    k.DestroyDeviceObjects();
    // The stream buffers keep their names; their storage goes until the next draw fills them again.
    for (int i = 0; i < BUFFER_COUNT && k.m_uiVAO; ++i)
    {
        const GLenum eTarget = i == 4 ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
        k.BindBuffer(eTarget, k.m_auiBuffers[i]);
        k.BufferData(eTarget, 0, nullptr, GL_STREAM_DRAW);
        k.m_auiBufferBytes[i] = 0;
    }
    // The target's framebuffer may have gone with the textures: the next SetRenderTarget binds one again.
    k.BindFramebuffer(GL_FRAMEBUFFER, 0);
    k.ForgetHeldState();
    k.m_pkTarget = nullptr;
}

void NiGLBackend::SetDrawBatching(bool bOn)
{
    m_pkImpl->FlushBatch();
    m_pkImpl->m_bDrawBatching = bOn;
}

void NiGLBackend::SetUnchangedFrameKeeping(bool bOn)
{
    m_pkImpl->m_kFrameRecord.Finish();
    m_pkImpl->m_kFrameRecord.Forget();
    m_pkImpl->m_bKeepUnchangedFrames = bOn;
}

uint64_t NiGLBackend::GetFramesKept() const
{
    return m_pkImpl->m_kFrameRecord.GetFramesKept();
}

void NiGLBackend::ForgetShownFrame()
{
    m_pkImpl->m_kFrameRecord.Forget();
}

void NiGLBackend::SetStateSkipping(bool bOn)
{
    m_pkImpl->FlushBatch();
    m_pkImpl->m_bStateSkipping = bOn;
}

uint64_t NiGLBackend::GetStateChanges() const
{
    return m_pkImpl->m_uiStateChanges;
}

void NiGLBackend::SetPresentationInterval(unsigned int uiInterval)
{
    Impl& k = *m_pkImpl;
    if (SDL_GL_MakeCurrent(k.m_pkWindow, k.m_pkContext) == 0)
    {
        SDL_GL_SetSwapInterval(static_cast<int>(uiInterval));
    }
}

void NiGLBackend::GetAdapterDisplayModes(std::vector<NiDisplayMode>& kModes)
{
    kModes.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        return;
    }
    const int iCount = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < iCount; ++i)
    {
        SDL_DisplayMode kMode;
        if (SDL_GetDisplayMode(0, i, &kMode) == 0 && kMode.w > 0 && kMode.h > 0)
        {
            kModes.push_back(NiDisplayMode{static_cast<unsigned int>(kMode.w),
                                           static_cast<unsigned int>(kMode.h), SDL_BITSPERPIXEL(kMode.format),
                                           static_cast<unsigned int>(std::max(0, kMode.refresh_rate))});
        }
    }
}

void NiGLBackend::ReleaseTexture(const NiTexture* pkTexture)
{
    m_pkImpl->FlushBatch();
    Impl& k = *m_pkImpl;
    auto it = k.m_kTextures.find(pkTexture);
    if (it == k.m_kTextures.end())
    {
        return;
    }
    if (it->second.m_uiFramebuffer)
    {
        k.DeleteFramebuffers(1, &it->second.m_uiFramebuffer);
    }
    if (it->second.m_uiDepthStencil)
    {
        k.DeleteRenderbuffers(1, &it->second.m_uiDepthStencil);
    }
    k.DeleteTextures(1, &it->second.m_uiTexture);
    k.m_kTextures.erase(it);
    // GL unbinds what it deletes, and may give its names out again.
    k.ForgetHeldState();
}
