/*
 * Ties a scratch directory's lifetime to an object, resolving names against it and reading files
 * back as raw bytes.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// A fresh folder under /tmp for one test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to
        // a literal.
        char pattern[] = "/tmp/kvaudio-XXXXXX";
        if (::mkdtemp(pattern))
            m_root = pattern;
        EXPECT_FALSE(m_root.empty());
    }
    ~TempFolder()
    {
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }

    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    std::string Contents(const std::string& name) const
    {
        // A file that cannot be opened yields an empty string, just as an empty file does.
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_root;
};
