-- The avatar's torso texture: the shirt, the skin of the arms and the legs in the colours the appearance
-- gives ("0xRRGGBB"), with the torso's decal named on top. The face movie draws into the top left corner.
movie = {width = 128, height = 128, frameRate = 30, background = 0x000000}

local shirt = ui.rect{name = "shirt", x = 0, y = 0, width = 128, height = 96, color = 0xF24D0D}
local skin = ui.rect{name = "skin", x = 0, y = 96, width = 64, height = 32, color = 0xFFD91A}
local legs = ui.rect{name = "legs", x = 64, y = 96, width = 64, height = 32, color = 0x2633B3}
local decal = ui.text{name = "decal", x = 64, y = 32, width = 64, height = 16, size = 10, text = ""}

local function colour(text)
    return tonumber(text) or 0xFFFFFF
end

function ChangeShirtColor(text)
    shirt.color = colour(text)
end

function ChangeSkinColor(text)
    skin.color = colour(text)
end

function ChangeLegsColor(text)
    legs.color = colour(text)
end

function ChangeTorsoDynamicLoad(path)
    decal.text = path or ""
end
