-- The pet window: the commands for the player's pet (open, go home, follow, stay, come here, howl) and the
-- pet's action button, shown by "Display"; "ToggleCommandWindow" and "OpenPetCommandWindow" show or open its
-- commands, "SetDynamicActionButtonActive" lights the action button with its name. It shows nothing until the
-- program first calls into it. "calls" keeps every call the program made.
movie = {width = 240, height = 120, frameRate = 30, background = 0x406080}

calls = {}
local function record(name, ...)
    local line = name
    for i = 1, select("#", ...) do line = line .. " " .. tostring((select(i, ...))) end
    calls[#calls + 1] = line
end

local function tr(key) return "%[" .. key .. "]" end
local frame, commands = {}, {}
local function add(into, kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    into[#into + 1] = element
    return element
end
local function show(list, visible) for _, element in ipairs(list) do element.visible = visible end end

add(frame, "rect", {name = "panel", x = 0, y = 0, width = 240, height = 120, color = 0x406080})
add(frame, "text", {name = "petTitle", x = 8, y = 4, size = 13, color = 0xFFFFFF, text = tr("PET_WINDOW_TITLE")})
local function button(into, name, x, y, labelKey, code, argument)
    local back = add(into, "rect", {name = name, x = x, y = y, width = 74, height = 22, color = 0x203040, hit = true,
                                    onPress = function() fscommand(code, argument or "") end})
    local label = add(into, "text", {name = name .. "Label", x = x, y = y + 4, width = 74, align = "center", size = 11,
                                     color = 0xFFFFFF, text = tr(labelKey)})
    return back, label
end
button(frame, "petOpen", 84, 2, "PET_COMMANDS", "ptop")
button(frame, "petQuit", 162, 2, "UI_QUIT", "quit")
button(commands, "petHome", 4, 30, "PET_GO_HOME", "ptgh")
button(commands, "petFollow", 82, 30, "PET_FOLLOW", "ptfl")
button(commands, "petStay", 160, 30, "PET_STAY", "pt00")
button(commands, "petCome", 4, 58, "PET_COME_HERE", "ptst")
button(commands, "petHowl", 82, 58, "PET_HOWL", "ptem", "howl")
local action, actionLabel = button(frame, "petAction", 4, 92, "PET_ACTION", "ptab")
local shown, open = false, false

local function draw()
    show(frame, shown)
    show(commands, shown and open)
end

function Display(visible) record("Display", visible) shown = visible == true draw() end
function ToggleCommandWindow(...) record("ToggleCommandWindow", ...) shown = true open = not open draw() end
function OpenPetCommandWindow(...) record("OpenPetCommandWindow", ...) shown = true open = true draw() end
function SetDynamicActionButtonActive(active, name)
    record("SetDynamicActionButtonActive", active, name)
    shown = true
    action.color = active == true and 0x40A060 or 0x203040
    if type(name) == "string" and name ~= "" then actionLabel.text = name end
    draw()
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
