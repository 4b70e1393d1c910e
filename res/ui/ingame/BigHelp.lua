-- The big help: a help text over the game ("setBigHelp"), shown by "Display", with an OK button that sends
-- "hlok". It shows nothing until the program first calls into it. "calls" keeps every call the program made.
movie = {width = 240, height = 120, frameRate = 30, background = 0x40C0C0}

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

add("rect", {name = "panel", x = 0, y = 0, width = 240, height = 120, color = 0x40C0C0})
local body = add("text", {name = "helpText", x = 10, y = 10, width = 220, size = 13, color = 0x102020, text = ""})
add("rect", {name = "helpOK", x = 80, y = 92, width = 80, height = 22, color = 0x206060, hit = true,
             onPress = function() fscommand("hlok", "") show(false) end})
add("text", {name = "helpOKLabel", x = 80, y = 95, width = 80, align = "center", size = 13, color = 0xFFFFFF,
             text = "%[UI_OK]"})

-- The help text in lines of at most 34 characters, five at most.
local function wrap(text)
    local lines, current = {}, ""
    for word in string.gmatch(text, "%S+") do
        local joined = current == "" and word or current .. " " .. word
        if current ~= "" and #joined > 34 then
            lines[#lines + 1] = current
            current = word
        else
            current = joined
        end
    end
    if current ~= "" then lines[#lines + 1] = current end
    while #lines > 5 do lines[#lines] = nil end
    return table.concat(lines, "\n")
end

function setBigHelp(text) record("setBigHelp", text) body.text = wrap(tostring(text or "")) end
function Display(visible) record("Display", visible) show(visible == true) end
function sendMessage(name, args) end
function onEndOfSequence(name) end
