object A: TA
  Caption = 'a' 'b'
end
