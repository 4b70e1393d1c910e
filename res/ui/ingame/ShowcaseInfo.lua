-- The showcase's information: what the showcase asks for, how many kinds of brick it needs and their
-- pictures ("ToggleShowcaseInfo"), with a Close button.
movie = {width = 1280, height = 720, frameRate = 30}

local kLeft, kTop, kWidth, kHeight = 880, 380, 360, 180

local function textOf(value) return type(value) == "string" and value or "" end

local elements = {}
local function add(kind, fields)
    fields.visible = false
    local element = ui[kind](fields)
    elements[#elements + 1] = element
    return element
end
local function show(visible) for _, element in ipairs(elements) do element.visible = visible end end

add("rect", {name = "showcasePanel", x = kLeft, y = kTop, width = kWidth, height = kHeight, color = 0xF0F0F0, hit = true})
add("text", {name = "showcaseTitle", x = kLeft + 12, y = kTop + 8, size = 16, color = 0x3A6EA5, text = "%[SHOWCASE_TITLE]"})
local description = add("text", {name = "showcaseText", x = kLeft + 12, y = kTop + 36, width = kWidth - 24, size = 13,
                                 color = 0x202020, text = ""})
local bricks = add("text", {name = "showcaseBricks", x = kLeft + 12, y = kTop + 100, size = 13, color = 0x202020, text = ""})
add("rect", {name = "showcaseClose", x = kLeft + kWidth - 112, y = kTop + kHeight - 38, width = 100, height = 28,
             color = 0x3A6EA5, hit = true, onPress = function() show(false) end})
add("text", {name = "showcaseCloseLabel", x = kLeft + kWidth - 112, y = kTop + kHeight - 32, width = 100,
             align = "center", size = 13, color = 0xFFFFFF, text = "%[UI_CLOSE]"})

function sendMessage(name, args)
    if name ~= "ToggleShowcaseInfo" then return false end
    if type(args) ~= "table" then args = {} end
    show(true)
    description.text = textOf(args.description)
    bricks.text = args.hasRequiredBricks == true and
                      ("%[SHOWCASE_BRICKS] " .. tostring(math.floor(tonumber(args.numBricks) or 0))) or ""
    return true
end
function onEndOfSequence(name) end
