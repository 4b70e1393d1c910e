/*
 * Runs a game server for testing in one thread of polling, with its settings taken from the
 * command line and its passwords from the environment. The options are parsed first, then the host
 * is built, the server inside it is configured, and only then are the two ports opened. After that
 * a loop polls the host and prints whatever the server has newly recorded, until a signal or the
 * time limit ends it. The exit code is 2 for bad arguments, 1 when the host does not start and 0
 * after a normal run.
 */
#include "kyntestserver/KynTestServerHost.h"
#include "kynutil/KynStringConvert.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// The one type a signal handler may portably write; volatile makes the main loop read it afresh on
// each pass.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int)
{
    gStop = 1;
}

std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* at = text; *at != 0; ++at)
    {
        // One byte becomes one UTF-16 unit. Without the cast a signed char would be sign-extended:
        // byte 0xE9 would give 0xFFE9 instead of 0x00E9.
        out.push_back(static_cast<unsigned char>(*at));
    }
    return out;
}

// A GM level is a whole number from 0 to 9; anything else is refused with the usage.
bool ParseGMLevel(const char* text, long& level)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Text without digits leaves end at text, and "3x" leaves it at the x. A number too large for
    // a long comes back as LONG_MAX, so the range test refuses it too. The caller's level is
    // written only on success.
    if (end == text || *end != 0 || value < 0 || value > 9)
    {
        return false;
    }
    level = value;
    return true;
}

const char* kUsage =
    "usage: kyntestserver [--auth-port N] [--world-port N] [--account NAME] [--seconds N]\n"
    "                     [--other-player-seconds N] [--log-movement] [--gm-level N]\n"
    "  --other-player-seconds N  the other player walks N seconds, then leaves (0, the default: it stays;\n"
    "                            a negative N: no other player)\n"
    "  --log-movement            prints the position of each movement update of the client as it comes\n"
    "  --gm-level N              the logged-in character plays at GM level N, 0 to 9 (default 1; 6 and up\n"
    "                            may switch the world editor on with /qmedit on)\n"
    "  the connection password comes from KYN_CONNECTION_PASSWORD (default \"kynnet\"), the\n"
    "  account's password from KYN_LOGIN_PASSWORD; neither is taken from the command line\n";
} // namespace

