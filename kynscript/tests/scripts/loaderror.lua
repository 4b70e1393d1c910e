error("boom at load")
