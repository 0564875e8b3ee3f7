// Building forms from descriptions: what a valid description sets and binds,
// and the exception, naming the fault, for everything that cannot be used.
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "widgets_test_form.h"
#include "widgets_test_support.h"

using vcl::FormObject;
using vcl::FormProperty;
using vcl::FormValue;
using vcl_test::Ident;
using vcl_test::Int;
using vcl_test::Str;

namespace {

// Searches only direct children, comparing names exactly and with case. It throws when none
// matches, so a case naming a missing control fails loudly instead of changing nothing.
FormObject& Child(FormObject& form, std::string_view name)
{
    for (FormObject& child : form.children) {
        if (child.name == name) return child;
    }
    throw std::logic_error("no child " + std::string(name));
}

// Replaces the value of a property with this exact name, or else appends a new property. This lets
// a case override a value the description already holds, such as Font.Height, or add one it lacks.
void Set(FormObject& object, const std::string& name, FormValue value)
{
    for (FormProperty& property : object.properties) {
        // The comparison is exact: a name differing only in case is appended as a second property.
        if (property.name == name) {
            property.value = std::move(value);
            return;
        }
    }
    object.properties.push_back({name, std::move(value)});
}

// A child description with a class and a name only, and no properties or children.
FormObject Control(std::string className, std::string name)
{
    FormObject object;
    object.className = std::move(className);
    object.name = std::move(name);
    return object;
}

// A named change applied to a copy of the valid description, and the exact message loading must
// then throw.
struct RejectCase {
    const char* name;
    std::function<void(FormObject&)> change;
    const char* message;
};

// Built once on the first call and shared by the data function and the test. A data row carries
// only an index into this list.
const std::vector<RejectCase>& RejectCases()
{
    static const std::vector<RejectCase> cases = {
        {"form of another class", [](FormObject& d) { d.className = "TOtherForm"; },
         "The form description is of class TOtherForm, not TWidgetTestForm"},
        {"unknown form property", [](FormObject& d) { Set(d, "Color", Ident("clBtnFace")); },
         "WidgetForm: TWidgetTestForm has no property Color"},
        {"unknown control class", [](FormObject& d) { d.children.push_back(Control("TCheckBox", "CheckBox1")); },
         "WidgetForm.CheckBox1: unknown class TCheckBox"},
        {"unknown control property", [](FormObject& d) { Set(Child(d, "Button1"), "Default", Ident("True")); },
         "WidgetForm.Button1: TButton has no property Default"},
        {"property of another class", [](FormObject& d) { Set(Child(d, "Label1"), "TabOrder", Int(4)); },
         "WidgetForm.Label1: TLabel has no property TabOrder"},
        {"wrong value type", [](FormObject& d) { Set(Child(d, "Button1"), "Width", Str("wide")); },
         "WidgetForm.Button1.Width: expected an integer, not a string"},
        {"value out of range", [](FormObject& d) { Set(Child(d, "Memo1"), "Height", Int(-1)); },
         "WidgetForm.Memo1.Height: -1 is out of range 0..32767"},
        {"unsupported position", [](FormObject& d) { Set(d, "Position", Ident("poDefault")); },
         "WidgetForm.Position: unsupported value poDefault"},
        {"unsupported font style",
         [](FormObject& d) {
             // Qualified because the unqualified name Set here means this file's property setter.
             Set(d, "Font.Style", vcl_test::Set({"fsBold", "fsShadow"}));
         },
         "WidgetForm.Font.Style: unsupported value [fsBold, fsShadow]"},
        {"cell height for the font", [](FormObject& d) { Set(d, "Font.Height", Int(13)); },
         "WidgetForm.Font.Height: 13 is out of range -1000..-1"},
        {"another design resolution", [](FormObject& d) { Set(d, "PixelsPerInch", Int(120)); },
         "WidgetForm.PixelsPerInch: unsupported value 120"},
        {"unknown field", [](FormObject& d) { d.children.push_back(Control("TButton", "Button3")); },
         "WidgetForm.Button3: TWidgetTestForm has no field Button3"},
        {"unknown handler", [](FormObject& d) { Set(Child(d, "Button1"), "OnClick", Ident("Button3Click")); },
         "WidgetForm.Button1.OnClick: TWidgetTestForm has no handler Button3Click"},
        {"handler as a string", [](FormObject& d) { Set(Child(d, "Edit1"), "OnChange", Str("Edit1Change")); },
         "WidgetForm.Edit1.OnChange: expected a handler name, not a string"},
        {"field without its control",
         [](FormObject& d) { std::erase_if(d.children, [](const FormObject& c) { return c.name == "Memo1"; }); },
         "TWidgetTestForm.Memo1: the form description has no control Memo1"},
        {"field of another control class", [](FormObject& d) { Child(d, "Label1").className = "TButton"; },
         "WidgetForm.Label1: the field Label1 of TWidgetTestForm is a TLabel, not a TButton"},
        {"name used twice", [](FormObject& d) { d.children.push_back(Control("TButton", "button1")); },
         "WidgetForm.button1: the name is used twice"},
        {"control without a name", [](FormObject& d) { d.children.push_back(Control("TButton", "")); },
         "WidgetForm.(unnamed): a TButton without a name"},
        {"label naming no control", [](FormObject& d) { Set(Child(d, "Label1"), "FocusControl", Ident("Edit9")); },
         "WidgetForm.Label1.FocusControl: the form has no control Edit9 that can take the focus"},
        {"label naming a label", [](FormObject& d) { Set(Child(d, "Label1"), "FocusControl", Ident("Label1")); },
         "WidgetForm.Label1.FocusControl: the form has no control Label1 that can take the focus"},
        {"accessible name as an identifier",
         [](FormObject& d) { Set(Child(d, "Edit1"), "AccessibleName", Ident("Number")); },
         "WidgetForm.Edit1.AccessibleName: expected a string, not an identifier"},
        {"control holding controls",
         [](FormObject& d) { Child(d, "Memo1").children.push_back(Control("TLabel", "Inner")); },
         "WidgetForm.Memo1: a TMemo cannot hold other controls (Inner)"},
    };
    return cases;
}

}  // namespace

