/*
 * Gives std::list a virtual destructor; the copy and move members are defaulted explicitly because
 * declaring a destructor would otherwise suppress the moves.
 */
#pragma once

#include <list>

namespace BRIK
{

// Doubly linked list in insertion order.
template <class T> class BasicList : public std::list<T>
{
public:
    using std::list<T>::list;
    BasicList() = default;
    virtual ~BasicList() = default;
    BasicList(const BasicList&) = default;
    BasicList(BasicList&&) noexcept = default;
    BasicList& operator=(const BasicList&) = default;
    BasicList& operator=(BasicList&&) noexcept = default;
};

} // namespace BRIK
