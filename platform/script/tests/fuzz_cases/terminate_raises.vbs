Class T
 Sub Class_Terminate() : Err.Raise 5 : End Sub
End Class
Set t = New T
Set t = Nothing
Set u = New T
