#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

// A short list of entries that every holder with the same entries shares: the message tables of thousands of
// objects of a few templates are a few lists, not thousands. A holder edits a copy of its own (taken back
// without a copy when nobody else holds the list) and shares it again once it reads it; shared lists are never
// changed, so reading one needs no lock. Lists nobody holds any more are freed.
//
// Hash is a function object giving a size_t for one entry; entries compare with ==.
template <typename Entry, typename Hash>
class KYNSharedTable
{
public:
    KYNSharedTable() = default;
    ~KYNSharedTable() { Release(); }

    KYNSharedTable(const KYNSharedTable&) = delete;
    KYNSharedTable& operator=(const KYNSharedTable&) = delete;

    const Entry* begin() const { return mBlock == nullptr ? nullptr : mBlock->entries.data(); }
    const Entry* end() const { return mBlock == nullptr ? nullptr : mBlock->entries.data() + mBlock->entries.size(); }
    size_t size() const { return mBlock == nullptr ? 0 : mBlock->entries.size(); }
    bool empty() const { return size() == 0; }
    // True while the entries are a list shared through the pool (also when this is its only holder).
    bool IsShared() const { return mBlock != nullptr && mBlock->shared; }
    // The list itself, so that tests can tell whether two holders share one.
    const void* Identity() const { return mBlock; }

    // The entries to change: this holder's own list from here until the next Share.
    std::vector<Entry>& Edit()
    {
        if (mBlock == nullptr)
        {
            mBlock = new Block;
        }
        else if (mBlock->shared)
        {
            Pool& pool = GetPool();
            std::lock_guard<std::mutex> guard(pool.lock);
            if (mBlock->holders == 1)
            {
                // Nobody else holds it: it leaves the pool and becomes this holder's own again.
                pool.Erase(mBlock);
                mBlock->shared = false;
            }
            else
            {
                --mBlock->holders;
                Block* own = new Block;
                own->entries = mBlock->entries;
                mBlock = own;
            }
        }
        return mBlock->entries;
    }

    // Hands the entries to the pool: this holder then shares the list of any other holder of the same ones.
    void Share()
    {
        if (mBlock != nullptr && !mBlock->shared)
        {
            ShareOwn();
        }
    }

    // The index of the first entry whose key is not below `key`, size() when none: halves without a branch to
    // mispredict (the lists have up to a few hundred entries, hot in the cache).
    template <typename Key, typename KeyOf>
    size_t LowerBound(Key key, KeyOf keyOf) const
    {
        const Entry* first = begin();
        size_t length = size();
        while (length > 1)
        {
            const size_t half = length / 2;
            first = keyOf(first[half - 1]) < key ? first + half : first;
            length -= half;
        }
        if (length == 1 && keyOf(*first) < key)
        {
            ++first;
        }
        return static_cast<size_t>(first - begin());
    }

    // The number of distinct lists in the pool, for tests.
    static size_t CountSharedLists()
    {
        Pool& pool = GetPool();
        std::lock_guard<std::mutex> guard(pool.lock);
        return pool.blocks.size();
    }

private:
    __attribute__((noinline)) void ShareOwn()
    {
        if (mBlock->entries.empty())
        {
            delete mBlock;
            mBlock = nullptr;
            return;
        }
        size_t hash = mBlock->entries.size();
        for (const Entry& entry : mBlock->entries)
        {
            hash = (hash ^ Hash{}(entry)) * 0x100000001b3ull;
        }
        Pool& pool = GetPool();
        std::lock_guard<std::mutex> guard(pool.lock);
        auto [first, last] = pool.blocks.equal_range(hash);
        for (auto it = first; it != last; ++it)
        {
            if (it->second->entries == mBlock->entries)
            {
                ++it->second->holders;
                delete mBlock;
                mBlock = it->second;
                return;
            }
        }
        mBlock->hash = hash;
        mBlock->holders = 1;
        mBlock->shared = true;
        mBlock->entries.shrink_to_fit();
        pool.blocks.emplace(hash, mBlock);
    }

    struct Block
    {
        std::vector<Entry> entries;
        size_t hash = 0;
        uint32_t holders = 0;
        bool shared = false;
    };
    struct Pool
    {
        std::mutex lock;
        std::unordered_multimap<size_t, Block*> blocks;

        void Erase(const Block* block)
        {
            auto [first, last] = blocks.equal_range(block->hash);
            for (auto it = first; it != last; ++it)
            {
                if (it->second == block)
                {
                    blocks.erase(it);
                    return;
                }
            }
        }
    };
    // Never destroyed: holders in objects that outlive the statics still release into it.
    static Pool& GetPool()
    {
        static Pool* pool = new Pool;
        return *pool;
    }

    void Release()
    {
        if (mBlock == nullptr)
        {
            return;
        }
        if (mBlock->shared)
        {
            Pool& pool = GetPool();
            std::lock_guard<std::mutex> guard(pool.lock);
            if (--mBlock->holders == 0)
            {
                pool.Erase(mBlock);
                delete mBlock;
            }
        }
        else
        {
            delete mBlock;
        }
        mBlock = nullptr;
    }

    Block* mBlock = nullptr;
};
