#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/RefPointer.h"

#include <unordered_map>

namespace BRIK
{

// Splits a list of elements of one level of the structure into its connected pieces: each piece starts with
// the first remaining element and takes, depth first, every element reached through the joints the test
// admits, in the key order of each element's connection map; a visited element leaves the remaining list
// with the last one moving into its place, which decides where the next piece starts. Each piece lists its
// elements in visiting order. Where an element stands in the remaining list is kept in an index, so a split
// of n elements costs about n map steps rather than n searches of the list.
template <class Element, class Admits>
BasicArray<BasicArray<RefPointer<Element>>> SplitIntoComponents(BasicArray<RefPointer<Element>> remaining,
                                                                Admits admits)
{
    std::unordered_map<const Element*, size_t> position;
    for (size_t i = 0; i < remaining.size(); ++i)
        position[remaining[i].Get()] = i;
    BasicArray<BasicArray<RefPointer<Element>>> components;
    struct Frame
    {
        Element* element;
        typename Element::ConnectionMap::const_iterator next;
    };
    while (!remaining.empty())
    {
        BasicArray<RefPointer<Element>>& component = components.emplace_back();
        auto take = [&component, &remaining, &position](Element* element)
        {
            const size_t at = position[element];
            component.push_back(remaining[at]);
            position.erase(element);
            if (at + 1 != remaining.size())
                position[remaining.back().Get()] = at;
            remaining.EraseUnordered(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        };
        Element* first = remaining.front().Get();
        take(first);
        BasicArray<Frame> stack{Frame{first, first->connections.begin()}};
        while (!stack.empty())
        {
            Frame& top = stack.back();
            if (top.next == top.element->connections.end())
            {
                stack.pop_back();
                continue;
            }
            Element* other = top.next->first;
            const bool admitted = admits(*top.next->second);
            ++top.next;
            if (!admitted || position.find(other) == position.end())
                continue;
            take(other);
            stack.push_back(Frame{other, other->connections.begin()});
        }
    }
    return components;
}

} // namespace BRIK
