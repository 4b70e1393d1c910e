#include "NiGLFrameRecord.h"

#include <cstring>
#include <tuple>
#include <type_traits>

// The calls a frame is held through: they draw, or set state that only the drawing reads. Each argument is a
// value; the pointers among them (VertexAttribPointer's, DrawElements' and DrawElementsInstanced's) are
// offsets into the bound buffers, as the backend uses them. The calls that point at data to be read are held
// by entry points of their own below (BufferData, VertexAttrib4fv and the Uniform*fv).
#define NI_GL_HELD(X)                                                                                        \
    X(Viewport)                                                                                              \
    X(Scissor)                                                                                               \
    X(ClearColor)                                                                                            \
    X(ClearDepth)                                                                                            \
    X(ClearStencil)                                                                                          \
    X(Clear)                                                                                                 \
    X(Enable)                                                                                                \
    X(Disable)                                                                                               \
    X(ColorMask)                                                                                             \
    X(BlendFunc)                                                                                             \
    X(BlendFuncSeparate)                                                                                     \
    X(DepthFunc)                                                                                             \
    X(DepthMask)                                                                                             \
    X(StencilMask)                                                                                           \
    X(StencilFuncSeparate)                                                                                   \
    X(StencilOpSeparate)                                                                                     \
    X(CullFace)                                                                                              \
    X(FrontFace)                                                                                             \
    X(PolygonMode)                                                                                           \
    X(PixelStorei)                                                                                           \
    X(BindVertexArray)                                                                                       \
    X(BindBuffer)                                                                                            \
    X(VertexAttribPointer)                                                                                   \
    X(EnableVertexAttribArray)                                                                               \
    X(DisableVertexAttribArray)                                                                              \
    X(VertexAttrib4f)                                                                                        \
    X(VertexAttribDivisor)                                                                                   \
    X(DrawElements)                                                                                          \
    X(DrawElementsInstanced)                                                                                 \
    X(UseProgram)                                                                                            \
    X(Uniform4f)                                                                                             \
    X(Uniform1i)                                                                                             \
    X(Uniform1f)                                                                                             \
    X(BindTexture)                                                                                           \
    X(TexParameteri)                                                                                         \
    X(ActiveTexture)                                                                                         \
    X(BindFramebuffer)

