/runmacro self
