#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/GameDataReader.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/components/character/KYNCharacterComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"

#include "gamemessages/BitStream.h"

#include "gamemessages/AttachHair.h"
#include "gamemessages/SwapColor.h"
#include "gamemessages/SwapTexture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A world with the character fixture's game data (appearance rows, decals, colours, the smash chain and the
// world settings) and an avatar colour table read from it; each object's model messages are written down as
// "SwapColor 1 2", "SwapTexture 1 5 path", "AttachHair 3 4".
class CharacterWorldTest : public GameObjWorldTest
{
protected:
    CharacterWorldTest()
    {
        LoadGameData("character.xml");
        colours = std::make_unique<KYNMannikColors>(GameDataReader(GetKYNDataCacheService()));
    }

    // An object whose probe records the model messages; the component under test is added by the case.
    std::unique_ptr<KYNGameObject> MakeFigure(KYNOBJID id, ZIM templateID = -1)
    {
        auto object = Make(id, 0, templateID);
        TestComponent& probe = AddComponent(*object, "model");
        static const SwapColor colour;
        static const SwapTexture texture;
        static const AttachHair hair;
        for (const GameMessageBase* prototype :
             {static_cast<const GameMessageBase*>(&colour), static_cast<const GameMessageBase*>(&texture),
              static_cast<const GameMessageBase*>(&hair)})
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            model.push_back(ModelLine(message));
            return true;
        };
        return object;
    }

    // A player character (template 1) in the world with a probe the case sets up and, for the local player,
    // the player flags: the configuration is loaded before start-up and the construction state read after
    // it, as the ghost hands it over.
    KYNCharacterComponent& AddCharacter(KYNOBJID id, bool local,
                                        const std::function<void(TestComponent&)>& hear,
                                        const KynNameValue* config = nullptr,
                                        BitStream* construction = nullptr)
    {
        auto object = Make(id, 0, 1);
        object->SetIsLocalPlayer(local);
        hear(AddComponent(*object, "owner"));
        if (local)
        {
            auto flags = std::make_unique<KYNPlayerFlagsComponent>();
            playerFlags = flags.get();
            object->AddComponent(std::move(flags));
            object->StartComponent(playerFlags);
        }
        auto owned = std::make_unique<KYNCharacterComponent>(&table, colours.get());
        KYNCharacterComponent& character = *owned;
        if (config != nullptr)
        {
            character.LoadConfigData(*config);
        }
        object->AddComponent(std::move(owned));
        object->StartComponent(&character);
        if (construction != nullptr)
        {
            character.Unserialize(*construction, true);
        }
        player = Enter(std::move(object));
        return character;
    }

    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    static std::string ModelLine(const GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case SwapColor::kID:
        {
            const auto& swap = static_cast<const SwapColor&>(message);
            return "SwapColor " + std::to_string(swap.bodyPiece) + " " + std::to_string(swap.color);
        }
        case SwapTexture::kID:
        {
            const auto& swap = static_cast<const SwapTexture&>(message);
            std::string line =
                "SwapTexture " + std::to_string(swap.bodyPiece) + " " + std::to_string(swap.texIndex);
            return swap.decalPath.empty() ? line : line + " " + Narrow(swap.decalPath);
        }
        default:
        {
            const auto& hair = static_cast<const AttachHair&>(message);
            return "AttachHair " + std::to_string(hair.hairIndex) + " " + std::to_string(hair.color);
        }
        }
    }

    std::unique_ptr<KYNMannikColors> colours;
    std::vector<std::string> model;
    KYNGameObject* player = nullptr;
    KYNPlayerFlagsComponent* playerFlags = nullptr;
};
