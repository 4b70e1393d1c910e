-- The help screen's backdrop, queued with every start of character creation and kept beside the selection: it
-- draws nothing of its own (the layout gives it no background), so it never covers the front end's screens;
-- the help bubble is the help screen's.
movie = {width = 240, height = 120, frameRate = 30, background = 0x101820}

function sendMessage(name, args) end
function onEndOfSequence(name) end
