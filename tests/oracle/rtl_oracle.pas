{ Reference answers from Free Pascal's run-time library for the differential test of our own
  run-time routines (rtl_oracle_test.cpp). Reads one case a line from the file named by the first
  argument and writes one answer a line to standard output, in the same order:

    S <hex bytes>   StrToInt, then StrToInt64:       "<value or E> <value or E>"
    I <integer>     IntToStr of a 32-bit integer:    the text
    T <hex bytes>   Trim:                            the result in hex ("-" when empty)
    D <int64 bits>  DateTimeToStr of the double whose bit pattern is given, French settings
                    (dd/mm/yyyy, hh:nn:ss):          the text, or E
    R <int64 bits>  RoundTo(x, -2), then the currency conversion and CurrToStr with a decimal
                    comma:                           "<bits of the rounded double> <text>", or E

  Texts travel in hex so that NUL bytes, line ends and bytes above 127 reach the routines as
  they are. }
{$mode delphi}
{$H+}
program rtl_oracle;

uses
  SysUtils, Math;

function HexToBytes(const hex: string): string;
var
  i: Integer;
begin
  SetLength(Result, Length(hex) div 2);
  for i := 1 to Length(hex) div 2 do
    Result[i] := Chr(StrToInt('$' + Copy(hex, 2 * i - 1, 2)));
end;

function BytesToHex(const bytes: string): string;
var
  i: Integer;
begin
  if bytes = '' then
    Exit('-');
  Result := '';
  for i := 1 to Length(bytes) do
    Result := Result + IntToHex(Ord(bytes[i]), 2);
end;

function BitsToDouble(bits: Int64): Double;
var
  d: Double absolute bits;
begin
  Result := d;
end;

function DoubleToBits(value: Double): Int64;
var
  bits: Int64 absolute value;
begin
  Result := bits;
end;

function StrToIntAnswer(const text: string): string;
begin
  try
    Result := IntToStr(StrToInt(text));
  except
    on EConvertError do
      Result := 'E';
  end;
  try
    Result := Result + ' ' + IntToStr(StrToInt64(text));
  except
    on EConvertError do
      Result := Result + ' E';
  end;
end;

var
  input: TextFile;
  buffer: array[0..65535] of Byte;
  line, kind, argument: string;
  french: TFormatSettings;
  rounded: Double;
  amount: Currency;
begin
  french := DefaultFormatSettings;
  french.ShortDateFormat := 'dd/mm/yyyy';
  french.LongTimeFormat := 'hh:nn:ss';
  french.DateSeparator := '/';
  french.TimeSeparator := ':';
  french.DecimalSeparator := ',';
  french.ThousandSeparator := ' ';

  AssignFile(input, ParamStr(1));
  SetTextBuf(input, buffer, SizeOf(buffer));
  Reset(input);
  while not Eof(input) do
  begin
    ReadLn(input, line);
    kind := Copy(line, 1, 1);
    argument := Copy(line, 3, Length(line));
    if kind = 'S' then
      WriteLn(StrToIntAnswer(HexToBytes(argument)))
    else if kind = 'I' then
      WriteLn(IntToStr(Longint(StrToInt64(argument))))
    else if kind = 'T' then
      WriteLn(BytesToHex(Trim(HexToBytes(argument))))
    else if kind = 'D' then
    begin
      try
        WriteLn(DateTimeToStr(BitsToDouble(StrToInt64(argument)), french));
      except
        on Exception do
          WriteLn('E');
      end;
    end
    else if kind = 'R' then
    begin
      try
        rounded := RoundTo(BitsToDouble(StrToInt64(argument)), -2);
        amount := rounded;
        WriteLn(DoubleToBits(rounded), ' ', CurrToStr(amount, french));
      except
        on Exception do
          WriteLn('E');
      end;
    end
    else
      WriteLn('?');
  end;
  CloseFile(input);
end.
