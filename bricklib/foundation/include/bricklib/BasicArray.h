#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace BRIK
{

// Dynamic array in insertion order that grows by half its capacity, with the searches the scene uses.
// The allocator is the standard one unless an owner keeps the storage with its own objects.
template <class T, class Allocator = std::allocator<T>> class BasicArray : public std::vector<T, Allocator>
{
    using Base = std::vector<T, Allocator>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::size_type;

    BasicArray() = default;
    BasicArray(std::initializer_list<T> values) : Base(values) {}
    explicit BasicArray(size_type count, const T& value = T()) : Base(count, value) {}
    template <class It> BasicArray(It first, It last) : Base(first, last) {}
    virtual ~BasicArray() = default;
    BasicArray(const BasicArray&) = default;
    BasicArray(BasicArray&&) noexcept = default;
    BasicArray& operator=(const BasicArray&) = default;
    BasicArray& operator=(BasicArray&&) noexcept = default;

    // A value may be an element of this array: it is copied before the storage grows, as std::vector does.
    void push_back(const T& value)
    {
        if (!IsFull())
            return Base::push_back(value);
        T copy(value);
        GrowFor(Base::size() + 1);
        Base::push_back(std::move(copy));
    }
    void push_back(T&& value)
    {
        if (!IsFull())
            return Base::push_back(std::move(value));
        T moved(std::move(value));
        GrowFor(Base::size() + 1);
        Base::push_back(std::move(moved));
    }
    template <class... Args> T& emplace_back(Args&&... args)
    {
        if (!IsFull())
            return Base::emplace_back(std::forward<Args>(args)...);
        T made(std::forward<Args>(args)...);
        GrowFor(Base::size() + 1);
        return Base::emplace_back(std::move(made));
    }
    iterator insert(const_iterator pos, const T& value)
    {
        const auto index = pos - Base::cbegin();
        if (!IsFull())
            return Base::insert(Base::cbegin() + index, value);
        T copy(value);
        GrowFor(Base::size() + 1);
        return Base::insert(Base::cbegin() + index, std::move(copy));
    }
    template <class It> iterator insert(const_iterator pos, It first, It last)
    {
        const auto index = pos - Base::cbegin();
        const size_type count = static_cast<size_type>(std::distance(first, last));
        if (Base::size() + count <= Base::capacity())
            return Base::insert(Base::cbegin() + index, first, last);
        const std::vector<T> copies(first, last);
        GrowFor(Base::size() + count);
        return Base::insert(Base::cbegin() + index, copies.begin(), copies.end());
    }
    void resize(size_type count, const T& value = T())
    {
        if (count <= Base::capacity())
            return Base::resize(count, value);
        T copy(value);
        GrowFor(count);
        Base::resize(count, copy);
    }

    iterator Find(const T& value) { return std::find(Base::begin(), Base::end(), value); }
    const_iterator Find(const T& value) const { return std::find(Base::begin(), Base::end(), value); }

    // Appends only a value not already present; true when it was appended.
    bool PushBackUnique(const T& value)
    {
        if (Find(value) != Base::end())
            return false;
        push_back(value);
        return true;
    }

    // Erases the first equal element and keeps the order of the rest.
    void EraseValue(const T& value)
    {
        auto it = Find(value);
        if (it != Base::end())
            Base::erase(it);
    }

    // Moves the last element into the erased slot: constant time, order not kept. Erasing at the end does
    // nothing; the result is the same index.
    iterator EraseUnordered(iterator pos)
    {
        if (pos == Base::end())
            return pos;
        const auto index = pos - Base::begin();
        if (pos + 1 != Base::end())
            *pos = std::move(Base::back());
        Base::pop_back();
        return Base::begin() + index;
    }

private:
    bool IsFull() const { return Base::size() == Base::capacity(); }
    void GrowFor(size_type needed)
    {
        if (needed <= Base::capacity())
            return;
        if (needed > Base::max_size())
            throw std::length_error("vector<T> too long");
        const size_type capacity = Base::capacity();
        size_type grown = capacity + capacity / 2;
        if (capacity > Base::max_size() - capacity / 2 || grown < needed)
            grown = needed;
        Base::reserve(grown);
    }
};

} // namespace BRIK
