#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Shows that a writer's saves survive a kill at any moment: a child process saves two versions of a
// document alternately, without end, and is killed after a random delay; after every kill the check says
// what it found wrong on disk (empty when the file is one whole version, or the original).
struct KynKillHarness
{
    // save(version) writes version 0 or 1 and answers whether it succeeded.
    using Save = std::function<bool(int version)>;
    using Check = std::function<std::string()>;

    uint32_t seed = 20261219;
    int kills = 100;
    int maxDelayMicroseconds = 4000;

    // The first failure found, or empty after every kill checked out.
    std::string Run(const Save& save, const Check& check) const
    {
        std::mt19937 random(seed);
        for (int kill = 0; kill < kills; ++kill)
        {
            const pid_t child = ::fork();
            if (child < 0)
            {
                return "fork failed";
            }
            if (child == 0)
            {
                for (int version = 0;; version ^= 1)
                {
                    save(version);
                }
            }
            ::usleep(static_cast<useconds_t>(random() % static_cast<uint32_t>(maxDelayMicroseconds)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            std::string problem = check();
            if (!problem.empty())
            {
                return "after kill " + std::to_string(kill) + ": " + problem;
            }
        }
        return {};
    }

    // Runs the save in a child whose files may not grow past the limit, as on a full disk; answers the
    // child's answer (false also when it could not run).
    static bool SaveOnFullDisk(const Save& save, int version, rlim_t byteLimit)
    {
        const pid_t child = ::fork();
        if (child < 0)
        {
            return false;
        }
        if (child == 0)
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{byteLimit, byteLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(save(version) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A document of the size whose every byte says which version it belongs to and where it stands.
    static std::string Version(int version, size_t size)
    {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i)
        {
            text[i] = static_cast<char>((i * 31 + static_cast<size_t>(version) * 17 + 5) & 0xFF);
        }
        if (size >= 4)
        {
            text.replace(0, 4, version == 0 ? "VER0" : "VER1");
        }
        return text;
    }
};
