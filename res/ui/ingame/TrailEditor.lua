-- The trail editor ("/traileditor" opens and closes it, "ToggleTrailsGUI"): the values of one trail kind, each
-- with a - and a + button, the kind's number with its own buttons, Load ("GetTemplateValues", answered by
-- "SetVars" with the kind's values) and Apply ("ModifyTrails" with the values shown, colours from 0 to 1).
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth = 960, 90, 300
local kRowHeight = 20
-- The values in the order they show, with the step of their buttons; "SetVars" names them as here, the
-- colours in lower case and from 0 to 255.
local kValues = {{"CardLife", 0.1}, {"ColorLife", 0.1}, {"BirthDelay", 0.05}, {"DeathDelay", 0.05},
                 {"MaxParticles", 1}, {"MinTailFade", 0.05}, {"TailFade", 0.05}, {"TexWidth", 0.1},
                 {"TexLength", 0.1}}
local kColours = {"cs", "cm", "ce"}
local kChannels = {"r", "g", "b", "a"}

local function tr(key) return "%[" .. key .. "]" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

local values = {}
local trailID = 1
local rows = {}
local names = {}
for _, entry in ipairs(kValues) do names[#names + 1] = {entry[1], entry[2]} end
for _, colour in ipairs(kColours) do
    for _, channel in ipairs(kChannels) do names[#names + 1] = {colour .. "_" .. channel, 5} end
end
local kHeight = 80 + #names * kRowHeight

add("rect", {name = "trailPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0x202830, alpha = 0.92,
             hit = true})
add("text", {name = "trailTitle", x = kLeft + 10, y = kTop + 6, size = 15, color = 0xFFFFFF, text = tr("TRAIL_EDITOR_TITLE")})
local idText = add("text", {name = "trailID", x = kLeft + 150, y = kTop + 6, size = 15, color = 0xFFE080, text = "1"})

local function draw()
    idText.text = tostring(trailID)
    for _, row in ipairs(rows) do
        local value = values[row.key]
        row.value.text = value ~= nil and string.format("%.2f", value) or "-"
    end
end

local function smallButton(name, x, y, label, onPress)
    add("rect", {name = name, x = x, y = y, width = 22, height = 16, color = 0x3A6EA5, hit = true, onPress = onPress})
    add("text", {name = name .. "Label", x = x, y = y + 1, width = 22, align = "center", size = 12, color = 0xFFFFFF,
                 text = label})
end
smallButton("trailPrevious", kLeft + 200, kTop + 6, "<", function() trailID = math.max(1, trailID - 1) draw() end)
smallButton("trailNext", kLeft + 226, kTop + 6, ">", function() trailID = trailID + 1 draw() end)

for i, entry in ipairs(names) do
    local y = kTop + 32 + (i - 1) * kRowHeight
    local row = {key = entry[1]}
    add("text", {name = "trailName" .. i, x = kLeft + 10, y = y, size = 12, color = 0xD0D8E0, text = entry[1]})
    row.value = add("text", {name = "trailValue" .. i, x = kLeft + 130, y = y, width = 70, align = "right", size = 12,
                             color = 0xFFFFFF, text = "-"})
    smallButton("trailLess" .. i, kLeft + 214, y, "-", function()
        if values[row.key] ~= nil then values[row.key] = math.max(0, values[row.key] - entry[2]) draw() end
    end)
    smallButton("trailMore" .. i, kLeft + 240, y, "+", function()
        if values[row.key] ~= nil then values[row.key] = values[row.key] + entry[2] draw() end
    end)
    rows[#rows + 1] = row
end

local function wideButton(name, x, labelKey, onPress)
    add("rect", {name = name, x = x, y = kTop + kHeight - 40, width = 90, height = 28, color = 0x3A6EA5, hit = true,
                 onPress = onPress})
    add("text", {name = name .. "Label", x = x, y = kTop + kHeight - 34, width = 90, align = "center", size = 13,
                 color = 0xFFFFFF, text = tr(labelKey)})
end
wideButton("trailLoad", kLeft + 10, "TRAIL_EDITOR_LOAD", function()
    ExternalInterface.call("sendMessage", "GetTemplateValues", {trailID = trailID})
end)
wideButton("trailApply", kLeft + 105, "TRAIL_EDITOR_APPLY", function()
    local args = {trailID = trailID, emoteString = ""}
    for _, entry in ipairs(kValues) do args[entry[1]] = values[entry[1]] or 0 end
    for _, colour in ipairs(kColours) do
        for _, channel in ipairs(kChannels) do
            args[string.upper(colour .. "_" .. channel)] = (values[colour .. "_" .. channel] or 0) / 255
        end
    end
    ExternalInterface.call("sendMessage", "ModifyTrails", args)
end)
wideButton("trailClose", kLeft + 200, "UI_CLOSE", function() show(false) end)

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleTrailsGUI" then
        show(not elements[1].visible)
        draw()
    elseif name == "SetVars" then
        for _, entry in ipairs(names) do
            local value = tonumber(args[entry[1]])
            if value ~= nil then values[entry[1]] = value end
        end
        draw()
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
