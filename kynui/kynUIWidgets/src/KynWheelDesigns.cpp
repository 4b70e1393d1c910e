/*
 * Reads a table of designs through the game object interface, turns its usable rows into movie
 * streams for the wheels, and looks up colour ids by body part. Both the rows and a loaded stream
 * come back inside the message that asked for them. A stream gets its render texture before its
 * movie is told the design's path, and its owner can redraw it later through InvokeText.
 */
#include "KynWheelDesigns.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UILoadScene.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

namespace KynWheelDesigns
{
std::vector<DesignRow> ReadDesignRows(KYNInterfaceTable& table, const char16_t* designTable)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = designTable;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    // The values are copied out of the rows, since the message that holds them ends with this
    // function.
    std::vector<DesignRow> designs;
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        DesignRow design;
        // The decal tables name their id column in capitals.
        if (!GetDBValueInt32(row, designTable, u"id", design.id))
            GetDBValueInt32(row, designTable, u"ID", design.id);
        GetDBValueWString(row, designTable, u"High_path", design.path);
        GetDBValueBool(row, designTable, u"CharacterCreateValid", design.valid);
        designs.push_back(design);
    }
    return designs;
}

// Rows without a path or not valid, and movies that fail to load, are skipped, so a stream's index
// need not match its row's. The streams are returned in the order the rows were read.
std::vector<FxPlayStreamPtr> LoadDesignStreams(KYNInterfaceTable& table, bool havePlayer, const char* movie,
                                               const char* function, const char16_t* designTable,
                                               bool bothAntialias)
{
    std::vector<FxPlayStreamPtr> streams;
    if (!havePlayer)
        return streams;
    for (const DesignRow& row : ReadDesignRows(table, designTable))
    {
        if (row.path.empty() || !row.valid)
            continue;
        UILoadScene load;
        load.movieName = movie;
        load.antialias1 = true;
        load.antialias2 = bothAntialias;
        load.chooseExtension = true;
        table.SendInterfaceMessage(KYN_INTERFACE_UI, &load, KYN_MSG_SITE);
        FxPlayStreamPtr stream = TakeAnsweredStream(load.result);
        if (stream == nullptr || !stream->HasMovie())
            continue;
        stream->RecreateRenderTexture();
        InvokeText(stream, function, WStringToString(row.path));
        streams.push_back(stream);
    }
    return streams;
}

void InvokeText(FxPlayStream* stream, const char* function, const std::string& text)
{
    // A null stream is ignored, so callers need not test for one.
    if (stream == nullptr)
        return;
    GFxValue argument;
    argument.SetString(text.c_str());
    stream->Invoke(function, &argument, 1);
}

int32_t ColourIDAt(const KYNMannikColors& colours, int32_t part, int32_t index)
{
    const std::vector<int32_t>& ids = colours.GetColourSet(kColourGroup, part).colourIDs;
    // An index outside the part's colours, such as the -1 a caller passes for no colour, gives
    // kUnknownColour.
    return index >= 0 && static_cast<size_t>(index) < ids.size() ? ids[static_cast<size_t>(index)] : kUnknownColour;
}

int32_t ColourCount(const KYNMannikColors& colours, int32_t part)
{
    return static_cast<int32_t>(colours.GetColourSet(kColourGroup, part).colourIDs.size());
}
} // namespace KynWheelDesigns
