#pragma once

class BaseMessage;
class KYNDBConnectionManager;

// The NPC template tool; its templates come with the NPC creator work. It shares the root's connection.
class QMNPCCreator
{
public:
    void SetDBConnection(KYNDBConnectionManager* database) { m_database = database; }
    KYNDBConnectionManager* GetDBConnection() const { return m_database; }
    bool iSendMessage(BaseMessage& /*message*/) { return false; }

private:
    KYNDBConnectionManager* m_database = nullptr;
};
