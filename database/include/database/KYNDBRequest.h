#pragma once

#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <string>

// A stored-procedure request run in the background by a connection manager's workers and completed on the
// thread that calls ProcessCompleted.
class KYNDBRequest
{
public:
    KYNDBRequest() = default;
    explicit KYNDBRequest(std::u16string procedureName) : procedure(std::move(procedureName)) {}
    virtual ~KYNDBRequest()
    {
        if (deleteUserData && userData)
            deleteUserData(userData);
    }
    KYNDBRequest(const KYNDBRequest&) = delete;
    KYNDBRequest& operator=(const KYNDBRequest&) = delete;
    virtual void OnComplete() = 0;
    virtual void Reset()
    {
        success = false;
        result.Clear();
    }

    // Empty: no statement runs (a request that only begins a transaction).
    std::u16string procedure;
    bool flag = false;
    bool useTransaction = false;
    bool commitWhenDone = false;
    KynNameValue params;
    void* userData = nullptr;
    // The owner deletes user data through this when set (the request cannot know its type).
    void (*deleteUserData)(void*) = nullptr;
    bool deleteWhenCompleted = true;
    bool retryOnLostConnection = true;
    int32_t retryCount = 0;
    KynNameValue result;
    bool success = false;
    int32_t resultCode = 1;
    int64_t transactionId = -1;
};
