/loc
