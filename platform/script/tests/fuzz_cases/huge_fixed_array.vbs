x =FF5
Dim a(6666663, 3)
Funcre.Replace("aооооооооооооо1>")
