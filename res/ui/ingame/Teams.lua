-- The teams of an activity: the program calls nothing into it, so it draws nothing of its own. "calls" stays
-- empty.
movie = {width = 160, height = 80, frameRate = 30, background = 0x204060}

calls = {}
function sendMessage(name, args) end
function onEndOfSequence(name) end
