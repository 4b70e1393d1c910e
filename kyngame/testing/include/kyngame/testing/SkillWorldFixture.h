#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyninterface/KYNInterfaceTable.h"

// The world in which skill trees run: behaviours speak to the process's table, so the world's game-object
// interface stands in it too while a case runs, over the kit's skill trees (fixtures/skills.xml).
class SkillWorldTest : public GameObjWorldTest
{
protected:
    SkillWorldTest()
    {
        GetKYNInterfaceTable().RegisterInterface(&iface);
        LoadGameData("skills.xml");
        log.Clear();
    }
    ~SkillWorldTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ); }
};
