-- The recorder: logs every call, event and variable it sees and calls the program back on request.
movie = {width = 200, height = 100, frameRate = 30, background = 0x102030}

calls = {}
local function record(line)
    calls[#calls + 1] = line
end

ui.rect{name = "panel", x = 0, y = 0, width = 100, height = 50, color = 0xFF0000, hit = true,
        onPress = function(self, x, y) record("press " .. self.name .. " " .. x .. " " .. y) end}
ui.rect{name = "hidden", x = 100, y = 50, width = 100, height = 50, color = 0x00FF00, visible = false, hit = true}
ui.text{name = "title", x = 10, y = 60, text = "Hello", size = 20, color = 0xFFFFFF}

function setLoginFeedback(text)
    record("setLoginFeedback " .. tostring(text))
    ui.find("title").text = text
    return "shown"
end

function sendMessage(name, args)
    record("sendMessage " .. name)
    lastName, lastArgs = name, args
    return args
end

function callBack(method, ...)
    return ExternalInterface.call(method, ...)
end

function command(name, arguments)
    fscommand(name, arguments)
end

function onEnterFrame(dt)
    frames = (frames or 0) + 1
end

function onMouseMove(x, y) record("move " .. x .. " " .. y) end
function onMouseDown(x, y, button) record("down " .. x .. " " .. y .. " " .. button) end
function onMouseUp(x, y, button) record("up " .. x .. " " .. y .. " " .. button) end
function onMouseWheel(steps, x, y) record("wheel " .. steps) end
function onKeyDown(code) record("key down " .. code) end
function onKeyUp(code) record("key up " .. code) end
function onChar(code) record("char " .. code) end
function onText(text) record("text " .. text .. " " .. #text) end

function clear(name) _global[name] = nil end
function raise() error("on purpose") end
