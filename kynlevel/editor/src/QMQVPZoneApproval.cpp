/*
 * Turns the player-built models placed in a zone into templates once the dialog's APPROVE button
 * is pressed. ApprovalDialogCallback runs the job on a fresh object: Run connects to both
 * databases, then walks the zone's objects, reusing a template already recorded for a blueprint or
 * making one from the model's three files. The first failed conversion leaves its text in m_error,
 * which stops further conversions and decides whether the zone is saved or an error box is shown.
 * Two databases and the file system have to agree, so CreateLiveObject takes back its earlier
 * steps on a failure up to the first commit.
 */
#include "kynlevel/editor/QMQVPZoneApproval.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNDBSession.h"
#include "kyngame/KYNDataCacheDefaults.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynutil/KynFileSystem.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace
{
bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// The file name of a path: everything after its last backslash or slash.
std::u16string FileName(const std::u16string& path)
{
    // A path without a separator is its own file name. One that ends in a separator gives an empty
    // name, which CreateLiveObject refuses.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// One file of a model: where it is, where it goes and the path the template stores.
struct ModelFile
{
    std::u16string from;
    std::u16string to;
    std::u16string stored;
};
} // namespace

QMQVPZoneApproval::QMQVPZoneApproval(ConnectionMaker maker) : m_maker(std::move(maker)) {}

QMQVPZoneApproval::~QMQVPZoneApproval() = default;

void QMQVPZoneApproval::ApprovalDialogCallback(const std::u16string& button, const ConnectionMaker& maker)
{
    if (button != u"APPROVE")
        return;
    auto run = std::make_unique<QMQVPZoneApproval>(maker);
    run->Run();
    // The error text decides, not Run's result: Run returns true when the object that failed was
    // the last one needing conversion, because the walk then has no later object to stop at.
    if (run->GetErrorText().empty())
    {
        QMMsg7049 save;
        save.option = 0;
        Send(KYN_INTERFACE_LEVEL, save);
    }
    else
    {
        std::unique_ptr<QMDisplayErrorsMsg> box = QMDisplayErrorsMsg::Create();
        box->title = u"Error converting QVP zone";
        box->text = run->GetErrorText();
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(box), KYN_MSG_SITE);
    }
}

bool QMQVPZoneApproval::Run()
{
    return Connect() && ApproveZoneObjects();
}

bool QMQVPZoneApproval::Connect()
{
    // The editor's own login, as its connection reads it: the process has no integrated login here.
    GetCfgDataMsg read;
    // The defaults go in before the message is sent, so they stand for whatever the config
    // interface does not overwrite.
    read.cfgData.SetWString(u"DATACACHEHOST", KYNDataCacheDefaults::kHost);
    read.cfgData.SetWString(u"DATACACHEUSERNAME", KYNDataCacheDefaults::kUser);
    read.cfgData.SetWString(u"DATACACHEPASSWORD", u"");
    Send(KYN_INTERFACE_CONFIG, read);
    KYNDBConnectSettings settings;
    settings.server = read.cfgData.GetWString(u"DATACACHEHOST");
    settings.user = read.cfgData.GetWString(u"DATACACHEUSERNAME");
    settings.password = read.cfgData.GetWString(u"DATACACHEPASSWORD");
    settings.sessionCount = 1;
    settings.throughProxy = false;
    // Both connections share one settings object, with the database name swapped before each call.
    // With an empty m_maker a SQL Server connection manager is made; otherwise the supplied maker
    // decides, and its result is tested for null below.
    auto make = [this, &settings](const char16_t* database)
    {
        settings.database = database;
        return m_maker ? m_maker(settings)
                       : std::make_unique<KYNDBConnectionManager>(settings, KYNDBDialect::SqlServer());
    };
    m_gameData = make(kGameDatabase);
    m_approval = make(kApprovalDatabase);
    // Has to come after both make calls, because each of them passes on the password in settings.
    std::fill(settings.password.begin(), settings.password.end(), u'\0');
    if (m_approval == nullptr || !m_approval->IsReady())
    {
        m_error = u"cannot connect to QVP Approval database";
        return false;
    }
    if (m_gameData == nullptr || !m_gameData->IsReady())
    {
        m_error = u"cannot connect to KV static database (zorvtest).";
        return false;
    }
    return true;
}

