#include "NiGLFrameRecord.h"

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// The calls a frame is held through: they draw, or set state that only the drawing reads. Each argument is a
// value; the pointers among them (VertexAttribPointer's, DrawElements' and DrawElementsInstanced's) are
// offsets into the bound buffers, as the backend uses them. The calls that point at data to be read
// (BufferData, VertexAttrib4fv and the Uniform*fv) are held with their data (MakeHoldingTable).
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
// Asked by every held call. The engine's library is loaded with the program, never opened later, so the
// thread's copy lies at a fixed offset from the thread pointer (the initial-exec model).
[[gnu::tls_model("initial-exec")]] constinit thread_local NiGLFrameRecord* t_pkHolding = nullptr;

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

// Calls f with each element of the tuple but its P-th, in their order.
template <size_t P, class Tuple, class F> void EachBut(Tuple& kTuple, F&& f)
{
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (
            [&]
            {
                if constexpr (I != P)
                {
                    f(std::get<I>(kTuple));
                }
            }(),
            ...);
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_const_t<Tuple>>>{});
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
    // Holds a call whose argument P points at data to be read, BYTES(arguments) of it: the data is recorded
    // after the other arguments, and the call made again points at the record's copy.
    template <size_t P, size_t (*BYTES)(A...)> static void HoldWithData(A... a)
    {
        static_assert(std::is_void_v<R>, "a held call answers nothing");
        NiGLFrameRecord* pk = NiGLFrameRecord::Holding();
        pk->Put<Replayer>(&ReplayWithData<P>);
        const std::tuple<A...> kArguments{a...};
        EachBut<P>(kArguments, [pk](const auto& k) { pk->Put(k); });
        const void* pvData = std::get<P>(kArguments);
        const size_t uiBytes = pvData != nullptr ? BYTES(a...) : 0;
        pk->Put(uiBytes);
        if (uiBytes != 0)
        {
            pk->PutBytes(pvData, uiBytes);
        }
        if (pk->IsPassing())
        {
            (pk->Direct().*M)(a...);
        }
    }
    template <size_t P>
    static void ReplayWithData(const NiGLFunctions& kGL, const uint8_t* pucRecord, size_t& uiAt)
    {
        std::tuple<A...> kArguments{};
        EachBut<P>(kArguments,
                   [&](auto& k) { k = Take<std::remove_reference_t<decltype(k)>>(pucRecord, uiAt); });
        const auto uiBytes = Take<size_t>(pucRecord, uiAt);
        // No data (none was given, or none was to be read) is none again.
        std::get<P>(kArguments) = static_cast<std::tuple_element_t<P, std::tuple<A...>>>(
            uiBytes != 0 ? TakeData(pucRecord, uiAt, uiBytes) : nullptr);
        std::apply(kGL.*M, kArguments);
    }
};

// The bytes of data the pointer arguments of these calls point at.
size_t BufferBytes(GLenum, GLsizeiptr iSize, const void*, GLenum)
{
    return iSize > 0 ? static_cast<size_t>(iSize) : 0;
}

template <size_t FLOATS> size_t UniformBytes(GLint, GLsizei iCount, const GLfloat*)
{
    return iCount > 0 ? static_cast<size_t>(iCount) * FLOATS * sizeof(GLfloat) : 0;
}

size_t MatrixBytes(GLint, GLsizei iCount, GLboolean, const GLfloat*)
{
    return iCount > 0 ? static_cast<size_t>(iCount) * 16 * sizeof(GLfloat) : 0;
}

size_t AttributeBytes(GLuint, const GLfloat*)
{
    return 4 * sizeof(GLfloat);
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
    k.BufferData = &Entry<&NiGLFunctions::BufferData>::HoldWithData<2, &BufferBytes>;
    k.UniformMatrix4fv = &Entry<&NiGLFunctions::UniformMatrix4fv>::HoldWithData<3, &MatrixBytes>;
    k.VertexAttrib4fv = &Entry<&NiGLFunctions::VertexAttrib4fv>::HoldWithData<1, &AttributeBytes>;
    k.Uniform1fv = &Entry<&NiGLFunctions::Uniform1fv>::HoldWithData<2, &UniformBytes<1>>;
    k.Uniform2fv = &Entry<&NiGLFunctions::Uniform2fv>::HoldWithData<2, &UniformBytes<2>>;
    k.Uniform3fv = &Entry<&NiGLFunctions::Uniform3fv>::HoldWithData<2, &UniformBytes<3>>;
    k.Uniform4fv = &Entry<&NiGLFunctions::Uniform4fv>::HoldWithData<2, &UniformBytes<4>>;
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
