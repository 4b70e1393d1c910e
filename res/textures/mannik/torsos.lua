-- The avatar's torso texture: the shirt, the skin of the arms and the legs in the colours the appearance
-- gives ("0xRRGGBB"), with the torso's design on the shirt: the image its decal row names, or the design
-- chosen by its number in the creation preview (a band of its own colour). The face movie draws into the
-- top left corner.
movie = {width = 128, height = 128, frameRate = 30, background = 0x000000}

local shirt = ui.rect{name = "shirt", x = 0, y = 0, width = 128, height = 96, color = 0xF24D0D}
local skin = ui.rect{name = "skin", x = 0, y = 96, width = 64, height = 32, color = 0xFFD91A}
local legs = ui.rect{name = "legs", x = 64, y = 96, width = 64, height = 32, color = 0x2633B3}
local band = ui.rect{name = "band", x = 64, y = 40, width = 64, height = 24, color = 0xFFFFFF, visible = false}
local design = ui.image{name = "design", x = 64, y = 16, width = 64, height = 64, image = "", visible = false}
local decal = ui.text{name = "decal", x = 64, y = 32, width = 64, height = 16, size = 10, text = ""}

-- The numbered designs' colours, in turn.
local bands = {0xFFFFFF, 0x20C040, 0x2060E0, 0xE0E020, 0x9030C0, 0x101010}

local function colour(text)
    return tonumber(text) or 0xFFFFFF
end

function ChangeShirtColor(text)
    shirt.color = colour(text)
end
ReplaceShirtColor = ChangeShirtColor

function ChangeSkinColor(text)
    skin.color = colour(text)
end
ReplaceSkinColor = ChangeSkinColor

function ChangeLegsColor(text)
    legs.color = colour(text)
end

function ChangeTorsoDynamicLoad(path)
    path = path or ""
    decal.text = path
    design.image = path
    design.visible = path ~= ""
end
UpdateTorso = ChangeTorsoDynamicLoad

-- The creation preview's torso piece: design n of the list (from 1).
function ChangeTorso(n)
    local number = math.floor(tonumber(n) or 0)
    band.visible = number > 0
    band.color = bands[(number - 1) % #bands + 1] or 0xFFFFFF
end
