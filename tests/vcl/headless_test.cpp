// The classes on the headless backend: what they do without any toolkit,
// seen on the headless windows (vcl/headless/backend.h) they drive.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/headless/backend.h"
#include "vcl/vcl.h"
#include "widgets_test_form.h"
#include "widgets_test_support.h"

namespace {

// A static_cast with no check: valid only when the application runs on the headless backend, as
// every test in this file does.
vcl::headless::Backend& Headless() { return static_cast<vcl::headless::Backend&>(vcl::Application->Toolkit()); }

vcl::headless::FormWindow& WindowOf(const vcl::TForm& form)
{
    // The form must already have its window, which loading the form gives it.
    return static_cast<vcl::headless::FormWindow&>(*form.Window());
}

bool SameBounds(const vcl::TBounds& a, const vcl::TBounds& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

// A test form, loaded from its embedded description.
class HeadlessForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Initialize comes first, then each test gets a newly loaded form from the embedded
        // description.
        vcl::Application->Initialize();
        vcl::LoadForm(form, TWidgetTestForm::Class(), WidgetTestFormDescription());
    }

    // The fixture's form has no owner.
    TWidgetTestForm form{nullptr};
};

TEST_F(HeadlessForm, DescriptionReachesTheNativeWindows)
{
    const vcl::headless::FormWindow& window = WindowOf(form);
    EXPECT_EQ(window.Text, "Widget test form");
    EXPECT_TRUE(SameBounds(window.Bounds, {10, 20, 300, 200}));
    // With no frame, the client width equals the window width of 300.
    EXPECT_EQ(form.ClientWidth(), 300);  // no frame here
    EXPECT_EQ(window.Font.Name, "MS Sans Serif");
    EXPECT_EQ(window.Font.Height, -11);
    EXPECT_FALSE(window.Font.Bold || window.Font.Italic || window.Font.Underline || window.Font.StrikeOut);

    EXPECT_TRUE(SameBounds(form.Edit1->Widget()->Bounds, {72, 4, 120, 21}));
    EXPECT_EQ(form.Edit1->Widget()->Text, "start");
    EXPECT_EQ(form.Label1->Widget()->Text, "Label:");
    // The doubled ampersand reaches the window unchanged; no layer here interprets it.
    EXPECT_EQ(form.Button2->Widget()->Text, "Stop && go");  // the mark is the toolkit's to read
    EXPECT_TRUE(form.Memo1->Widget()->ReadOnly);
    EXPECT_TRUE(form.Memo1->ReadOnly());

    // TabOrder, not the order of creation; labels take no focus.
    const std::vector<vcl::headless::Window*> order{form.Memo1->Widget(), form.Edit1->Widget(), form.Button1->Widget(),
                                                    form.Button2->Widget()};
    // The expected order starts with Memo1, so it follows TabOrder, and it leaves out Label1.
    EXPECT_EQ(window.TabOrder, order);

    // The description's own Text = 'start' fired nothing: events wait for the end of loading.
    EXPECT_TRUE(form.changes.empty());
}

TEST_F(HeadlessForm, PropertiesSetByTheProgramReadBack)
{
    // Changing Left and Height leaves Top and Width alone, which gives the bounds {-5, 20, 300,
    // 150}.
    form.SetLeft(-5);
    form.SetHeight(150);
    form.Edit1->SetWidth(99);
    form.SetCaption("Renamed");
    form.Button1->SetCaption("&Again");
    EXPECT_TRUE(SameBounds(WindowOf(form).Bounds, {-5, 20, 300, 150}));
    EXPECT_EQ(form.Left(), -5);
    EXPECT_EQ(form.Edit1->Width(), 99);
    EXPECT_EQ(form.Edit1->Left(), 72);
    EXPECT_EQ(form.Caption(), "Renamed");
    EXPECT_EQ(form.Button1->Caption(), "&Again");

    // The font is copied, changed and set back whole; only Bold differs, so the window keeps the
    // name.
    vcl::TFont bold = form.Font();
    bold.Bold = true;
    form.SetFont(bold);
    EXPECT_TRUE(WindowOf(form).Font.Bold);
    EXPECT_EQ(WindowOf(form).Font.Name, "MS Sans Serif");

    form.Edit1->SetAccessibleName("Number");
    EXPECT_EQ(form.Edit1->AccessibleName(), "Number");
    EXPECT_EQ(form.Edit1->Widget()->AccessibleName, "Number");
}

