#pragma once

class KYNDBConnectionManager;

// The mission tool; its editing comes with the mission editor work. It shares the root's connection.
class QMMissionEditor
{
public:
    void SetDBConnection(KYNDBConnectionManager* database) { m_database = database; }
    KYNDBConnectionManager* GetDBConnection() const { return m_database; }
    void Init() {}

private:
    KYNDBConnectionManager* m_database = nullptr;
};
