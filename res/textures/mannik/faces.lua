-- The avatar's face, drawn into the head's texture (and the top left corner of the torso texture): the skin,
-- and the eyebrows, eyes and mouth, each the design image its decal row names, which may play a named
-- animation. A design without an image still shows as a mark of its own colour, so every design is seen.
movie = {width = 64, height = 64, frameRate = 30, background = 0xFFD91A}

local skin = ui.rect{name = "skin", x = 0, y = 0, width = 64, height = 64, color = 0xFFD91A}

local function part(name, y, height, mark)
    return {
        mark = ui.rect{name = name .. "_mark", x = 12, y = y, width = 40, height = height, color = mark,
                       visible = false},
        image = ui.image{name = name, x = 8, y = y - 2, width = 48, height = height + 4, image = "",
                         visible = false},
    }
end

local parts = {
    eyebrows = part("eyebrows", 10, 6, 0x4A2A10),
    eyes = part("eyes", 24, 10, 0x101018),
    mouth = part("mouth", 44, 8, 0xB01818),
}
local playing = {}

local function show(which, path)
    local p = parts[which]
    path = path or ""
    p.image.image = path
    p.image.visible = path ~= ""
    p.mark.visible = path ~= ""
end

local function hide(which)
    parts[which].image.visible = false
    parts[which].mark.visible = false
end

function ChangeSkinColor(text)
    skin.color = tonumber(text) or 0xFFFFFF
end

function ChangeEyebrowsDynamicLoad(path) show("eyebrows", path) end
function ChangeEyesDynamicLoad(path) show("eyes", path) end
function ChangeMouthDynamicLoad(path) show("mouth", path) end
-- The creation wheels' design movies take the same calls.
ChangeEyebrowsDynamicLoadCC = ChangeEyebrowsDynamicLoad
ChangeEyesDynamicLoadCC = ChangeEyesDynamicLoad
ChangeMouthDynamicLoadCC = ChangeMouthDynamicLoad

-- Taking a design off names the last design of its list; the face shows none of that kind until the next.
function RemoveEyebrows(id) hide("eyebrows") end
function RemoveEyes(id) hide("eyes") end
function RemoveMouth(id) hide("mouth") end

function PlayEyebrowAnimation(name)
    playing.eyebrows = name
end

function PlayEyeAnimation(name)
    playing.eyes = name
end

function PlayMouthAnimation(name)
    playing.mouth = name
end
