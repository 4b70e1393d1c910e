-- The display of the world editor's shader panel: placed by the build (the copy begins with the line that
-- names its scene). It shows the panel's name on its own colour, every call
-- the program makes into it with its arguments (the last one on the panel, all of them in "calls"), and a
-- button per command the panel's program side takes, which sends that command as the real movie would.

-- Per scene: its size and colour where the shipped layout puts it, the functions the program calls and the
-- commands (with the argument a button sends, if any). A pop-up (the scenes that load as the character enters
-- the world) shows nothing until the program first calls into it, as the game has nothing for it before.
local scenes = {
    QMShaderEditor = {width = 320, height = 120, background = 0x505050,
        functions = {"_root.SetShader"},
        commands = {{"Load"}, {"Save", "zone"}, {"Save"}, {"Appl", "1.0:2.0"}, {"quit"}}},
}

local this = scenes[sceneName] or {width = 160, height = 80, background = 0x404040, functions = {}, commands = {}}
movie = {width = this.width, height = this.height, frameRate = 30, background = this.background}

-- Every element the display adds, so that a pop-up can show them all at once.
local elements = {}
local function add(kind, fields)
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    if this.popup then
        element.visible = false
    end
    return element
end

-- A pop-up shows itself at the program's first call.
local function reveal()
    for _, element in ipairs(elements) do
        element.visible = true
    end
end

add("rect", {name = "panel", x = 0, y = 0, width = this.width, height = this.height, color = this.background})
add("text", {name = "title", x = 8, y = 8, text = tostring(sceneName), size = 16, color = 0xFFFFFF})
-- The latest calls, newest at the bottom, in the rows between the title and the buttons.
local rows = {}
for i = 1, math.max(1, math.floor((this.height - 50) / 14)) do
    rows[i] = add("text", {name = "status" .. (i > 1 and tostring(i) or ""), x = 8, y = 30 + (i - 1) * 14,
                           text = "", size = 11, color = 0xFFFFFF})
end
local status = rows[1]

-- Every call the program made, "name arg1 arg2 ..." each (undefined values as "nil").
calls = {}

local function show(name, ...)
    local line = name
    for i = 1, select("#", ...) do
        line = line .. " " .. tostring((select(i, ...)))
    end
    calls[#calls + 1] = line
    for i = 1, #rows do
        local shown = calls[#calls - #rows + i]
        rows[i].text = shown or ""
    end
end

for _, path in ipairs(this.functions) do
    local name = path:gsub("^_root%.", "")
    _G[name] = function(...)
        reveal()
        show(name, ...)
    end
end

-- The command buttons along the bottom edge.
local count = #this.commands
if count > 0 then
    local width = math.floor(this.width / count)
    for i, entry in ipairs(this.commands) do
        local code, argument = entry[1], entry[2] or ""
        local x = (i - 1) * width
        add("rect", {name = "button_" .. code .. "_" .. i, x = x + 1, y = this.height - 20, width = width - 2,
                     height = 18, color = 0x202020, hit = true, onPress = function() fscommand(code, argument) end})
        add("text", {name = "label_" .. code .. "_" .. i, x = x + 3, y = this.height - 18, text = code, size = 10,
                     color = 0xFFFFFF})
    end
end

-- A UI message shows its name.
function sendMessage(name, args) status.text = tostring(name) end
function onEndOfSequence(name) end
