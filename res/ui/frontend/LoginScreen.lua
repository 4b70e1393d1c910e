-- The login screen: the login name and the masked password typed into their fields (Tab goes from one to the
-- other), whether the name is remembered, the login's progress and errors, the account links and the server
-- and version text, over the front end's 3D backdrop. The form shows once the program announces the screen;
-- the login itself leaves only through "AttemptLogin" (the button, or Enter through the program).
movie = {width = 400, height = 200, frameRate = 30, background = 0x2060C0}

local kMaxField = 31
local kVignetteSeconds = 20
local kVignetteCount = 4
local kKeyBackspace, kKeyTab = 8, 9
local kFieldColour, kFocusColour = 0x183A70, 0x2858A8

local fields = {name = {}, password = {}}
local focus = "name"
local remember = false
local shown = false
local started = false
local sinceVignette = 0
local nextVignette = 0

local panel = ui.rect{name = "panel", x = 0, y = 0, width = 400, height = 200, color = 0x2060C0}
local title = ui.text{name = "title", x = 12, y = 6, text = "Tessar", size = 18, color = 0xFFFFFF}
local waiting = ui.text{name = "waiting", x = 12, y = 40, text = "Loading...", size = 14, color = 0xFFFFFF}

-- The form, hidden until the screen is announced.
local form = {}
local function add(element)
    element.visible = false
    form[#form + 1] = element
    return element
end

-- The characters of a UTF-8 text, one string each.
local function characters(text)
    local list = {}
    for character in string.gmatch(text or "", "[%z\1-\127\194-\244][\128-\191]*") do
        list[#list + 1] = character
    end
    return list
end

local nameBox, passwordBox, nameText, passwordText, tick, status

local function refresh()
    nameBox.color = focus == "name" and kFocusColour or kFieldColour
    passwordBox.color = focus == "password" and kFocusColour or kFieldColour
    local caret = shown and "|" or ""
    nameText.text = table.concat(fields.name) .. (focus == "name" and caret or "")
    passwordText.text = string.rep("*", #fields.password) .. (focus == "password" and caret or "")
    tick.text = remember and "X" or ""
end

add(ui.text{name = "nameLabel", x = 16, y = 34, text = "Name", size = 13, color = 0xFFFFFF})
nameBox = add(ui.rect{name = "nameField", x = 110, y = 30, width = 200, height = 22, color = kFieldColour,
                      hit = true, onPress = function() focus = "name"; refresh() end})
nameText = add(ui.text{name = "nameText", x = 114, y = 33, text = "", size = 13, color = 0xFFFFFF})
add(ui.text{name = "passwordLabel", x = 16, y = 62, text = "Password", size = 13, color = 0xFFFFFF})
passwordBox = add(ui.rect{name = "passwordField", x = 110, y = 58, width = 200, height = 22,
                          color = kFieldColour, hit = true, onPress = function() focus = "password"; refresh() end})
passwordText = add(ui.text{name = "passwordText", x = 114, y = 61, text = "", size = 13, color = 0xFFFFFF})

local function toggleRemember()
    remember = not remember
    fscommand("R", remember and "true" or "false")
    refresh()
end
add(ui.rect{name = "rememberBox", x = 16, y = 90, width = 14, height = 14, color = kFieldColour, hit = true,
            onPress = toggleRemember})
tick = add(ui.text{name = "rememberTick", x = 18, y = 89, text = "", size = 12, color = 0xFFFFFF})
add(ui.text{name = "rememberLabel", x = 36, y = 90, text = "Remember my name", size = 12, color = 0xFFFFFF})

-- The only road of the login: the name, a colon and the password, which the movie forgets once sent. The
-- program takes the name up to the first colon, so a name that holds one is refused here, whole, with a word
-- of why; a colon in the password goes through as typed.
function AttemptLogin()
    local name = table.concat(fields.name)
    if string.find(name, ":", 1, true) then
        status.text = "A login name cannot contain \":\"."
        return
    end
    -- A refusal of a name since corrected is no longer true.
    status.text = ""
    fscommand("L", name .. ":" .. table.concat(fields.password))
    fields.password = {}
    refresh()
end
add(ui.rect{name = "loginButton", x = 290, y = 86, width = 94, height = 26, color = 0x30A050, hit = true,
            onPress = function() AttemptLogin() end})
add(ui.text{name = "loginLabel", x = 312, y = 91, text = "Log in", size = 13, color = 0xFFFFFF})

local feedback = ui.text{name = "feedback", x = 16, y = 116, text = "", size = 12, color = 0xFFFFFF}
status = ui.text{name = "status", x = 16, y = 134, text = "", size = 12, color = 0xFFD040}

local function link(name, x, label, command, argument)
    add(ui.text{name = name, x = x, y = 156, text = label, size = 11, color = 0xA0D0FF, hit = true,
                onPress = function() fscommand(command, argument()) end})
end
link("registerLink", 16, "Create an account", "A", function() return "" end)
link("forgotLink", 136, "Forgot the password?", "F", function() return table.concat(fields.name) end)
link("signInLink", 276, "Account page", "H", function() return "" end)
local version = add(ui.text{name = "version", x = 16, y = 176, text = "", size = 9, color = 0xC0D0F0})

refresh()

-- What the program calls.
function onEnterLoginScreen()
    -- Back from the selection or the world, what the last visit said no longer holds.
    shown = true
    status.text = ""
    waiting.visible = false
    panel.visible = true
    title.visible = true
    feedback.visible = true
    status.visible = true
    for _, element in ipairs(form) do
        element.visible = true
    end
    refresh()
end
-- Character selection takes the screen, and this movie with it: the form goes and the vignettes stop.
function onEnterCharacterSelectScreen()
    shown = false
    waiting.visible = false
    panel.visible = false
    title.visible = false
    feedback.visible = false
    status.visible = false
    for _, element in ipairs(form) do
        element.visible = false
    end
end
function setLoginFeedback(text) feedback.text = tostring(text) end
function setLoginError(number) status.text = "Error " .. tostring(number) end
function setLoginErrorCustom(text) status.text = tostring(text) end
function FeedbackToLogin()
    status.text = ""
    fscommand("U", "")
end
function setLoginName(text)
    fields.name = characters(text)
    while #fields.name > kMaxField do
        table.remove(fields.name)
    end
    -- A remembered name leaves only the password to type.
    if #fields.name > 0 then
        focus = "password"
    end
    refresh()
end
function setLoginPassword(text)
    fields.password = characters(text)
    refresh()
end
function ProcessNewLoginFlag(flag)
    remember = tostring(flag) == "true"
    refresh()
end
-- One line of its own: the server, address and version parts side by side.
function setVersionText(text) version.text = string.gsub(tostring(text), "\n", "   ") end
-- A UI message shows its name.
function sendMessage(name, args) status.text = tostring(name) end
function onEndOfSequence(name) end

-- Tab and Backspace in the focused field; Enter is the program's (it calls AttemptLogin or FeedbackToLogin).
function onKeyDown(code, ascii, char, modifiers)
    if not shown then
        return
    end
    if code == kKeyTab then
        focus = focus == "name" and "password" or "name"
    elseif code == kKeyBackspace then
        table.remove(fields[focus])
    end
    refresh()
end

-- What the window system typed goes into the focused field whole, every letter (control characters aside).
function onText(text)
    if not shown then
        return
    end
    for _, typed in ipairs(characters(text)) do
        if string.byte(typed) >= 32 and typed ~= "\127" and #fields[focus] < kMaxField then
            fields[focus][#fields[focus] + 1] = typed
        end
    end
    refresh()
end

-- The first frame takes the keyboard, asks for the version text and the backdrop; then a vignette plays
-- behind the form every 20 seconds.
function onEnterFrame(seconds)
    if not started then
        started = true
        fscommand("keys", "on")
        fscommand("T", "")
        fscommand("gbro", "mesh\\frontend\\login_backdrop.nif")
        fscommand("addl", "login_ambient")
        fscommand("addl", "login_key")
        return
    end
    if not shown then
        return
    end
    sinceVignette = sinceVignette + (seconds or 0)
    if sinceVignette >= kVignetteSeconds then
        sinceVignette = 0
        fscommand("V", tostring(nextVignette))
        nextVignette = (nextVignette + 1) % kVignetteCount
    end
end
