#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The fuzz input as a file, for readers that take a path: one file per process in the temporary folder,
// rewritten for every input and removed when the program ends.
class FuzzInputFile
{
public:
    explicit FuzzInputFile(const char* name)
    {
        const char* temp = std::getenv("TMPDIR");
        m_folder = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/kynfuzz-" +
                   std::to_string(getpid()) + "-";
        m_name = name;
    }
    ~FuzzInputFile() { std::remove(GetPath().c_str()); }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // The path of the file now holding the bytes.
    const std::string& Write(const uint8_t* data, size_t size)
    {
        m_path = GetPath();
        if (std::FILE* file = std::fopen(m_path.c_str(), "wb"))
        {
            if (size != 0 && std::fwrite(data, 1, size, file) != size)
            {
                std::abort();
            }
            std::fclose(file);
            return m_path;
        }
        std::abort();
    }

    // Folder plus name is the path; the folder part ends in the process number, so runs side by side keep
    // apart.
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetName() const { return m_name; }
    std::string GetPath() const { return m_folder + m_name; }

private:
    std::string m_folder;
    std::string m_name;
    std::string m_path;
};
