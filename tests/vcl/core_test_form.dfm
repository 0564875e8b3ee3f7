object CoreTestForm: TCoreTestForm
  Tiny = -128
  Small = 300
  Medium = -70000
  Large = 5000000000
  Ratio = 2.5
  Title = 'It''s a '#$41#66'C' +
    ' test'
  Long = 
    '0123456789012345678901234567890123456789012345678901234567890123456789' +
    '0123456789012345678901234567890123456789012345678901234567890123456789' +
    '0123456789012345678901234567890123456789012345678901234567890123456789' +
    '0123456789012345678901234567890123456789012345678901234567890123456789'
  Color = clWindowText
  Enabled = False
  Visible = True
  Options = [goOne, goTwo]
  Items = (
    1
    'two'
    three
    (4 5))
  Link = nil
  object Panel1: TPanel
    Font.Style = []
    object Inner: TLabel
      Caption = ''
    end
  end
  object TThing
  end
end
