#include "kynutil/UndoStack.h"

void UndoStack::Add(std::unique_ptr<UndoCommand> command)
{
    switch (mMode)
    {
    case kNormal:
        mRedoList.clear();
        mUndoList.push_back(std::move(command));
        break;
    case kUndoing:
        mRedoList.push_back(std::move(command));
        break;
    case kRedoing:
        mUndoList.push_back(std::move(command));
        break;
    }
}

void UndoStack::Undo()
{
    if (mUndoList.empty())
        return;
    mMode = kUndoing;
    std::unique_ptr<UndoCommand> command = std::move(mUndoList.back());
    mUndoList.pop_back();
    command->Execute();
    mMode = kNormal;
}

void UndoStack::Redo()
{
    if (mRedoList.empty())
        return;
    mMode = kRedoing;
    std::unique_ptr<UndoCommand> command = std::move(mRedoList.back());
    mRedoList.pop_back();
    command->Execute();
    mMode = kNormal;
}

void UndoStack::Clear()
{
    mRedoList.clear();
    mUndoList.clear();
}
