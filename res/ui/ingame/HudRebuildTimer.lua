-- The rebuild timer: the time left to finish a quick build, counting down from "startTimer" (milliseconds)
-- with "addTime" adding to it, shown while "Display" says so. It shows nothing until the program first calls
-- into it. "calls" keeps every call the program made.
movie = {width = 160, height = 80, frameRate = 30, background = 0x808020}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local panel = ui.rect{name = "panel", x = 0, y = 0, width = 160, height = 80, color = 0x808020, visible = false}
local title = ui.text{name = "heading", x = 0, y = 8, width = 160, align = "center", size = 13, color = 0xFFFFFF,
                      text = "%[REBUILD_TIME_LEFT]", visible = false}
local clock = ui.text{name = "time", x = 0, y = 30, width = 160, align = "center", size = 30, color = 0xFFFFFF,
                      text = "", visible = false}
local left = 0

local function draw()
    local whole = math.max(0, math.ceil(left))
    clock.text = string.format("%d:%02d", math.floor(whole / 60), whole % 60)
end
local function show(visible)
    panel.visible = visible
    title.visible = visible
    clock.visible = visible
end

function Display(visible) record("Display", visible) show(visible == true) draw() end
function startTimer(milliseconds) record("startTimer", milliseconds) left = (tonumber(milliseconds) or 0) / 1000 draw() end
function addTime(milliseconds) record("addTime", milliseconds) left = left + (tonumber(milliseconds) or 0) / 1000 draw() end

function onEnterFrame(step)
    if left <= 0 then return end
    left = math.max(0, left - (step or 0))
    draw()
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
