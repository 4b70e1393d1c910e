-- The tooltip: a few lines of help above the action bar for the time the program gives ("ToggleTooltip": the
-- text, the time in milliseconds, and whether it shows).
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 390, 520, 500, 72

local panel = ui.rect{name = "tooltipPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight,
                      color = 0x1E2A38, alpha = 0.9, visible = false}
-- An HTML field: the game's tooltips break their lines with "<br>" (the rental's, the exhibit's errors).
local line = ui.text{name = "tooltipText", x = kLeft + 16, y = kTop + 12, width = kWidth - 32, size = 15,
                     color = 0xFFFFFF, text = "", visible = false, html = true}
local left = 0

local function textOf(value) return type(value) == "string" and value or "" end

local function show(visible)
    panel.visible = visible
    line.visible = visible
end

-- The text in lines of at most 60 characters, three at most; a line break of the text's own ends its line
-- there, and stays for the field to draw.
local function wrap(text)
    local lines, breaks, current = {}, {}, ""
    local function close(forced)
        if current ~= "" or forced then
            lines[#lines + 1] = current
            breaks[#lines] = forced
        end
        current = ""
    end
    local rest = text
    while rest ~= "" do
        local from, to = string.find(rest, "<[bB][rR] */?>")
        local paragraph = from and string.sub(rest, 1, from - 1) or rest
        for word in string.gmatch(paragraph, "%S+") do
            local joined = current == "" and word or current .. " " .. word
            if current ~= "" and #joined > 60 then
                close(false)
                current = word
            else
                current = joined
            end
        end
        if not from then break end
        close(true)
        rest = string.sub(rest, to + 1)
    end
    close(false)
    while #lines > 3 do lines[#lines] = nil end
    local joined = ""
    for i, text in ipairs(lines) do
        joined = joined .. text
        if i < #lines then joined = joined .. (breaks[i] and "<br>" or "\n") end
    end
    return joined
end

function onEnterFrame(seconds)
    if left <= 0 then return end
    left = left - (seconds or 0)
    if left <= 0 then show(false) end
end

function sendMessage(name, args)
    if name ~= "ToggleTooltip" then return false end
    if type(args) ~= "table" then args = {} end
    if args.bShow == true then
        line.text = wrap(textOf(args.strDialogText))
        left = math.max(0, (tonumber(args.iTime) or 0) / 1000)
        show(true)
    else
        left = 0
        show(false)
    end
    return true
end
function onEndOfSequence(name) end
