#pragma once

#include <cstdint>

// A caller waiting for a transaction begun in the background; told once, on the completing thread.
class KYNDBTransactionNotice
{
public:
    virtual ~KYNDBTransactionNotice() = default;
    virtual void OnTransactionBegun() = 0;

    int64_t transactionId = -1;
};
