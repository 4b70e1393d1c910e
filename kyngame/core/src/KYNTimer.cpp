#include "kyngame/KYNTimer.h"

#include "GameObjProfileScope.h"
#include "kyngame/KYNTimerCallback.h"

#include "kynutil/KynLogger.h"

#include <algorithm>

KYNTimer::KYNTimer(KYNInterfaceTable* table) : mTable(table) {}

KYNTimer::~KYNTimer()
{
    ClearAllTimers();
}

bool KYNTimer::DueLater(const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b)
{
    return a->due > b->due;
}

void KYNTimer::Finish(std::unique_ptr<Entry> entry, int32_t deleteCallback)
{
    if (deleteCallback != 1)
    {
        // Its owner keeps it.
        static_cast<void>(entry->callback.release());
    }
}

void KYNTimer::AddTimer(float seconds, std::unique_ptr<KYNTimerCallback> callback)
{
    if (callback == nullptr)
    {
        return;
    }
    if (seconds < kShortestTimer)
    {
        GetKynLogger().LogF(
            3,
            u"TIMER ERROR----------------------\n Added a timer that's shorter than %f seconds.  "
            u"This may fire in the same frame",
            static_cast<double>(kShortestTimer));
    }
    auto entry = std::make_unique<Entry>();
    // A time past the clock's reach (the largest float stands for "never") or not a number waits for about
    // 30,000 years rather than converting out of range.
    constexpr double kLatestMs = 1.0e15;
    // Scaled in float, as scripts' delays are meant: 0.7 s is 700 ms, not the 699 its double value gives.
    const auto delayMs = static_cast<double>(seconds * 1000.0f);
    entry->due = mNow + (delayMs < kLatestMs ? (delayMs > -kLatestMs ? static_cast<int64_t>(delayMs)
                                                                     : -static_cast<int64_t>(kLatestMs))
                                             : static_cast<int64_t>(kLatestMs));
    entry->callback = std::move(callback);
    if (entry->callback->IsNamed())
    {
        std::vector<Entry*>& named = mNamedTimers[entry->callback->objectID];
        for (const Entry* other : named)
        {
            if (other->callback->name == entry->callback->name)
            {
                GetKynLogger().LogF(
                    3, u"TIMER ERROR----------------------\n This object already has a timer named %S",
                    entry->callback->name.c_str());
                return;
            }
        }
        named.push_back(entry.get());
    }
    mQueue.push_back(std::move(entry));
    std::push_heap(mQueue.begin(), mQueue.end(), DueLater);
}

void KYNTimer::CancelTimer(KYNOBJID objectID, const std::string& name)
{
    auto found = mNamedTimers.find(objectID);
    if (found == mNamedTimers.end())
    {
        return;
    }
    std::vector<Entry*>& named = found->second;
    Entry* entry = nullptr;
    for (auto it = named.begin(); it != named.end(); ++it)
    {
        if ((*it)->callback->name == name)
        {
            entry = *it;
            named.erase(it);
            break;
        }
    }
    if (named.empty())
    {
        mNamedTimers.erase(found);
    }
    if (entry != nullptr)
    {
        // Unlisted before its callback hears of it: what the callback sends may set or cancel timers of the
        // same object. The entry stays in the queue until it falls due and is then dropped unseen.
        entry->callback->cancelled = true;
        const uint64_t clears = mClears;
        const int32_t deleteCallback = entry->callback->timerCancelled();
        if (clears == mClears)
        {
            entry->deleteCallback = deleteCallback;
        }
    }
}

void KYNTimer::CancelAllTimers(KYNOBJID objectID)
{
    auto found = mNamedTimers.find(objectID);
    if (found == mNamedTimers.end())
    {
        return;
    }
    // Taken out and all marked first: the callbacks' answers may set or cancel timers of the same object.
    const std::vector<Entry*> named = std::move(found->second);
    mNamedTimers.erase(found);
    for (Entry* entry : named)
    {
        entry->callback->cancelled = true;
    }
    const uint64_t clears = mClears;
    for (Entry* entry : named)
    {
        const int32_t deleteCallback = entry->callback->timerCancelled();
        if (clears != mClears)
        {
            // Every timer was dropped meanwhile, these entries with them.
            return;
        }
        entry->deleteCallback = deleteCallback;
    }
}

float KYNTimer::GetTimeRemaining(KYNOBJID objectID, const std::string& name) const
{
    auto found = mNamedTimers.find(objectID);
    if (found == mNamedTimers.end())
    {
        return 0.0f;
    }
    for (const Entry* entry : found->second)
    {
        if (entry->callback->name == name)
        {
            return static_cast<float>(entry->due - mNow) / 1000.0f;
        }
    }
    return 0.0f;
}

void KYNTimer::ClearAllTimers()
{
    // Taken out first: a callback's cancel handler may add timers, which then stay for later.
    std::vector<std::unique_ptr<Entry>> entries;
    entries.swap(mQueue);
    ++mClears;
    mNamedTimers.clear();
    for (auto& entry : entries)
    {
        const int32_t deleteCallback =
            entry->callback->cancelled ? entry->deleteCallback : entry->callback->timerCancelled();
        Finish(std::move(entry), deleteCallback);
    }
}

void KYNTimer::Unlist(const Entry* entry)
{
    auto found = mNamedTimers.find(entry->callback->objectID);
    if (found == mNamedTimers.end())
    {
        return;
    }
    std::vector<Entry*>& named = found->second;
    named.erase(std::remove(named.begin(), named.end(), entry), named.end());
    if (named.empty())
    {
        mNamedTimers.erase(found);
    }
}

void KYNTimer::Run(uint32_t timeMs)
{
    GameObjProfileScope scope("KYNTimer::Run");
    if (mStarted)
    {
        mNow += static_cast<uint32_t>(timeMs - mLastRunMs);
    }
    mStarted = true;
    mLastRunMs = timeMs;
    if (mQueue.size() > kTooManyTimers)
    {
        GetKynLogger().LogF(3, u"WARNING:  Way too many timers are active.  Maybe a script is stuck in a "
                               u"loop, creating timers?");
    }
    while (!mQueue.empty() && mQueue.front()->due <= mNow)
    {
        std::pop_heap(mQueue.begin(), mQueue.end(), DueLater);
        std::unique_ptr<Entry> entry = std::move(mQueue.back());
        mQueue.pop_back();
        KYNTimerCallback& callback = *entry->callback;
        if (callback.objectID != 0 && !callback.cancelled)
        {
            Unlist(entry.get());
        }
        const int32_t deleteCallback = callback.cancelled ? entry->deleteCallback : callback.timerCall();
        Finish(std::move(entry), deleteCallback);
    }
}
