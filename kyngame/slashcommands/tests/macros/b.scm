/loc

- a note
hello from b
