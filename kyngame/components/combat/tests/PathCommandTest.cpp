/*
 * Tests path commands and the choice of a pet's form handler by calling them directly. The path
 * tests hand message objects to HandleMessage and read the result from the message or from the
 * command's getters. The pet tests tell the handlers apart by dynamic_cast, first through the
 * factory and then through a component that asks for its row. PetRows answers that query from its
 * own map, so a row has to be added before the component loads its template data.
 */
#include "kyngame/testing/GameObjTestFakes.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/combat/KYNPetComponent.h"
#include "kyngame/components/combat/PetFormHandler1.h"
#include "kyngame/components/combat/PetFormHandler2.h"
#include "kyngame/components/combat/PetFormHandlerDefault.h"
#include "kyngame/components/physics/PathEvadeTargets.h"
#include "kyngame/components/physics/PathGoToLocation.h"

#include "gamemessages/EvadeTarget.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/SetPathingSpeed.h"
#include "gamemessages/StopMoving.h"

#include <gtest/gtest.h>

#include "database/TMapMappedObjects.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <cmath>
#include <map>
#include <optional>

namespace
{
// Made-up addresses that may be stored and compared but never dereferenced. A test whose code
// calls into the owner needs a real object.
KYNGameObject* const kOwner = reinterpret_cast<KYNGameObject*>(0x10);
PeLookAhead* const kProbe = reinterpret_cast<PeLookAhead*>(0x20);

// Fills several fields with values other than those of rest, so a field the command overwrites can
// be told from one it leaves alone.
bool AskInputs(PathMovement& command, GetMovementInputValues& inputs)
{
    inputs.bJump = true;
    inputs.bHover = true;
    inputs.bRolling = true;
    inputs.fDeltaRotationPitch = 0.5f;
    inputs.fDeltaRotationYawAbs = 0.25f;
    inputs.fDeltaVelocityForward = 9.0f;
    return command.HandleMessage(inputs);
}
} // namespace

TEST(PathCommandTest, AFreshCommandAnswersRestingInputsAndKeepsTheOtherFields)
{
    PathGoToLocation command(kOwner, kProbe, true);
    GetMovementInputValues inputs;
    EXPECT_TRUE(AskInputs(command, inputs));
    EXPECT_EQ(inputs.fDeltaRotationYaw, 0.0f);
    EXPECT_EQ(inputs.fDeltaVelocityLeft, 0.0f);
    // Went in as 9, so the zero shows that the command wrote it; the same goes for bJump, which
    // went in as true.
    EXPECT_EQ(inputs.fDeltaVelocityForward, 0.0f);
    EXPECT_FALSE(inputs.bJump);
    // Both went in as true and come back unchanged, as do the pitch and the absolute yaw below.
    EXPECT_TRUE(inputs.bHover && inputs.bRolling);
    EXPECT_FALSE(inputs.bJetPack || inputs.bEndJump || inputs.bUseSmoothedRotation);
    EXPECT_EQ(inputs.fDeltaRotationPitch, 0.5f);
    EXPECT_EQ(inputs.fDeltaRotationYawAbs, 0.25f);
    EXPECT_EQ(command.GetTypeName(), u"GoTo");
}

TEST(PathCommandTest, StopMovingResetsAllButOwnerProbeAndInstantFlag)
{
    // A real owner, since starting a go-to asks the character where it is and how wide.
    KYNInterfaceTable table;
    // The owner is given the table's address, so the table is declared first and destroyed last.
    KYNGameObject owner(1, KynNameValue(), -1, 0, &table);
    PathGoToLocation command(&owner, kProbe, true);
    GoTo goTo;
    // Speed 3 and timeout 12 differ from the resting values 1 and infinity, so the reset further
    // down can be seen.
    goTo.speed = 3.0f;
    goTo.timeout = 12.0f;
    ASSERT_TRUE(command.Startup(goTo));
    EXPECT_TRUE(command.HasGoal());
    EXPECT_EQ(command.GetSpeedFactor(), 3.0f);
    EXPECT_EQ(command.GetTimeOut(), 12.0f);

    StopMoving stop;
    // The result is false although the command does reset itself, so false here doesn't mean that
    // the message had no effect.
    EXPECT_FALSE(command.HandleMessage(stop));
    EXPECT_FALSE(command.HasGoal());
    EXPECT_EQ(command.GetSpeedFactor(), 1.0f);
    EXPECT_TRUE(std::isinf(command.GetTimeOut()));
    EXPECT_EQ(command.GetTurnInput() + command.GetSidewaysInput() + command.GetForwardInput(), 0.0f);
    EXPECT_EQ(command.GetOwner(), &owner);
    EXPECT_EQ(command.GetProbe(), kProbe);
    EXPECT_TRUE(command.IsInstant());

    // A negative speed stands the command still.
    SetPathingSpeed slower;
    slower.speed = -2.0f;
    // The speed -2 is raised to 0, and unlike StopMoving this message is reported as handled.
    EXPECT_TRUE(command.HandleMessage(slower));
    EXPECT_EQ(command.GetSpeedFactor(), 0.0f);
}

