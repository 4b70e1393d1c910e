return { escaped = true }
