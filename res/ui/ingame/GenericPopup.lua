-- The generic popup: a message box with one button, in the middle of the screen. It shows nothing until the
-- program asks for a dialog (the layout draws no background for it): "ShowDialog"(true, text, label) draws
-- the box with the text, broken into lines that fit inside it, and a button carrying the label, which sends
-- "gpok"; "ShowDialog"(false, ...) takes the box away again.
movie = {width = 320, height = 120, frameRate = 30, background = 0xF0F0F0}

local kMargin = 14
local kTextSize = 12
local kLineHeight = 16
local kMaxLines = 4
-- What a character of the text font takes at this size on average with room to spare (a line of capitals
-- only would take more), so that a line of this many characters stays inside the box's margins.
local kLineCharacters = math.floor((320 - 2 * kMargin) / (0.65 * kTextSize))
local kButtonX, kButtonWidth = 120, 80

local box = ui.rect{name = "box", x = 0, y = 0, width = 320, height = 120, color = 0xF0F0F0, visible = false}
local frame = ui.rect{name = "frame", x = 0, y = 0, width = 320, height = 3, color = 0x3060C0, visible = false}
local lines = {}
for i = 1, kMaxLines do
    lines[i] = ui.text{name = "message" .. i, x = kMargin, y = 14 + (i - 1) * kLineHeight, text = "",
                       size = kTextSize, color = 0x101010, visible = false}
end
local button = ui.rect{name = "button", x = kButtonX, y = 86, width = kButtonWidth, height = 24, color = 0x3060C0,
                       visible = false, hit = true, onPress = function() fscommand("gpok", "") end}
local label = ui.text{name = "label", x = kButtonX + 8, y = 90, text = "", size = 12, color = 0xFFFFFF,
                      visible = false}

-- Every call the program made, as "ShowDialog true text label".
calls = {}

-- The number of characters of a UTF-8 text.
local function length(text)
    local count = 0
    for _ in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        count = count + 1
    end
    return count
end

-- The text's words into lines of at most kLineCharacters characters (a longer word stands alone); what does
-- not fit into kMaxLines lines ends the last one with "...".
local function wrap(text)
    local result = {}
    local current = ""
    for word in string.gmatch(text, "%S+") do
        local joined = current == "" and word or current .. " " .. word
        if current ~= "" and length(joined) > kLineCharacters then
            result[#result + 1] = current
            current = word
        else
            current = joined
        end
    end
    if current ~= "" then
        result[#result + 1] = current
    end
    if #result > kMaxLines then
        local last = result[kMaxLines]
        for i = #result, kMaxLines, -1 do
            result[i] = nil
        end
        result[kMaxLines] = last .. " ..."
    end
    return result
end

function ShowDialog(visible, text, buttonLabel)
    calls[#calls + 1] = "ShowDialog " .. tostring(visible) .. " " .. tostring(text) .. " " .. tostring(buttonLabel)
    local shown = visible == true
    box.visible = shown
    frame.visible = shown
    button.visible = shown
    label.visible = shown
    local wrapped = shown and wrap(tostring(text or "")) or {}
    for i = 1, kMaxLines do
        lines[i].text = wrapped[i] or ""
        lines[i].visible = shown and wrapped[i] ~= nil
    end
    label.text = shown and tostring(buttonLabel or "") or ""
    -- The label in the middle of its button, as far as its length tells.
    label.x = kButtonX + math.max(4, math.floor((kButtonWidth - length(label.text) * 0.65 * kTextSize) / 2))
end

-- The UI messages and sequence ends every movie is told of need nothing here.
function sendMessage(name, args) end
function onEndOfSequence(name) end
