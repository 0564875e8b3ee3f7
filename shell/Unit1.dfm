object Form1: TForm1
  Left = 60
  Top = 113
  Width = 627
  Height = 379
  Caption = 'Rationary'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 37
    Width = 40
    Height = 13
    Caption = 'Number:'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 56
    Top = 32
    Width = 241
    Height = 21
    TabOrder = 0
    Text = ''
    OnChange = Edit1Change
    AccessibleName = 'Number'
    AccessibleDescription = 'The number to approximate by fractions'
  end
  object Memo1: TMemo
    Left = 8
    Top = 72
    Width = 185
    Height = 249
    ReadOnly = True
    TabOrder = 1
    AccessibleName = 'Fractions'
    AccessibleDescription = 'The fractions p / q in lowest terms that lie within the bound, by increasing denominator'
  end
  object Button1: TButton
    Left = 312
    Top = 32
    Width = 65
    Height = 25
    Caption = '&Find'
    TabOrder = 2
    OnClick = Button1Click
  end
  object Memo2: TMemo
    Left = 208
    Top = 72
    Width = 185
    Height = 249
    ReadOnly = True
    TabOrder = 3
    AccessibleName = 'Error ratios'
    AccessibleDescription = 'The error of each fraction divided by the bound'
  end
  object Memo3: TMemo
    Left = 408
    Top = 72
    Width = 185
    Height = 249
    ReadOnly = True
    TabOrder = 4
    AccessibleName = 'Values'
    AccessibleDescription = 'The value of each fraction and the number of leading decimals it shares with the number'
  end
  object Button2: TButton
    Left = 384
    Top = 32
    Width = 65
    Height = 25
    Caption = '&Cancel'
    TabOrder = 5
    OnClick = Button2Click
  end
  object Button3: TButton
    Left = 456
    Top = 32
    Width = 65
    Height = 25
    Caption = '&Exit'
    TabOrder = 6
    OnClick = Button3Click
  end
  object Button4: TButton
    Left = 528
    Top = 32
    Width = 65
    Height = 25
    Caption = 'About'
    TabOrder = 7
    OnClick = Button4Click
  end
end
