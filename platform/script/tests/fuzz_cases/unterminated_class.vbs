Class A
Sub B
