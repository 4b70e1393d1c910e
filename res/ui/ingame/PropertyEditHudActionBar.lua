-- The property edit bar: the editing modes of a property (leave, move, rotate, pick up, place), each a
-- button that sends its mode's command. "calls" keeps every call the program made.
movie = {width = 240, height = 60, frameRate = 30, background = 0x2040A0}

calls = {}

ui.rect{name = "panel", x = 0, y = 0, width = 240, height = 60, color = 0x2040A0}
local modes = {{"PEex", "PROPERTY_EDIT_EXIT"}, {"PEmo", "PROPERTY_EDIT_MOVE"}, {"PEro", "PROPERTY_EDIT_ROTATE"},
               {"PEpu", "PROPERTY_EDIT_PICK_UP"}, {"PEmu", "PROPERTY_EDIT_PLACE"}}
for i, mode in ipairs(modes) do
    local x = (i - 1) * 48
    ui.rect{name = "mode_" .. mode[1], x = x + 2, y = 8, width = 44, height = 44, color = 0x102050, hit = true,
            onPress = function() fscommand(mode[1], "") end}
    ui.text{name = "modeLabel_" .. mode[1], x = x + 2, y = 24, width = 44, align = "center", size = 10,
            color = 0xFFFFFF, text = "%[" .. mode[2] .. "]"}
end
function sendMessage(name, args) end
function onEndOfSequence(name) end
