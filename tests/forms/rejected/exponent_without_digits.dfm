object A: TA
  Left = 1.5e
end
