include missing.fxh
technique
