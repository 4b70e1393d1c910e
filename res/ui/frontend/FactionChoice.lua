-- The faction choice screen: nothing to show; the program only keeps the front end's state while it is loaded.
movie = {width = 1280, height = 720, frameRate = 30}

function sendMessage(message, args) end
function onEndOfSequence(sequence) end
