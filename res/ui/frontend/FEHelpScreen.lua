-- The front end's help overlay: a bubble with the help text the program gives ("setHelp"), shown and hidden
-- by "Display"; its close button tells character creation that the spin help was closed ("cchc").
movie = {width = 240, height = 120, frameRate = 30, background = 0xC08020}

local bubble = ui.rect{name = "bubble", x = 0, y = 0, width = 240, height = 120, color = 0xF8F0D0, visible = false}
local text = ui.text{name = "helpText", x = 10, y = 10, text = "", size = 13, color = 0x302010, visible = false}
local close = ui.rect{name = "closeButton", x = 200, y = 92, width = 32, height = 20, color = 0xC08020,
                      visible = false, hit = true,
                      onPress = function()
                          Display(false)
                          fscommand("cchc", "")
                      end}
local closeLabel = ui.text{name = "closeLabel", x = 206, y = 94, text = "OK", size = 12, color = 0xFFFFFF,
                           visible = false}

function setHelp(help) text.text = tostring(help) end
function Display(flag)
    local visible = flag == true or tostring(flag) == "true"
    bubble.visible = visible
    text.visible = visible
    close.visible = visible
    closeLabel.visible = visible
end
-- A UI message shows its name.
function sendMessage(name, args) end
function onEndOfSequence(name) end
