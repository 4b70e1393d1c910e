#pragma once

#include "kynresmgr2/Marquee.h"
#include "kynresmgr2/ProceduralServices.h"
#include "platform/engine/NiPoint2.h"

#include <memory>
#include <vector>

class QMBaseObject;

// The object editor's rubber band: while dragging, the objects whose scene positions lie inside the rectangle
// between the drag's start and the cursor are selected (or, removing, deselected), and those the rectangle
// leaves again go back to how they were. Each object's screen point is projected once, at the start. Main
// thread only.
class QMObjectSelectMarquee
{
public:
    QMObjectSelectMarquee();
    ~QMObjectSelectMarquee();
    QMObjectSelectMarquee(const QMObjectSelectMarquee&) = delete;
    QMObjectSelectMarquee& operator=(const QMObjectSelectMarquee&) = delete;

    // Shows the rectangle from the cursor, with no candidates yet.
    void StartDrag(bool removing);
    // The objects of the list that can change (selected ones when removing, the others otherwise) and that
    // project onto the screen.
    void AddCandidates(const std::vector<QMBaseObject*>& objects);
    // Reads the cursor and toggles the candidates that crossed the rectangle's edge.
    void ContinueDrag();
    void EndDrag();
    bool IsDragging() const { return m_dragging; }
    size_t GetCandidateCount() const { return m_inside.size() + m_outside.size(); }

private:
    struct Candidate
    {
        QMBaseObject* object;
        NiPoint2 point;
    };
    // Asks the object editor, through the level, to toggle the object when it is not as wanted.
    static void SelectObject(QMBaseObject& object, bool wanted);
    // Moves every entry of from whose point is inside (or outside) to, selecting it as wanted.
    static void Move(std::vector<Candidate>& from, std::vector<Candidate>& to, bool inside, bool wanted,
                     const NiPoint2& low, const NiPoint2& high);

    bool m_dragging = false;
    bool m_removing = false;
    NiPoint2 m_start{0.0f, 0.0f};
    std::unique_ptr<ProceduralServices> m_services;
    Marquee m_rectangle;
    std::vector<Candidate> m_inside;
    std::vector<Candidate> m_outside;
};
