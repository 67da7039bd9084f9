Function F(n) : Set g = GetRef("F") : F = g(n + 1) : End Function
x = F(0)