TEST_F(HeadlessForm, EventsReachTheirHandlersWithTheirSender)
{
    form.Edit1->SetText("1");
    // Setting the same text again raises no change event, so only "1" and "12" are recorded.
    form.Edit1->SetText("1");  // no change, no event
    form.Edit1->SetText("12");
    form.Button1->Click();
    form.Button2->Click();
    EXPECT_EQ(form.changes, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(form.button1Clicks, 1);
    EXPECT_EQ(form.button2Clicks, 1);
    // Each handler receives the control that fired it, recorded in the order of the calls.
    const std::vector<vcl::TObject*> senders{form.Edit1, form.Edit1, form.Button1, form.Button2};
    EXPECT_EQ(form.senders, senders);
}

TEST_F(HeadlessForm, AnExceptionLeavingAHandlerIsShownAndGoesNoFurther)
{
    struct Case {
        std::function<void()> thrower;
        std::string shown;
    };
    const std::vector<Case> cases{
        {[] { throw vcl::Exception("the class library's"); }, "the class library's"},
        {[] { throw std::runtime_error("a standard one"); }, "a standard one"},
        {[] { throw 7; }, "An unknown exception left an event handler"},
    };
    // The title becomes the caption of every error box below; each case must add exactly one box.
    vcl::Application->Title = "Headless test";
    for (const Case& c : cases) {
        // The backend keeps its boxes from earlier tests, so the count is compared with the count
        // taken before the click.
        const std::size_t before = Headless().MessageBoxes().size();
        form.button1Action = c.thrower;
        // Click must not let the exception out; it is shown instead, whatever was thrown.
        EXPECT_NO_THROW(form.Button1->Click());
        ASSERT_EQ(Headless().MessageBoxes().size(), before + 1);
        const vcl::TMessageBoxRequest& box = Headless().MessageBoxes().back();
        EXPECT_EQ(box.Text, c.shown);
        EXPECT_EQ(box.Caption, "Headless test");
        EXPECT_TRUE(box.Kind == vcl::TMessageKind::Error);
    }
    // Without a title, the program's name captions it.
    vcl::Application->Title.clear();
    // With the title cleared, the caption falls back to "headless", the program's name.
    form.Button1->Click();
    EXPECT_EQ(Headless().MessageBoxes().back().Caption, "headless");
}

TEST_F(HeadlessForm, ShowFocusesTheFirstInTabOrderAndTheFocusFollowsTab)
{
    // Before Show no control has the focus.
    EXPECT_EQ(form.ActiveControl(), nullptr);
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ActiveControl(), form.Memo1);
    EXPECT_TRUE(form.Memo1->Focused());

    vcl::headless::FormWindow& window = WindowOf(form);
    const std::vector<vcl::TWinControl*> forwards{form.Edit1, form.Button1, form.Button2, form.Memo1};
    for (vcl::TWinControl* expected : forwards) {
        // Tab moves forward from Memo1 through Edit1, Button1 and Button2, then wraps back to
        // Memo1; PressTab(true) steps back to Button2.
        window.PressTab();
        EXPECT_EQ(form.ActiveControl(), expected);
    }
    window.PressTab(true);
    EXPECT_EQ(form.ActiveControl(), form.Button2);

    // Shown again, the form keeps the control that has the focus.
    form.Show();
    EXPECT_EQ(form.ActiveControl(), form.Button2);

    // Not the main form: Close hides it.
    form.Close();
    // A form that is not the main form is hidden by Close, not destroyed.
    EXPECT_FALSE(form.Visible());
}

TEST_F(HeadlessForm, LabelNamesItsFocusControlOnceTheFormIsRead)
{
    vcl::FormObject description = WidgetTestFormDescription();
    // Adds FocusControl to the first child, Label1's object, with a lower-case name, which still
    // resolves to Edit1 once loading ends.
    description.children[0].properties.push_back({"FocusControl", vcl_test::Ident("edit1")});
    TWidgetTestForm named(nullptr);
    vcl::LoadForm(named, TWidgetTestForm::Class(), description);
    EXPECT_EQ(named.Label1->FocusControl(), named.Edit1);
    EXPECT_EQ(named.Label1->Widget()->Buddy, named.Edit1->Widget());
    // The fixture's form, loaded without FocusControl, has no buddy.
    EXPECT_EQ(form.Label1->Widget()->Buddy, nullptr);
}

