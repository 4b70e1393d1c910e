#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

// Takes one connected piece out of a list of elements of one level of the structure: depth first from the
// first remaining element through the joints the test admits, in the key order of each element's
// connection map, every visited element taken out of remaining (the last one moving into its place, which
// decides where the next piece starts). The piece lists the elements in visiting order.
template <class Element, class Admits>
BasicArray<RefPointer<Element>> TakeComponent(BasicArray<RefPointer<Element>>& remaining, Admits admits)
{
    BasicArray<RefPointer<Element>> component;
    auto take = [&component, &remaining](Element* element)
    {
        const RefPointer<Element> entry(element);
        component.push_back(entry);
        remaining.EraseUnordered(remaining.Find(entry));
    };
    struct Frame
    {
        Element* element;
        typename Element::ConnectionMap::const_iterator next;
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
        if (!admitted || remaining.Find(RefPointer<Element>(other)) == remaining.end())
            continue;
        take(other);
        stack.push_back(Frame{other, other->connections.begin()});
    }
    return component;
}

} // namespace BRIK
