With 1
Execute ".x = 1"
End With
