#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // The kill goes to the child's whole process group, so that a save that runs a tool as a process of its
    // own is killed with it.
    bool killGroup = false;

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
                if (killGroup)
                {
                    ::setpgid(0, 0);
                }
                for (int version = 0;; version ^= 1)
                {
                    save(version);
                }
            }
            if (killGroup)
            {
                // Also here, so that the group exists whichever of the two runs first.
                ::setpgid(child, child);
            }
            ::usleep(static_cast<useconds_t>(random() % static_cast<uint32_t>(maxDelayMicroseconds)));
            ::kill(killGroup ? -child : child, SIGKILL);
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

    // What is wrong with the file at the path: empty when it holds one of the whole contents.
    static std::string CheckWhole(const std::string& path, const std::vector<std::string>& wholes)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            return path + " is missing";
        }
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const std::string& whole : wholes)
        {
            if (content == whole)
            {
                return {};
            }
        }
        return path + " holds " + std::to_string(content.size()) + " bytes of no whole version";
    }

    // The files of the folder (and below) that a write leaves only while it is unfinished: temporary files
    // ("~" at the end) and commit marks ("~commit"); empty when there are none.
    static std::string Leftovers(const std::string& folder)
    {
        std::string found;
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        {
            const std::string name = entry->path().filename().string();
            if (name.back() == '~' || name.find("~commit") != std::string::npos)
            {
                found += (found.empty() ? "" : " ") + name;
            }
        }
        return found;
    }

    // A writer that replaces one file whole, run as the program runs it: saved once for each version, then
    // killed while saving (the file must stay the original or one whole version) and run on a disk that
    // takes fewer bytes than the file (the save must answer false, keep the original and leave no temporary
    // file in the folder). The first problem found, or empty.
    std::string CheckWholeFileWriter(const std::string& path, const Save& save, rlim_t fullDiskBytes,
                                     const std::string& folder) const
    {
        std::vector<std::string> wholes;
        for (int version : {0, 1})
        {
            if (!save(version))
            {
                return "version " + std::to_string(version) + " was not saved";
            }
            std::ifstream file(path, std::ios::binary);
            wholes.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        if (wholes[0] == wholes[1])
        {
            return "both versions wrote the same file";
        }
        const std::string original = "the file before";
        const auto restore = [&]
        {
            std::error_code error;
            std::filesystem::remove(path + "~", error);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        };
        restore();
        wholes.push_back(original);
        std::string problem = Run(save, [&] { return CheckWhole(path, wholes); });
        if (!problem.empty())
        {
            return problem;
        }
        restore();
        if (SaveOnFullDisk(save, 1, fullDiskBytes))
        {
            return "a save on a full disk answered true";
        }
        problem = CheckWhole(path, {original});
        const std::string left = Leftovers(folder);
        return !problem.empty() ? "on a full disk " + problem
               : left.empty()   ? ""
                                : "a full disk left " + left;
    }

    // Runs a program (the first argument its path) and waits for it: its exit status, or -1 when it could
    // not run or did not exit by itself. For the saves of tools, which run as processes of their own.
    static int RunProgram(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
        {
            return -1;
        }
        if (child == 0)
        {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
        {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};
