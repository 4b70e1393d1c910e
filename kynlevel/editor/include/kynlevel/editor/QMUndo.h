#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiTransform.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QMBaseObject;

// One undoable edit of placed objects. Commands name objects by id, never by pointer, because undoing a
// deletion makes a new wrapper for the same id. Shared: the undo lists and a pending drag hold them.
class QMUndoCommand
{
public:
    virtual ~QMUndoCommand() = default;
    virtual void Do() = 0;
    virtual void Undo() = 0;
};
using QMUndoCommandPtr = std::shared_ptr<QMUndoCommand>;

// The placed object of an id as the object manager answers it through the level interface; null when none.
QMBaseObject* GetQMObject(KYNOBJID objectID);

// Transforms of objects: doing and undoing both swap each existing object's transform with the stored one.
class QMTransformCommand : public QMUndoCommand
{
public:
    // Keeps the object's current transform; nothing when the object is not found.
    void Record(KYNOBJID objectID);
    void Do() override { Swap(); }
    void Undo() override { Swap(); }
    size_t GetCount() const { return m_entries.size(); }

private:
    void Swap();

    std::vector<std::pair<KYNOBJID, NiTransform>> m_entries;
};
using QMTransformCommandPtr = std::shared_ptr<QMTransformCommand>;

// Children done first to last and undone last to first: one step on the stack.
class QMCompoundCommand : public QMUndoCommand
{
public:
    void AddChild(QMUndoCommandPtr command);
    void Do() override;
    void Undo() override;

private:
    std::vector<QMUndoCommandPtr> m_children;
};

// The object editor's undo and redo lists. The undo list keeps the newest 100 commands; a new command
// discards what was undone.
class QMUndoManager
{
public:
    static constexpr size_t kMaxUndo = 100;

    // Does the command, then pushes it; nothing for none.
    void Execute(const QMUndoCommandPtr& command);
    // For a change already made; nothing for none.
    void Push(QMUndoCommandPtr command);
    void Undo();
    void Redo();
    void Clear();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }

private:
    std::deque<QMUndoCommandPtr> m_undo;
    std::vector<QMUndoCommandPtr> m_redo;
};

// Records the transforms of the given objects when asked to and pushes them when it ends, since the change it
// covers has been made by then. Callers ask for no recording while a drag command covers the change.
class TransformUndoScope
{
public:
    TransformUndoScope(bool record, const std::vector<QMBaseObject*>& selection, QMUndoManager& undo);
    ~TransformUndoScope();
    TransformUndoScope(const TransformUndoScope&) = delete;
    TransformUndoScope& operator=(const TransformUndoScope&) = delete;

private:
    QMTransformCommandPtr m_command;
    QMUndoManager& m_undo;
};

// Whether the resource manager has no request waiting in any of its queues; true when it does not answer.
bool ResMgrQueueEmpty();
