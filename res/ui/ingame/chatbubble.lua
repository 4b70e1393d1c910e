-- The chat bubble: one speaker's text on a light panel, drawn into a texture for each bubble.
movie = {width = 256, height = 64, frameRate = 30, background = 0x000000}

ui.rect{name = "panel", x = 0, y = 0, width = 256, height = 56, color = 0xF4F4F0}
ui.rect{name = "tail", x = 120, y = 56, width = 16, height = 8, color = 0xF4F4F0}
local line = ui.text{name = "text", x = 8, y = 8, width = 240, height = 40, size = 14, color = 0x202020, text = ""}

function SetBubbleText(text)
    line.text = text
end
