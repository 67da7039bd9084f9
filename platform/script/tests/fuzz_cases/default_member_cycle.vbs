Class K
 Public Default Function Self() : Set Self = Me : End Function
End Class
Set o = New K
x = o + 1