// The local test server: listens on 127.0.0.1 only, until SIGINT or SIGTERM or the given number of seconds.
int main(int argc, char** argv)
{
    uint16_t authPort = 1001;
    uint16_t worldPort = 2002;
    const char* connectionPassword = std::getenv("KYN_CONNECTION_PASSWORD");
    // Copied at once, because the later getenv call for the account's password may overwrite the
    // returned text.
    const std::string password = connectionPassword != nullptr ? connectionPassword : "kynnet";
    std::string account;
    long seconds = 0;
    float otherPlayerSeconds = 0.0f;
    bool logMovement = false;
    long gmLevel = KynTestServer::kTesterGMLevel;
    for (int i = 1; i < argc; ++i)
    {
        // An option that needs a value but stands last matches none of its branches and ends in
        // the usage.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--auth-port") == 0 && hasValue)
        {
            authPort = static_cast<uint16_t>(std::atoi(argv[++i]));
        }
        else if (std::strcmp(argv[i], "--world-port") == 0 && hasValue)
        {
            worldPort = static_cast<uint16_t>(std::atoi(argv[++i]));
        }
        else if (std::strcmp(argv[i], "--account") == 0 && hasValue)
        {
            account = argv[++i];
        }
        else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue)
        {
            seconds = std::atol(argv[++i]);
        }
        else if (std::strcmp(argv[i], "--other-player-seconds") == 0 && hasValue)
        {
            otherPlayerSeconds = std::strtof(argv[++i], nullptr);
        }
        else if (std::strcmp(argv[i], "--gm-level") == 0 && hasValue && ParseGMLevel(argv[i + 1], gmLevel))
        {
            // The condition only looked at the value, so a refused level falls through to the
            // usage; an accepted one is skipped here.
            ++i;
        }
        else if (std::strcmp(argv[i], "--log-movement") == 0)
        {
            logMovement = true;
        }
        else
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    KynTestServerHost host(password);
    if (!account.empty())
    {
        const char* accountPassword = std::getenv("KYN_LOGIN_PASSWORD");
        // An empty variable counts as a missing one.
        if (accountPassword == nullptr || accountPassword[0] == 0)
        {
            std::fputs("kyntestserver: --account needs KYN_LOGIN_PASSWORD\n", stderr);
            return 2;
        }
        host.GetServer().SetAccount(Widen(account.c_str()), Widen(accountPassword));
    }
    // The moderation takes the words of the sample word list of the tree it runs in.
    host.GetServer().GetAcceptedWords().LoadFile(u"res/chatplus_en_US.txt");
    // The time runs from the other player's appearance and starts again with each new entry into
    // the world.
    host.GetServer().SetOtherPlayerLifetime(otherPlayerSeconds);
    // The cast loses nothing, as ParseGMLevel lets only 0 to 9 through.
    host.GetServer().SetGMLevel(static_cast<uint8_t>(gmLevel));
    if (!host.Start(authPort, worldPort))
    {
        return 1;
    }
    // The login answer passes this address on to the client, which finds the world server by it.
    // The port is read back from the host, hence after Start.
    host.GetServer().SetWorldAddress(u"127.0.0.1", host.GetWorldPort());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("kyntestserver: authentication on 127.0.0.1:%u, world on 127.0.0.1:%u, GM level %ld\n",
                static_cast<unsigned>(host.GetAuthPort()), static_cast<unsigned>(host.GetWorldPort()),
                gmLevel);
    // Output to a pipe or file is buffered in blocks; the flush lets a waiting script see the line
    // at once.
    std::fflush(stdout);
    // A steady clock keeps the limit right when the system time is changed. With zero or fewer
    // seconds the loop never consults it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const KynTestServer::Received& received = host.GetServer().GetReceived();
    // Each counter is the index of the first entry not yet printed, so its list may only grow at
    // the end. With chatLogged at 3 and five chat lines recorded, entries 3 and 4 are printed and
    // the counter stops at 5.
    size_t logged = 0;
    size_t loginsLogged = 0;
    size_t chatLogged = 0;
    size_t linesLogged = 0;
    size_t emotesLogged = 0;
    size_t zoneLogged = 0;
    const std::vector<std::string>& zoneEvents = host.GetServer().GetZonePlay().GetEvents();
    size_t fallsLogged = 0;
    while (gStop == 0 && (seconds <= 0 || std::chrono::steady_clock::now() < end))
    {
        // Polled before the printing, so that what arrives now is shown in the same pass, even if
        // it is the last one.
        host.Poll();
        // What a player typed, as it arrived: the login names and the chat lines, in UTF-8.
        for (; loginsLogged < received.loginNames.size(); ++loginsLogged)
        {
            std::printf("kyntestserver: login as \"%s\"\n",
                        WStringToUTF8(received.loginNames[loginsLogged]).c_str());
            std::fflush(stdout);
        }
        for (; chatLogged < received.chat.size(); ++chatLogged)
        {
            std::printf("kyntestserver: chat \"%s\"\n", WStringToUTF8(received.chat[chatLogged]).c_str());
            std::fflush(stdout);
        }
        for (; linesLogged < received.typedLines.size(); ++linesLogged)
        {
            std::printf("kyntestserver: typed line \"%s\"\n",
                        WStringToUTF8(received.typedLines[linesLogged]).c_str());
            std::fflush(stdout);
        }
        for (; emotesLogged < received.emotes.size(); ++emotesLogged)
        {
            std::printf("kyntestserver: emote %d played\n", static_cast<int>(received.emotes[emotesLogged]));
            std::fflush(stdout);
        }
        // The sample zone's play as it goes: the mission, the crate, the flag, the vendor.
        for (; zoneLogged < zoneEvents.size(); ++zoneLogged)
        {
            std::printf("kyntestserver: zone: %s\n", zoneEvents[zoneLogged].c_str());
            std::fflush(stdout);
        }
        // One entry stands for one fall: the server records no other until the player's height is
        // back above its limit.
        for (; fallsLogged < received.fallsOut.size(); ++fallsLogged)
        {
            const NiPoint3& at = received.fallsOut[fallsLogged];
            std::printf(
                "kyntestserver: the player fell out of the zone at %.1f %.1f %.1f and is sent back to the "
                "spawn point\n",
                at.x, at.y, at.z);
            std::fflush(stdout);
        }
        // Without --log-movement the positions still pile up unprinted, and their number appears
        // in the closing line.
        for (; logMovement && logged < received.positions.size(); ++logged)
        {
            const NiPoint3& at = received.positions[logged];
            std::printf("kyntestserver: movement %zu at %.3f %.3f %.3f\n", logged + 1, at.x, at.y, at.z);
            std::fflush(stdout);
        }
        // Keeps the loop from taking a whole processor core while nothing arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Refused logins are counted among the attempts too: three tries with one wrong password print
    // 3 logins, 1 refused.
    std::printf("kyntestserver: %u logins, %u refused, %zu movement updates\n", received.loginAttempts,
                received.refusedLogins, received.positions.size());
    return 0;
}
