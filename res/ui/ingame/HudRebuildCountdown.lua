-- A stand-in of the sample front end's "HudRebuildCountdown" scene until its screen is built: its name on its own
-- colour, and the texts the program sends it.
movie = {width = 160, height = 80, frameRate = 30, background = 0x208080}

ui.rect{name = "panel", x = 0, y = 0, width = 160, height = 80, color = 0x208080}
ui.text{name = "title", x = 8, y = 8, text = "HudRebuildCountdown", size = 16, color = 0xFFFFFF}
local status = ui.text{name = "status", x = 8, y = 32, text = "", size = 12, color = 0xFFFFFF}

-- A UI message shows its name.
function sendMessage(name, args) status.text = tostring(name) end
function onEndOfSequence(name) end
