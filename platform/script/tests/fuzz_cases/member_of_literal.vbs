x = 5 .y
z = "a".Length
