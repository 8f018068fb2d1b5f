object A: TA
  object B: TB [1
  end
end