bool QMQVPZoneApproval::ApproveZoneObjects()
{
    QMMsg7054 asked;
    // The level answers by filling asked.lists. If it stays null there is nothing to convert, and
    // the walk counts as a success.
    Send(KYN_INTERFACE_LEVEL, asked);
    if (asked.lists == nullptr)
        return true;
    for (const auto& list : *asked.lists)
        for (const std::unique_ptr<QMBaseObject>& object : list)
        {
            // A blueprint ID of 0 marks an object with nothing to convert. Both ways of giving an
            // object its template reset the ID to 0, so a second walk passes over it.
            const int64_t blueprintID = object->GetBlueprintID();
            if (blueprintID == 0 || FindApprovedObject(*object, blueprintID))
                continue;
            // After a failed conversion the models approved before still take their templates; the walk
            // stops at the next one that would need converting.
            if (!m_error.empty())
                return false;
            // The result can be dropped here: a failure leaves its text in m_error, which the
            // check above reads at the next object that needs converting.
            ApproveObject(*object, blueprintID);
        }
    return true;
}

// Gives the object the template already recorded for its blueprint, from m_cache or else from the
// approval database. False means that no template is recorded yet, and the object is then left
// unchanged.
bool QMQVPZoneApproval::FindApprovedObject(QMBaseObject& object, int64_t blueprintID)
{
    const auto cached = m_cache.find(blueprintID);
    int32_t templateID = 0;
    if (cached != m_cache.end())
        templateID = cached->second;
    else
    {
        TMapMappedObjects rows;
        int32_t count = 0;
        m_approval->Call(rows, u"Object_Exists", {KynNamedValue(u"blueprintID", blueprintID)},
                         KYNDBSource::kNoTransaction, count);
        if (rows.empty())
            return false;
        GetDBValueInt32(rows.begin()->second.get(), u"", u"Zim", templateID);
        // A row whose template number is 0 counts as not approved and is not cached.
        if (templateID == 0)
            return false;
        CacheApprovedObject(blueprintID, templateID);
    }
    object.SetTemplateID(templateID);
    object.SetBlueprintID(0);
    return true;
}

// Gets the names of the model's three files from the game object interface and hands them to
// CreateLiveObject. If that request fails, no transaction is open and no file has moved.
bool QMQVPZoneApproval::ApproveObject(QMBaseObject& object, int64_t blueprintID)
{
    KYNGetUserModelFileNamesMsg names;
    names.modelID = blueprintID;
    if (!Send(KYN_INTERFACE_GAMEOBJ, names))
    {
        m_error = u"Error saving out objects.\n";
        return false;
    }
    return CreateLiveObject(object, blueprintID, names.modelFile, names.renderFile, names.physicsFile);
}