TEST(PetFormHandlerTest, OnlyFormsOneAndTwoHaveKindsOfTheirOwn)
{
    for (int32_t form : {0, -1, 3})
    {
        // The temporary unique_ptr lives to the end of the full expression, so the raw pointer is
        // still valid while it is cast and compared.
        EXPECT_NE(dynamic_cast<PetFormHandlerDefault*>(PetFormHandler::Create(form, kOwner, nullptr).get()),
                  nullptr);
    }
    EXPECT_NE(dynamic_cast<PetFormHandler1*>(PetFormHandler::Create(1, kOwner, nullptr).get()), nullptr);
    auto second = PetFormHandler::Create(2, kOwner, nullptr);
    EXPECT_NE(dynamic_cast<PetFormHandler2*>(second.get()), nullptr);
    EXPECT_EQ(second->GetOwner(), kOwner);
}

namespace
{
// The game-data rows of pet components by component id, answered where the game-object interface would.
class PetRows : public ::testing::Test
{
protected:
    PetRows()
    {
        table.RegisterInterface(&gameObjects);
        gameObjects.onMessage = [this](BaseMessage& message)
        {
            // Messages other than the row query pass through unanswered.
            if (message.msgID != KYNMsg5001::kID)
            {
                return;
            }
            auto& query = static_cast<KYNMsg5001&>(message);
            auto found = rows.find(query.key);
            // A missing row is answered with null. Otherwise the pointer leads into rows, whose
            // std::map elements keep their addresses when more rows are added.
            query.row = found == rows.end() ? nullptr : &found->second;
        };
    }
    // The table is declared before gameObjects and so outlives it; taking the interface out first
    // keeps the table from holding a pointer to a destroyed object.
    ~PetRows() override { table.RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ); }

    void AddRow(int32_t componentID, std::optional<int32_t> petForm)
    {
        THashColumnValues& columns = rows[componentID][u"PetComponent"];
        columns[u"id"].SetInt32(componentID);
        // With nullopt the column is left out altogether, which is a different case from a column
        // holding 0.
        if (petForm)
        {
            columns[u"petForm"].SetInt32(*petForm);
        }
    }

    KYNInterfaceTable table;
    RecordingInterface gameObjects{KYN_INTERFACE_GAMEOBJ};
    std::map<int32_t, TMapTableColumns> rows;
};
} // namespace

TEST_F(PetRows, APetTakesItsFormFromItsRowAndWithoutAComponentIdHasNone)
{
    AddRow(1, 1);
    AddRow(2, 2);
    AddRow(3, 3);
    AddRow(4, std::nullopt);
    // With component id -1 there is no handler at all, while id 9 below, which has no row, still
    // gets the default one.
    KYNPetComponent none(-1, false, &table);
    none.LoadDataFromTemplate(false);
    EXPECT_EQ(none.GetFormHandler(), nullptr);
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {1, "1"}, {2, "2"}, {3, "default"}, {4, "default"}, {9, "default"}};
    for (const auto& [componentID, kind] : cases)
    {
        KYNPetComponent pet(componentID, false, &table);
        pet.LoadDataFromTemplate(false);
        PetFormHandler* form = pet.GetFormHandler();
        // Has to be an ASSERT, since the handler is dereferenced below.
        ASSERT_NE(form, nullptr) << componentID;
        // The "?" stands for a handler of none of the three kinds, so the comparison fails with a
        // readable value.
        const char* made = dynamic_cast<PetFormHandler1*>(form)         ? "1"
                           : dynamic_cast<PetFormHandler2*>(form)       ? "2"
                           : dynamic_cast<PetFormHandlerDefault*>(form) ? "default"
                                                                        : "?";
        EXPECT_STREQ(made, kind) << componentID;
        EXPECT_EQ(form->GetPetComponent(), &pet);
    }
}
