/*
 * Sends database queries to a proxy over one network connection and blocks the caller until the
 * answer or a time limit. Connect remembers the host, opens the link and waits until the proxy has
 * confirmed our version; Query packs text and parameters into a packet, sends it and copies out
 * the answer. Both waits work by calling Update, which receives packets and passes them to the
 * handlers. The handlers and connection callbacks report back through mState, mConnectionId and
 * mAnswer, so one query is in progress at a time.
 */
#include "database/KYNDBProxyClient.h"

#include "kynutil/KynLogger.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using PlatformNetwork::NetAddress;
using PlatformNetwork::NetPeer;
using PlatformNetwork::NetPriority;
using PlatformNetwork::NetReliability;

namespace
{
// Offsets count from the byte after the packet kind byte.
constexpr uint32_t kHeaderBytes = 7;
constexpr uint16_t kTypeGeneral = 0;
constexpr uint16_t kTypeQuery = 14;
constexpr uint16_t kTypeAnswer = 5;
// Ids count only within a type: 0 is the version under kTypeGeneral, and a query also goes out
// with id 0. HandlePacket therefore compares both.
constexpr uint32_t kIdVersion = 0;
constexpr uint32_t kIdDisconnect = 1;
constexpr uint32_t kIdQueryAnswer = 60;
// Seven header bytes, four of block length and the flag byte at offset 11: 7 + 4 + 1 = 12.
constexpr uint32_t kAnswerBlockOffset = 12;
// Bounds one Update call, so that a steady stream of packets cannot keep it from returning; the
// rest waits for the next call.
constexpr uint32_t kMaxPacketsPerUpdate = 1024;
constexpr auto kConnectPollStep = std::chrono::milliseconds(10);
// The driver variant's unsigned int, which parameters may carry though the layer never makes one.
constexpr int32_t kVarTypeUInt = 23;

// Fields lie at unaligned offsets, such as the version at 7, so these helpers copy bytes instead
// of casting the pointer. Values travel in the machine's own byte order.
uint16_t ReadU16(const uint8_t* data)
{
    uint16_t value;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

uint32_t ReadU32(const uint8_t* data)
{
    uint32_t value;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

void WriteU16(uint8_t* out, uint16_t value)
{
    std::memcpy(out, &value, sizeof(value));
}

void WriteU32(uint8_t* out, uint32_t value)
{
    std::memcpy(out, &value, sizeof(value));
}

// Type in bytes 0 and 1, id in 2 to 5, then a zero byte; the body starts at 7.
void WriteHeader(uint8_t* out, uint16_t type, uint32_t id)
{
    WriteU16(out, type);
    WriteU32(out + 2, id);
    out[6] = 0;
}
} // namespace

KYNDBProxyClient::KYNDBProxyClient(std::string connectionPassword, uint32_t answerTimeoutMs)
    : KynNetBase(std::move(connectionPassword), answerTimeoutMs), mAnswerTimeoutMs(answerTimeoutMs)
{
}

KYNDBProxyClient::~KYNDBProxyClient() = default;

// Works only from the idle state. After a failed attempt or a dropped link the state is
// kDisconnected and this refuses; Query is then the way to reconnect, using the host and port
// stored here.
bool KYNDBProxyClient::Connect(const char* host, uint16_t port)
{
    if (host == nullptr || host[0] == '\0' || mState != kIdle)
    {
        return false;
    }
    mHost = host;
    mPort = port;
    return StartAndConnect();
}

bool KYNDBProxyClient::StartAndConnect()
{
    // A peer that is already running is reused when Query reconnects.
    if (!GetPeer().IsActive() && !Startup(1, 0))
    {
        return false;
    }
    if (!KynNetBase::Connect(mHost.c_str(), static_cast<uint16_t>(mPort)))
    {
        mState = kDisconnected;
        return false;
    }
    mState = kConnecting;
    return WaitForConnection();
}

bool KYNDBProxyClient::WaitForConnection()
{
    // The peer ends an unanswered attempt after its time-out; a proxy that connects but never answers our
    // version is given as long again.
    const uint32_t start = NetPeer::GetTimeMs();
    // Nothing else runs meanwhile: the version answer or a drop is noticed only because Update is
    // called here.
    while (mState == kConnecting)
    {
        Update();
        if (mState != kConnecting)
        {
            break;
        }
        // With an answer time-out of 5000 ms this gives up after 10000 ms. The unsigned difference
        // stays right when the millisecond clock wraps.
        if (NetPeer::GetTimeMs() - start > 2 * mAnswerTimeoutMs)
        {
            GetKynLogger().LogF(3, u"DB Proxy did not answer the connection in time");
            CloseConnection(mConnectionId, false);
            mConnectionId = kNoConnection;
            mState = kDisconnected;
            break;
        }
        std::this_thread::sleep_for(kConnectPollStep);
    }
    return mState == kConnected;
}

// A link alone does not make the client connected: it introduces itself with its version at byte 7
// and its port at byte 19, and the state stays kConnecting until HandleVersionAnswer accepts the
// reply. The bytes between are sent as zero.
void KYNDBProxyClient::OnConnectionAcquired(const NetAddress& address, int32_t connectionId)
{
    mConnectionId = connectionId;
    uint8_t packet[kVersionPacketBytes] = {};
    WriteHeader(packet, kTypeGeneral, kIdVersion);
    WriteU32(packet + 7, kVersion);
    WriteU16(packet + 19, GetOwnPort());
    Send(packet, sizeof(packet), NetPriority::High, NetReliability::Reliable, 0, address);
}

// A late drop of an earlier connection must not disturb the present one, hence the comparison.
void KYNDBProxyClient::OnConnectionDropped(const NetAddress&, int32_t connectionId, int32_t)
{
    if (connectionId == mConnectionId)
    {
        mConnectionId = kNoConnection;
        mState = kDisconnected;
    }
}

// Returns true if at least one user packet with a full header was handed on, whether or not a
// handler made use of it. Callers learn what it was from mState.
bool KYNDBProxyClient::Update()
{
    bool handled = false;
    for (uint32_t i = 0; i < kMaxPacketsPerUpdate; ++i)
    {
        KynNetPacket packet = Receive();
        if (!packet)
        {
            break;
        }
        if (packet.IsUserPacket() && packet.GetLength() >= kHeaderBytes)
        {
            HandlePacket(packet.GetData(), packet.GetLength(), packet.GetConnectionId());
            handled = true;
        }
    }
    return handled;
}

void KYNDBProxyClient::HandlePacket(const uint8_t* data, uint32_t length, int32_t connectionId)
{
    if (data == nullptr || length < kHeaderBytes)
    {
        return;
    }
    const uint16_t type = ReadU16(data);
    const uint32_t id = ReadU32(data + 2);
    if (type == kTypeGeneral && id == kIdVersion)
    {
        HandleVersionAnswer(data, length, connectionId);
    }
    else if (type == kTypeGeneral && id == kIdDisconnect)
    {
        HandleDisconnectNotice(data, length, connectionId);
    }
    else if (type == kTypeAnswer && id == kIdQueryAnswer)
    {
        HandleQueryAnswer(data, length, connectionId);
    }
}

void KYNDBProxyClient::HandleVersionAnswer(const uint8_t* data, uint32_t length, int32_t connectionId)
{
    if (length < kHeaderBytes + 4)
    {
        return;
    }
    const uint32_t theirs = ReadU32(data + 7);
    if (theirs == kVersion)
    {
        mState = kConnected;
        mConnectionId = connectionId;
        return;
    }
    GetKynLogger().LogF(3,
                        u"Received Wrong Game Version Disconnect From DB Proxy: (NetID %d, TheirVersion %d, "
                        u"OurVersion %d)",
                        connectionId, static_cast<int32_t>(theirs), static_cast<int32_t>(kVersion));
    // The state is not changed here; WaitForConnection ends when the drop is reported or its time
    // limit passes.
    CloseConnection(connectionId, true);
}

void KYNDBProxyClient::HandleDisconnectNotice(const uint8_t* data, uint32_t length, int32_t connectionId)
{
    if (connectionId != mConnectionId)
    {
        return;
    }
    // A notice too short for a field reads it as 0, so one without a reason is logged as unknown.
    // Reasons above 3 are not logged, but the connection is closed just the same.
    const uint32_t reason = length >= kHeaderBytes + 4 ? ReadU32(data + 7) : 0;
    const uint32_t version = length >= kHeaderBytes + 8 ? ReadU32(data + 11) : 0;
    switch (reason)
    {
    case 0:
    case 3:
        GetKynLogger().LogF(3, u"Received Unknown Disconnect From DB Proxy: (NetID %d)", connectionId);
        break;
    case 1:
        GetKynLogger().LogF(
            3,
            u"Received Wrong Game Version Disconnect From DB Proxy: (NetID %d, TheirVersion %d, "
            u"OurVersion %d)",
            connectionId, static_cast<int32_t>(version), static_cast<int32_t>(kVersion));
        break;
    case 2:
        GetKynLogger().LogF(3,
                            u"Received Wrong Server Version Disconnect From DB Proxy: (NetID %d, Version %d)",
                            connectionId, static_cast<int32_t>(version));
        break;
    default:
        break;
    }
    // The link is over for us: the drop that follows our own close is no longer this client's and must not
    // turn the idle state into a disconnected one, which would refuse the next Connect.
    mState = kIdle;
    CloseConnection(connectionId, true);
    mConnectionId = kNoConnection;
}

void KYNDBProxyClient::HandleQueryAnswer(const uint8_t* data, uint32_t length, int32_t connectionId)
{
    // Only the answer of our own connection counts, and only a block that lies inside the packet; the sum
    // M + 12 of a 32-bit M from the peer could wrap, the difference cannot.
    if (connectionId != mConnectionId || length < kAnswerBlockOffset)
    {
        return;
    }
    const uint64_t blockLength = ReadU32(data + 7);
    // A packet of 40 bytes can hold a block of at most 40 - 12 = 28. A zero flag byte at 11 means
    // the block is not taken, and Query then reports kNoAnswer.
    if (blockLength > uint64_t{length} - kAnswerBlockOffset || data[11] == 0)
    {
        return;
    }
    // Read into a local first, so a block that cannot be parsed leaves mAnswer and the state
    // untouched.
    KynNameValue answer;
    if (!answer.DeserializeBinary(data + kAnswerBlockOffset, static_cast<size_t>(blockLength)))
    {
        GetKynLogger().LogF(3, u"DB Proxy answer of %u bytes could not be read",
                            static_cast<uint32_t>(blockLength));
        return;
    }
    mAnswer = std::move(answer);
    mState = kAnswerReceived;
}

// Returns kAnswered only when a readable answer arrived; otherwise result is left as it was. The
// call may block for the connection wait as well as the answer wait.
int32_t KYNDBProxyClient::Query(const std::u16string& text, const KYNDBParamList& params,
                                KynNameValue& result, int32_t kind)
{
    if (text.size() >= kTextUnits)
    {
        GetKynLogger().LogF(3, u"DB Proxy query text of %u characters does not fit the request; not sent",
                            static_cast<uint32_t>(text.size()));
        return kNoAnswer;
    }
    // A lost connection is opened again on demand, which needs an earlier Connect to have stored
    // the host.
    if (mConnectionId == kNoConnection)
    {
        if (mHost.empty() || !StartAndConnect())
        {
            return kNoAnswer;
        }
    }
    std::unique_ptr<uint8_t[]> block;
    uint32_t blockLength = 0;
    if (!params.empty())
    {
        ConvertParamsToNameValue(params).SerializeBinary(block, blockLength, false);
    }
    // Kind at 7, block length at 11 and text at 15, so ten characters fill bytes 15 to 34. The
    // parameter block starts at kQueryHeaderBytes however short the text is, and the zero fill
    // covers the gap.
    std::vector<uint8_t> packet(kQueryHeaderBytes + blockLength, 0);
    WriteHeader(packet.data(), kTypeQuery, 0);
    WriteU32(packet.data() + 7, static_cast<uint32_t>(kind));
    WriteU32(packet.data() + 11, blockLength);
    std::memcpy(packet.data() + 15, text.data(), text.size() * sizeof(char16_t));
    if (blockLength > 0)
    {
        std::memcpy(packet.data() + kQueryHeaderBytes, block.get(), blockLength);
    }
    // Whatever arrived before this query is not its answer.
    Update();
    // That Update may have brought a drop or a disconnect notice; this query then fails, and the
    // next one reconnects.
    if (mConnectionId == kNoConnection)
    {
        return kNoAnswer;
    }
    // Clears a kAnswerReceived left by the previous query or by the Update above, so that only an
    // answer arriving from here on counts.
    mState = kConnected;
    Send(packet.data(), static_cast<uint32_t>(packet.size()), NetPriority::High,
         NetReliability::ReliableOrdered, 0, mConnectionId);
    WaitForAnswer();
    if (mState != kAnswerReceived)
    {
        return kNoAnswer;
    }
    result = mAnswer;
    return kAnswered;
}

// Ends at the first Update that handled a packet, at the loss of the connection or at the time
// limit; Query tells these apart by checking mState.
void KYNDBProxyClient::WaitForAnswer()
{
    const uint32_t start = NetPeer::GetTimeMs();
    while (mConnectionId != kNoConnection)
    {
        if (Update())
        {
            return;
        }
        if (NetPeer::GetTimeMs() - start > mAnswerTimeoutMs)
        {
            // The proxy may still answer; on a fresh connection that answer can never meet a later query.
            GetKynLogger().LogF(3, u"DB Proxy query timed out after %u ms; the connection is closed",
                                mAnswerTimeoutMs);
            CloseConnection(mConnectionId, false);
            return;
        }
        std::this_thread::yield();
    }
}

KynNameValue KYNDBProxyClient::ConvertParamsToNameValue(const KYNDBParamList& params)
{
    KynNameValue set;
    for (const KYNDBParam& param : params)
    {
        // One leading '@' is dropped: "@id" and "id" both give the key "id".
        const std::u16string key =
            !param.name.empty() && param.name[0] == u'@' ? param.name.substr(1) : param.name;
        const KynTypedValue& v = param.value;
        switch (param.type)
        {
        case KYNDBParam::VT_NULL:
            set.SetNone(key);
            break;
        case KYNDBParam::VT_I2:
        case KYNDBParam::VT_BOOL:
            // The cast keeps the low 16 bits and their sign, so 65535 becomes -1.
            set.SetInt32(key, static_cast<int>(static_cast<int16_t>(v.ReadInt32())));
            break;
        case KYNDBParam::VT_I4:
        case KYNDBParam::VT_INT:
            set.SetInt32(key, static_cast<int>(v.ReadInt32()));
            break;
        case KYNDBParam::VT_R4:
            set.SetFloat(key, v.ReadFloat());
            break;
        case KYNDBParam::VT_R8:
            set.SetDouble(key, v.ReadDouble());
            break;
        case KYNDBParam::VT_BSTR:
            set.SetWString(key, v.ReadWString());
            break;
        case KYNDBParam::VT_I1:
        case KYNDBParam::VT_UI1:
            // Bytes go out as 0 to 255, so a stored -1 is sent as 255.
            set.SetInt32(key, static_cast<int>(static_cast<uint8_t>(v.ReadInt32())));
            break;
        case KYNDBParam::VT_UI2:
            set.SetInt32(key, static_cast<int>(static_cast<uint16_t>(v.ReadInt32())));
            break;
        case KYNDBParam::VT_UI4:
        case kVarTypeUInt:
            set.SetUInt32(key, static_cast<unsigned int>(v.ReadUInt32()));
            break;
        case KYNDBParam::VT_I8:
            set.SetInt64(key, v.ReadInt64());
            break;
        case KYNDBParam::VT_UI8:
            set.SetUInt64(key, v.ReadUInt64());
            break;
        case KYNDBParam::VT_ARRAY_UI1:
        case KYNDBParam::VT_BLOB:
        {
            std::vector<uint8_t> bytes;
            // An empty or unreadable blob adds no entry under its key, whereas VT_NULL records the
            // key through SetNone.
            if (v.GetBlob(bytes) && !bytes.empty())
            {
                set.SetBlob(key, bytes);
            }
            break;
        }
        // A parameter of another type is left out of the set without a message.
        default:
            break;
        }
    }
    return set;
}
