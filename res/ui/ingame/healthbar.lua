-- The name billboard over an object: its name in the colour of its relation to the local character, an
-- optional guild line, the health, armour and imagination bars in percent and the interaction marker.
-- The billboard's quad is as large as the movie and floats half a metre above the object's bounds, a chat
-- bubble comes down to 0.6 m above them (1.0 m for a speaker with a guild line): the bars lie at the top, the
-- name's lines below the bubble's reach (from row 21 down), each line in the middle of the width.
movie = {width = 128, height = 48, frameRate = 30, background = 0x000000}

local health = ui.rect{name = "health", x = 0, y = 1, width = 0, height = 3, color = 0xD02020}
local armor = ui.rect{name = "armor", x = 0, y = 5, width = 0, height = 3, color = 0xA0A0A0}
local imagin = ui.rect{name = "imagin", x = 0, y = 9, width = 0, height = 3, color = 0x2060E0}
local interact = ui.rect{name = "interact", x = 120, y = 0, width = 8, height = 8, color = 0xFFD000,
                         visible = false}
local name = ui.text{name = "nameTxt", x = 0, y = 22, width = 128, height = 26, size = 12, text = "",
                     align = "center"}

local function bar(element, percent, shown)
    element.visible = shown == "show"
    element.width = math.max(0, math.min(100, percent or 0)) * 128 / 100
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
