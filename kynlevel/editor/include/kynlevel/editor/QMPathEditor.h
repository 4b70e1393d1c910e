#pragma once

#include "kynlevel/editor/QMEditorTool.h"

#include <cstdint>

class BaseMessage;
class LevelPath;

// The path editor (mode 7, and the measuring tool's own): its waypoint editing comes with the path editor
// work; until then it keeps the path it lists and its function.
class QMPathEditor : public QMEditorTool
{
public:
    enum Function : int32_t
    {
        kFunctionNone = 0,
        kFunctionEdit = 2,
        kFunctionAdd = 3,
    };

    bool iSendMessage(BaseMessage& /*message*/) { return false; }
    void UpdateGUIMode() {}
    void AddPath(LevelPath* path) { m_path = path; }
    void SetCurrentPath(LevelPath* path) { m_current = path; }
    void RemovePath(LevelPath* path)
    {
        if (m_path == path)
            m_path = nullptr;
        if (m_current == path)
            m_current = nullptr;
    }
    LevelPath* GetCurrentPath() const { return m_current; }
    void SetFunction(int32_t function) { m_function = function; }
    int32_t GetFunction() const { return m_function; }

private:
    LevelPath* m_path = nullptr;
    LevelPath* m_current = nullptr;
    int32_t m_function = kFunctionNone;
};
