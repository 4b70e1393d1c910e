-- The creation wheel's mouth design, drawn into one piece's texture: the image its decal row's path names
-- over the skin, with a mark of the design kind's colour under it, so that a design whose image is missing
-- still shows. An empty path shows the skin alone.
movie = {width = 64, height = 32, frameRate = 30, background = 0xFFD91A}

local mark = ui.rect{name = "mark", x = 12, y = 10, width = 40, height = 12, color = 0xB01818, visible = false}
local design = ui.image{name = "design", x = 0, y = 0, width = 64, height = 32, image = "", visible = false}

function ChangeMouthDynamicLoadCC(path)
    path = path or ""
    design.image = path
    design.visible = path ~= ""
    mark.visible = path ~= ""
end
