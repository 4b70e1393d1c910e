// What an expression of three preconditions costs against asking for the same three one by one: the local
// player's precondition judge over the kit's rows, the flags answered by the player's real flags component.
#include "BenchGameDataWorld.h"
#include "kyngame/testing/KitFixtures.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddObject.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/activities/KYNPreconditionComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Both benchmarks address their messages to this id, so it must be the id of the object the world
// adds.
constexpr KYNOBJID kPlayer = 1;

// A world whose local player carries both the judge that answers the checks and the flags those
// checks depend on. It is built once per benchmark, outside the timed loop.
class PreconditionWorld : public BenchGameDataWorld
{
public:
    PreconditionWorld() : BenchGameDataWorld(KitFixturePath("preconditions.xml")), translator(&table)
    {
        translator.SetLocalizeDbStrings(false);
        auto object = std::make_unique<KYNGameObject>(kPlayer, KynNameValue(), 1, 0, &table);
        object->SetIsLocalPlayer(true);
        auto judge = std::make_unique<KYNPreconditionComponent>(&table, &translator);
        auto flags = std::make_unique<KYNPlayerFlagsComponent>();
        // The benchmarks later ask for preconditions with these same three numbers, and they pass
        // only while the flags are set.
        for (const int32_t flag : {40, 41, 42})
        {
            flags->SetFlagValue(flag, true);
        }
        // The raw pointers are taken before the moves empty the owners. Both components are in the
        // object before either starts, the judge first.
        KYNComponent* started[] = {judge.get(), flags.get()};
        object->AddComponent(std::move(judge));
        object->AddComponent(std::move(flags));
        for (KYNComponent* component : started)
        {
            object->StartComponent(component);
        }
        GameMsgWrapper<AddObject> add(kPlayer);
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    }

    KYNTranslator translator;
};

void BM_AnExpressionOfThreeTerms(benchmark::State& state)
{
    PreconditionWorld world;
    for (auto _ : state)
    {
        // A fresh message per iteration keeps an earlier bPass from carrying over; building it is
        // part of the measured cost.
        GameMsgWrapper<CheckAllPreconditions> check(kPlayer);
        check.msg.PreconditionsToCheck = u"40;41;42";
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &check, KYN_MSG_SITE);
        // A failing expression could end early and time less work, so a failure stops the
        // benchmark instead of giving a number.
        if (!check.msg.bPass)
        {
            state.SkipWithError("the three flags do not hold");
            return;
        }
    }
}
BENCHMARK(BM_AnExpressionOfThreeTerms)->Unit(benchmark::kMicrosecond);

void BM_ThreeSingleChecks(benchmark::State& state)
{
    PreconditionWorld world;
    for (auto _ : state)
    {
        // One iteration sends three messages, which matches the three terms that the expression
        // settles in one.
        for (const int32_t id : {40, 41, 42})
        {
            GameMsgWrapper<CheckPrecondition> check(kPlayer);
            check.msg.PreconditionID = id;
            world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &check, KYN_MSG_SITE);
            if (!check.msg.bPass)
            {
                state.SkipWithError("a flag does not hold");
                // Leaves both loops at once; a break would end only the inner one.
                return;
            }
        }
    }
}
BENCHMARK(BM_ThreeSingleChecks)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    // The expression is set against the single checks, by their registered names.
    return KynBenchRatios::Main(argc, argv, {{"BM_AnExpressionOfThreeTerms", "BM_ThreeSingleChecks"}});
}
