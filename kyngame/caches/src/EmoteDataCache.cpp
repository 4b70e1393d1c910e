/*
 * Reads the whole Emotes table into memory when an emote is first asked for and answers lookups by
 * id from there. LoadCache has the output text localised and copies the other columns, and
 * GetEmote hands the caller a copy of the entry.
 */
#include "kyngame/EmoteDataCache.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

EmoteDataCache& EmoteDataCache::Get()
{
    static EmoteDataCache cache;
    return cache;
}

void EmoteDataCache::LoadCache()
{
    // A translator held by the cache goes before the process's own.
    KYNTranslator& translator = mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
    TMapMappedObjects rows;
    mReader.ReadRows(u"Emotes", u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        const TMapTableColumns* columns = row.second.get();
        EmoteEntry entry;
        // The id is the table's key: a row without one cannot be looked up, so it is left out.
        if (!GetDBValueInt32(columns, u"Emotes", u"id", entry.id))
        {
            GetKynLogger().LogF(3, u"Emotes row without an id, skipped");
            continue;
        }
        std::u16string ownText;
        GetDBValueWString(columns, u"Emotes", u"outputText", ownText);
        // The translator receives the table's own text as a small row, keyed by the column name it
        // is asked to localise.
        KynNameValue ownRow;
        ownRow.SetWString(u"outputText", ownText);
        translator.LocalizeOrEmpty(u"Emotes", u"outputText", entry.id, entry.outputText, &ownRow);
        GetDBValueWString(columns, u"Emotes", u"command", entry.command);
        GetDBValueWString(columns, u"Emotes", u"animationName", entry.animationName);
        GetDBValueWString(columns, u"Emotes", u"iconFilename", entry.iconFilename);
        GetDBValueBool(columns, u"Emotes", u"locked", entry.locked);
        mEmotes.emplace(entry.id, std::move(entry));
    }
}

bool EmoteDataCache::GetEmote(int32_t emoteID, EmoteEntry& entry)
{
    // Emptiness is the only sign of "not loaded yet", so a table that gave no entries is read
    // again on each call.
    if (mEmotes.empty())
    {
        LoadCache();
    }
    const auto found = mEmotes.find(emoteID);
    if (found == mEmotes.end())
    {
        return false;
    }
    entry = found->second;
    return true;
}
