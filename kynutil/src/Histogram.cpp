/*
 * Counts amounts in a row of bins and derives totals and shares from them; changes to bins outside
 * the range are ignored.
 */
#include "kynutil/Histogram.h"

// A zero or negative count gives a histogram without bins.
Histogram::Histogram(int32_t binCount) : mBins(binCount > 0 ? static_cast<size_t>(binCount) : 0, 0) {}

void Histogram::AddToBin(int32_t index, int32_t amount)
{
    if (IsValid(index))
        mBins[static_cast<size_t>(index)] += amount;
}

void Histogram::SubtractFromBin(int32_t index, int32_t amount)
{
    if (IsValid(index))
        mBins[static_cast<size_t>(index)] -= amount;
}

int32_t Histogram::Total() const
{
    int32_t total = 0;
    for (int32_t count : mBins)
        total += count;
    return total;
}

float Histogram::Fraction(int32_t index) const
{
    // Bins of 1 and 3 give 0.75 for index 1; the zero test avoids dividing by an empty total.
    const int32_t total = Total();
    if (!IsValid(index) || total == 0)
        return 0.0f;
    return static_cast<float>(mBins[static_cast<size_t>(index)]) / static_cast<float>(total);
}

int32_t Histogram::MaxBin() const
{
    // Starting at 0 means negative bins never win.
    int32_t largest = 0;
    for (int32_t count : mBins)
        largest = count > largest ? count : largest;
    return largest;
}

float Histogram::WeightedIndex() const
{
    if (mBins.empty())
        return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < mBins.size(); ++i)
        sum += static_cast<double>(i + 1) * mBins[i];
    return static_cast<float>(sum / static_cast<double>(mBins.size()) - 1.0);
}
