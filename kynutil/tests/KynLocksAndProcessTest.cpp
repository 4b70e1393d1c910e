/*
 * Exercises a re-entrant lock and its scoped guard, indexed access to the command line, base names
 * of executables, the raising of Lua errors, and an undo stack. The tests share no state. The Lua
 * part raises errors inside functions run by lua_pcall, and the undo part uses a command that
 * records its own inverse each time it runs.
 */
#include "kynutil/CommandLineArgs.h"
#include "kynutil/CritSection.h"
#include "kynutil/KynProcess.h"
#include "kynutil/ScopedCritSection.h"
#include "kynutil/UndoStack.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(CritSection, GuardsAcrossThreadsAndReenters)
{
    CritSection lock(4000);
    EXPECT_EQ(4000u, CritSection(lock).GetSpinCount());
    {
        ScopedCritSection outer(&lock);
        ScopedCritSection inner(&lock); // the holder may enter again
    }
    // A guard over a null pointer has nothing to lock or release.
    ScopedCritSection none(nullptr);

    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    ScopedCritSection hold(&lock);
                    // A plain int increment is not atomic; without the lock, threads could
                    // overwrite each other's result and the total would fall short of 4 * 10000.
                    ++counter;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(40000, counter);
}

TEST(CommandLineArgs, IndexingAndSearch)
{
    // The last argument is one character, U+4E2D, as three UTF-8 bytes.
    const char* argv[] = {"/opt/game/client", "-cdnkey", "\xE4\xB8\xAD"};
    CommandLineArgs args(3, argv);
    EXPECT_EQ(3, args.Count());
    EXPECT_EQ(u"\u4E2D", args.Get(2));
    EXPECT_EQ(u"", args.Get(-1));
    EXPECT_EQ(u"", args.Get(3));
    EXPECT_EQ(0, args.Find(u"/opt/game/client"));
    EXPECT_EQ(1, args.Find(u"-cdnkey"));
    EXPECT_EQ(-1, args.Find(u"-CDNKEY"));

    // Built without arguments, it reads the command line of the running process.
    CommandLineArgs own;
    ASSERT_GE(own.Count(), 1);
    EXPECT_EQ(0, own.Find(own.Get(0)));
    // Ties the test to the binary's file name: renaming the test program breaks this check.
    EXPECT_EQ(u"kynutil_tests", GetExecutableBaseName());
}

// A lower-case .exe is cut off, while other endings, .EXE included, give an empty name. A dot in a
// folder, as in a.b, does not count as an ending.
TEST(KynProcess, ExecutableBaseName)
{
    const struct
    {
        std::u16string path;
        std::u16string name;
    } cases[] = {
        {u"C:\\Games\\game.exe", u"game"}, {u"C:\\Games\\game.EXE", u""}, {u"/opt/game/client", u"client"},
        {u"/opt/a.b/client", u"client"},   {u"/opt/game/client.sh", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, ExecutableBaseNameOf(c.path));
}

// There is no return statement because the raising call leaves through Lua's error jump. It may
// only run under lua_pcall; otherwise Lua would end the process.
int RaiseWide(lua_State* state)
{
    RaiseLuaErrorWide(state, u"bad \u00E9 argument");
}

int RaiseTop(lua_State* state)
{
    // With null text, the value on top of the stack becomes the error, so the caller finds the
    // integer 7.
    lua_pushinteger(state, 7);
    RaiseLuaError(state, nullptr);
}

TEST(KynProcess, RaiseLuaError)
{
    lua_State* state = luaL_newstate();
    lua_pushcfunction(state, RaiseWide);
    ASSERT_NE(0, lua_pcall(state, 0, 0, 0));
    // U+00E9 arrives as the single byte E9, not as the two bytes of UTF-8.
    EXPECT_EQ(std::string("bad \xE9 argument"), lua_tostring(state, -1));
    lua_pop(state, 1);
    lua_pushcfunction(state, RaiseTop);
    ASSERT_NE(0, lua_pcall(state, 0, 0, 0));
    EXPECT_EQ(7, lua_tointeger(state, -1));
    lua_close(state);
}

// Sets a value and records the command that sets it back.
class SetValueCommand : public UndoCommand
{
public:
    SetValueCommand(UndoStack& stack, int& target, int value) : mStack(stack), mTarget(target), mValue(value)
    {
    }
    // Undo and redo share this method: running a command adds its inverse, which the stack files
    // in the opposite history while an undo is under way.
    void Execute() override
    {
        // Must come before the assignment, as it captures the value about to be overwritten.
        mStack.Add(std::make_unique<SetValueCommand>(mStack, mTarget, mTarget));
        mTarget = mValue;
    }

private:
    // Held by reference, so the stack and the target must outlive the command's last run.
    UndoStack& mStack;
    int& mTarget;
    int mValue;
};

TEST(UndoStack, UndoRedoAndDiscardedHistory)
{
    UndoStack stack;
    int value = 0;
    stack.Undo(); // nothing to undo
    auto change = [&](int to)
    {
        stack.Add(std::make_unique<SetValueCommand>(stack, value, value));
        value = to;
    };
    change(1);
    change(2);
    // The two changes recorded 0 and 1. This undo runs the command holding 1, which first records
    // 2 for the redo.
    stack.Undo();
    EXPECT_EQ(1, value);
    EXPECT_EQ(1u, stack.RedoCount());
    stack.Redo();
    EXPECT_EQ(2, value);
    EXPECT_EQ(2u, stack.UndoCount());
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(0, value);
    EXPECT_EQ(2u, stack.RedoCount());
    change(5);
    EXPECT_EQ(0u, stack.RedoCount()) << "a new change discards the redo history";
    EXPECT_EQ(UndoStack::kNormal, stack.GetMode());
    stack.Clear();
    EXPECT_EQ(0u, stack.UndoCount());
}

} // namespace
