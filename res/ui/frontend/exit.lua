-- The front end's exit button (loaded over the login screen in full screen): a press quits the program.
movie = {width = 120, height = 60, frameRate = 30, background = 0xC02020}

ui.rect{name = "panel", x = 0, y = 0, width = 120, height = 60, color = 0xC02020, hit = true,
        onPress = function() fscommand("quit", "") end}
ui.text{name = "title", x = 8, y = 8, text = "exit", size = 16, color = 0xFFFFFF}
local status = ui.text{name = "status", x = 8, y = 32, text = "", size = 12, color = 0xFFFFFF}

-- A UI message shows its name.
function sendMessage(name, args) status.text = tostring(name) end
function onEndOfSequence(name) end
