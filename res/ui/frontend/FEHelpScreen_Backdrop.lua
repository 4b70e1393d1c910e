-- The help screen's backdrop behind character creation's help: a dimmed band under the bubble.
movie = {width = 240, height = 120, frameRate = 30, background = 0x101820}

ui.rect{name = "backdrop", x = 0, y = 0, width = 240, height = 120, color = 0x101820, alpha = 0.6}

function sendMessage(name, args) end
function onEndOfSequence(name) end
