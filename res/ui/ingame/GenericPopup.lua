-- The generic popup: a message box with one button. It shows nothing until the program asks for a dialog
-- (the layout draws no background for it): "ShowDialog"(true, text, label) draws the box with the text and a
-- button carrying the label, which sends "gpok"; "ShowDialog"(false, ...) takes the box away again.
movie = {width = 240, height = 120, frameRate = 30, background = 0xF0F0F0}

local box = ui.rect{name = "box", x = 0, y = 0, width = 240, height = 120, color = 0xF0F0F0, visible = false}
local message = ui.text{name = "message", x = 12, y = 20, text = "", size = 12, color = 0x101010, visible = false}
local button = ui.rect{name = "button", x = 80, y = 84, width = 80, height = 22, color = 0x3060C0, visible = false,
                       hit = true, onPress = function() fscommand("gpok", "") end}
local label = ui.text{name = "label", x = 88, y = 88, text = "", size = 12, color = 0xFFFFFF, visible = false}

-- Every call the program made, as "ShowDialog true text label".
calls = {}

function ShowDialog(visible, text, buttonLabel)
    calls[#calls + 1] = "ShowDialog " .. tostring(visible) .. " " .. tostring(text) .. " " .. tostring(buttonLabel)
    local shown = visible == true
    box.visible = shown
    message.visible = shown
    button.visible = shown
    label.visible = shown
    message.text = shown and tostring(text or "") or ""
    label.text = shown and tostring(buttonLabel or "") or ""
end

-- The UI messages and sequence ends every movie is told of need nothing here.
function sendMessage(name, args) end
function onEndOfSequence(name) end
