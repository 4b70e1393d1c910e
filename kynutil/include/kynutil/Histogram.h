#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Counts in a fixed number of bins; indices outside the bins are ignored.
class Histogram
{
public:
    explicit Histogram(int32_t binCount);

    void AddToBin(int32_t index, int32_t amount);
    void SubtractFromBin(int32_t index, int32_t amount);
    int32_t BinCount() const { return static_cast<int32_t>(mBins.size()); }
    int32_t Total() const;
    // 0 when the total is 0 or the index is outside the bins.
    float Fraction(int32_t index) const;
    int32_t MaxBin() const;
    float WeightedIndex() const;

private:
    bool IsValid(int32_t index) const { return index >= 0 && index < BinCount(); }

    std::vector<int32_t> mBins;
};
