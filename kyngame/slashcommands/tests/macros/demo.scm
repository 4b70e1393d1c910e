-p2
/loc
# the position, then a wave
/wave
