#pragma once

class KYNDBConnectionManager;

// The mission tool; its editing comes with the mission editor work. It shares the root's connection.
class QMMissionEditor
{
public:
    void SetDatabase(KYNDBConnectionManager* database) { m_database = database; }
    KYNDBConnectionManager* GetDatabase() const { return m_database; }
    void Init() {}

private:
    KYNDBConnectionManager* m_database = nullptr;
};
