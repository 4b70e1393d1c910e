#pragma once

#include <functional>

class GFxValue;

// A UI service: called with the Flash call's arguments, it fills the result handed back to the movie.
using UIServiceHandler = std::function<void(const GFxValue& arguments, GFxValue& result)>;
