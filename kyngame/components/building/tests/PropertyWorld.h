#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"

#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/PropertyData.h"
#include "kynutil/GFxValue.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A game-object world for the property components: the local player (object 1001) answers the game messages
// the components ask it through a table of answers a case fills in and hears the rest; the UI records its
// messages and registrations; the translator reads a small locale of the family's fixtures; the time zone is
// UTC and the locale "C" while a case runs, so that calendar texts are the same on every machine.
class PropertyWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 1001;

    PropertyWorld() : registry(ui)
    {
        const char* zone = std::getenv("TZ");
        mHadZone = zone != nullptr;
        mZone = mHadZone ? zone : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        mLocale = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
        translator.LoadLocaleFile(u"fixtures/property_locale.xml", u"en_US");
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localPlayer;
            return true;
        };
        auto object = Make(kPlayer);
        TestComponent& heard = AddComponent(*object, "player");
        heard.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            playerHeard.push_back(message.messageID);
            const auto answer = playerAnswers.find(message.messageID);
            return answer != playerAnswers.end() ? answer->second(message) : false;
        };
        player = &heard;
        Enter(std::move(object));
    }
    // The objects go while the answers and the UI's record they reach are whole.
    void TearDown() override { DeleteAllObjects(); }
    ~PropertyWorld() override
    {
        std::setlocale(LC_TIME, mLocale.c_str());
        if (mHadZone)
        {
            ::setenv("TZ", mZone.c_str(), 1);
        }
        else
        {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // The local player answers the message (and hears it) from now on.
    template <typename Message> void PlayerAnswers(std::function<bool(Message&)> answer)
    {
        static const Message prototype;
        player->Listen(prototype);
        playerAnswers[Message::kID] = [answer = std::move(answer)](GameMessageBase& message)
        { return answer(static_cast<Message&>(message)); };
    }
    // The local player hears the message without answering it.
    void PlayerHears(const GameMessageBase& prototype) { player->Listen(prototype); }
    size_t PlayerHeard(int32_t id) const
    {
        size_t count = 0;
        for (const int32_t heard : playerHeard)
        {
            count += heard == id ? 1 : 0;
        }
        return count;
    }

    // The record the server sends the object.
    void Download(KYNOBJID id, const PropertyData& data)
    {
        GameMsgWrapper<DownloadPropertyData> download(id);
        download.msg.data = data;
        Send(download);
    }

    // Window arguments as a movie hands them over.
    static GFxValue Args(std::initializer_list<std::pair<const char*, GFxValue>> members)
    {
        GFxValue args;
        args.SetObject();
        for (const auto& [name, value] : members)
        {
            args.GetOrCreateMember(name) = value;
        }
        return args;
    }
    static GFxValue Number(double number)
    {
        GFxValue value;
        value.SetNumber(number);
        return value;
    }
    static GFxValue Flag(bool flag)
    {
        GFxValue value;
        value.SetBoolean(flag);
        return value;
    }
    static GFxValue Text(const char* text)
    {
        GFxValue value;
        value.SetString(text);
        return value;
    }

    KYNTranslator translator{&table};
    RecordingUIRegistry registry;
    KYNOBJID localPlayer = kPlayer;
    TestComponent* player = nullptr;
    std::vector<int32_t> playerHeard;
    std::map<int32_t, std::function<bool(GameMessageBase&)>> playerAnswers;

private:
    bool mHadZone = false;
    std::string mZone;
    std::string mLocale;
};
