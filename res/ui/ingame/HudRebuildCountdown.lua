-- The rebuild countdown: the seconds until a quick build falls apart, shown from "showCountdown" or
-- "showNewCountdown" until "hideCountdown". Asked for its place ("getPosition") it answers "rdpo" with it.
-- It shows nothing until the program first calls into it. "calls" keeps every call the program made.
movie = {width = 160, height = 80, frameRate = 30, background = 0x208080}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local panel = ui.rect{name = "panel", x = 0, y = 0, width = 160, height = 80, color = 0x208080, visible = false}
local title = ui.text{name = "heading", x = 0, y = 8, width = 160, align = "center", size = 13, color = 0xFFFFFF,
                      text = "%[REBUILD_COUNTDOWN]", visible = false}
local seconds = ui.text{name = "seconds", x = 0, y = 30, width = 160, align = "center", size = 30, color = 0xFFFFFF,
                        text = "", visible = false}
local kSeconds = 10
local left = 0

local function show(visible)
    panel.visible = visible
    title.visible = visible
    seconds.visible = visible
end

function showCountdown(...) record("showCountdown", ...) left = kSeconds show(true) end
function showNewCountdown(...) record("showNewCountdown", ...) left = kSeconds show(true) end
function hideCountdown(...) record("hideCountdown", ...) show(false) end
function getPosition(...) record("getPosition", ...) fscommand("rdpo", "0,0") end

function onEnterFrame(step)
    if not panel.visible then return end
    left = math.max(0, left - (step or 0))
    seconds.text = tostring(math.ceil(left))
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
