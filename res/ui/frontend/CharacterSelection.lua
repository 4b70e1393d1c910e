-- Character selection over the turntable of the scene's 3D backdrop: the front character's name, the play,
-- create, delete and back buttons, the arrows, the delete confirmation with its masked password field and the
-- rename notice. It talks to the program through one-letter scene commands; the program calls the "_root."
-- functions below. Its own short animations hold the program's locks ('G' play, 'L' movie, 'C' create).
movie = {width = 1280, height = 720, frameRate = 30}

local WHITE, DARK, ACCENT, DIM, WARN = 0xFFFFFF, 0x202830, 0x30A050, 0x606870, 0xC03030

local function button(name, x, y, w, label, onPress)
    local back = ui.rect{name = name, x = x, y = y, width = w, height = 44, color = ACCENT, hit = true,
                         onPress = function() onPress() end}
    local text = ui.text{name = name .. "_label", x = x + 12, y = y + 12, text = label, size = 18, color = WHITE}
    return {back = back, text = text, enabled = true}
end
local function enable(b, on)
    b.enabled = on
    b.back.color = on and ACCENT or DIM
    b.back.hit = on
end
local function show(elements, on)
    for _, e in ipairs(elements) do e.visible = on end
end

-- A short animation of the movie's own: frames to wait, then what to do; the lock is held meanwhile.
local pending = nil
local function after(frames, lock, action)
    if lock then fscommand(lock, "true") end
    pending = {frames = frames, lock = lock, action = action}
end
function onEnterFrame(seconds)
    if pending == nil then return end
    pending.frames = pending.frames - 1
    if pending.frames > 0 then return end
    local done = pending
    pending = nil
    if done.lock then fscommand(done.lock, "false") end
    done.action()
end

-- The name label on a plate of its own under the front character, readable over the turntable and whatever
-- the window shows beside the 3D view; and the buttons.
local plate = ui.rect{name = "mannik_name_plate", x = 440, y = 492, width = 400, height = 38, color = DARK,
                      visible = false}
local name = ui.text{name = "mannik_name", x = 440, y = 498, width = 400, align = "center", text = "", size = 24,
                     color = WHITE}
local count = ui.text{name = "count", x = 24, y = 24, text = "", size = 16, color = WHITE}
local notice = ui.text{name = "notice", x = 24, y = 680, text = "", size = 16, color = WHITE}
local entering, creating, deleting = false, false, false
local play = button("play_button", 560, 620, 160, "Play", function() fscommand("S", "") end)
local create = button("create_button", 1040, 620, 200, "Create", function() fscommand("Z", "") end)
local delete = button("delete_button", 40, 620, 160, "Delete", function() PressedDeleteButton() end)
local back = button("back_button", 40, 24 + 40, 120, "Back", function() ReturnToLogin() end)
-- The arrow buttons turn the turntable a step as the arrow keys do. They stand outside the side characters
-- (at about a third and two thirds of the width), which a click brings to the front.
local left = button("arrow_left", 150, 300, 60, "<", function() fscommand("R", "left") end)
local right = button("arrow_right", 1070, 300, 60, ">", function() fscommand("R", "right") end)

function setMannikName(text)
    name.text = tostring(text or "")
    plate.visible = name.text ~= ""
    -- A refused name adds a second line.
    plate.height = string.find(name.text, "\n", 1, true) and 68 or 38
end
function showPlayButton(on) show({play.back, play.text}, tostring(on) == "true") end
function enableCreateButton(on) enable(create, tostring(on) == "true") end
function enableDeleteButton(on) enable(delete, tostring(on) == "true") end
-- How many of the account's four places hold a character.
function SetNumberOfCharacters(n) count.text = "Characters: " .. tostring(n) .. " / 4" end
function StopProvidingHelp() notice.text = "" end

