movie = {width = 8, height = 8}
function onEnterFrame() local t = {} t.t = t x = t end
function sendMessage(n, a) return {a, a, {a}} end
