-- Face create over the creation backdrop, its camera at the avatar's face: the checkmark that puts the chosen
-- designs on, back to keep the old face and the random spin. When the program's camera moves back, the movie
-- returns to character creation.
movie = {width = 1280, height = 720, frameRate = 30}

local WHITE, ACCENT = 0xFFFFFF, 0x30A050

local function button(name, x, y, w, label, command)
    local back = ui.rect{name = name, x = x, y = y, width = w, height = 56, color = ACCENT, hit = true,
                         onPress = function() fscommand(command, "") end}
    ui.text{name = name .. "_label", x = x + 10, y = y + 16, text = label, size = 18, color = WHITE}
    return back
end

local check = button("pick_button", 1060, 632, 180, "OK", "Pick")
button("back_button", 40, 40, 120, "Back", "Back")
button("random_button", 40, 632, 180, "Random", "Rndf")

-- The backdrop is character creation's, handed on with the scene and its lights (loading it again would
-- take the avatar's anchors away); its camera is brought to the face as the move there left it.
local framesToCamera = 2
function onEnterFrame(seconds)
    if framesToCamera > 0 then
        framesToCamera = framesToCamera - 1
        if framesToCamera == 0 then fscommand("plsq", "cam_face_create_on") end
    end
end

function SetMainButtonToCheckmark() check.visible = true end
function SetMainButtonToPlay() check.visible = false end
function setHelp(part) end
function Display(on) end

local cameraOff, logoOff = false, false
function onEndOfSequence(sequence)
    if sequence == "cam_face_create_off" then cameraOff = true end
    if sequence == "log_face_create_off" then logoOff = true end
    if cameraOff and logoOff then
        cameraOff, logoOff = false, false
        fscommand("tocc", "")
    end
end
function sendMessage(message, args) end
