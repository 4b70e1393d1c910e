/*
 * A background thread accepts a client, runs its whole dialogue in Session and then goes back for
 * the next one. ReadLine cuts the received bytes into lines through mPending, and Session picks a
 * reply from the start of the line. The test thread reads the results through Commands and Data,
 * which return copies under mLock. Both waiting loops wake after 50 ms to look at mStopping, so
 * destruction does not depend on a client leaving.
 */
#pragma once

#include "kynutil/HttpSocket.h"

#include <atomic>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A mail server on 127.0.0.1 for one session at a time: answers the SMTP dialogue and records every command
// and the message text it receives. It can offer AUTH PLAIN, refuse recipients, or never greet.
class FakeSmtpServer
{
public:
    struct Options
    {
        bool offerAuth = false;
        bool rejectRecipients = false;
        // Takes precedence over the two options above: Session returns before the dialogue they
        // belong to and records nothing.
        bool silent = false;
    };

    explicit FakeSmtpServer(Options options) : mOptions(options)
    {
        mSocket.Listen(HttpSocket::kLoopback, 0, 0, 4, false);
        // Started in the constructor body because Serve uses mStopping, mLock and other members
        // declared after mThread, which exist by then.
        mThread = std::thread([this] { Serve(); });
    }
    FakeSmtpServer() : FakeSmtpServer(Options{}) {}
    ~FakeSmtpServer()
    {
        mStopping = true;
        mThread.join();
    }

    unsigned short GetPort() const { return mSocket.GetPort(); }
    std::vector<std::string> Commands() const
    {
        std::lock_guard hold(mLock);
        return mCommands;
    }
    std::string Data() const
    {
        std::lock_guard hold(mLock);
        return mData;
    }

private:
    void Serve()
    {
        while (!mStopping)
        {
            pollfd waiting{mSocket.GetFd(), POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int fd = ::accept(mSocket.GetFd(), nullptr, nullptr);
            if (fd < 0)
                continue;
            Session(fd);
            ::close(fd);
        }
    }

    // One line without its CR LF; false when the client went away or the server is stopping.
    bool ReadLine(int fd, std::string& line)
    {
        line.clear();
        for (;;)
        {
            // Looks in the buffer before receiving, since one recv can bring several lines or part
            // of one: "DATA\r\nSub" yields DATA and leaves Sub for the next call.
            const size_t end = mPending.find("\r\n");
            if (end != std::string::npos)
            {
                line = mPending.substr(0, end);
                mPending.erase(0, end + 2);
                return true;
            }
            pollfd waiting{fd, POLLIN, 0};
            if (mStopping)
                return false;
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            char chunk[4096];
            const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return false;
            mPending.append(chunk, static_cast<size_t>(got));
        }
    }

    void Reply(int fd, const std::string& text) { SendAll(fd, text.data(), text.size()); }

    void Session(int fd)
    {
        // Bytes left over from the previous client must not be read as this one's first command.
        mPending.clear();
        std::string line;
        if (mOptions.silent)
        {
            while (ReadLine(fd, line))
            {
            }
            return;
        }
        Reply(fd, "220 fake.test ESMTP\r\n");
        while (ReadLine(fd, line))
        {
            {
                std::lock_guard hold(mLock);
                mCommands.push_back(line);
            }
            // "AUTH PLAIN" and a space make 11 characters, so a longer line carries the
            // credentials and gets 235; otherwise 334 asks for them. They then come as a line of
            // their own, recognised by having no space and following an AUTH line. That line is at
            // size() - 2 because the current one is already stored.
            const std::string verb = line.substr(0, 4);
            if (verb == "EHLO")
                Reply(fd, mOptions.offerAuth ? "250-fake.test\r\n250 AUTH PLAIN\r\n" : "250 fake.test\r\n");
            else if (verb == "AUTH")
                Reply(fd, line.size() > 11 ? "235 ok\r\n" : "334 \r\n");
            else if (verb == "RCPT")
                Reply(fd, mOptions.rejectRecipients ? "550 no such user\r\n" : "250 ok\r\n");
            else if (verb == "DATA")
            {
                Reply(fd, "354 go on\r\n");
                std::string data;
                while (ReadLine(fd, line) && line != ".")
                    data += line + "\r\n";
                {
                    // Stored before the 250 goes out, so a client that has seen the reply finds
                    // the text in Data. A later message replaces it.
                    std::lock_guard hold(mLock);
                    mData = data;
                }
                Reply(fd, "250 queued\r\n");
            }
            else if (verb == "QUIT")
            {
                Reply(fd, "221 bye\r\n");
                return;
            }
            else if (mCommands.size() > 1 && mCommands[mCommands.size() - 2].rfind("AUTH", 0) == 0 &&
                     line.find(' ') == std::string::npos && verb != "MAIL")
                Reply(fd, "235 ok\r\n");
            else
                Reply(fd, "250 ok\r\n");
        }
    }

    Options mOptions;
    HttpSocket mSocket;
    std::thread mThread;
    std::atomic<bool> mStopping = false;
    mutable std::mutex mLock;
    std::vector<std::string> mCommands;
    std::string mData;
    std::string mPending;
};
