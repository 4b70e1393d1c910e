-- A floating text ("setFloatyText"), shown by "Display", with an OK button that sends "ftok". "calls" keeps
-- every call the program made.
movie = {width = 160, height = 80, frameRate = 30, background = 0x20A0A0}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

add("rect", {name = "panel", x = 0, y = 0, width = 160, height = 80, color = 0x20A0A0})
local body = add("text", {name = "floatyText", x = 6, y = 8, width = 148, size = 12, color = 0xFFFFFF, text = ""})
add("rect", {name = "floatyOK", x = 50, y = 54, width = 60, height = 20, color = 0x106060, hit = true,
             onPress = function() fscommand("ftok", "") end})
add("text", {name = "floatyOKLabel", x = 50, y = 57, width = 60, align = "center", size = 11, color = 0xFFFFFF,
             text = "%[UI_OK]"})

function setFloatyText(text) record("setFloatyText", text) body.text = tostring(text or "") end
function Display(visible) record("Display", visible) show(visible == true) end
function sendMessage(name, args) end
function onEndOfSequence(name) end
