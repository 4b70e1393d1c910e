/*
 * Gives std::deque a virtual destructor, so a derived object can be deleted through a BasicDeque
 * pointer; storage and element access stay standard.
 */
#pragma once

#include <deque>

namespace BRIK
{

// Double-ended queue in insertion order.
template <class T> class BasicDeque : public std::deque<T>
{
public:
    using std::deque<T>::deque;
    BasicDeque() = default;
    virtual ~BasicDeque() = default;
    BasicDeque(const BasicDeque&) = default;
    BasicDeque(BasicDeque&&) noexcept = default;
    BasicDeque& operator=(const BasicDeque&) = default;
    BasicDeque& operator=(BasicDeque&&) noexcept = default;
};

} // namespace BRIK
