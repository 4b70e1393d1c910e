-- The activity's close button at the top right, while an activity the player can leave runs
-- ("ToggleActivityCloseButton": bShow, and in onClose the game message it sends and the object it goes to).
movie = {width = 1280, height = 720, frameRate = 30}

local onClose = nil
local button, label
local function show(shown)
    button.visible = shown
    label.visible = shown
end
-- Pressed, the button goes at once, so that the activity is not left twice.
button = ui.rect{name = "activityClose", x = 1150, y = 16, width = 110, height = 32, color = 0xB03030, hit = true,
                 visible = false,
                 onPress = function()
                     local close = onClose
                     onClose = nil
                     show(false)
                     if close ~= nil then
                         ExternalInterface.call("sendGameObjectMessage", close.object, close.message, {})
                     end
                 end}
label = ui.text{name = "activityCloseLabel", x = 1150, y = 22, width = 110, align = "center", size = 15,
                color = 0xFFFFFF, text = "%[ACTIVITY_CLOSE]", visible = false}

function sendMessage(name, args)
    if name ~= "ToggleActivityCloseButton" then return false end
    if type(args) ~= "table" then args = {} end
    local close = type(args.onClose) == "table" and args.onClose or {}
    local shown = args.bShow == true and type(close.MessageName) == "string"
    onClose = shown and {message = close.MessageName, object = tostring(close.GameObject or "0")} or nil
    show(shown)
    return true
end
function onEndOfSequence(name) end
