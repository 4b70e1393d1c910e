/*
 * Drives one process-wide audio core through a fake engine and reads back what it did. SetUp moves
 * into a temporary working folder, installs the fake and only then creates the core; TearDown
 * undoes this in the opposite order. Tests then look at three traces: the calls the fake recorded,
 * the captured reports, and the binary log, which Records splits into records by the library's own
 * tag table. Derived fixtures run this SetUp before they add projects or categories to the engine.
 */
#pragma once

#include "KVAudioCommon/KVAudioDiagnosticLogger.h"
#include "KVAudioCore/CKVAudioCore.h"
#include "ReportCapture.h"
#include "TempFolder.h"
#include "platform/audio/FakeAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Custom allocation functions for the options of a core without a pool; never called by the fake.
inline void* Allocate(uint32_t, uint32_t)
{
    return nullptr;
}
inline void* Reallocate(void*, uint32_t, uint32_t)
{
    return nullptr;
}
inline void Free(void*, uint32_t) {}

// The core made as the process makes it, over the fake engine, with every report kept; each case runs in a
// fresh working folder, where the diagnostic log goes.
class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path(""));
        AudioEngine::Install(&engine);
        ASSERT_TRUE(KVAudio::CKVAudioCore::CreateInstance());
        core = KVAudio::CKVAudioCore::GetInstance();
    }
    void TearDown() override
    {
        // The core goes while the fake is still installed, so its destruction never runs without
        // an engine.
        KVAudio::CKVAudioCore::DestroyInstance();
        AudioEngine::Install(nullptr);
        std::filesystem::current_path(m_previousFolder);
    }

    bool Called(const std::string& call) const
    {
        return std::find(engine.calls.begin(), engine.calls.end(), call) != engine.calls.end();
    }
    // Matches at position 0 only, so a prefix found later in a call doesn't count; an empty prefix
    // counts every call.
    size_t CountCalls(const std::string& prefix) const
    {
        return size_t(std::count_if(engine.calls.begin(), engine.calls.end(),
                                    [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    // A report of level 2 with the text "x" and a line end becomes "2 x"; only one line end is
    // dropped.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const auto& [level, text] : ReportCapture::Reports())
        {
            std::string narrow(text.begin(), text.end());
            if (!narrow.empty() && narrow.back() == '\n')
                narrow.pop_back();
            lines.push_back(std::to_string(level) + " " + narrow);
        }
        return lines;
    }

    // The diagnostic log's records of one tag, each record's data in order.
    std::vector<std::string> Records(const char* tag) const
    {
        const std::string log = m_folder.Contents("FMODDiagnosticLog.bin");
        std::vector<std::string> records;
        size_t at = 0;
        std::string lastTag;
        int32_t indexInGroup = 0;
        std::string previous;
        // Each record has a 12-byte head, with the tag in its bytes 4 to 11, then the data. An
        // empty log gives no records.
        while (at + 12 <= log.size())
        {
            const std::string recordTag = log.substr(at + 4, 8);
            const KVAudio::KVAudioDiagTagInfo* info = nullptr;
            for (int32_t i = 0; i < int32_t(KVAudio::KVAudioDiagTag::Count); ++i)
            {
                const KVAudio::KVAudioDiagTagInfo& row =
                    KVAudio::GetKVAudioDiagTagInfo(KVAudio::KVAudioDiagTag(i));
                if (std::memcmp(row.tag, recordTag.data(), 8) == 0)
                    info = &row;
            }
            EXPECT_NE(nullptr, info) << recordTag;
            // Without a table row the data's size is unknown, so the next record can't be found.
            if (!info)
                break;
            // Records of one tag in a row step through its sizes and wrap: with a recordCount of
            // 2, three of them get the indexes 0, 1, 0.
            indexInGroup =
                (recordTag == lastTag && indexInGroup + 1 < info->recordCount) ? indexInGroup + 1 : 0;
            lastTag = recordTag;
            // A size of -1 is a name whose length the record before it holds.
            const int32_t rowSize = info->recordCount == 0 ? 0 : info->recordSizes[indexInGroup];
            const size_t size = rowSize >= 0 ? size_t(rowSize) : size_t(Int(previous));
            previous = log.substr(at + 12, size);
            // The tag is padded with spaces to 8 characters, as in the log, and must not be
            // longer.
            if (recordTag == std::string(tag).append(8 - std::strlen(tag), ' ').substr(0, 8))
                records.push_back(previous);
            at += 12 + size;
        }
        return records;
    }
    static int32_t Int(const std::string& record)
    {
        int32_t value = 0;
        // A record shorter than four bytes leaves the other bytes zero, and an empty one gives 0.
        std::memcpy(&value, record.data(), std::min(record.size(), sizeof value));
        return value;
    }
    std::vector<int32_t> IntRecords(const char* tag) const
    {
        std::vector<int32_t> values;
        for (const std::string& record : Records(tag))
            values.push_back(Int(record));
        return values;
    }

    static KVAudio::KVAudioCoreOptions LoggedOptions()
    {
        KVAudio::KVAudioCoreOptions options;
        options.optionFlags = KVAudio::KVAudioCoreOptions::kDiagnosticLog;
        return options;
    }

    TempFolder m_folder;
    std::filesystem::path m_previousFolder;
    ReportCapture reports;
    FakeAudioEngine engine;
    // Not owned: TearDown destroys the instance this points to.
    KVAudio::CKVAudioCore* core = nullptr;
};
