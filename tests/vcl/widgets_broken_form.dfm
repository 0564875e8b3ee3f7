object BrokenForm: TBrokenTestForm
  Width = 200
  Height = 100
  object Edit1: TEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 40
  end
end
