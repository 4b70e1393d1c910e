-- The avatar's face, drawn into the top left corner of the torso texture: the skin, and the eyebrows, eyes
-- and mouth named by their files, each of which may play a named animation.
movie = {width = 64, height = 64, frameRate = 30, background = 0xFFD91A}

local skin = ui.rect{name = "skin", x = 0, y = 0, width = 64, height = 64, color = 0xFFD91A}
local parts = {
    eyebrows = ui.text{name = "eyebrows", x = 0, y = 8, width = 64, height = 12, size = 8, text = ""},
    eyes = ui.text{name = "eyes", x = 0, y = 24, width = 64, height = 12, size = 8, text = ""},
    mouth = ui.text{name = "mouth", x = 0, y = 44, width = 64, height = 12, size = 8, text = ""},
}
local playing = {}

function ChangeSkinColor(text)
    skin.color = tonumber(text) or 0xFFFFFF
end

function ChangeEyebrowsDynamicLoad(path)
    parts.eyebrows.text = path or ""
end

function ChangeEyesDynamicLoad(path)
    parts.eyes.text = path or ""
end

function ChangeMouthDynamicLoad(path)
    parts.mouth.text = path or ""
end

function PlayEyebrowAnimation(name)
    playing.eyebrows = name
end

function PlayEyeAnimation(name)
    playing.eyes = name
end

function PlayMouthAnimation(name)
    playing.mouth = name
end
