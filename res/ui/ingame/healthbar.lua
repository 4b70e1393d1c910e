-- The name billboard over an object: its name in the colour of its relation to the local character, an
-- optional guild line, the health, armour and imagination bars in percent and the interaction marker.
-- The billboard's quad is as large as the movie (0.03 m a pixel) and floats half a metre above the object's
-- bounds, a chat bubble comes down to 0.6 m above them (1.0 m for a speaker with a guild line): the bars lie
-- at the top, the name's lines below the bubble's reach (from row 34 down), each line in the middle of the
-- width, in letters large enough to read with the camera zoomed out and no larger. The letters are bold, so
-- that a stem is two texels wide: a billboard far enough off to be drawn smaller than its texture keeps
-- every stem past its alpha test, where one-texel stems fell between the samples ("Samp e Vendor"); a pixel
-- after each letter keeps the wider letters apart. A name
-- wider than the width is drawn smaller to fit it rather than losing its ends.
movie = {width = 192, height = 72, frameRate = 30, background = 0x000000}

local health = ui.rect{name = "health", x = 0, y = 2, width = 0, height = 4, color = 0xD02020}
local armor = ui.rect{name = "armor", x = 0, y = 8, width = 0, height = 4, color = 0xA0A0A0}
local imagin = ui.rect{name = "imagin", x = 0, y = 14, width = 0, height = 4, color = 0x2060E0}
local interact = ui.rect{name = "interact", x = 180, y = 0, width = 12, height = 12, color = 0xFFD000,
                         visible = false}
local name = ui.text{name = "nameTxt", x = 0, y = 34, width = 192, height = 38, size = 16, text = "",
                     font = "DejaVu Sans:bold", spacing = 1, align = "center",
                     fit = true}

local function bar(element, percent, shown)
    element.visible = shown == "show"
    element.width = math.max(0, math.min(100, percent or 0)) * 192 / 100
end

function healthBar(values)
    name.visible = values.nameVisible == "show"
    name.text = values.nameTxt or ""
    name.color = values.nameColor or 0xFFFFFF
    bar(health, values.health, values.healthVisible)
    bar(armor, values.armor, values.armorVisible)
    bar(imagin, values.imagin, values.imaginVisible)
    interact.visible = values.interactVisible == "show"
end
