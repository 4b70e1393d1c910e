#include "bricklib/Element.h"

#include <atomic>

namespace BRIK
{

namespace
{

// The one sequence of creation numbers of the library; only its order matters, so it never resets.
std::atomic<uint64_t> nextCreationNumber{1};

} // namespace

Element::Element() : m_creationNumber(nextCreationNumber.fetch_add(1, std::memory_order_relaxed)) {}

} // namespace BRIK
