object Probe: TProbe
  Items.Strings = (
    'marco'
    'john')
  Caption = 'a'#13'b' + #233 +
    'x'
  Hint = 
    'one' +
    'two'
  F1 = -10.000000000000000000
  F2 = 0.1
  F3 = 1.5E+002
  F4 = 2.5s
  F5 = 12.34c
  F6 = 45000.5d
  F7 = 12.
  F8 = 3E-5
  F9 = 7S
  I1 = 4294967296
  I2 = -9223372036854775808
  I3 = 9223372036854775807
  I4 = $123456789
  I5 = $7FFFFFFF
  I6 = $FFFFFFFFFFFFFFFF
  I7 = -2147483649
  Flags = [a, b]
  Yes = true
  Empty = ()
  Mixed = ( 1 2.5 'x' 'y'#10 [a] ident { 0A0B } (
    'nested' ) )
  Rows = <
    item
      Width = 5
      Text = 'r'
    end
    item
    end>
  object Label6: TLabel [8]
    Caption = 'six'
  end
  inherited X: TY[0]
  end
  inline Frame1: TFrame1 [ 2 ]
    object Inner: TInner
    end
  end
  object TTimer
  end
end
  