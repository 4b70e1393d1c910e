#include "kynscript/KYNScriptObject.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>
#include <new>

namespace
{
int g_deleted = 0;

// A native object scripts can ask whether the program still has it.
class Probe : public KYNScriptObject
{
public:
    ~Probe() override { ++g_deleted; }
    const char* GetTypeName() const override { return "Probe"; }
    const luaL_Reg* GetMethodTable() const override { return kMethods; }

    static int Alive(lua_State* L)
    {
        lua_pushboolean(L, CheckObject(L, 1, "Probe") != nullptr);
        return 1;
    }
    static constexpr luaL_Reg kMethods[] = {{"Alive", &Probe::Alive}, {nullptr, nullptr}};
};

struct StateFixture : ::testing::Test
{
    void SetUp() override
    {
        g_deleted = 0;
        L = luaL_newstate();
        luaL_openlibs(L);
        KYNScriptObject::CreateUserdataTable(L);
        ASSERT_TRUE(KYNScriptObject::RegisterType(L, "Probe", Probe::kMethods));
    }
    void TearDown() override { lua_close(L); }

    bool Run(const char* code)
    {
        if (luaL_dostring(L, code) == 0)
            return true;
        ADD_FAILURE() << lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }

    lua_State* L = nullptr;
    // Shared objects outlive the states they are published in.
    Probe shared;
};
} // namespace

TEST_F(StateFixture, SameObjectGivesTheSameUserdataUntilCollected)
{
    auto probe = std::make_unique<Probe>();
    probe->PushToLua(L, false);
    probe->PushToLua(L, false);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    const void* first = lua_touserdata(L, -1);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    probe->PushToLua(L, false);
    EXPECT_NE(lua_touserdata(L, -1), nullptr);
    (void)first;
    lua_setglobal(L, "probe");
    EXPECT_TRUE(Run("assert(probe:Alive())"));
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(StateFixture, DeletedProgramObjectLeavesANullUserdata)
{
    auto probe = std::make_unique<Probe>();
    probe->PushToLua(L, false);
    lua_setglobal(L, "probe");
    probe.reset();
    EXPECT_TRUE(Run("assert(probe:Alive() == false)"));

    // An object made later at the same address gets a userdata of its own.
    auto next = std::make_unique<Probe>();
    next->PushToLua(L, false);
    lua_setglobal(L, "next");
    EXPECT_TRUE(Run("assert(next:Alive() and next ~= probe)"));
}

TEST_F(StateFixture, LuaOwnedObjectIsDeletedByTheCollectorAndOnClose)
{
    (new Probe)->PushToLua(L, true);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(g_deleted, 1);

    (new Probe)->PushToLua(L, true);
    lua_setglobal(L, "kept");
    lua_close(L);
    L = luaL_newstate();
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(StateFixture, MethodsRefuseAnotherType)
{
    shared.SetAsGlobal(L, "shared");
    EXPECT_EQ(shared.GetState(), nullptr);
    EXPECT_FALSE(shared.IsOwned());
    EXPECT_TRUE(Run("assert(shared:Alive())"));
    EXPECT_TRUE(Run("local ok, err = pcall(shared.Alive, {}) assert(not ok and err:find('Probe expected'))"));
}

TEST_F(StateFixture, ClosingAStateLeavesASharedObjectThatIsAlreadyGoneAlone)
{
    // The published object goes first (the timer manager goes with the game-object interface, before the
    // scripts are deleted); by then its address may hold an object another state owns.
    alignas(Probe) unsigned char room[sizeof(Probe)];
    auto* gone = new (room) Probe;
    gone->SetAsGlobal(L, "gone");
    gone->~Probe();
    lua_State* other = luaL_newstate();
    KYNScriptObject::CreateUserdataTable(other);
    ASSERT_TRUE(KYNScriptObject::RegisterType(other, "Probe", Probe::kMethods));
    auto* reused = new (room) Probe;
    reused->PushToLua(other, true);
    lua_pop(other, 1);

    const int deleted = g_deleted;
    lua_close(L);
    L = luaL_newstate();
    EXPECT_EQ(g_deleted, deleted);

    // Back to the program before its state goes, so that closing it leaves the object alone too.
    reused->PushToLua(other, false);
    lua_pop(other, 1);
    reused->~Probe();
    lua_close(other);
}
