/*
 * On completion, passes the request's outcome fields to a stored function object, the result by
 * mutable reference, so the callback can change it in place.
 */
#pragma once

#include "database/KYNDBRequest.h"

#include <functional>

// A request whose completion calls back its owner with the outcome.
class KYNDBCallbackRequest : public KYNDBRequest
{
public:
    using Callback =
        std::function<void(bool success, KynNameValue& result, void* userData, int64_t transactionId)>;

    KYNDBCallbackRequest(std::u16string procedureName, Callback callback)
        : KYNDBRequest(std::move(procedureName)), mCallback(std::move(callback))
    {
    }
    void OnComplete() override
    {
        // A request made with an empty callback completes silently; calling an empty std::function
        // would throw std::bad_function_call.
        if (mCallback)
            mCallback(success, result, userData, transactionId);
    }

private:
    Callback mCallback;
};