// Has no init or cleanup; each test builds its own forms.
class FormLoaderTest : public QObject {
    Q_OBJECT

private slots:
    // Application must be initialized before any form is built.
    void initTestCase() { vcl::Application->Initialize(); }

    void setsPropertiesAndBindsFieldsAndHandlers()
    {
        TWidgetTestForm form(nullptr);
        vcl::LoadForm(form, TWidgetTestForm::Class(), WidgetTestFormDescription());

        QCOMPARE(form.Name(), std::string("WidgetForm"));
        QCOMPARE(form.Caption(), std::string("Widget test form"));
        QCOMPARE(form.Window()->windowTitle(), QString("Widget test form"));
        QCOMPARE(form.Left(), 10);
        QCOMPARE(form.Top(), 20);
        QCOMPARE(form.Width(), 300);
        QCOMPARE(form.Height(), 200);
        // Width and Height keep the described outer size, while the Qt window is given the smaller
        // client size.
        QCOMPARE(form.Window()->size(), QSize(300 - 8, 200 - 34));  // the client area
        QVERIFY(form.Position() == vcl::TPosition::poDesigned);
        QCOMPARE(form.Window()->font().family(), QString("MS Sans Serif"));
        // Font.Height -11 becomes a pixel size of 11. The reject cases show that only heights from
        // -1000 to -1 are accepted.
        QCOMPARE(form.Window()->font().pixelSize(), 11);
        QCOMPARE(form.Font().Name, std::string("MS Sans Serif"));
        QCOMPARE(form.Font().Height, -11);

        // Fields, in creation order, with the stream's geometry and properties.
        QCOMPARE(form.Controls().size(), std::size_t{5});
        QCOMPARE(form.Controls()[0].get(), static_cast<vcl::TControl*>(form.Label1));
        QCOMPARE(form.Controls()[4].get(), static_cast<vcl::TControl*>(form.Button2));
        QCOMPARE(form.Edit1->Name(), std::string("Edit1"));
        QCOMPARE(form.Edit1->Widget()->geometry(), QRect(72, 4, 120, 21));
        QCOMPARE(form.Edit1->Widget()->parentWidget(), form.Window());
        QCOMPARE(form.Edit1->Text(), std::string("start"));
        QVERIFY(form.changes.empty());  // no event while loading
        // Memo1 is first in tab order although it is created third.
        QCOMPARE(form.Memo1->TabOrder(), 0);
        QCOMPARE(form.Button2->TabOrder(), 3);
        QVERIFY(form.Memo1->ReadOnly());
        QCOMPARE(form.Label1->Caption(), std::string("Label:"));
        // The children inherit the form's font.
        QCOMPARE(form.Edit1->Widget()->font().pixelSize(), 11);

        // Handlers: bound to this form's methods.
        form.Button1->Click();
        form.Button2->Click();
        form.Edit1->SetText("1");
        QCOMPARE(form.button1Clicks, 1);
        QCOMPARE(form.button2Clicks, 1);
        QCOMPARE(form.changes, std::vector<std::string>{"1"});
    }

