-- The tutorials: a panel with the help text of a tutorial ("DisplayTutorial": its type and the locale key of
-- its text as subtype) and the controls tutorial for a movement the player is learning
-- ("ToggleControlsTutorial": the kind, shown while bDisplay). Its Got It button closes it; closing a controls
-- tutorial tells the program that tutorial is done ("SetTutorialFlagFromUI" with the tutorial's flag name).
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 40, 200, 340, 170

-- The flag each controls tutorial sets when the player has seen it.
local kDoneFlags = {Walking = "WalkingTutorialDone", Jumping = "JumpingTutorialDone",
                    DoubleJumping = "DoubleJumpTutorialDone", Camera = "CameraTutorialDone",
                    Rotate = "CameraRotateTutorialDone", Smash = "SmashTutorialDone"}

local function tr(key) return "%[" .. key .. "]" end
local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end

local shownKind = nil

local function show(visible)
    for _, element in ipairs(elements) do element.visible = visible end
    if not visible then shownKind = nil end
end

add("rect", {name = "tutorialPanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xFFF6D8, hit = true})
add("rect", {name = "tutorialBand", x = kLeft, y = kTop, width = kWidth, height = 30, color = 0xD08A20})
local heading = add("text", {name = "tutorialTitle", x = kLeft + 12, y = kTop + 6, size = 16, color = 0xFFFFFF, text = ""})
-- The help text wraps within the panel; the panel's height holds five lines above its button.
local body = add("text", {name = "tutorialText", x = kLeft + 12, y = kTop + 42, width = kWidth - 24, size = 14,
                          wrap = true, color = 0x202020, text = ""})
add("rect", {name = "tutorialOK", x = kLeft + kWidth - 122, y = kTop + kHeight - 40, width = 110, height = 28,
             color = 0xD08A20, hit = true,
             onPress = function()
                 local flag = shownKind ~= nil and kDoneFlags[shownKind] or nil
                 show(false)
                 if flag ~= nil then
                     ExternalInterface.call("sendMessage", "SetTutorialFlagFromUI", {sFlagName = flag})
                 end
             end})
add("text", {name = "tutorialOKLabel", x = kLeft + kWidth - 122, y = kTop + kHeight - 34, width = 110,
             align = "center", size = 14, color = 0xFFFFFF, text = tr("TUTORIAL_GOT_IT")})

function sendMessage(name, args)
    if type(args) ~= "table" then args = {} end
    if name == "DisplayTutorial" then
        show(true)
        heading.text = tr("TUTORIAL_TITLE")
        local key = textOf(args.subtype)
        body.text = key ~= "" and tr(key) or ""
    elseif name == "ToggleControlsTutorial" then
        if args.bDisplay == true then
            show(true)
            shownKind = textOf(args.type)
            heading.text = tr("TUTORIAL_CONTROLS_TITLE")
            body.text = tr("TUTORIAL_CONTROLS_" .. string.upper(shownKind))
        else
            show(false)
        end
    else
        return false
    end
    return true
end
function onEndOfSequence(name) end
