{ Reads a text form file with Free Pascal's own converter (ObjectTextToBinary) and prints the
  object tree it produced, one line per object, property and value, in the normalised form that
  form_tree_dump prints for the program's reader. Exit code 1 when the converter rejects the text. }
program form_oracle;

{$mode delphi}

uses
  SysUtils, Classes;

var
  Bin: TMemoryStream;

function ReadByte: Byte;
begin
  Bin.ReadBuffer(Result, 1);
end;

function ReadShortStr: AnsiString;
var
  Len: Byte;
begin
  Len := ReadByte;
  SetLength(Result, Len);
  if Len > 0 then Bin.ReadBuffer(Result[1], Len);
end;

function ReadLongBytes: AnsiString;
var
  Len: LongInt;
begin
  Bin.ReadBuffer(Len, 4);
  SetLength(Result, Len);
  if Len > 0 then Bin.ReadBuffer(Result[1], Len);
end;

function ReadUtf16: AnsiString;
var
  Len: LongInt;
  W: UnicodeString;
begin
  Bin.ReadBuffer(Len, 4);
  SetLength(W, Len);
  if Len > 0 then Bin.ReadBuffer(W[1], Len * 2);
  Result := UTF8Encode(W);
end;

{ Printable ASCII as it is, everything else (and the backslash) as \xHH. }
function Escaped(const S: AnsiString): AnsiString;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    if (S[I] >= ' ') and (S[I] <= '~') and (S[I] <> '\') then
      Result := Result + S[I]
    else
      Result := Result + '\x' + IntToHex(Ord(S[I]), 2);
end;

function HexOf(const S: AnsiString): AnsiString;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do Result := Result + IntToHex(Ord(S[I]), 2);
end;

function DoubleBits(D: Double): AnsiString;
var
  Q: QWord absolute D;
begin
  Result := IntToHex(Q, 16);
end;

procedure DumpValue(const Indent: AnsiString); forward;

procedure DumpProperties(const Indent: AnsiString);
var
  Name: AnsiString;
begin
  while True do
  begin
    Name := ReadShortStr;
    if Name = '' then Exit;
    Write(Indent, Name, ' = ');
    DumpValue(Indent);
  end;
end;

function ReadIntValue: Int64;
var
  Kind: Byte;
  I8: ShortInt;
  I16: SmallInt;
  I32: LongInt;
begin
  Kind := ReadByte;
  case Kind of
    2: begin Bin.ReadBuffer(I8, 1); Result := I8; end;
    3: begin Bin.ReadBuffer(I16, 2); Result := I16; end;
    4: begin Bin.ReadBuffer(I32, 4); Result := I32; end;
    19: Bin.ReadBuffer(Result, 8);
  else
    raise Exception.Create('integer expected, kind ' + IntToStr(Kind));
  end;
end;

procedure DumpValue(const Indent: AnsiString);
var
  Kind: Byte;
  I8: ShortInt;
  I16: SmallInt;
  I32: LongInt;
  I64: Int64;
  Q: QWord;
  E: Extended;
  S: Single;
  SBits: LongWord absolute S;
  C: Currency;
  CBits: Int64 absolute C;
  D: Double;
  Member, Sep: AnsiString;
begin
  Kind := ReadByte;
  case Kind of
    1: begin
         WriteLn('(');
         while Bin.Position < Bin.Size do
         begin
           if PByte(PAnsiChar(Bin.Memory) + Bin.Position)^ = 0 then begin ReadByte; Break; end;
           Write(Indent, '  ');
           DumpValue(Indent + '  ');
         end;
         WriteLn(Indent, ')');
       end;
    2: begin Bin.ReadBuffer(I8, 1); WriteLn('int ', I8); end;
    3: begin Bin.ReadBuffer(I16, 2); WriteLn('int ', I16); end;
    4: begin Bin.ReadBuffer(I32, 4); WriteLn('int ', I32); end;
    19: begin Bin.ReadBuffer(I64, 8); WriteLn('int ', I64); end;
    22: begin Bin.ReadBuffer(Q, 8); WriteLn('int ', Q); end;
    5: begin Bin.ReadBuffer(E, 10); D := E; WriteLn('extended ', DoubleBits(D)); end;
    15: begin Bin.ReadBuffer(S, 4); WriteLn('single ', IntToHex(SBits, 8)); end;
    16: begin Bin.ReadBuffer(C, 8); WriteLn('currency ', CBits); end;
    17: begin Bin.ReadBuffer(D, 8); WriteLn('date ', DoubleBits(D)); end;
    6: WriteLn('string ', Escaped(ReadShortStr));
    12, 20: WriteLn('string ', Escaped(ReadLongBytes));
    18, 21: WriteLn('string ', Escaped(ReadUtf16));
    7: WriteLn('ident ', ReadShortStr);
    8: WriteLn('ident False');
    9: WriteLn('ident True');
    13: WriteLn('ident nil');
    0: WriteLn('ident Null');
    10: WriteLn('binary ', HexOf(ReadLongBytes));
    11: begin
          Write('set [');
          Sep := '';
          while True do
          begin
            Member := ReadShortStr;
            if Member = '' then Break;
            Write(Sep, Member);
            Sep := ',';
          end;
          WriteLn(']');
        end;
    14: begin
          WriteLn('<');
          while PByte(PAnsiChar(Bin.Memory) + Bin.Position)^ <> 0 do
          begin
            if PByte(PAnsiChar(Bin.Memory) + Bin.Position)^ <> 1 then
              WriteLn(Indent, '  item [', ReadIntValue, ']')
            else
              WriteLn(Indent, '  item');
            ReadByte;  { vaList }
            DumpProperties(Indent + '    ');
            WriteLn(Indent, '  end');
          end;
          ReadByte;
          WriteLn(Indent, '>');
        end;
  else
    raise Exception.Create('unknown value kind ' + IntToStr(Kind));
  end;
end;

procedure DumpObject(const Indent: AnsiString);
var
  Prefix: Byte;
  Flags: Byte;
  Keyword, ClassName, Name, Position: AnsiString;
begin
  Flags := 0;
  Position := '';
  Prefix := PByte(PAnsiChar(Bin.Memory) + Bin.Position)^;
  if (Prefix and $F0) = $F0 then
  begin
    Flags := ReadByte and $0F;
    if (Flags and 2) <> 0 then Position := ' [' + IntToStr(ReadIntValue) + ']';
  end;
  if (Flags and 4) <> 0 then Keyword := 'inline'
  else if (Flags and 1) <> 0 then Keyword := 'inherited'
  else Keyword := 'object';
  ClassName := ReadShortStr;
  Name := ReadShortStr;
  WriteLn(Indent, Keyword, ' ', Name, ': ', ClassName, Position);
  DumpProperties(Indent + '  ');
  while PByte(PAnsiChar(Bin.Memory) + Bin.Position)^ <> 0 do DumpObject(Indent + '  ');
  ReadByte;
  WriteLn(Indent, 'end');
end;

var
  Text: TMemoryStream;
  Signature: LongWord;
begin
  if ParamCount <> 1 then
  begin
    WriteLn(StdErr, 'usage: form_oracle FILE');
    Halt(2);
  end;
  Text := TMemoryStream.Create;
  Bin := TMemoryStream.Create;
  try
    Text.LoadFromFile(ParamStr(1));
    try
      ObjectTextToBinary(Text, Bin);
    except
      on Ex: Exception do
      begin
        WriteLn('rejected: ', Ex.Message);
        Halt(1);
      end;
    end;
    Bin.Position := 0;
    Bin.ReadBuffer(Signature, 4);
    DumpObject('');
  finally
    Text.Free;
    Bin.Free;
  end;
end.