TEST_F(HeadlessForm, MemoLinesAddReadAndClear)
{
    vcl::TMemoLines& lines = form.Memo1->Lines;
    EXPECT_EQ(lines.Count(), 0);
    lines.Add("3 / 1");
    lines.Add("22 / 7");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[1], "22 / 7");
    // Lines are joined with "\n" and no trailing newline.
    EXPECT_EQ(form.Memo1->Text(), "3 / 1\n22 / 7");
    // With two lines, both 2 and -1 are out of range and raise the same message.
    for (int index : {2, -1}) {
        EXPECT_EQ(MessageOf([&] { static_cast<void>(lines[index]); }),
                  "Line index " + std::to_string(index) + " is out of range");
    }
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(form.Memo1->Text(), "");
}

// The application object's loop, on posted calls in place of user input.
class HeadlessApplication : public ::testing::Test {
protected:
    void SetUp() override { vcl::Application->Initialize(); }

    // The reference CreateForm fills and Run resets to nullptr once it has destroyed the form.
    TWidgetTestForm* main = nullptr;
};

TEST_F(HeadlessApplication, RunShowsTheMainFormAndEndsWhenItIsClosed)
{
    vcl::Application->CreateForm(main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), main);
    EXPECT_EQ(main->Edit1->Text(), "start");  // from the embedded resource
    bool shownInLoop = false;
    // Post queues a call that the loop of Run executes; closing the main form from it ends Run.
    Headless().Post([&] {
        shownInLoop = main->Visible() && main->Memo1->Focused();
        main->Close();
    });
    vcl::Application->Run();
    EXPECT_TRUE(shownInLoop);
    EXPECT_EQ(main, nullptr);  // destroyed by Run, and the reference with it
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);
    // Returning after the main form closes leaves the application not terminated.
    EXPECT_FALSE(vcl::Application->Terminated());
}

TEST_F(HeadlessApplication, TerminateInAHandlerTakesEffectOnceItReturns)
{
    vcl::Application->CreateForm(main);
    bool handlerFinished = false, laterCallRan = false;
    main->button1Action = [&] {
        // Terminated is true at once, but the handler still runs to its end; the loop then stops
        // before the later posted call.
        vcl::Application->Terminate();
        handlerFinished = vcl::Application->Terminated();
    };
    Headless().Post([&] { main->Button1->Click(); });
    Headless().Post([&] { laterCallRan = true; });
    vcl::Application->Run();
    EXPECT_TRUE(handlerFinished);
    EXPECT_FALSE(laterCallRan);
    EXPECT_EQ(main, nullptr);

    // Terminate before Run: Run returns at once, without showing the form.
    vcl::Application->CreateForm(main);
    bool shown = false;
    Headless().Post([&] { shown = true; });
    // With Terminate before Run, Run destroys the form and returns without running posted calls;
    // ProcessPending runs the call afterwards.
    vcl::Application->Terminate();
    vcl::Application->Run();
    EXPECT_EQ(main, nullptr);
    Headless().ProcessPending();  // what Run left
    EXPECT_TRUE(shown);
}

TEST_F(HeadlessApplication, AFailedStartLeavesNoFormBehind)
{
    // A form that cannot be loaded: the loader's message passes, the reference stays.
    TBrokenTestForm* broken = nullptr;
    // The loader's exception passes out of CreateForm; the reference stays nullptr, and no main
    // form is set.
    EXPECT_EQ(MessageOf([&] { vcl::Application->CreateForm(broken); }),
              "BrokenForm.CheckBox1: unknown class TCheckBox");
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);

    // A loop that would wait for ever raises, and Run still destroys the forms.
    vcl::Application->CreateForm(main);
    // With nothing posted and no close, Run raises rather than blocks, and still destroys the
    // forms.
    EXPECT_EQ(MessageOf([] { vcl::Application->Run(); }), "The event loop has nothing left to run and was not quit");
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

TEST_F(HeadlessApplication, MessagesGoThroughTheHookElseToTheBackend)
{
    vcl::Application->Title = "Headless test";
    {
        // While the recorder exists, it receives the boxes instead of the backend; once it is
        // destroyed, the backend records them again.
        MessageBoxRecorder recorder;
        const std::size_t before = Headless().MessageBoxes().size();
        vcl::ShowMessage("through the hook");
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].Text, "through the hook");
        EXPECT_EQ(Headless().MessageBoxes().size(), before);
    }
    vcl::ShowMessage("to the backend");
    const vcl::TMessageBoxRequest& box = Headless().MessageBoxes().back();
    EXPECT_EQ(box.Text, "to the backend");
    EXPECT_EQ(box.Caption, "Headless test");
    // ShowMessage produces an Information box, unlike the Error boxes that exceptions produce.
    EXPECT_TRUE(box.Kind == vcl::TMessageKind::Information);
}

}  // namespace
