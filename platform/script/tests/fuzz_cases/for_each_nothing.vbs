For Each x In Nothing : Next
For Each y In 5 : Next
