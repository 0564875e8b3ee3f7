object WidgetForm: TWidgetTestForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = 'Widget test form'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poDesigned
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 60
    Height = 13
    Caption = 'Label:'
  end
  object Edit1: TEdit
    Left = 72
    Top = 4
    Width = 120
    Height = 21
    TabOrder = 1
    Text = 'start'
    OnChange = Edit1Change
  end
  object Memo1: TMemo
    Left = 8
    Top = 32
    Width = 120
    Height = 100
    ReadOnly = True
    TabOrder = 0
  end
  object Button1: TButton
    Left = 200
    Top = 4
    Width = 65
    Height = 25
    Caption = '&Go'
    TabOrder = 2
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 200
    Top = 32
    Width = 65
    Height = 25
    Caption = 'Stop && go'
    TabOrder = 3
    OnClick = Button2Click
  end
end
