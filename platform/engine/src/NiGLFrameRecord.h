#pragma once

#include "NiGLFunctions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A window frame's GL calls, held back until the frame ends, so that a frame that would send GL exactly what
// the last frame drawn sent is neither drawn nor presented: the window goes on showing that frame, which is
// the picture this one would draw.
//
// While a frame is held, the backend's table of entry points is swapped for one that writes each call, with
// its arguments and the data it points to (vertices, uniform values), into the frame's record. Only calls
// that draw or set state the drawing reads are held; any other (a texture upload, a read, a query, making or
// deleting a device object) first sends GL what was held, and the rest of the frame goes to GL as it comes
// (still recorded), so that the frame is drawn as it would have been without holding.
//
// A frame's picture follows from its record, from the backend's state as it starts a frame (every held
// state forgotten, so each frame sets what it uses) and from the contents of the device's textures as the
// frame's draws find them. Those are the contents at the frame's end unless a texture changed after a draw
// of the frame sampled it, which the backend reports (Spoil). So a frame held whole whose record equals the
// last presented frame's draws that frame's picture, unless a texture changed in between, which goes to GL
// as an upload, which no frame is held whole through.
class NiGLFrameRecord
{
public:
    NiGLFrameRecord() = default;
    NiGLFrameRecord(const NiGLFrameRecord&) = delete;
    NiGLFrameRecord& operator=(const NiGLFrameRecord&) = delete;
    ~NiGLFrameRecord();

    // Holds the calls made through kTable from now on (kTable is swapped for the recording entry points until
    // the frame ends). A frame still recorded on this thread is finished first.
    void Begin(NiGLFunctions& kTable);
    // Sends GL what was held; the rest of the frame goes to GL as it comes, and is still recorded. A call
    // that is not held does this before it goes to GL.
    void PassOn();
    // The frame drew something it had read from before in the frame (a texture changed or drawn into after a
    // draw sampled it), so its picture depends on more than its record: it is no frame to compare with.
    void Spoil() { m_bSpoilt = true; }
    // The frame's end. True when it is to be presented; what was held has gone to GL. False when the whole
    // frame was held and its record equals that of the last frame presented, whose picture the window still
    // shows: nothing went to GL.
    bool End();
    // Ends the frame without comparing it (a frame never presented, such as one drawing into textures only):
    // what was held goes to GL. Unless the frame drew or cleared nothing and let no call through, the next
    // frame is presented whatever it records, as the frame may have changed what it shows.
    void Finish();
    // The window no longer shows the last frame presented (it was exposed or resized, the device was reset):
    // the next frame is presented whatever it records.
    void Forget() { m_bLastShown = false; }

    bool IsRecording() const { return m_pkTable != nullptr; }
    bool IsPassing() const { return m_bPassing; }
    // A held call drew or cleared.
    void NoteDrawing() { m_bDrawing = true; }
    // Frames that were not drawn since the record was made.
    uint64_t GetFramesKept() const { return m_uiFramesKept; }

    // For the recording entry points: the frame being recorded on this thread, or null.
    static NiGLFrameRecord* Holding();
    const NiGLFunctions& Direct() const { return m_kDirect; }
    template <class T> void Put(const T& kValue)
    {
        const auto* puc = reinterpret_cast<const uint8_t*>(&kValue);
        m_kFrame.insert(m_kFrame.end(), puc, puc + sizeof(T));
    }
    void PutBytes(const void* pv, size_t uiBytes);

private:
    void Stop();

    NiGLFunctions* m_pkTable = nullptr;
    NiGLFunctions m_kDirect;
    std::vector<uint8_t> m_kFrame;
    std::vector<uint8_t> m_kLast;
    bool m_bPassing = false;
    bool m_bSpoilt = false;
    bool m_bDrawing = false;
    bool m_bLastShown = false;
    uint64_t m_uiFramesKept = 0;
};
