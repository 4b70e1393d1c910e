#pragma once

#include "kyngame/DataCacheBase.h"
#include "kyngame/GameDataReader.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class KYNTranslator;

// What an emote plays: its texts (the target text names the one it is aimed at with "%s"), animation,
// command and icon, and the chat channel its text goes to.
struct EmoteEntry
{
    static constexpr int32_t kChatChannel = 6;

    std::u16string outputText;
    std::u16string targetText;
    std::u16string animationName;
    std::u16string command;
    std::u16string iconFilename;
    int32_t chatChannel = kChatChannel;
    bool locked = false;
    int32_t id = 0;
};

// Every emote with its localised output text, read whole on the first lookup.
class EmoteDataCache : public DataCacheBase
{
public:
    // Null translator: the process's.
    explicit EmoteDataCache(const GameDataReader& reader = GameDataReader(),
                            KYNTranslator* translator = nullptr)
        : mReader(reader), mTranslator(translator)
    {
    }

    static EmoteDataCache& Get();

    bool GetEmote(int32_t emoteID, EmoteEntry& entry);
    void LoadCache();
    void ClearCache() override { mEmotes.clear(); }

private:
    const GameDataReader mReader;
    KYNTranslator* mTranslator;
    std::unordered_map<int32_t, EmoteEntry> mEmotes;
};
