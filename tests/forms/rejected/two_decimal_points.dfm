object A: TA
  Left = 1.5.3
end
