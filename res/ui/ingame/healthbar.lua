-- The name billboard over an object: its name in the colour of its relation to the local character, an
-- optional guild line, the health, armour and imagination bars in percent and the interaction marker.
movie = {width = 128, height = 32, frameRate = 30, background = 0x000000}

local name = ui.text{name = "nameTxt", x = 0, y = 0, width = 128, height = 16, size = 12, text = ""}
local health = ui.rect{name = "health", x = 0, y = 18, width = 0, height = 4, color = 0xD02020}
local armor = ui.rect{name = "armor", x = 0, y = 23, width = 0, height = 4, color = 0xA0A0A0}
local imagin = ui.rect{name = "imagin", x = 0, y = 28, width = 0, height = 4, color = 0x2060E0}
local interact = ui.rect{name = "interact", x = 120, y = 0, width = 8, height = 8, color = 0xFFD000,
                         visible = false}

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
