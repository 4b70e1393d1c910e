-- A stand-in of the sample front end's "LoginScreen" scene until its screen is built: its name on its own
-- colour, and the login texts the program shows on it.
movie = {width = 400, height = 200, frameRate = 30, background = 0x2060C0}

ui.rect{name = "panel", x = 0, y = 0, width = 400, height = 200, color = 0x2060C0}
ui.text{name = "title", x = 8, y = 8, text = "LoginScreen", size = 16, color = 0xFFFFFF}
local status = ui.text{name = "status", x = 8, y = 32, text = "", size = 12, color = 0xFFFFFF}

function setLoginFeedback(text) status.text = tostring(text) end
function setLoginError(number) status.text = "Error " .. tostring(number) end
function setLoginErrorCustom(text) status.text = tostring(text) end
-- A UI message shows its name.
function sendMessage(name, args) status.text = tostring(name) end
function onEndOfSequence(name) end
