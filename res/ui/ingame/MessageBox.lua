-- The message box and the confirmation box, in the middle of the screen. "DisplayMessageBox" shows the
-- text it carries with an OK and a Cancel button; the answer goes to the object the box names
-- (callbackClient) as the game message "MessageBoxRespond", with the box's identifier and the button (1 OK,
-- 0 Cancel). "ToggleConfirmationBox" shows its dialog text with a Yes and a No button, which send the
-- message it names for each (confirmCB, cancelCB) with the box's members. A box the program hides goes.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 440, 250, 400, 190
local kMargin = 16
local kLineCharacters = 46
local kMaxLines = 5

local function tr(key) return "%[" .. key .. "]" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end

add("rect", {name = "boxPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF4F4F0, hit = true})
add("rect", {name = "boxBand", x = kLeft, y = kTop, width = kWidth, height = 4, color = 0x3A6EA5})
local message = add("text", {name = "boxText", x = kLeft + kMargin, y = kTop + 18, size = 15, color = 0x202020,
                             text = ""})

-- What the box shows: the kind ("message" or "confirm") and the program's members.
local box = nil

local function show(visible)
    for _, element in ipairs(elements) do element.visible = visible end
end

local function length(text)
    local count = 0
    for _ in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do count = count + 1 end
    return count
end

local function wrap(text)
    local lines, current = {}, ""
    for word in string.gmatch(text, "%S+") do
        local joined = current == "" and word or current .. " " .. word
        if current ~= "" and length(joined) > kLineCharacters then
            lines[#lines + 1] = current
            current = word
        else
            current = joined
        end
    end
    if current ~= "" then lines[#lines + 1] = current end
    while #lines > kMaxLines do lines[#lines] = nil end
    return table.concat(lines, "\n")
end

local function textOf(value) return type(value) == "string" and value or "" end

local function answer(confirmed)
    local shown = box
    box = nil
    show(false)
    if shown == nil then return end
    local args = shown.args
    if shown.kind == "message" then
        ExternalInterface.call("sendGameObjectMessage", textOf(args.callbackClient), "MessageBoxRespond",
                               {iButton = confirmed and 1 or 0, identifier = textOf(args.strIdentifier)})
    else
        local callback = textOf(confirmed and args.confirmCB or args.cancelCB)
        if callback ~= "" then ExternalInterface.call("sendMessage", callback, args) end
    end
end

local labels = {}
local function button(name, x, confirmed)
    add("rect", {name = name, x = x, y = kTop + kHeight - 46, width = 130, height = 30, color = 0x3A6EA5,
                 hit = true, onPress = function() answer(confirmed) end})
    labels[name] = add("text", {name = name .. "Label", x = x, y = kTop + kHeight - 40, width = 130,
                                align = "center", size = 15, color = 0xFFFFFF, text = ""})
end
button("boxOK", kLeft + 50, true)
button("boxCancel", kLeft + kWidth - 180, false)

local function open(kind, args, text)
    box = {kind = kind, args = args}
    show(true)
    message.text = wrap(text)
    labels.boxOK.text = tr(kind == "message" and "UI_OK" or "UI_YES")
    labels.boxCancel.text = tr(kind == "message" and "UI_CANCEL" or "UI_NO")
end

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "DisplayMessageBox" then
        if args.bShow == true then
            open("message", args, textOf(args.text))
        elseif box ~= nil and box.kind == "message" then
            box = nil
            show(false)
        end
    elseif name == "ToggleConfirmationBox" then
        if args.visible == true then
            open("confirm", args, textOf(args.dialog))
        elseif box ~= nil and box.kind == "confirm" then
            box = nil
            show(false)
        end
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
