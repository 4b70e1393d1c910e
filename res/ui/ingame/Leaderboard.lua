-- The leaderboard of an activity: its title and kind of ranking, the columns' labels and a row per entry from
-- the table's values, column by column ("ToggleLeaderboard"), and a tip under it for doing better
-- ("ShowScoreTip"). The Close button takes it away.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth = 340, 120, 600
local kRows = 10
local kRowHeight = 24

local function textOf(value)
    if type(value) == "number" then return tostring(math.floor(value * 100 + 0.5) / 100) end
    return type(value) == "string" and value or ""
end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

local kHeight = 120 + kRows * kRowHeight
add("rect", {name = "boardPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF0F0EC, hit = true})
add("rect", {name = "boardBand", x = kLeft, y = kTop, width = kWidth, height = 34, color = 0x2B6A4A})
local title = add("text", {name = "boardTitle", x = kLeft + 14, y = kTop + 8, size = 17, color = 0xFFFFFF, text = ""})
local kind = add("text", {name = "boardKind", x = kLeft + kWidth - 214, y = kTop + 10, width = 200, align = "right",
                          size = 13, color = 0xFFFFFF, text = ""})
local header = add("text", {name = "boardHeader", x = kLeft + 14, y = kTop + 44, size = 14, color = 0x2B6A4A, text = ""})
local rows = {}
for i = 1, kRows do
    rows[i] = add("text", {name = "boardRow" .. i, x = kLeft + 14, y = kTop + 44 + i * kRowHeight, size = 14,
                           color = 0x202020, text = ""})
end
local tip = add("text", {name = "boardTip", x = kLeft + 14, y = kTop + kHeight - 36, width = kWidth - 150, size = 13,
                         color = 0x505050, text = ""})
add("rect", {name = "boardClose", x = kLeft + kWidth - 124, y = kTop + kHeight - 42, width = 110, height = 30,
             color = 0x2B6A4A, hit = true, onPress = function() show(false) end})
add("text", {name = "boardCloseLabel", x = kLeft + kWidth - 124, y = kTop + kHeight - 36, width = 110,
             align = "center", size = 14, color = 0xFFFFFF, text = "%[UI_CLOSE]"})

-- A column's cell padded to the width the program gives it (pixels at about 7 a character).
local function cell(text, width)
    local room = math.max(1, math.floor((tonumber(width) or 100) / 7))
    if #text >= room then return string.sub(text, 1, room - 1) .. " " end
    return text .. string.rep(" ", room - #text)
end

local function fill(args)
    title.text = textOf(args.tableTitle)
    kind.text = textOf(args.tableResultType)
    local labels = type(args.tableLabels) == "table" and args.tableLabels or {}
    local widths = type(args.tableWidths) == "table" and args.tableWidths or {}
    local columns = #labels
    local line = ""
    for c = 1, columns do line = line .. cell(textOf(labels[c]), widths[c]) end
    header.text = line
    local values = type(args.tableValues) == "table" and args.tableValues or {}
    for i = 1, kRows do
        local text = ""
        if columns > 0 and (i - 1) * columns < #values then
            for c = 1, columns do text = text .. cell(textOf(values[(i - 1) * columns + c]), widths[c]) end
        end
        rows[i].text = text
    end
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "ToggleLeaderboard" then
        show(true)
        fill(args)
    elseif name == "ShowScoreTip" then
        tip.text = textOf(args.tip)
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