    void namesIgnoreCaseAndNilLeavesNoHandler()
    {
        FormObject description = WidgetTestFormDescription();
        // Property names, handler names and class names are all matched regardless of case; a nil
        // OnClick leaves Button2 with no handler, so its Click counts nothing.
        Set(Child(description, "Button1"), "onclick", Ident("BUTTON1CLICK"));
        Set(Child(description, "Button2"), "OnClick", FormValue{});  // nil
        Child(description, "Edit1").className = "tedit";
        TWidgetTestForm form(nullptr);
        vcl::LoadForm(form, TWidgetTestForm::Class(), description);
        form.Button1->Click();
        form.Button2->Click();
        QCOMPARE(form.button1Clicks, 1);
        QCOMPARE(form.button2Clicks, 0);
        // The field is bound even though the class is spelled "tedit".
        QVERIFY(form.Edit1 != nullptr);
    }

    // Label1 comes first in the description and names Edit1, which comes
    // later: the label resolves the name once the whole form has been read.
    void labelResolvesItsFocusControlOnceTheFormIsRead()
    {
        // Without FocusControl in the description, the label has no focus control and no buddy.
        TWidgetTestForm unnamed(nullptr);
        vcl::LoadForm(unnamed, TWidgetTestForm::Class(), WidgetTestFormDescription());
        QCOMPARE(unnamed.Label1->FocusControl(), nullptr);
        QCOMPARE(static_cast<QLabel*>(unnamed.Label1->Widget())->buddy(), nullptr);

        FormObject description = WidgetTestFormDescription();
        // Spelled "EDIT1": resolution ignores case, while FocusControlName keeps the spelling
        // given.
        Set(Child(description, "Label1"), "FocusControl", Ident("EDIT1"));
        TWidgetTestForm form(nullptr);
        // Loaded from the written stream, so this also covers the stream path.
        vcl::LoadForm(form, TWidgetTestForm::Class(), vcl::WriteFormStream(description));
        QCOMPARE(form.Label1->FocusControl(), static_cast<vcl::TWinControl*>(form.Edit1));
        QCOMPARE(form.Label1->FocusControlName(), std::string("EDIT1"));
        QCOMPARE(static_cast<QLabel*>(form.Label1->Widget())->buddy(), form.Edit1->Widget());
    }

    // One row per reject case, named after it and carrying its index.
    void rejectsWhatItCannotUse_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < RejectCases().size(); ++i) {
            QTest::newRow(RejectCases()[i].name) << static_cast<int>(i);
        }
    }

    void rejectsWhatItCannotUse()
    {
        QFETCH(int, index);
        const RejectCase& rejectCase = RejectCases()[static_cast<std::size_t>(index)];
        FormObject description = WidgetTestFormDescription();
        // Applied to a fresh copy of the valid description, so cases never see each other's
        // changes.
        rejectCase.change(description);

        // As a tree, and as the stream the build would embed for it.
        auto form = std::make_unique<TWidgetTestForm>(nullptr);
        QCOMPARE(MessageOf([&] { vcl::LoadForm(*form, TWidgetTestForm::Class(), description); }),
                 std::string(rejectCase.message));
        const std::vector<unsigned char> stream = vcl::WriteFormStream(description);
        form = std::make_unique<TWidgetTestForm>(nullptr);
        QCOMPARE(MessageOf([&] { vcl::LoadForm(*form, TWidgetTestForm::Class(), stream); }),
                 std::string(rejectCase.message));
    }

    void malformedStreamRaisesTheReadersException_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("replace");
        QTest::newRow("bad signature") << 0 << QByteArray("TPF1");
        QTest::newRow("truncated") << -20 << QByteArray();
        QTest::newRow("trailing byte") << 0 << QByteArray();
    }

    void malformedStreamRaisesTheReadersException()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, replace);
        std::vector<unsigned char> stream = vcl::WriteFormStream(WidgetTestFormDescription());
        // A negative cut shrinks the stream, a non-empty replacement overwrites its first bytes,
        // and otherwise one zero byte is appended.
        if (cut < 0) {
            // Adding the cast of -20 wraps modulo, so the size drops by 20: a 300-byte stream
            // becomes 280.
            stream.resize(stream.size() + static_cast<std::size_t>(cut));
        } else if (!replace.isEmpty()) {
            std::copy(replace.begin(), replace.end(), stream.begin());
        } else {
            stream.push_back(0);
        }
        TWidgetTestForm form(nullptr);
        std::string message = MessageOf([&] { vcl::LoadForm(form, TWidgetTestForm::Class(), stream); });
        // Either "(no exception)" or an empty message fails, showing the message.
        QVERIFY2(message != "(no exception)" && !message.empty(), message.c_str());
        // Edit1 still being null shows that the bad stream failed the load before any field was
        // bound.
        QCOMPARE(form.Edit1, nullptr);  // nothing was built from it
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(FormLoaderTest)
#include "widgets_form_loader.moc"
