/*
 * Gives tests of placed editor objects a scripted world to run in, plus builders for the objects
 * and their level notice. Wrapped game messages are matched by id against a table of scripts,
 * while table rows and component sets come from maps that a test fills. The describe hook puts
 * each game message's id into the journal, and the counting helper reads it back from there, so a
 * test can check what an object sent without asking the object.
 */
#pragma once

#include "EditorTestSupport.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/AddComponentToObject.h"
#include "gamemessages/GameMessageBase.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5025.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/editor/QMBaseObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The editor's neighbours for placed objects: game messages to interface 5 are journalled as "game <id>"
// and answered by id (true without a script), the "Objects" rows and the templates' component sets are the
// world's own.
class PlacedObjectWorld : public EditorWorld
{
public:
    PlacedObjectWorld()
    {
        describe = [](const BaseMessage& message)
        {
            if (message.msgID != GameMsgWrapperBase::kMessageID)
                return std::string();
            const auto& wrapper = static_cast<const GameMsgWrapperBase&>(message);
            return "game " + std::to_string(wrapper.GetGameMessage().messageID);
        };
        // The script is looked up when a message arrives, not when this handler is installed, so a
        // test can add or replace scripts after construction.
        gameobj.answers[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
            const auto found = gameAnswers.find(game.messageID);
            return found == gameAnswers.end() ? true : found->second(game);
        };
        // The object takes an added component over, as a game object would.
        AnswerGame<AddComponentToObject>(
            [this](AddComponentToObject& add)
            {
                // The vector becomes the component's owner and frees it with the world. A later
                // AnswerGame for the same message replaces this script, and with it the transfer
                // of ownership.
                takenComponents.emplace_back(add.component);
                return true;
            });
        gameobj.Answer<KYNMsg5001>(
            [this](KYNMsg5001& row)
            {
                if (row.tableName == u"WorldConfig")
                {
                    row.row = worldConfig.get();
                    return true;
                }
                const auto found = objectRows.find(row.key);
                // An unknown table or key still counts as answered: the result is true and the row
                // null, so a missing row shows in the row and not in the result.
                row.row =
                    row.tableName == u"Objects" && found != objectRows.end() ? found->second.get() : nullptr;
                return true;
            });
        gameobj.Answer<KYNMsg5025>(
            [this](KYNMsg5025& set)
            {
                // Unlike a missing row, a template without an entry makes the message fail. An
                // entry with an empty map succeeds with no components.
                const auto found = components.find(set.templateID);
                if (found == components.end())
                    return false;
                set.components = found->second;
                return true;
            });
    }

    template <typename Msg> void AnswerGame(std::function<bool(Msg&)> script)
    {
        // The key comes from a default-constructed Msg, whose constructor therefore has to set the
        // id. The static_cast relies on that id belonging to Msg alone.
        gameAnswers[Msg().messageID] = [script = std::move(script)](GameMessageBase& message)
        { return script(static_cast<Msg&>(message)); };
    }

    void AddObjectRow(ZIM templateID, const std::u16string& name, const std::u16string& type = u"")
    {
        auto row = std::make_shared<TMapTableColumns>();
        KynTypedValue nameValue;
        nameValue.SetWString(name);
        (*row)[u"Objects"][u"name"] = nameValue;
        KynTypedValue typeValue;
        typeValue.SetWString(type);
        (*row)[u"Objects"][u"type"] = typeValue;
        objectRows[templateID] = row;
    }

    // The journal's lines that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : journal)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }
    size_t CountGame(int32_t id) const
    {
        size_t count = 0;
        // The leading space and the match at the line's end keep ids apart: 5 gives " game 5",
        // which fits neither a line ending in "game 55" nor one ending in "game 15". The size
        // check has to come first, because the unsigned subtraction would wrap on a line shorter
        // than the tail.
        const std::string tail = " game " + std::to_string(id);
        for (const std::string& line : journal)
            count +=
                line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        return count;
    }

    std::map<int32_t, std::function<bool(GameMessageBase&)>> gameAnswers;
    std::vector<std::unique_ptr<KYNComponent>> takenComponents;
    void SetWorldConfig(const std::u16string& column, float value)
    {
        if (!worldConfig)
            worldConfig = std::make_shared<TMapTableColumns>();
        KynTypedValue cell;
        cell.SetFloat(value);
        (*worldConfig)[u"WorldConfig"][column] = cell;
    }

    std::map<int32_t, std::shared_ptr<TMapTableColumns>> objectRows;
    std::shared_ptr<TMapTableColumns> worldConfig;
    std::map<ZIM, std::map<int32_t, int32_t>> components;
};

// A wrapper as the object manager makes it: id, template, kind and a scene root named as given at the
// placement's transform.
template <typename Object = QMBaseObject>
std::unique_ptr<Object> MakePlacedObject(KYNOBJID id, ZIM templateID, int32_t kind,
                                         const NiPoint3& position = {}, float scale = 1.0f,
                                         const std::string& rootName = "root")
{
    auto object = std::make_unique<Object>();
    NiNodePtr root = new NiNode();
    root->SetName(rootName);
    root->SetTranslate(position);
    root->SetScale(scale);
    object->SetIdentity(id, templateID, kind, root);
    // The wrapper gets the same position and scale as the root, so the two agree from the start.
    // The rotation begins as identity; tests that need another one set it afterwards.
    object->SetPlacement(position, NiQuaternion::IDENTITY, scale);
    return object;
}

// The level's notice of a new placed object of the kind at a place, scale 1, under a node of its own.
inline LevelMsg7006 PlacedObjectAdded(KYNOBJID id, int32_t kind, const NiPoint3& at, ZIM templateID)
{
    LevelMsg7006 added;
    added.objectID = id;
    added.templateID = templateID;
    added.renderValue = static_cast<uint32_t>(kind);
    added.node = new NiNode();
    added.node->SetTranslate(at);
    added.node->SetScale(1.0f);
    return added;
}
