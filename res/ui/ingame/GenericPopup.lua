-- The generic popup: a message box with one button. "ShowDialog"(true, text, label) draws the box with the
-- text and a button carrying the label, which sends "gpok"; "ShowDialog"(false, ...) takes the box away. Its
-- name stays in the corner the shipped layout gives it.
movie = {width = 240, height = 120, frameRate = 30, background = 0x8040C0}

ui.rect{name = "panel", x = 0, y = 0, width = 240, height = 120, color = 0x8040C0}
ui.text{name = "title", x = 8, y = 8, text = "GenericPopup", size = 16, color = 0xFFFFFF}

local box = ui.rect{name = "box", x = 8, y = 28, width = 224, height = 84, color = 0xF0F0F0, visible = false}
local message = ui.text{name = "message", x = 14, y = 34, text = "", size = 12, color = 0x101010, visible = false}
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

-- A UI message shows its name.
function sendMessage(name, args) end
function onEndOfSequence(name) end
