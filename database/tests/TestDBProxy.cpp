/*
 * A worker thread that Start launches calls Update about once a millisecond; Update drains the
 * received packets, records each one and hands it to Answer. Version packets are answered at once,
 * while a query runs on the session in that same thread and its answer is queued in mPending, from
 * where Update sends it when due. Only Update and Answer touch the queue and the query count, so
 * these need no lock; mReceived is also read from other threads and is guarded by mLock.
 */
#include "TestDBProxy.h"

#include "kynutil/KynNameValue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using PlatformNetwork::NetAddress;
using PlatformNetwork::NetPeer;
using PlatformNetwork::NetPriority;
using PlatformNetwork::NetReliability;

namespace
{
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

std::vector<uint8_t> Header(uint16_t type, uint32_t id)
{
    // Two bytes of type, four of id and a zero byte make 7 bytes, the same length Update demands
    // of a received packet.
    std::vector<uint8_t> out(2);
    std::memcpy(out.data(), &type, 2);
    Put32(out, id);
    out.push_back(0);
    return out;
}

// The parameters back as the session binds them.
KYNDBParamList ParamsOf(const KynNameValue& set)
{
    KYNDBParamList params;
    for (const auto& [key, value] : set.GetEntries())
    {
        // A key "id" becomes "@id". Numeric tags change only the type and keep the value; anything
        // else is turned into wide text to match VT_BSTR.
        KYNDBParam param{u"@" + key, KYNDBParam::VT_BSTR, value};
        switch (value.GetTag())
        {
        case KynTypedValue::kInt32:
            param.type = KYNDBParam::VT_INT;
            break;
        case KynTypedValue::kInt64:
            param.type = KYNDBParam::VT_I8;
            break;
        case KynTypedValue::kDouble:
            param.type = KYNDBParam::VT_R8;
            break;
        default:
            param.value.SetWString(value.ReadWString());
            break;
        }
        params.push_back(param);
    }
    return params;
}
} // namespace

TestDBProxy::TestDBProxy(std::string password, KYNDBSession& session)
    : KynNetBase(std::move(password)), mSession(session)
{
}

TestDBProxy::~TestDBProxy()
{
    // The thread calls Update on this object, and destroying a joinable std::thread ends the
    // process, so it must be joined before the members go.
    Stop();
}

bool TestDBProxy::Start(const Script& script)
{
    mScript = script;
    if (!Startup(4, 0))
    {
        return false;
    }
    mPort = GetOwnPort();
    // Set before the thread exists, or its loop could see false and end at once.
    mRunning = true;
    mThread = std::thread(
        [this]
        {
            while (mRunning)
            {
                Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    return true;
}

void TestDBProxy::Stop()
{
    // The flag is cleared before the join, which would otherwise never return. A second Stop finds
    // nothing to join. Answers still queued then stay unsent.
    mRunning = false;
    if (mThread.joinable())
    {
        mThread.join();
    }
}

std::vector<std::vector<uint8_t>> TestDBProxy::GetReceived() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mReceived;
}

void TestDBProxy::OnConnectionAcquired(const NetAddress&, int32_t)
{
    ++mAccepted;
}

bool TestDBProxy::Update()
{
    bool handled = false;
    while (KynNetPacket packet = Receive())
    {
        if (!packet.IsUserPacket() || packet.GetLength() < 7)
        {
            continue;
        }
        {
            // The lock ends before Answer runs, so a slow query does not hold up GetReceived.
            std::lock_guard<std::mutex> lock(mLock);
            mReceived.emplace_back(packet.GetData(), packet.GetData() + packet.GetLength());
        }
        Answer(packet.GetData(), packet.GetLength(), packet.GetConnectionId());
        handled = true;
    }
    // Each connection's answers leave in the order of its queries, as one proxy worker per client sends them.
    const uint32_t now = NetPeer::GetTimeMs();
    // Connections with an earlier answer still held. If connection 1 has answers due at 500 and
    // 10, at time 100 both wait, while a due answer for connection 2 goes out.
    std::vector<int32_t> waiting;
    for (auto pending = mPending.begin(); pending != mPending.end();)
    {
        const bool behind = std::find(waiting.begin(), waiting.end(), pending->connectionId) != waiting.end();
        // The signed difference survives the wrap of the 32-bit clock: now 5 and due 0xFFFFFFFB
        // give 10, so the answer is sent.
        if (behind || static_cast<int32_t>(now - pending->dueMs) < 0)
        {
            waiting.push_back(pending->connectionId);
            ++pending;
            continue;
        }
        Send(pending->packet.data(), static_cast<uint32_t>(pending->packet.size()), NetPriority::High,
             NetReliability::ReliableOrdered, 0, pending->connectionId);
        pending = mPending.erase(pending);
    }
    return handled;
}

// Reads the first six bytes unchecked, relying on Update's length test. A packet that is neither a
// version packet nor a full query gets no answer.
void TestDBProxy::Answer(const uint8_t* data, uint32_t length, int32_t connectionId)
{
    uint16_t type;
    uint32_t id;
    std::memcpy(&type, data, 2);
    std::memcpy(&id, data + 2, 4);
    std::vector<uint8_t> answer;
    if (type == 0 && id == 0)
    {
        if (mScript.disconnectReason >= 0)
        {
            answer = Header(0, 1);
            Put32(answer, static_cast<uint32_t>(mScript.disconnectReason));
            Put32(answer, mScript.disconnectVersion);
        }
        else
        {
            answer = Header(0, 0);
            Put32(answer, mScript.version);
        }
    }
    else if (type == 14 && id == 0 && length >= 143)
    {
        int32_t kind;
        uint32_t blockLength;
        std::memcpy(&kind, data + 7, 4);
        std::memcpy(&blockLength, data + 11, 4);
        std::u16string text;
        for (size_t i = 0; i < 64; ++i)
        {
            char16_t unit;
            std::memcpy(&unit, data + 15 + 2 * i, 2);
            if (unit == 0)
            {
                break;
            }
            text.push_back(unit);
        }
        KynNameValue params;
        if (blockLength > 0)
        {
            // The claimed length is cut to what arrived: a claim of 100 in a 150-byte packet reads
            // 7 bytes.
            params.DeserializeBinary(data + 143, std::min<size_t>(blockLength, length - 143));
        }
        if (!mScript.rawAnswer.empty())
        {
            answer = mScript.rawAnswer;
        }
        else
        {
            KynNameValue result;
            const bool ok = mSession.Execute(text, ParamsOf(params), result, kind) == KYNDBSession::kSuccess;
            std::unique_ptr<uint8_t[]> block;
            uint32_t size = 0;
            result.SerializeBinary(block, size, true);
            answer = Header(5, 60);
            // The size counts the block alone, not the success byte that follows it.
            Put32(answer, size);
            answer.push_back(ok ? 1 : 0);
            answer.insert(answer.end(), block.get(), block.get() + size);
        }
        // The count spans all connections, and the delay starts once the query has run.
        const uint32_t delay = mQueries++ == 0 ? mScript.firstAnswerDelayMs : 0;
        mPending.push_back(Pending{connectionId, NetPeer::GetTimeMs() + delay, std::move(answer)});
        return;
    }
    if (!answer.empty())
    {
        Send(answer.data(), static_cast<uint32_t>(answer.size()), NetPriority::High,
             NetReliability::ReliableOrdered, 0, connectionId);
    }
}
