/*
 * Links, frees and walks the sibling lists of the error tree. Walks cover direct children only, so
 * a visitor that wants deeper levels calls VisitChildren again on the node it receives.
 */
#include "bricklib/ErrorTree.h"

namespace BRIK
{

ErrorTree::~ErrorTree()
{
    ErrorTree* child = m_firstChild;
    while (child)
    {
        // The link lives inside the child, so it must be read before the delete.
        ErrorTree* next = child->m_next;
        delete child;
        child = next;
    }
}

uint64_t ErrorTree::MakeCode(uint8_t severity, uint8_t type, uint32_t identifier, uint16_t value)
{
    // Each part is widened before its shift, as a shift by 56 would not fit an int. MakeCode(1, 7,
    // 4712, 1) gives kDefaultCode.
    return (uint64_t{severity} << 56) | (uint64_t{type} << 48) | (uint64_t{identifier} << 16) | value;
}

ErrorTree* ErrorTree::AddChild(std::unique_ptr<ErrorTree> child)
{
    // The child must not be null.
    ErrorTree* added = child.release();
    added->m_parent = this;
    if (!m_firstChild)
    {
        m_firstChild = added;
        return added;
    }
    ErrorTree* last = m_firstChild;
    while (last->m_next)
        last = last->m_next;
    last->m_next = added;
    added->m_previous = last;
    return added;
}

bool ErrorTree::IsHandled() const
{
    // A grouping node without children counts as handled, because AreChildrenHandled is true for
    // an empty list. Other nodes need SetHandled.
    return m_handled || (m_grouping && AreChildrenHandled());
}

bool ErrorTree::AreChildrenHandled() const
{
    for (const ErrorTree* child = m_firstChild; child; child = child->m_next)
        if (!child->IsHandled())
            return false;
    return true;
}

void ErrorTree::VisitChildren(VisitFunction& visitor)
{
    for (ErrorTree* child = m_firstChild; child; child = child->m_next)
        if (!child->m_grouping)
            visitor.Visit(*child);
}

ReportedError* ErrorTree::FirstVisibleChild() const
{
    for (ErrorTree* child = m_firstChild; child; child = child->m_next)
        if (!child->m_grouping)
            return child;
    return nullptr;
}

} // namespace BRIK