// Works in a fixed order: check the files, open both transactions, insert both rows, move the
// files, commit. Until the first commit rows can be rolled back and files moved back. The object
// itself changes only after the second commit.
bool QMQVPZoneApproval::CreateLiveObject(QMBaseObject& object, int64_t blueprintID, const std::u16string& modelPath,
                                         const std::u16string& renderPath, const std::u16string& physicsPath)
{
    // A physics file C:/tmp/box.hkx goes to physics/qvp/box.hkx but is stored as qvp/box.hkx,
    // without the leading folder; the other two kinds store their destination as it is. Keep the
    // order, since the insert below picks the stored paths by index.
    const std::array<ModelFile, 3> files = {{
        {modelPath, u"brickmodels/qvp/" + FileName(modelPath), u"brickmodels/qvp/" + FileName(modelPath)},
        {renderPath, u"mesh/qvp/" + FileName(renderPath), u"mesh/qvp/" + FileName(renderPath)},
        {physicsPath, u"physics/qvp/" + FileName(physicsPath), u"qvp/" + FileName(physicsPath)},
    }};
    // All three files are checked before a transaction is opened, so a failure here leaves nothing
    // to undo.
    for (const ModelFile& file : files)
        if (FileName(file.from).empty() || !FileExists(file.from))
        {
            m_error = u"The model file " + file.from + u" of a player-built model is missing.";
            return false;
        }

    // Both rows in a transaction each, kept only once every file has moved.
    const int64_t gameTransaction = m_gameData->BeginTransaction();
    const int64_t approvalTransaction = m_approval->BeginTransaction();
    // One transaction may have opened and the other not, so each is rolled back only if it exists.
    auto undo = [&]
    {
        if (gameTransaction != KYNDBSource::kNoTransaction)
            m_gameData->RollbackTransaction(gameTransaction);
        if (approvalTransaction != KYNDBSource::kNoTransaction)
            m_approval->RollbackTransaction(approvalTransaction);
    };
    if (gameTransaction == KYNDBSource::kNoTransaction || approvalTransaction == KYNDBSource::kNoTransaction)
    {
        undo();
        m_error = u"Error generating ZIM.  No transaction could be opened on the databases.";
        return false;
    }
    TMapMappedObjects rows;
    int32_t count = 0;
    const int32_t inserted = m_gameData->Call(
        rows, u"QVP_Insert_Object",
        {KynNamedValue(u"blueprintID", blueprintID), KynNamedValue(u"qbxml", files[0].stored),
         KynNamedValue(u"nif", files[1].stored), KynNamedValue(u"hkx", files[2].stored)},
        gameTransaction, count);
    // Starts at a value that the test below rejects. The comma expression there reads retZIM only
    // after the call succeeded and returned a row, since || stops at its first true operand.
    int32_t templateID = -1;
    if (inserted != KYNDBSession::kSuccess || rows.empty() ||
        (GetDBValueInt32(rows.begin()->second.get(), u"", u"retZIM", templateID), templateID <= 0))
    {
        undo();
        m_error = u"Error generating ZIM.  The stored procedure QVP_Insert_Object is broken.";
        return false;
    }
    TMapMappedObjects none;
    // Needs the template number the game database has just handed out, so this insert has to come
    // second.
    if (m_approval->Call(none, u"Insert_Object",
                         {KynNamedValue(u"blueprintID", blueprintID), KynNamedValue(u"ZIM", templateID)},
                         approvalTransaction, count) != KYNDBSession::kSuccess)
    {
        undo();
        m_error = u"Error recording the approval.  The stored procedure Insert_Object failed.";
        return false;
    }

    // Lists the files already in place, so that a later failure can send them back. If the third
    // move fails, the first two return to where they came from and both rows are rolled back.
    std::vector<const ModelFile*> moved;
    for (const ModelFile& file : files)
    {
        if (CreateDirectoryTree(file.to, true) && MoveFileReplacing(file.from, file.to))
        {
            moved.push_back(&file);
            continue;
        }
        for (const ModelFile* back : moved)
            MoveFileReplacing(back->to, back->from);
        undo();
        m_error = u"Error moving the model file " + file.from + u" to " + file.to + u".";
        return false;
    }
    // The undo helper no longer fits here: the game transaction has gone to its commit, so a
    // failure takes back just the files and the approval transaction.
    if (!m_gameData->CommitTransaction(gameTransaction))
    {
        for (const ModelFile* back : moved)
            MoveFileReplacing(back->to, back->from);
        m_approval->RollbackTransaction(approvalTransaction);
        m_error = u"Error generating ZIM.  The template could not be committed.";
        return false;
    }
    // The template row is committed by now, so the files stay where that row points. On failure
    // the object keeps its blueprint ID and gets no template ID.
    if (!m_approval->CommitTransaction(approvalTransaction))
    {
        m_error = u"Error recording the approval.  The template was made but its record could not be committed.";
        return false;
    }
    object.SetTemplateID(templateID);
    object.SetBlueprintID(0);
    CacheApprovedObject(blueprintID, templateID);
    return true;
}
