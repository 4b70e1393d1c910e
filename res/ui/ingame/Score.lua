-- The score of a running activity ("UpdateScore"), shown while "ScoreDisplay" says so. It shows nothing until
-- the program first calls into it. "calls" keeps every call the program made.
movie = {width = 160, height = 80, frameRate = 30, background = 0x604020}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local panel = ui.rect{name = "panel", x = 0, y = 0, width = 160, height = 80, color = 0x604020, visible = false}
local title = ui.text{name = "heading", x = 0, y = 8, width = 160, align = "center", size = 13, color = 0xFFFFFF,
                      text = "%[SUMMARY_SCORE]", visible = false}
local score = ui.text{name = "score", x = 0, y = 30, width = 160, align = "center", size = 30, color = 0xFFFFFF,
                      text = "0", visible = false}

function ScoreDisplay(visible)
    record("ScoreDisplay", visible)
    panel.visible = visible == true
    title.visible = visible == true
    score.visible = visible == true
end
function UpdateScore(value) record("UpdateScore", value) score.text = tostring(math.floor(tonumber(value) or 0)) end
function sendMessage(name, args) end
function onEndOfSequence(name) end
