// A small form for the widget tests: one control of each class, a tab order
// that differs from the creation order, and handlers whose behaviour each
// test chooses. Embedded as the resource TWIDGETTESTFORM.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/vcl.h"
#include "vcl_test_forms_resources.h"

class TWidgetTestForm : public vcl::TForm {
public:
    vcl::TLabel* Label1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TMemo* Memo1 = nullptr;
    vcl::TButton* Button1 = nullptr;
    vcl::TButton* Button2 = nullptr;

    void Edit1Change(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);

    explicit TWidgetTestForm(vcl::TComponent* Owner) : TForm(Owner) {}
    static vcl::FormClass Class();

    // What the handlers saw, and what they do besides recording it.
    std::vector<std::string> changes;  // Edit1's text at each OnChange
    std::vector<vcl::TObject*> senders;
    int button1Clicks = 0;
    int button2Clicks = 0;
    std::function<void()> button1Action;
    std::function<void()> button2Action;
};

// A form whose embedded description, TBROKENTESTFORM, names a control class
// that does not exist after one that does.
class TBrokenTestForm : public vcl::TForm {
public:
    vcl::TEdit* Edit1 = nullptr;
    explicit TBrokenTestForm(vcl::TComponent* Owner) : TForm(Owner) {}
    static vcl::FormClass Class()
    {
        vcl_test_forms_resources::Register();
        return vcl::FormClass("TBrokenTestForm").Field("Edit1", &TBrokenTestForm::Edit1);
    }
};

// The description embedded as TWIDGETTESTFORM, as a tree.
vcl::FormObject WidgetTestFormDescription();
