#pragma once

#include "database/KYNDBSourceFactory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class KYNDBConnectionManager;
class QMBaseObject;

// One approval of a property zone built from player-built models: every editor object of the zone that still
// carries a blueprint id becomes a game object template (its files moved into the live property folders, the
// approval recorded), takes the template's number in place of the blueprint, and the zone is saved. A model
// whose files or rows cannot all be made leaves nothing of itself behind: its source files are checked
// first, the template row and the approval record are written in one transaction on each database, and the
// files move last; a failed move puts the moved files back and undoes both rows. The run stops at the first
// failure and the zone is not saved.
class QMQVPZoneApproval
{
public:
    // Makes the connection of the given settings (null: ODBC in the SQL Server dialect).
    using ConnectionMaker = std::function<std::unique_ptr<KYNDBConnectionManager>(const KYNDBConnectSettings&)>;

    static constexpr const char16_t* kApprovalDatabase = u"QVPApprovedData";
    static constexpr const char16_t* kGameDatabase = u"zorvtest";

    explicit QMQVPZoneApproval(ConnectionMaker maker = nullptr);
    ~QMQVPZoneApproval();
    QMQVPZoneApproval(const QMQVPZoneApproval&) = delete;
    QMQVPZoneApproval& operator=(const QMQVPZoneApproval&) = delete;

    // The approval box's answer: on "APPROVE" one run, then the zone saved (7049) or the error box (7174).
    static void ApprovalDialogCallback(const std::u16string& button, const ConnectionMaker& maker = nullptr);

    bool Run();
    bool Connect();
    bool ApproveZoneObjects();
    const std::u16string& GetErrorText() const { return m_error; }

private:
    bool FindApprovedObject(QMBaseObject& object, int64_t blueprintID);
    bool ApproveObject(QMBaseObject& object, int64_t blueprintID);
    bool CreateLiveObject(QMBaseObject& object, int64_t blueprintID, const std::u16string& modelPath,
                          const std::u16string& renderPath, const std::u16string& physicsPath);
    void CacheApprovedObject(int64_t blueprintID, int32_t templateID) { m_cache[blueprintID] = templateID; }

    ConnectionMaker m_maker;
    std::unique_ptr<KYNDBConnectionManager> m_approval;
    std::unique_ptr<KYNDBConnectionManager> m_gameData;
    std::u16string m_error;
    std::map<int64_t, int32_t> m_cache;
};
