-- Character creation over the creation backdrop's 3D scene: the name field, the main button (play to create,
-- a checkmark while a wheel is open), back, randomise, the colour and style switch beside the torso and hair
-- wheels, and the naming rules' bubble. It talks to the program through four-letter scene commands; the
-- program calls the "_root." functions below. The bubbles, the camera and the logo are sequences of the 3D
-- scene that the program plays; the movie hears their ends.
movie = {width = 1280, height = 720, frameRate = 30}

local WHITE, DARK, ACCENT, DIM, WARN = 0xFFFFFF, 0x202830, 0x30A050, 0x606870, 0xC03030
local kMaxName = 32
local kKeyBackspace = 8

local function button(name, x, y, w, h, label, onPress)
    local back = ui.rect{name = name, x = x, y = y, width = w, height = h, color = ACCENT, hit = true,
                         onPress = function() onPress() end}
    local text = ui.text{name = name .. "_label", x = x + 10, y = y + 10, text = label, size = 18, color = WHITE}
    return {back = back, text = text}
end
local function show(b, on)
    b.back.visible = on
    b.back.hit = on
    b.text.visible = on
end
local function enable(b, on)
    b.back.hit = on and b.back.visible
    b.back.color = on and ACCENT or DIM
end

-- The name as typed, one UTF-8 character a string.
local typed = {}
local typing = false
local function nameText() return table.concat(typed) end

local nameField = ui.rect{name = "name_field", x = 490, y = 640, width = 300, height = 44, color = DARK,
                          hit = true}
local nameShown = ui.text{name = "name_text", x = 500, y = 652, text = "", size = 20, color = WHITE}
local function refreshName() nameShown.text = nameText() .. (typing and "|" or "") end
nameField.onPress = function()
    typing = true
    fscommand("keys", "on")
    fscommand("tbox", "")
    refreshName()
end

-- The main button: "Done" with the name, or "Pick" while a wheel is open.
local picking = false
local restricted = false
local main = button("main_button", 1060, 632, 180, 56, "Play", function()
    if picking then
        fscommand("Pick", "")
    elseif not restricted then
        fscommand("Done", nameText())
    end
end)

-- Back: to selection in the overview, out of the wheel's picking mode otherwise.
local backMode = "character_create"
local back = button("back_button", 40, 40, 120, 44, "Back", function()
    fscommand("Back", backMode == "character_create_wheels" and picking and "pickingMode" or "")
end)
local randomize = button("randomize_button", 40, 632, 180, 56, "Randomize", function() fscommand("rand", "") end)

-- The colour and style switch beside the open torso or hair wheel (inside the program's switch areas).
local switchState = ""
local colours = button("colr_button", 250, 480, 100, 44, "Colors", function() fscommand("colr", "") end)
local styles = button("styl_button", 360, 480, 100, 44, "Styles", function() fscommand("styl", "") end)
local function placeSwitch()
    local y = switchState == "hair" and 330 or 480
    for _, b in ipairs({colours, styles}) do
        b.back.y = y
        b.text.y = y + 10
        show(b, picking and (switchState == "torso" or switchState == "hair"))
    end
end
placeSwitch()

-- The naming rules' bubble: the text the program sets and its close button.
local bubble = ui.rect{name = "naming_rules", x = 420, y = 420, width = 440, height = 180, color = DARK}
local rules = ui.text{name = "naming_rules_text", x = 436, y = 436, text = "", size = 16, color = WHITE}
local close = button("naming_rules_close", 800, 420, 60, 40, "X", function() fscommand("crbn", "") end)
local function showBubble(on)
    bubble.visible = on
    rules.visible = on
    show(close, on)
end
showBubble(false)

local noHair = ui.text{name = "no_hair_icon", x = 620, y = 40, text = "Bald", size = 16, color = WARN}
noHair.visible = false

-- The randomise button's squish: a few frames smaller.
local squish = 0
local waitingForCamera = false
function onEnterFrame(seconds)
    if squish > 0 then
        squish = squish - 1
        randomize.back.height = squish > 0 and 46 or 56
    end
end

local function nameChanged()
    refreshName()
    fscommand("name", nameText())
end
function onKeyDown(code, ascii, char, modifiers)
    if not typing or code ~= kKeyBackspace then return end
    if #typed > 0 then typed[#typed] = nil end
    nameChanged()
end
-- The letters come whole from the text the window system typed.
function onText(text)
    if not typing then return end
    for letter in string.gmatch(text, "[%z\1-\127\194-\244][\128-\191]*") do
        if string.byte(letter) >= 32 and letter ~= "\127" and #typed < kMaxName then
            typed[#typed + 1] = letter
        end
    end
    nameChanged()
end

local function faceState(on)
    nameField.visible = not on
    nameField.hit = not on
    nameShown.visible = not on
    show(main, not on)
    show(back, not on)
    show(randomize, not on)
    if on then
        typing = false
        refreshName()
        show(colours, false)
        show(styles, false)
    else
        placeSwitch()
    end
end

-- What the program calls.
function onEnterCharacterCreateScreen()
    faceState(false)
    fscommand("gbro", "mesh\\frontend\\character_create.kfm")
    fscommand("addl", "cc_ambient")
    fscommand("addl", "cc_key")
    restricted = false
    enable(main, true)
end
function ClearCharacterName()
    typed = {}
    refreshName()
end
function createBackButton(mode) backMode = tostring(mode or "character_create") end
function SetBackButtonMode(mode) backMode = tostring(mode or "") end
function SetHairTorsoState(state)
    switchState = tostring(state or "")
    placeSwitch()
end
function setHelp(part) end
function Display(on) end
function ToggleNoHairIcon(on) noHair.visible = tostring(on) == "true" end
function SetBaldState(on) noHair.visible = tostring(on) == "true" end
function SetMainButtonToCheckmark()
    picking = true
    main.text.text = "OK"
    placeSwitch()
end
function SetMainButtonToPlay()
    picking = false
    main.text.text = "Play"
    switchState = ""
    backMode = "character_create"
    placeSwitch()
end
function DisableBackButton() enable(back, false) end
-- The camera moves to the face: the name goes to the program, and face create follows the move.
function ShareNameWithCode()
    fscommand("name", nameText())
    waitingForCamera = true
end
-- Face create plays its own movie over this one: the field and the buttons make way for its buttons until
-- the screen comes back.
function SetFaceState(on) faceState(tostring(on) == "true") end
function DoneCreatingCharacter()
    if not restricted then fscommand("Done", nameText()) end
end
function SetBadNameText(text)
    rules.text = tostring(text or "")
    showBubble(true)
end
function FailedToCreateCharacter()
    restricted = false
    enable(main, true)
    enable(randomize, true)
    fscommand("ftcc", "")
end
function SetRestrictCreateButtons(on)
    restricted = tostring(on) == "1"
    enable(main, not restricted)
    enable(randomize, not restricted)
end
function ForceCloseSpinDialog() end
function SquishRandomize() squish = 6 end
function Success(ok)
    if tostring(ok) ~= "true" then enable(main, true) end
end

function onEndOfSequence(sequence)
    if sequence == "bub_naming_rules_out" then
        showBubble(false)
        fscommand("ndjc", "")
    elseif sequence == "bub_naming_rules_in" then
        showBubble(true)
    elseif sequence == "cam_face_create_on" and waitingForCamera then
        waitingForCamera = false
        fscommand("face", "")
    end
end
function sendMessage(message, args) end
