/*
 * Holds reported errors as a tree of raw links: a parent points to its first child, and siblings
 * form a doubly linked list in the order they were added. AddChild takes a node over and the
 * destructor deletes the children, so nobody else may delete a node once it has been added.
 * Whether a node is grouping decides both if walks show it and how its handled state is worked
 * out.
 */
#pragma once

#include "bricklib/ErrorHandler.h"
#include "bricklib/ReportedError.h"
#include "bricklib/VisitFunction.h"

#include <cstdint>
#include <memory>

namespace BRIK
{

// One node of the error tree; it owns its children. Grouping children stay out of walks.
class ErrorTree : public ReportedError
{
public:
    // Severity 1 (error), type 7 (internal), identifier 4712, value 1.
    static constexpr uint64_t kDefaultCode =
        (uint64_t{1} << 56) | (uint64_t{7} << 48) | (uint64_t{4712} << 16) | 1;

    ErrorTree() = default;
    ErrorTree(uint64_t code, const String& description) : m_code(code), m_description(description) {}
    ~ErrorTree() override;
    // A copy would share the child links, and both nodes would then delete the same children.
    ErrorTree(const ErrorTree&) = delete;
    ErrorTree& operator=(const ErrorTree&) = delete;

    static uint64_t MakeCode(uint8_t severity, uint8_t type, uint32_t identifier, uint16_t value);

    // Appends a child after the last one; the tree takes it over.
    ErrorTree* AddChild(std::unique_ptr<ErrorTree> child);
    void SetGrouping(bool grouping) { m_grouping = grouping; }

    uint64_t GetCode() const override { return m_code; }
    const String& GetDescription() const override { return m_description; }
    bool IsHandled() const override;
    bool AreChildrenHandled() const override;
    void SetHandled() override { m_handled = true; }
    void VisitChildren(VisitFunction& visitor) override;
    bool HasVisibleChildren() const override { return FirstVisibleChild() != nullptr; }
    bool HasParent() const override { return m_parent != nullptr; }
    bool HasNext() const override { return m_next != nullptr; }
    bool HasPrevious() const override { return m_previous != nullptr; }
    ReportedError* FirstVisibleChild() const override;
    ReportedError* GetParent() const override { return m_parent; }
    // Sibling links take no account of grouping, unlike FirstVisibleChild: the neighbour returned
    // may be a node that VisitChildren passes over.
    ReportedError* GetNext() const override { return m_next; }
    ReportedError* GetPrevious() const override { return m_previous; }

private:
    ErrorTree* m_parent = nullptr;
    ErrorTree* m_firstChild = nullptr;
    ErrorTree* m_next = nullptr;
    ErrorTree* m_previous = nullptr;
    uint64_t m_code = kDefaultCode;
    String m_description;
    bool m_handled = false;
    // A new node is grouping even when it was given a code and a description; it shows up in walks
    // only after SetGrouping(false).
    bool m_grouping = true;
};

} // namespace BRIK
