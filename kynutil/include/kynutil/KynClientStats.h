#pragma once

#include <cstdint>

class KynNameValue;

// The network client's usage counters, one per key of the statistics it reports (the member is named as its
// key); floating-point counters are reported truncated to whole numbers.
struct KynClientStats
{
    int32_t da = 0, aa = 0;
    int64_t ba = 0;
    float ac = 0, bc = 0;
    int32_t cc = 0, cb = 0;
    int64_t cd = 0;
    int32_t db = 0;
    int64_t dc = 0;
    int32_t ca = 0, ea = 0, eb = 0, ec = 0, ae = 0;
    int64_t ce = 0, be = 0;
    int32_t af = 0, dd = 0;
    int64_t bf = 0, de = 0;
    int32_t ab = 0, df = 0, dg = 0, dh = 0, fa = 0, fb = 0;
    float bg = 0, bh = 0, bd = 0, ad = 0;
    int64_t bb = 0;
    float ag = 0, ah = 0;
    int32_t ga = 0, gb = 0, gc = 0;
    bool di = false;
};

// Adds each counter to the value of its key (0 when absent) in the set; "di" is set, not added. Without
// createAll only keys the set already holds are touched.
void AddClientStatsToNameValue(const KynClientStats& stats, KynNameValue& values, bool createAll);
