ReDim a(2, 2)
ReDim Preserve a(3, 3)
