/*
 * Builds a world in which the property editor component runs on the local player and gets its
 * answers from fields that a case can change while it runs. A case drives the editor in two ways:
 * with game messages addressed to the player, and with the UI callback PropEditActionFromUI. The
 * outcome is read from the recorded cursors and from the action bar lines in the registry. Models
 * are objects of their own that look up their answers in one shared map, so a case adds a model
 * first and may edit its row later.
 */
#pragma once

#include "PropertyWorld.h"

#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetModelsOnProperty.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/PropertyEditorEnd.h"
#include "kyninput/SetCursorMsg.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The property editor on the local player of the property world: the input interface keeps the cursors it is
// given, the property (object 2000) and the models a case adds answer from small tables.
class PropertyEditorWorld : public PropertyWorld
{
protected:
    static constexpr KYNOBJID kProperty = 2000;

    // The defaults give a model that has a node, belongs to the property and is being rendered, so
    // a case sets just the fields it is about.
    struct Model
    {
        NiPoint3 position;
        bool hasNode = true;
        bool isPropertyModel = true;
        bool inRenderPipe = true;
        // Answered as the model's bounding info when not empty.
        AxisAlignedBox bounds = AxisAlignedBox::Empty();
        KYNPropertyEditorComponent::BudgetCounts budget;
    };

    PropertyEditorWorld()
    {
        // Cursors are kept in the order they arrive, repeats included, so a case can check the
        // whole sequence and not just the last one.
        input.Answer<SetCursorMsg>(
            [this](SetCursorMsg& set)
            {
                cursors.push_back(set.cursor);
                return true;
            });
        PlayerAnswers<GetPosition>(
            [this](GetPosition& get)
            {
                get.pos = playerPosition;
                return true;
            });
        PlayerAnswers<GetEquippedItems>(
            [this](GetEquippedItems& equipped)
            {
                // Zero means empty hands: the message still counts as answered, but the list stays
                // as the sender passed it.
                if (carried != 0)
                {
                    equipped.equippedList[u"Extra_1"].id = carried;
                }
                return true;
            });
        Enter(kProperty, "property");
        auto owned = std::make_unique<KYNPropertyEditorComponent>(&table, &translator);
        // The player owns the component after the move below, so this pointer is good for as long
        // as the player object lives. The answers above are registered first, so a question asked
        // while the editor starts already finds them.
        editor = owned.get();
        KYNGameObject* player = FindObject(kPlayer);
        player->AddComponent(std::move(owned));
        player->StartComponent(editor);
        // The timers' clock starts here, so that a case's first advance counts.
        AdvanceTimers(0.0f);
    }

    // A model object answering from its row of models.
    void AddModel(KYNOBJID id, const Model& model)
    {
        models[id] = model;
        auto object = Make(id);
        TestComponent& heard = AddComponent(*object, "model");
        // A further question needs both an entry in this list and a case in the switch below.
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &kGetNode, &kGetPosition, &kBudget, &kCheckBuildType, &kInPipe, &kBoundingInfo})
        {
            heard.Listen(*prototype);
        }
        heard.onHandle = [this, id](TestComponent&, GameMessageBase& message)
        {
            // The row is looked up for each message and not captured, so a change to models[id]
            // after AddModel shows in the next answer.
            const Model& row = models[id];
            switch (message.messageID)
            {
            case GetNode::kID:
                if (row.hasNode)
                {
                    // Every question gets a new node, so the nodes from two answers can't be
                    // compared by pointer.
                    static_cast<GetNode&>(message).rnode = new NiNode;
                }
                return row.hasNode;
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = row.position;
                return true;
            case GetPropertyBudgetInfo::kID:
            {
                auto& info = static_cast<GetPropertyBudgetInfo&>(message);
                info.triangleCount = row.budget.triangles;
                info.drawCallCount = row.budget.drawCalls;
                info.behaviorCount = row.budget.behaviours;
                return true;
            }
            case CheckBuildType::kID:
                // Here the return value is the whole answer; no field of the message is filled in.
                return row.isPropertyModel;
            case GetObjectIsInRenderPipe::kID:
                static_cast<GetObjectIsInRenderPipe&>(message).bIsInRenderPipe = row.inRenderPipe;
                return true;
            case GetBoundingInfo::kID:
                if (row.bounds.IsEmpty())
                {
                    return false;
                }
                static_cast<GetBoundingInfo&>(message).botCorner = row.bounds.minPoint;
                static_cast<GetBoundingInfo&>(message).topCorner = row.bounds.maxPoint;
                return true;
            default:
                return false;
            }
        };
        Enter(std::move(object));
    }

    // The message is addressed to the player and not to the property or a model, because the
    // editor component sits on the player.
    void ToEditor(GameMessageBase& message)
    {
        BorrowedMessageWrapper wrapper(kPlayer, message);
        Send(wrapper);
    }
    void Begin(KYNOBJID property = kProperty)
    {
        PropertyEditorBegin begin;
        begin.propertyObjectID = property;
        ToEditor(begin);
    }
    void End()
    {
        PropertyEditorEnd end;
        ToEditor(end);
    }
    void ModelsOnProperty(std::vector<KYNOBJID> ids)
    {
        GetModelsOnProperty list;
        list.modelIDs = std::move(ids);
        ToEditor(list);
    }
    // Sends the event alone. It leaves carried untouched, so a case in which GetEquippedItems must
    // also report the item sets that field itself.
    void Attach(KYNOBJID item)
    {
        AttachItem attach;
        attach.itemToAttach = item;
        attach.equiplocation = u"Extra_1";
        ToEditor(attach);
    }
    void Detach(KYNOBJID item)
    {
        DetachItem detach;
        detach.itemToDetach = item;
        detach.equiplocation = u"Extra_1";
        ToEditor(detach);
    }
    void UIAction(int32_t action)
    {
        // The result is dropped, so a call that finds no registered callback passes silently; the
        // case has to check an effect.
        registry.Call("PropEditActionFromUI", Args({{"action", Number(action)}}));
    }
    std::vector<std::string> ActionBarLines() const { return registry.Lines("UpdatePropertyEditActionBar"); }

    KYNPropertyEditorComponent* editor = nullptr;
    std::vector<int32_t> cursors;
    NiPoint3 playerPosition;
    KYNOBJID carried = 0;
    std::map<KYNOBJID, Model> models;

private:
    // Prototypes handed to Listen by reference. As members they live as long as the fixture, which
    // is longer than an AddModel call.
    const GetNode kGetNode;
    const GetPosition kGetPosition;
    const GetPropertyBudgetInfo kBudget;
    const CheckBuildType kCheckBuildType;
    const GetObjectIsInRenderPipe kInPipe;
    const GetBoundingInfo kBoundingInfo;
};
