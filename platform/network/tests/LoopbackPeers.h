/*
 * Drives one server and a growing list of clients from the calling thread and files each received
 * packet under its receiver. StartServer has to come before any client is added, because clients
 * connect to the port the server was given. Packets are only ever appended here, so wait
 * conditions count totals since the start and not new arrivals.
 */
#pragma once

#include "platform/network/NetPeer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A listening peer and connecting peers on 127.0.0.1, and a pump that polls them all until a condition holds.
struct LoopbackPeers
{
    using Packets = std::vector<std::unique_ptr<PlatformNetwork::NetPacket>>;

    PlatformNetwork::NetPeer server;
    // Held by pointer so that the reference AddClient returns stays valid when the vector grows.
    std::vector<std::unique_ptr<PlatformNetwork::NetPeer>> clients;
    Packets serverPackets;
    // Runs parallel to clients: entry i holds what clients[i] received.
    std::vector<Packets> clientPackets;

    bool StartServer(const std::string& password, uint16_t incoming = 4)
    {
        // Port 0 leaves the choice to the system; ServerPort reads back the result.
        if (!server.Startup(incoming, 0, "127.0.0.1"))
        {
            return false;
        }
        server.SetIncomingPassword(password);
        server.SetMaximumIncomingConnections(incoming);
        return true;
    }
    uint16_t ServerPort() const { return server.GetLocalAddress().port; }

    PlatformNetwork::NetPeer& AddClient(const std::string& password)
    {
        clients.push_back(std::make_unique<PlatformNetwork::NetPeer>());
        // Both vectors must grow together, since PollOnce uses one index for the two.
        clientPackets.emplace_back();
        clients.back()->Startup(1, 0, "127.0.0.1");
        // Set before Connect, which is not given a password itself.
        clients.back()->SetIncomingPassword(password);
        clients.back()->Connect("127.0.0.1", ServerPort());
        return *clients.back();
    }

    void PollOnce()
    {
        while (auto packet = server.Receive())
        {
            serverPackets.push_back(std::move(packet));
        }
        for (size_t i = 0; i < clients.size(); ++i)
        {
            while (auto packet = clients[i]->Receive())
            {
                clientPackets[i].push_back(std::move(packet));
            }
        }
    }

    // Polls until done() holds or the time is up; answers done().
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            PollOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static size_t Count(const Packets& packets, uint8_t id)
    {
        size_t count = 0;
        for (const auto& packet : packets)
        {
            count += packet->GetMessageId() == id ? 1 : 0;
        }
        return count;
    }
    // Connects one client with the right password and waits until both ends accepted.
    bool ConnectClient(const std::string& password)
    {
        // Taken before AddClient grows the list, so it is the new client's index. The server's
        // notices are counted over all clients: for the third client the index is 2 and the total
        // must be exactly 3. This holds only if every earlier client was accepted and
        // serverPackets still has their notices.
        const size_t index = clients.size();
        AddClient(password);
        return PumpUntil(
            [&]
            {
                return Count(clientPackets[index], PlatformNetwork::kNetConnectionRequestAccepted) == 1 &&
                       Count(serverPackets, PlatformNetwork::kNetNewIncomingConnection) == index + 1;
            });
    }
    PlatformNetwork::NetAddress ClientAddress(size_t index) const
    {
        PlatformNetwork::NetAddress address;
        // The client was started on port 0, so its real port has to be read from the peer.
        PlatformNetwork::NetAddress::Resolve("127.0.0.1", clients[index]->GetLocalAddress().port, address);
        return address;
    }
    PlatformNetwork::NetAddress ServerAddress() const
    {
        PlatformNetwork::NetAddress address;
        PlatformNetwork::NetAddress::Resolve("127.0.0.1", ServerPort(), address);
        return address;
    }
};
