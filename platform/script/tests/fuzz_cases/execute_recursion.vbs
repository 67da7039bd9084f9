Sub R() : Execute "R" : End Sub
R
