#pragma once

#include <cstdint>
#include <list>
#include <memory>

// A recorded change whose Execute reverses it (and records the inverse on the stack it runs under).
class UndoCommand
{
public:
    virtual ~UndoCommand() = default;
    virtual void Execute() = 0;
};

// Undo and redo histories of UndoCommands, as build mode keeps them.
class UndoStack
{
public:
    enum Mode : int32_t
    {
        kNormal = 0,
        kUndoing = 1,
        kRedoing = 2,
    };

    // Normally discards the redo history first; while undoing the command is the inverse and goes to redo.
    void Add(std::unique_ptr<UndoCommand> command);
    void Undo();
    void Redo();
    void Clear();

    size_t UndoCount() const { return mUndoList.size(); }
    size_t RedoCount() const { return mRedoList.size(); }
    Mode GetMode() const { return mMode; }

private:
    std::list<std::unique_ptr<UndoCommand>> mUndoList;
    std::list<std::unique_ptr<UndoCommand>> mRedoList;
    Mode mMode = kNormal;
};
