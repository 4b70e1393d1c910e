#pragma once

namespace BRIK
{

// Two values built and copied member by member.
template <class A, class B> struct Pair
{
    Pair() = default;
    Pair(const A& a, const B& b) : first(a), second(b) {}
    bool operator==(const Pair&) const = default;

    A first{};
    B second{};
};

} // namespace BRIK
