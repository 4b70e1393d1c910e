/*
 * Lets tests run procedural geometry without an engine behind it and see what it asked for.
 * FakeServices appends the calls it receives to public vectors in call order and completes no
 * texture request by itself. LoggedLines gathers log lines in static storage under a lock: a test
 * calls Start, runs its code and collects the lines with Take.
 */
#pragma once

#include "kynresmgr2/ProceduralServices.h"
#include "kynutil/KynLogger.h"

#include <mutex>
#include <string>
#include <vector>

// Records what procedural geometry asks of its services; texture requests wait until a test completes them.
class FakeServices : public ProceduralServices
{
public:
    struct RenderCall
    {
        bool m_bAdd;
        const NiAVObject* m_pkNode;
        int32_t m_iMode;
        int32_t m_iPass;
        bool operator==(const RenderCall&) const = default;
    };
    struct TextureRequest
    {
        std::u16string m_kName;
        TextureDone m_kDone;
    };

    void AddRenderObject(NiAVObject* pkNode, int32_t iMode, int32_t iPass) override
    {
        m_kRender.push_back({true, pkNode, iMode, iPass});
    }
    // A removal carries no mode or pass, so both are recorded as 0.
    void RemoveRenderObject(NiAVObject* pkNode) override { m_kRender.push_back({false, pkNode, 0, 0}); }
    void RequestTexture(const std::u16string& kName, TextureDone kDone) override
    {
        m_kRequests.push_back({kName, std::move(kDone)});
    }
    void ReleaseTexture(const std::u16string& kName) override { m_kReleased.push_back(kName); }
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>& kHull, float fHeight) override
    {
        m_kShapeHulls.push_back(kHull);
        m_kShapeHeights.push_back(fHeight);
        // Shape numbers follow the order of creation from 101 on, so they are never 0 and shape
        // 101 + i belongs to m_kShapeHulls[i].
        return static_cast<uint32_t>(m_kShapeHulls.size()) + 100;
    }
    void ReleaseVolumeShape(uint32_t uiShape) override { m_kReleasedShapes.push_back(uiShape); }

    std::vector<RenderCall> m_kRender;
    std::vector<TextureRequest> m_kRequests;
    std::vector<std::u16string> m_kReleased;
    std::vector<std::vector<NiPoint3>> m_kShapeHulls;
    std::vector<float> m_kShapeHeights;
    std::vector<uint32_t> m_kReleasedShapes;
};

// Keeps the process logger's warnings and errors for the tests that look at them.
class LoggedLines : public KynLogger::Reporter
{
public:
    LoggedLines() : Reporter(3) {}
    bool Log(const char16_t* pcText, int32_t) override
    {
        std::lock_guard<std::mutex> kLock(s_kLock);
        s_kLines.emplace_back();
        for (const char16_t* p = pcText; *p; ++p)
        {
            // Each UTF-16 unit is cut to one char, so only ASCII text comes through unchanged.
            s_kLines.back().push_back(static_cast<char>(*p));
        }
        return true;
    }
    // Installs the reporter once and forgets what was logged before.
    static void Start()
    {
        static std::once_flag s_kOnce;
        // The logger takes ownership of the reporter and outlasts a single test; adding one per
        // test would record every line several times.
        std::call_once(s_kOnce, [] { GetKynLogger().AddReporter(std::make_unique<LoggedLines>()); });
        Take();
    }
    static std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> kLock(s_kLock);
        return std::exchange(s_kLines, {});
    }

private:
    static inline std::mutex s_kLock;
    static inline std::vector<std::string> s_kLines;
};
