Next : Loop : Wend : End If
