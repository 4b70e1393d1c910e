-- A flashing line across the middle of the screen ("setText"), shown by "Display" and fading after a few
-- seconds. "calls" keeps every call the program made.
movie = {width = 240, height = 80, frameRate = 30, background = 0xA02060}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local kSeconds = 3
local line = ui.text{name = "flashingText", x = 0, y = 28, width = 240, align = "center", size = 20, color = 0xFFE040,
                     text = "", visible = false}
local left = 0

function setText(text, ...) record("setText", text, ...) line.text = tostring(text or "") end
function Display(visible)
    record("Display", visible)
    line.visible = visible == true
    left = visible == true and kSeconds or 0
end
function onEnterFrame(step)
    if left <= 0 then return end
    left = left - (step or 0)
    line.alpha = (math.floor(left * 4) % 2 == 0) and 1 or 0.5
    if left <= 0 then line.visible = false end
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