namespace
{
thread_local NiGLFrameRecord* t_pkHolding = nullptr;

// A held call in the record is the function that makes it again, then its arguments; data a call points at
// follows, starting at a multiple of DATA_ALIGNMENT from the record's start.
using Replayer = void (*)(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt);
constexpr size_t DATA_ALIGNMENT = 8;

template <class T> T Take(const uint8_t* pucRecord, size_t& uiAt)
{
    T k;
    std::memcpy(&k, pucRecord + uiAt, sizeof(T));
    uiAt += sizeof(T);
    return k;
}

const void* TakeData(const uint8_t* pucRecord, size_t& uiAt, size_t uiBytes)
{
    uiAt = (uiAt + DATA_ALIGNMENT - 1) / DATA_ALIGNMENT * DATA_ALIGNMENT;
    const void* pv = pucRecord + uiAt;
    uiAt += uiBytes;
    return pv;
}

template <auto M, auto N> constexpr bool Is()
{
    if constexpr (std::is_same_v<decltype(M), decltype(N)>)
    {
        return M == N;
    }
    return false;
}

template <auto M> struct Entry;
template <class R, class... A, R (*NiGLFunctions::*M)(A...)> struct Entry<M>
{
    // Any call not held: what was held goes to GL first, and this call and the rest of the frame after it.
    static R Pass(A... a)
    {
        NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
        pk->PassOn();
        return (pk->Direct().*M)(a...);
    }
    // A question about a device object that no held call changes: answered at once.
    static R Ask(A... a) { return (NiGLFrameRecord::Holding()->Direct().*M)(a...); }
    static void Hold(A... a)
    {
        static_assert(std::is_void_v<R>, "a held call answers nothing");
        NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
        pk->Put<Replayer>(&Replay);
        (pk->Put(a), ...);
        if constexpr (Is<M, &NiGLFunctions::Clear>() || Is<M, &NiGLFunctions::DrawElements>() ||
                      Is<M, &NiGLFunctions::DrawElementsInstanced>())
        {
            pk->NoteDrawing();
        }
        if (pk->IsPassing())
        {
            (pk->Direct().*M)(a...);
        }
    }
    static void Replay(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
    {
        // Braces: the arguments are taken in their order.
        std::tuple<A...> kArguments{Take<A>(pucRecord, uiAt)...};
        std::apply(kGL.*M, kArguments);
    }
};

void HoldBufferData(GLenum eTarget, GLsizeiptr iSize, const void* pvData, GLenum eUsage)
{
    struct Call
    {
        static void Replay(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
        {
            const auto eTarget = Take<GLenum>(pucRecord, uiAt);
            const auto iSize = Take<GLsizeiptr>(pucRecord, uiAt);
            const auto eUsage = Take<GLenum>(pucRecord, uiAt);
            const bool bData = Take<uint8_t>(pucRecord, uiAt) != 0;
            const void* pvData = bData ? TakeData(pucRecord, uiAt, static_cast<size_t>(iSize)) : nullptr;
            kGL.BufferData(eTarget, iSize, pvData, eUsage);
        }
    };
    NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
    pk->Put<Replayer>(&Call::Replay);
    pk->Put(eTarget);
    pk->Put(iSize);
    pk->Put(eUsage);
    pk->Put<uint8_t>(pvData != nullptr && iSize > 0 ? 1 : 0);
    if (pvData != nullptr && iSize > 0)
    {
        pk->PutBytes(pvData, static_cast<size_t>(iSize));
    }
    if (pk->IsPassing())
    {
        pk->Direct().BufferData(eTarget, iSize, pvData, eUsage);
    }
}

// glUniform{1,2,3,4}fv: count values of N floats.
template <auto M, unsigned int N> struct UniformVector
{
    static void Hold(GLint iLocation, GLsizei iCount, const GLfloat* pfValues)
    {
        NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
        pk->Put<Replayer>(&Replay);
        pk->Put(iLocation);
        pk->Put(iCount);
        pk->PutBytes(pfValues, iCount > 0 ? static_cast<size_t>(iCount) * N * sizeof(GLfloat) : 0);
        if (pk->IsPassing())
        {
            (pk->Direct().*M)(iLocation, iCount, pfValues);
        }
    }
    static void Replay(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
    {
        const auto iLocation = Take<GLint>(pucRecord, uiAt);
        const auto iCount = Take<GLsizei>(pucRecord, uiAt);
        const void* pv =
            TakeData(pucRecord, uiAt, iCount > 0 ? static_cast<size_t>(iCount) * N * sizeof(GLfloat) : 0);
        (kGL.*M)(iLocation, iCount, static_cast<const GLfloat*>(pv));
    }
};

void HoldUniformMatrix4fv(GLint iLocation, GLsizei iCount, GLboolean bTranspose, const GLfloat* pfValues)
{
    struct Call
    {
        static void Replay(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
        {
            const auto iLocation = Take<GLint>(pucRecord, uiAt);
            const auto iCount = Take<GLsizei>(pucRecord, uiAt);
            const auto bTranspose = Take<GLboolean>(pucRecord, uiAt);
            const void* pv = TakeData(pucRecord, uiAt,
                                      iCount > 0 ? static_cast<size_t>(iCount) * 16 * sizeof(GLfloat) : 0);
            kGL.UniformMatrix4fv(iLocation, iCount, bTranspose, static_cast<const GLfloat*>(pv));
        }
    };
    NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
    pk->Put<Replayer>(&Call::Replay);
    pk->Put(iLocation);
    pk->Put(iCount);
    pk->Put(bTranspose);
    pk->PutBytes(pfValues, iCount > 0 ? static_cast<size_t>(iCount) * 16 * sizeof(GLfloat) : 0);
    if (pk->IsPassing())
    {
        pk->Direct().UniformMatrix4fv(iLocation, iCount, bTranspose, pfValues);
    }
}

void HoldVertexAttrib4fv(GLuint uiIndex, const GLfloat* pfValue)
{
    struct Call
    {
        static void Replay(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
        {
            const auto uiIndex = Take<GLuint>(pucRecord, uiAt);
            const void* pv = TakeData(pucRecord, uiAt, 4 * sizeof(GLfloat));
            kGL.VertexAttrib4fv(uiIndex, static_cast<const GLfloat*>(pv));
        }
    };
    NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
    pk->Put<Replayer>(&Call::Replay);
    pk->Put(uiIndex);
    pk->PutBytes(pfValue, 4 * sizeof(GLfloat));
    if (pk->IsPassing())
    {
        pk->Direct().VertexAttrib4fv(uiIndex, pfValue);
    }
}

NiGLFunctions MakeHoldingTable()
{
    NiGLFunctions k;
#define NI_GL_PASS(type, name) k.name = &Entry<&NiGLFunctions::name>::Pass;
    NI_GL_FUNCTIONS(NI_GL_PASS)
#undef NI_GL_PASS
#define NI_GL_HOLD(name) k.name = &Entry<&NiGLFunctions::name>::Hold;
    NI_GL_HELD(NI_GL_HOLD)
#undef NI_GL_HOLD
    // Where a linked program keeps its inputs (looked up as draws come).
    k.GetUniformLocation = &Entry<&NiGLFunctions::GetUniformLocation>::Ask;
    k.GetAttribLocation = &Entry<&NiGLFunctions::GetAttribLocation>::Ask;
    k.BufferData = &HoldBufferData;
    k.UniformMatrix4fv = &HoldUniformMatrix4fv;
    k.VertexAttrib4fv = &HoldVertexAttrib4fv;
    k.Uniform1fv = &UniformVector<&NiGLFunctions::Uniform1fv, 1>::Hold;
    k.Uniform2fv = &UniformVector<&NiGLFunctions::Uniform2fv, 2>::Hold;
    k.Uniform3fv = &UniformVector<&NiGLFunctions::Uniform3fv, 3>::Hold;
    k.Uniform4fv = &UniformVector<&NiGLFunctions::Uniform4fv, 4>::Hold;
    return k;
}

void Replay(const NiGLFunctions& kGL, const std::vector<uint8_t>& kRecord)
{
    size_t uiAt = 0;
    while (uiAt < kRecord.size())
    {
        const auto pfnReplay = Take<Replayer>(kRecord.data(), uiAt);
        pfnReplay(kGL, kRecord.data(), uiAt);
    }
}
} // namespace

NiGLFrameRecord::~NiGLFrameRecord()
{
    Stop();
}

NiGLFrameRecord* NiGLFrameRecord::Holding()
{
    return t_pkHolding;
}

void NiGLFrameRecord::PutBytes(const void* pv, size_t uiBytes)
{
    m_kFrame.resize((m_kFrame.size() + DATA_ALIGNMENT - 1) / DATA_ALIGNMENT * DATA_ALIGNMENT, 0);
    const auto* puc = static_cast<const uint8_t*>(pv);
    m_kFrame.insert(m_kFrame.end(), puc, puc + uiBytes);
}

void NiGLFrameRecord::Begin(NiGLFunctions& kTable)
{
    // A frame held on this thread (this one's last, or another window's) goes to GL as it is.
    if (t_pkHolding != nullptr)
    {
        t_pkHolding->Finish();
    }
    static const NiGLFunctions s_kHolding = MakeHoldingTable();
    m_kDirect = kTable;
    kTable = s_kHolding;
    m_pkTable = &kTable;
    t_pkHolding = this;
    m_kFrame.clear();
    m_bPassing = false;
    m_bSpoilt = false;
    m_bDrawing = false;
}

void NiGLFrameRecord::Stop()
{
    if (m_pkTable != nullptr)
    {
        *m_pkTable = m_kDirect;
        m_pkTable = nullptr;
    }
    if (t_pkHolding == this)
    {
        t_pkHolding = nullptr;
    }
}

void NiGLFrameRecord::PassOn()
{
    if (IsRecording() && !m_bPassing)
    {
        Replay(m_kDirect, m_kFrame);
        m_bPassing = true;
    }
}

void NiGLFrameRecord::Finish()
{
    // A frame that neither drew, cleared nor let a call through changed no picture and no texture: the
    // window still shows the last frame presented, and the next frame may be compared with it.
    const bool bChangedNothing = !m_bPassing && !m_bDrawing;
    PassOn();
    Stop();
    if (!bChangedNothing)
    {
        m_bLastShown = false;
    }
}

bool NiGLFrameRecord::End()
{
    if (!IsRecording())
    {
        return true;
    }
    Stop();
    if (!m_bPassing)
    {
        if (!m_bSpoilt && m_bLastShown && m_kFrame == m_kLast)
        {
            ++m_uiFramesKept;
            return false;
        }
        Replay(m_kDirect, m_kFrame);
    }
    std::swap(m_kFrame, m_kLast);
    m_bLastShown = !m_bSpoilt;
    return true;
}
