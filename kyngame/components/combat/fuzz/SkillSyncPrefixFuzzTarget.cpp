// The server's sync stream of a waiting behaviour as the caster's skill component decodes it, over the kit's
// skill trees: the server's echo of a skill leaves a behaviour waiting, and its sync then runs the stream's
// prefix (a charge time for template 43, a follow-up and its target for 56 and 40, none for the others) and
// the follow-up behaviour over the rest. The first byte of the input picks the waiting behaviour's template,
// the next two its follow-up among the trees' behaviours; the rest is the sync stream.
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/combat/KYNSkillComponent.h"
#include "kyngame/components/combat/SkillSyncPrefix.h"
#include "kyngame/testing/KitFixtures.h"
#include "kyngame/testing/RecordingConfig.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/EchoStartSkill.h"
#include "gamemessages/EchoSyncSkill.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kCaster = 0x0800000000000001ull;
constexpr KYNOBJID kTarget = 0x0800000000000002ull;
// The kit's skill whose tree waits once, for the handle its echo's stream carries (an attack delay).
constexpr int32_t kWaitingSkill = 3;
constexpr uint32_t kBehaviorHandle = 1;

// The game-object interface without the process's game data; it hands the waiting behaviour the template
// and the follow-up the input chose, as a server tree with such a behaviour would have.
class GameObjects : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    void CreateDataCache() override {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message != nullptr && message->msgID == GameMsgWrapperBase::kMessageID)
        {
            GameMessageBase& game = static_cast<GameMsgWrapperBase*>(message)->GetGameMessage();
            if (game.messageID == AddOutstandingBehavior::kID)
            {
                auto& pause = static_cast<AddOutstandingBehavior&>(game);
                pause.iTemplateID = waitingTemplate;
                pause.action = followUp;
            }
        }
        return KYNGameObjInterface::iSendMessage(message);
    }

    int32_t waitingTemplate = 0;
    int32_t followUp = 0;
};

// The process's table (behaviours speak to it) with the game-object interface over the kit's skill trees.
class SkillWorld
{
public:
    SkillWorld() : table(GetKYNInterfaceTable()), objects(&table)
    {
        config.stored.SetBool(u"USEDB", false);
        config.stored.SetWString(u"DBFILE", KitFixturePath("skills.xml"));
        config.stored.SetBool(u"LOADQVPDB", false);
        table.RegisterInterface(&config);
        table.RegisterInterface(&objects);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        GetKYNDataCacheService().CreateDataCache(environment);
        objects.Startup();
        GameMsgWrapper<GetDataCacheObjects> rows(0);
        rows.msg.type = u"BehaviorTemplate";
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
        for (const auto& row : rows.msg.objects)
        {
            int32_t behaviorID = 0;
            if (GetDBValueInt32(row.second.get(), u"BehaviorTemplate", u"behaviorID", behaviorID))
            {
                behaviors.push_back(behaviorID);
            }
        }
        if (behaviors.empty())
        {
            std::abort();
        }
    }

    ~SkillWorld()
    {
        KYNDeleteAllGameObjects all;
        objects.iSendMessage(&all);
        objects.Shutdown();
        table.Reset();
    }

    // A caster with its skill component and a target, afresh for each input.
    void Populate()
    {
        KYNDeleteAllGameObjects all;
        objects.iSendMessage(&all);
        auto caster = std::make_unique<KYNGameObject>(kCaster, KynNameValue(), -1, 0, &table);
        auto skills = std::make_unique<KYNSkillComponent>(false);
        KYNComponent* started = skills.get();
        caster->AddComponent(std::move(skills));
        caster->StartComponent(started);
        Enter(std::move(caster));
        Enter(std::make_unique<KYNGameObject>(kTarget, KynNameValue(), -1, 0, &table));
    }

    void Enter(std::unique_ptr<KYNGameObject> object)
    {
        GameMsgWrapper<AddObject> add(object->GetObjectID());
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    KYNInterfaceTable& table;
    RecordingConfig config;
    GameObjects objects;
    std::vector<int32_t> behaviors;
    uint32_t skillHandle = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096)
    {
        return 0;
    }
    static SkillWorld world;
    static constexpr int32_t kTemplates[] = {
        SkillSyncPrefix::kChargeUpTemplate, SkillSyncPrefix::kAirMovementTemplate,
        SkillSyncPrefix::kForceMovementTemplate, KYNBehavior::kAttackDelayTemplate};
    world.objects.waitingTemplate = kTemplates[data[0] % 4];
    world.objects.followUp = world.behaviors[(data[1] | (size_t{data[2]} << 8)) % world.behaviors.size()];
    world.Populate();

    const uint32_t skillHandle = ++world.skillHandle;
    GameMsgWrapper<EchoStartSkill> start(kCaster);
    start.msg.skillID = kWaitingSkill;
    start.msg.uiSkillHandle = skillHandle;
    start.msg.optionalTargetID = kTarget;
    start.msg.sBitStream.assign(sizeof kBehaviorHandle, '\0');
    std::memcpy(start.msg.sBitStream.data(), &kBehaviorHandle, sizeof kBehaviorHandle);
    world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &start, KYN_MSG_SITE);

    GameMsgWrapper<EchoSyncSkill> sync(kCaster);
    sync.msg.uiSkillHandle = skillHandle;
    sync.msg.uiBehaviorHandle = kBehaviorHandle;
    sync.msg.sBitStream.assign(reinterpret_cast<const char*>(data + 3), size - 3);
    world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &sync, KYN_MSG_SITE);
    return 0;
}
