#pragma once

#include "gamemessages/GameIds.h"
#include "kynlevel/KYNTrigger.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiTransform.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QMBaseObject;
class ResMgrLoadObjectMsg;

// A copy of one level trigger's data, kept as it is: the commands never look inside.
using QMTriggerCopy = NiPointer<KYNTrigger>;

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

// Objects removed and made again by their load messages, with their trigger copies. The object id never
// changes, so later commands still find a re-created object.
class QMObjectListCommand : public QMUndoCommand
{
public:
    struct Entry
    {
        std::shared_ptr<ResMgrLoadObjectMsg> message;
        QMTriggerCopy trigger;
    };
    // Keeps a copy of the message, and a fresh copy of the trigger when one is given.
    void Add(const ResMgrLoadObjectMsg& message, const KYNTrigger* trigger = nullptr);
    size_t GetCount() const { return m_entries.size(); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Sends the object's deletion; nothing for none or a network spawner or marker object.
    static void DeleteObject(QMBaseObject* object);
    // Asks for the object again, selected as soon as it exists, with its trigger made again first.
    static void CreateObject(const Entry& entry);

protected:
    void DeleteAll() const;
    void CreateAll() const;

    std::vector<Entry> m_entries;
};

class QMObjectDeleteCommand : public QMObjectListCommand
{
public:
    // Skips none and objects with state flag 4; a spawner is recorded as the template it spawns.
    void Record(QMBaseObject* object);
    void Do() override { DeleteAll(); }
    void Undo() override { CreateAll(); }
};

class QMObjectCreateCommand : public QMObjectListCommand
{
public:
    void Do() override { CreateAll(); }
    void Undo() override { DeleteAll(); }
};

// One object's trigger: doing and undoing both swap it with the stored one (none removes it).
class QMTriggerCommand : public QMUndoCommand
{
public:
    QMTriggerCommand(KYNOBJID objectID, const KYNTrigger* trigger);
    void Do() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();

    KYNOBJID m_objectID;
    QMTriggerCopy m_trigger;
};

// A fresh copy of the object's trigger from its scene; none without an object, trigger or answer.
QMTriggerCopy GetObjectTriggerCopy(const QMBaseObject* object);
// The new trigger's id in the current scene, -1 when there is none or the level gives no id.
int32_t CreateTriggerInLevel(const KYNTrigger& trigger);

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
