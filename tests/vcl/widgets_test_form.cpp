/*
 * Gives the form loader TWidgetTestForm's controls and handlers by name, records what each handler
 * sees, and reads the embedded TWIDGETTESTFORM description back as a tree. Class and
 * WidgetTestFormDescription both register the test resources first, so either may be called before
 * the other. Each handler stores its Sender, counts or records the change, and may run a
 * test-chosen action.
 */
#include "widgets_test_form.h"

vcl::FormClass TWidgetTestForm::Class()
{
    vcl_test_forms_resources::Register();
    return vcl::FormClass("TWidgetTestForm")
        .Field("Label1", &TWidgetTestForm::Label1)
        .Field("Edit1", &TWidgetTestForm::Edit1)
        .Field("Memo1", &TWidgetTestForm::Memo1)
        .Field("Button1", &TWidgetTestForm::Button1)
        .Field("Button2", &TWidgetTestForm::Button2)
        .Handler("Edit1Change", &TWidgetTestForm::Edit1Change)
        .Handler("Button1Click", &TWidgetTestForm::Button1Click)
        .Handler("Button2Click", &TWidgetTestForm::Button2Click);
}

void TWidgetTestForm::Edit1Change(vcl::TObject* Sender)
{
    senders.push_back(Sender);
    // Read during the event, so each entry is Edit1's text just after that change.
    changes.push_back(Edit1->Text());
}

void TWidgetTestForm::Button1Click(vcl::TObject* Sender)
{
    senders.push_back(Sender);
    ++button1Clicks;
    if (button1Action) button1Action();
}

void TWidgetTestForm::Button2Click(vcl::TObject* Sender)
{
    senders.push_back(Sender);
    ++button2Clicks;
    if (button2Action) button2Action();
}

vcl::FormObject WidgetTestFormDescription()
{
    vcl_test_forms_resources::Register();
    return vcl::ReadFormStream(vcl::FindResource("TWIDGETTESTFORM"));
}