-- The intro: the program tells the movie the avatars have their graphics.
-- The turntable, its dummies, bubbles and camera are the 3D scene behind the movie, lit by the scene's own
-- lights: whatever screen came before (the login's backdrop, a world left by "/logout") lit the world's light
-- environment otherwise, and the figures showed its light.
function onEnterCharacterSelectScreen()
    -- Back from creation the movie may be the one that went there: its own animations start again.
    entering, creating = false, false
    pending = nil
    setMannikName("")
    fscommand("gbro", "mesh\\frontend\\character_selection.kfm")
    fscommand("addl", "cs_ambient")
    fscommand("addl", "cs_key")
end
function onLoginSuccessful()
    fscommand("I", "")
    after(45, nil, function() fscommand("K", "") end)
end

-- Playing: the movie's own farewell, then 'E'.
function EnterTheGame()
    if entering then return end
    entering = true
    after(15, "G", function() fscommand("E", "") end)
end
function ReturnToLogin() after(10, "L", function() fscommand("B", "") end) end
function GoToCharacterCreate(slot)
    if creating then return end
    creating = true
    fscommand("C", "true")
    after(15, nil, function() fscommand("N", "") end)
end
function RememberCharacterToCreate(slot) _global.characterToCreate = tostring(slot) end

-- The delete dialog with its masked password.
local dialog = {
    ui.rect{name = "delete_dialog", x = 390, y = 240, width = 500, height = 220, color = DARK},
    ui.text{name = "delete_title", x = 410, y = 256, text = "Delete this character? Type your password.", size = 18,
            color = WHITE},
    ui.rect{name = "password_field", x = 410, y = 300, width = 460, height = 40, color = 0x101418},
}
local masked = ui.text{name = "password_mask", x = 420, y = 310, text = "", size = 18, color = WHITE}
local wrong = ui.text{name = "password_wrong", x = 410, y = 350, text = "", size = 16, color = WARN}
local typed = ""
local yes = button("delete_yes", 410, 400, 140, "Delete", function() EnterHitWhileDeleting() end)
local no = button("delete_no", 730, 400, 140, "Cancel", function() PressedDeleteButton_No() end)
local dialogParts = {dialog[1], dialog[2], dialog[3], masked, wrong, yes.back, yes.text, no.back, no.text}
show(dialogParts, false)

local function closeDialog()
    if not deleting then return end
    deleting = false
    typed = ""
    masked.text = ""
    show(dialogParts, false)
    fscommand("keys", "off")
    fscommand("P", "false")
end
function PressedDeleteButton()
    if deleting or not delete.enabled then return end
    deleting = true
    typed = ""
    masked.text = ""
    wrong.text = ""
    show(dialogParts, true)
    fscommand("keys", "on")
    fscommand("P", "true")
end
function PressedDeleteButton_No() closeDialog() end
function EnterHitWhileDeleting()
    if deleting then fscommand("J", typed) end
end
function FinishDelete()
    typed = ""
    closeDialog()
    fscommand("D", "")
end
function IncorrectPassword()
    typed = ""
    masked.text = ""
    wrong.text = "That password is not right."
end

local function showMasked()
    local stars = 0
    for _ in string.gmatch(typed, "[^\128-\191]") do stars = stars + 1 end
    masked.text = string.rep("*", stars)
end
function onKeyDown(code, ascii, char, modifiers)
    -- Backspace (key code 8) takes the last character with its continuation bytes.
    if not deleting or code ~= 8 then return end
    local cut = #typed
    while cut > 1 and string.byte(typed, cut) >= 0x80 and string.byte(typed, cut) < 0xC0 do cut = cut - 1 end
    typed = string.sub(typed, 1, cut - 1)
    showMasked()
end
-- The letters come whole from the text the window system typed.
function onText(text)
    if not deleting then return end
    for letter in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        if string.byte(letter) >= 32 and letter ~= "\127" and #typed < 64 then
            typed = typed .. letter
        end
    end
    showMasked()
end

-- The rename notice (no rename request exists: it only tells and closes).
local rename = {
    ui.rect{name = "rename_dialog", x = 390, y = 240, width = 500, height = 160, color = DARK},
    ui.text{name = "rename_text", x = 410, y = 256, text = "", size = 18, color = WHITE},
}
local cancel
cancel = button("rename_cancel", 730, 340, 140, "Cancel", function()
    show(rename, false)
    show({cancel.back, cancel.text}, false)
end)
show(rename, false)
show({cancel.back, cancel.text}, false)

function sendMessage(message, args)
    if message == "ShowRenameDialog" then
        rename[2].text = "The name " .. tostring(args and args.rejected_name or "") .. " must be changed."
        show(rename, true)
        show({cancel.back, cancel.text}, true)
    elseif message == "CharacterRenameResponse" then
        notice.text = tostring(args and args.message or "")
    elseif message == "EnterKeyPressed" then
        show(rename, false)
        show({cancel.back, cancel.text}, false)
    else
        return false
    end
    return true
end
function onEndOfSequence(sequence) end
